/*
 * Turns written fault descriptions into Fault values, then decides request by request which of
 * them fire and how they change the reply. parseFault cuts the text apart, looks its name up in
 * kKinds and leaves the argument to parseArgument; parseArrivalFault puts a list of arrivals in
 * front of the same path. FaultSet::judge folds the faults that fire on a request key into one
 * Verdict, whose shape edits a normal reply. Match counts and the stopped state live in FaultSet
 * between calls, so judging one request twice would count it twice.
 */
#include "sim/faults.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace varnosim {

namespace {

struct KindName
{
    const char* name;
    FaultKind kind;
    const char* help;
};

// Two names may share a kind: "silent" is NoReply and "nak" is Reply, so the parser has to look at
// the name too where their rules differ. The order here is the order of the help text.
const KindName kKinds[] = {
    {"no-reply", FaultKind::NoReply, "no-reply[=T]        the request is not answered (no ACK, no frame, no ack)"},
    {"silent", FaultKind::NoReply, "silent              the card answers nothing at all (no-reply to everything)"},
    {"nak", FaultKind::Reply, "nak=T               answered by NAK 0x15 instead (field writes)"},
    {"reply", FaultKind::Reply, "reply=T:HEX         answered by these bytes instead, e.g. reply=x:3F, reply=s:1E97"},
    {"noise", FaultKind::Noise, "noise[=T][:HEX]     these bytes (default 41 55 AA) before the reply"},
    {"trail", FaultKind::Trail, "trail[=T][:HEX]     these bytes (default 0D, a stray CR) right after the reply"},
    {"no-etx", FaultKind::NoEtx, "no-etx[=T]          a frame reply without its ETX"},
    {"id-extra", FaultKind::IdExtra, "id-extra[:TEXT]     the identification with extra characters (default X)"},
    {"delay", FaultKind::Delay, "delay[=T]:MS        the reply MS milliseconds late; the card is busy meanwhile"},
    {"stop-at", FaultKind::StopAt, "stop-at=T           from this request on the card answers nothing"},
    {"hangup", FaultKind::Hangup, "hangup[=T]          the port disappears, as an unplugged adapter"},
};

// Blanks and commas are dropped before the digits are paired, so "41 55,AA" gives 41 55 AA and "4
// 1" gives 41. An odd number of digits or none at all fails, and a failure leaves `out` as it was.
bool parseHexBytes(const std::string& text, Bytes& out)
{
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ',')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
    return true;
}

// Appends to `out` without clearing it, and may have added some numbers before it fails, so
// callers pass an empty list and drop it on false.
bool parseAttempts(const std::string& text, std::vector<int>& out)
{
    std::size_t at = 0;
    // With <= an empty text or a trailing comma still gets a pass, which finds an empty number and
    // fails. "1,3" reads 1 with the comma at 1, then 3 up to the end at 3; `at` becomes 4 and the
    // loop ends.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        // Six digits at most, 999999, keeps atoi within int.
        if (number.empty() || number.size() > 6
            || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int n = std::atoi(number.c_str());
        if (n < 1)
            return false;
        out.push_back(n);
        at = comma + 1;
    }
    return true;
}

