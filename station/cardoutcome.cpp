#include "station/cardoutcome.h"

CardResult cardResultOf(int exitCode, bool stopped, std::optional<bool> verified)
{
    if (stopped)
        return CardResult::interrupted;
    if (exitCode != 0)
        return CardResult::failed;
    return verified == false ? CardResult::okUnverified : CardResult::ok;
}

const char* cardResultName(CardResult result)
{
    switch (result) {
    case CardResult::okUnverified: return "ok-unverified";
    case CardResult::failed: return "failed";
    case CardResult::interrupted: return "interrupted";
    case CardResult::ok: break;
    }
    return "ok";
}

ProblemDetails problemDetailsOf(const BlockFailure& failure)
{
    ProblemDetails details;
    if (failure.block == 0)
        return details;
    details.block = failure.block;
    details.address = static_cast<uint32_t>(failure.address);
    switch (failure.answer) {
    case AckAnswer::Refused: details.kind = "refused"; break;
    case AckAnswer::Silent: details.kind = "silent"; break;
    case AckAnswer::LineLost: details.kind = "unplugged"; break;
    case AckAnswer::Acknowledged: break;
    }
    return details;
}
