/*
 * Maps the end of an update to an exit code.
 */
#include "station/updateexitcode.h"

ExitCode updateExitCode(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::Updated: return exitSuccess;
    case UpdateOutcome::NoBootloader:
    case UpdateOutcome::ProgrammingFailed:
    case UpdateOutcome::Interrupted: return exitCommunication;
    case UpdateOutcome::IncompatibleDevice:
    case UpdateOutcome::CrcCheckFailed:
    case UpdateOutcome::NotVerified: break;
    }
    // Reached from the three breaking cases, and by a value outside the enum.
    return exitVerification;
}
