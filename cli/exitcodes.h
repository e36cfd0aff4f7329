#pragma once
// The exit codes of varnocfg-cli, one per kind of failure, so that a production line can
// tell a missing adapter from a silent card or a bad firmware file. --help prints this table.

#include "cli/systemtexts.h"

#include <wx/intl.h>

enum ExitCode : int
{
    exitSuccess = 0,
    exitStartFailure = 1,
    exitUsage = 2,
    exitPort = 3,
    exitCommunication = 4,
    exitFile = 5,
    exitVerification = 6,
    // 128 + the signal's number, as shells report a program the signal ended.
    exitHungUp = 129,
    exitInterrupted = 130,
    exitOutputClosed = 141,
    exitTerminated = 143,
};

struct ExitCodeMeaning
{
    ExitCode code;
    const char* meaning; // untranslated; looked up when printed
};

inline constexpr ExitCodeMeaning exitCodeMeanings[] = {
    {exitSuccess, wxTRANSLATE("success")},
    {exitStartFailure, wxTRANSLATE("the program could not start")},
    {exitUsage, wxTRANSLATE("usage error: unknown command or option, missing or bad argument")},
    {exitPort, wxTRANSLATE("port error: no such port, held by another program, access denied,\n"
                           "     or the line settings refused")},
    {exitCommunication, wxTRANSLATE("communication error: the card or its bootloader did not answer\n"
                                    "     as expected")},
    {exitFile, wxTRANSLATE("file error: a file could not be read or written, or is not valid")},
    {exitVerification, wxTRANSLATE("verification error: a firmware, signature or CRC check failed, an\n"
                                   "     update the card did not check with --require-verified, or the\n"
                                   "     card holds other values than write --verify wrote")},
    {exitHungUp, hungUpMeaning},
    {exitInterrupted, wxTRANSLATE("interrupted by Ctrl-C at the next step; the last line says what was done")},
    {exitOutputClosed, wxTRANSLATE("standard output cannot be written (a closed pipe, a full disk)")},
    {exitTerminated, terminatedMeaning},
};
