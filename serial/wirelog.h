#pragma once
// A wire log in a text file: every byte sent and received, timestamped from the start of
// the log, in hex and decoded (control characters of the protocols by name), plus the
// port's notes (open, purge, close, time-outs, hang-ups). Each line is flushed at once, so
// the log is complete up to the moment a program is stopped.
//
//      0.000  log started 2025-03-14 09:30:12
//      0.001  open /dev/ttyUSB0 2400 8N1
//      0.004  purge
//      0.004  >  02                                               <STX>
//      0.004  >  4D 44 4C 52                                      MDLR
//      0.004  >  03                                               <ETX>
//      0.121  <  02 56 44 2D 31 03                                <STX>VD-1<ETX>

#include "serial/trace.h"

#include <cstdio>
#include <functional>
#include <mutex>

class WireLog : public SerialTrace
{
public:
    WireLog() = default;
    ~WireLog() override;
    WireLog(const WireLog&) = delete;
    WireLog& operator=(const WireLog&) = delete;

    // Creates or empties the file; false with errno set when it cannot be written.
    bool open(const wxString& path);
    // Writes to a file its caller opened (for appending to an earlier log, say), and closes
    // it with the log.
    void open(std::FILE* file);
    // Called once, with errno, when a line cannot be written (a full disk); the log goes
    // on trying, the port's work is never held up by it. Set before the log is used.
    void onFirstFailure(std::function<void(int error)> report) { m_failure = std::move(report); }

    void sent(const uint8_t* data, size_t length) override;
    void received(const uint8_t* data, size_t length) override;
    void note(const wxString& what) override;

private:
    friend class PortWireLog;
    void bytes(const wxString& direction, const uint8_t* data, size_t length);
    void line(const wxString& text);
    // The line at that many milliseconds since the start.
    void lineAt(const wxString& text, uint32_t elapsed);

    std::mutex m_lock;
    std::FILE* m_file = nullptr;
    uint32_t m_start = 0;
    std::function<void(int)> m_failure;
    bool m_failed = false;
};

// One port's share of a log that several ports write at once: each of its lines names the
// port before the direction or the event ("COM5 >  02 ...", "COM5 open /dev/ttyUSB0 ...").
class PortWireLog : public SerialTrace
{
public:
    PortWireLog(WireLog& log, const wxString& port) : m_log(log), m_port(port) {}

    void sent(const uint8_t* data, size_t length) override { m_log.bytes(m_port + " >", data, length); }
    void received(const uint8_t* data, size_t length) override { m_log.bytes(m_port + " <", data, length); }
    void note(const wxString& what) override { m_log.note(m_port + " " + what); }

private:
    WireLog& m_log;
    const wxString m_port;
};

// The decoded form of a run of bytes: printable ASCII as it is, the rest as <NAME> or <xx>.
wxString decodeWireBytes(const uint8_t* data, size_t length);