// Needs f.kind set beforehand. `given` tells a missing argument, which may select default bytes,
// from an empty one after a colon, which the kinds that take an argument refuse. The error lacks
// the fault's text; parseFault puts it in front.
bool parseArgument(const std::string& name, bool given, const std::string& argument, Fault& f,
                   std::string& error)
{
    switch (f.kind) {
    case FaultKind::Reply:
        if (name == "nak") {
            if (given) {
                error = "nak takes no argument";
                return false;
            }
            f.bytes = {kNak};
            return true;
        }
        if (!given || !parseHexBytes(argument, f.bytes)) {
            error = "reply needs the bytes to send, in hex: reply=x:3F";
            return false;
        }
        return true;
    case FaultKind::Noise:
        if (!given) {
            f.bytes = {0x41, 0x55, 0xAA};
            return true;
        }
        if (!parseHexBytes(argument, f.bytes)) {
            error = "noise bytes must be hex: noise=MDL:4142";
            return false;
        }
        return true;
    case FaultKind::Trail:
        if (!given) {
            f.bytes = {0x0D};
            return true;
        }
        if (!parseHexBytes(argument, f.bytes)) {
            error = "trail bytes must be hex: trail=A:0D";
            return false;
        }
        return true;
    case FaultKind::IdExtra:
        // The characters go in as typed, not as hex.
        f.bytes = given ? Bytes(argument.begin(), argument.end()) : Bytes{'X'};
        if (f.bytes.empty()) {
            error = "id-extra needs at least one character";
            return false;
        }
        return true;
    case FaultKind::Delay:
        if (!given || argument.empty() || argument.size() > 6
            || argument.find_first_not_of("0123456789") != std::string::npos) {
            error = "delay needs milliseconds: delay=OF1R:600";
            return false;
        }
        f.delayMs = std::atoi(argument.c_str());
        return true;
    default:
        if (given) {
            error = name + " takes no argument";
            return false;
        }
        return true;
    }
}

} // namespace

// Works on a local Fault, so `fault` changes only on success. For "noise=OF3@2,4:41" the head is
// "noise=OF3@2,4" and the argument "41"; the head then yields the attempts 2 and 4, the name
// "noise" and the target "OF3".
bool parseFault(const std::string& spec, Fault& fault, std::string& error)
{
    Fault f;
    f.text = spec;
    // Only the first colon separates, so the argument may itself contain colons, '=' or '@':
    // "id-extra:A:B" adds "A:B".
    const std::size_t colon = spec.find(':');
    const bool hasArgument = colon != std::string::npos;
    const std::string head = spec.substr(0, colon);
    const std::string argument = hasArgument ? spec.substr(colon + 1) : std::string();

    const std::size_t at = head.find('@');
    const std::string kindAndTarget = head.substr(0, at);
    if (at != std::string::npos && !parseAttempts(head.substr(at + 1), f.attempts)) {
        error = "\"" + spec + "\": attempts must be numbers from 1, separated by commas";
        return false;
    }
    const std::size_t equals = kindAndTarget.find('=');
    const std::string name = kindAndTarget.substr(0, equals);
    if (equals != std::string::npos)
        f.target = kindAndTarget.substr(equals + 1);

    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
        if (name == k.name)
            kind = &k;
    if (!kind) {
        error = "\"" + spec + "\": unknown fault \"" + name + "\"";
        return false;
    }
    f.kind = kind->kind;
    if (name == "silent" && equals != std::string::npos) {
        error = "\"" + spec + "\": silent takes no target (use no-reply=TARGET)";
        return false;
    }
    if (f.kind == FaultKind::IdExtra) {
        if (!f.target.empty()) {
            error = "\"" + spec + "\": id-extra always aims at GETID and takes no target";
            return false;
        }
        f.target = "GETID";
    }
    // An empty target matches every request, so these three must name one. "noise=" is refused as
    // well, rather than taken as noise on everything.
    const bool needsTarget = name == "nak" || name == "reply" || name == "stop-at";
    if ((needsTarget && f.target.empty()) || (equals != std::string::npos && f.target.empty())) {
        error = "\"" + spec + "\": " + name + " needs a target, e.g. " + name + "=OF3";
        return false;
    }
    if (!isKnownTarget(f.target)) {
        error = "\"" + spec + "\": no request of the card starts with \"" + f.target + "\"";
        return false;
    }
    if (!parseArgument(name, hasArgument, argument, f, error)) {
        error = "\"" + spec + "\": " + error;
        return false;
    }
    fault = std::move(f);
    return true;
}

