#pragma once
// Faults the simulated card can be told to commit, aimed at requests by their key.
//
// Written as KIND[=TARGET][@N[,N...]][:ARGUMENT]:
//   TARGET    the start of a request key: a field request "OF3W" (write OF3), "OF3" (read or
//             write), "OF" (every workshop field), "GETID", or a bootloader letter such as
//             "x" or "A"; left out, every request.
//   @N,...    only the N-th requests this fault matches, counting from 1 since the faults
//             were set; left out, every one.
//   ARGUMENT  hex bytes for reply, noise and trail, characters for id-extra, milliseconds for delay.
// A fault that takes the reply away (no-reply, silent, nak, reply, stop-at, hangup) also
// takes away the request's effect on the card; the others only change how the reply looks.
#include "sim/protocol.h"

#include <string>
#include <vector>

namespace varnosim {

enum class FaultKind { NoReply, Reply, Noise, Trail, NoEtx, IdExtra, Delay, StopAt, Hangup };

struct Fault
{
    FaultKind kind = FaultKind::NoReply;
    std::string target;
    std::vector<int> attempts;
    Bytes bytes;               // Reply, Noise, Trail: the bytes; IdExtra: the extra characters
    int delayMs = 0;
    std::string text;          // as written, for the trace
};

bool parseFault(const std::string& spec, Fault& fault, std::string& error);

// A fault that only the chosen cards of a socket commit, counted by their arrival from 1:
// written N[,N...]:SPEC, e.g. "3:reply=x:4E" (the third card fails its CRC check).
struct ArrivalFault
{
    std::vector<int> arrivals;
    Fault fault;
};
bool parseArrivalFault(const std::string& text, ArrivalFault& out, std::string& error);
// One line per fault kind, for --help.
const char* faultHelp();

// What the faults that fire on one request do to it.
struct Verdict
{
    bool hangup = false;
    bool silent = false;
    std::optional<Bytes> replacement;
    Bytes noise;
    Bytes trail;
    bool dropEtx = false;
    Bytes idExtra;
    int delayMs = 0;
    std::vector<std::string> fired;

    bool takesReply() const { return hangup || silent || replacement.has_value(); }
    // The normal reply as these faults send it.
    Bytes shape(Bytes reply, bool isFrame) const;
};

// Not thread-safe: the simulator calls it under its own lock.
class FaultSet
{
public:
    void set(std::vector<Fault> faults);
    Verdict judge(const std::string& key);

private:
    std::vector<Fault> m_faults;
    std::vector<int> m_matched;
    std::string m_stoppedBy;
};

} // namespace varnosim
