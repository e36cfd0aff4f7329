/*
 * Pairs exit codes with the sentences that explain them, in a constant table. The texts are only
 * marked for translation, since the table is fixed at compile time, before an interface language
 * is known.
 */
#pragma once
// What the exit codes of varnocfg-cli (station/exitcode.h) mean, as --help prints them.

#include "cli/systemtexts.h"
#include "station/exitcode.h"

#include <wx/intl.h>

// Holds a bare pointer instead of a wxString so that a table of these can be constexpr; the text
// must live as long as the table, as string literals do.
struct ExitCodeMeaning
{
    ExitCode code;
    const char* meaning; // untranslated; looked up when printed
};

// The longer texts carry their own line breaks, each followed by five spaces, and a new long entry
// needs the same to line up with them.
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