bool parseArrivalFault(const std::string& text, ArrivalFault& out, std::string& error)
{
    // The first colon ends the arrivals; later ones belong to the fault. "3:reply=x:4E" gives
    // arrival 3 and the fault "reply=x:4E".
    const std::size_t colon = text.find(':');
    ArrivalFault made;
    if (colon == std::string::npos || !parseAttempts(text.substr(0, colon), made.arrivals)) {
        error = "\"" + text + "\": expected the cards' arrivals, numbers from 1, then a fault: 3:reply=x:4E";
        return false;
    }
    if (!parseFault(text.substr(colon + 1), made.fault, error))
        return false;
    out = std::move(made);
    return true;
}

const char* faultHelp()
{
    // Built once and kept in a static, so the returned pointer stays valid after the call.
    static const std::string text = [] {
        std::string t;
        for (const KindName& k : kKinds)
            t += std::string("  ") + k.help + "\n";
        return t;
    }();
    return text.c_str();
}

Bytes Verdict::shape(Bytes reply, bool isFrame) const
{
    // The extra characters go before the ETX, which must still be last when dropEtx removes it.
    // Noise and trail follow afterwards, so a trail byte is never mistaken for the ETX: "AB" ETX
    // with extra X, noise 41 and trail 0D becomes 41 "ABX" ETX 0D.
    if (isFrame && !reply.empty() && reply.back() == kEtx) {
        reply.insert(reply.end() - 1, idExtra.begin(), idExtra.end());
        if (dropEtx)
            reply.pop_back();
    }
    reply.insert(reply.begin(), noise.begin(), noise.end());
    reply.insert(reply.end(), trail.begin(), trail.end());
    return reply;
}

// m_matched[i] counts for m_faults[i], so both are replaced together; new faults start from zero
// and end an earlier stop-at.
void FaultSet::set(std::vector<Fault> faults)
{
    m_faults = std::move(faults);
    m_matched.assign(m_faults.size(), 0);
    m_stoppedBy.clear();
}

Verdict FaultSet::judge(const std::string& key)
{
    Verdict v;
    // Once stopped, requests are no longer matched or counted until set is called again.
    if (!m_stoppedBy.empty()) {
        v.silent = true;
        v.fired.push_back(m_stoppedBy);
        return v;
    }
    for (std::size_t i = 0; i < m_faults.size(); ++i) {
        const Fault& f = m_faults[i];
        // A prefix comparison: "OF3" matches "OF3W", an empty target matches any key, and a key
        // shorter than the target does not match.
        if (key.compare(0, f.target.size(), f.target) != 0)
            continue;
        // Counted before the attempts are checked, since they number the matches and not the
        // firings: with @2 the first match is counted and skipped, the second fires.
        const int n = ++m_matched[i];
        if (!f.attempts.empty() && std::find(f.attempts.begin(), f.attempts.end(), n) == f.attempts.end())
            continue;
        v.fired.push_back(f.text + " (match " + std::to_string(n) + ")");
        switch (f.kind) {
        case FaultKind::NoReply: v.silent = true; break;
        case FaultKind::Reply:
            // The first replacement in the order of the faults wins, while noise, trail and extra
            // characters are joined and delays add up.
            if (!v.replacement)
                v.replacement = f.bytes;
            break;
        case FaultKind::Noise: v.noise.insert(v.noise.end(), f.bytes.begin(), f.bytes.end()); break;
        case FaultKind::Trail: v.trail.insert(v.trail.end(), f.bytes.begin(), f.bytes.end()); break;
        case FaultKind::NoEtx: v.dropEtx = true; break;
        case FaultKind::IdExtra: v.idExtra.insert(v.idExtra.end(), f.bytes.begin(), f.bytes.end()); break;
        case FaultKind::Delay: v.delayMs += f.delayMs; break;
        // The request that triggers the stop goes unanswered too. The loop runs on, so later
        // faults still count this request.
        case FaultKind::StopAt:
            v.silent = true;
            m_stoppedBy = f.text + " (stopped)";
            break;
        case FaultKind::Hangup: v.hangup = true; break;
        }
    }
    return v;
}

} // namespace varnosim
