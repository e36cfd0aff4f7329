#include "station/cardoutcome.h"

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
