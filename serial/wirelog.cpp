/*
 * Writes a port's traffic to a text file, each line stamped with the time since the log was
 * opened. sent and received split their data into rows of hex and decoded text, and together with
 * note they pass through line to lineAt, the one place that writes, flushes and reports a failure.
 */
#include "serial/wirelog.h"

#include "serial/ticks.h"

#include <wx/datetime.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr size_t bytesPerLine = 16;

const char* controlName(uint8_t byte)
{
    switch (byte) {
    case 0x02: return "STX";
    case 0x03: return "ETX";
    case 0x06: return "ACK";
    case 0x0A: return "LF";
    case 0x0D: return "CR";
    case 0x15: return "NAK";
    default: return nullptr;
    }
}

} // namespace

wxString decodeWireBytes(const uint8_t* data, size_t length)
{
    wxString text;
    // The bytes 02 41 80 become "<STX>A<80>".
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = data[i];
        if (const char* name = controlName(byte))
            text << '<' << name << '>';
        else if (byte >= 0x20 && byte < 0x7F)
            text << static_cast<char>(byte);
        else
            text << wxString::Format("<%02X>", byte);
    }
    return text;
}

WireLog::~WireLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool WireLog::open(const wxString& path)
{
    std::FILE* file = wxFopen(path, "w");
    if (!file)
        return false;
    open(file);
    return true;
}

void WireLog::open(std::FILE* file)
{
    // The log owns the file from here on; the destructor closes it.
    m_file = file;
    m_start = tickCount();
    // Its time 0 by definition: formatting the date may take a millisecond or two.
    lineAt("log started " + wxDateTime::Now().FormatISOCombined(' '), 0);
}

void WireLog::sent(const uint8_t* data, size_t length)
{
    bytes(">", data, length);
}

void WireLog::received(const uint8_t* data, size_t length)
{
    bytes("<", data, length);
}

void WireLog::note(const wxString& what)
{
    line(what);
}

void WireLog::bytes(const wxString& direction, const uint8_t* data, size_t length)
{
    // 40 bytes make rows of 16, 16 and 8.
    for (size_t at = 0; at < length; at += bytesPerLine) {
        const size_t count = std::min(bytesPerLine, length - at);
        wxString hex;
        for (size_t i = 0; i < count; ++i)
            hex << wxString::Format("%02X ", data[at + i]);
        // Each byte takes three characters, so a row of 8 gets 24 spaces and the decoded column
        // stays aligned.
        hex.Pad(bytesPerLine * 3 - hex.length());
        line(wxString::Format("%s  %s %s", direction, hex, decodeWireBytes(data + at, count)));
    }
}

void WireLog::line(const wxString& text)
{
    lineAt(text, tickCount() - m_start);
}

void WireLog::lineAt(const wxString& text, uint32_t elapsed)
{
    // The owning thread and the watcher both log; the lock keeps each line whole.
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_file)
        return;
    // 12345 ms is written as 12.345, padded on the left.
    const bool written = std::fprintf(m_file, "%6u.%03u  %s\n", elapsed / 1000, elapsed % 1000,
                                      static_cast<const char*>(text.utf8_str())) >= 0;
    // The flush comes first in the condition so that it runs for every line, even after a failed
    // write; m_failed limits the report to the first failure.
    if ((std::fflush(m_file) != 0 || !written) && !m_failed) {
        m_failed = true;
        // Runs with m_lock held, so the callback must not log to this object: it would wait for
        // itself.
        if (m_failure)
            m_failure(errno);
    }
}
