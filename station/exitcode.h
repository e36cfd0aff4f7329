#pragma once
// The exit codes of varnocfg-cli, one per kind of failure, so that a production line can
// tell a missing adapter from a silent card or a bad firmware file. Each card of a run has
// one too, in its outcome, its record and the JSON, also where the window or a station ran
// the card; the command line's --help says what each means (cli/exitcodes.h).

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
