/*
 * Writes timestamped lines to a file or to standard error; while nothing is open, line() does
 * nothing, so callers need no check of their own.
 */
#include "sim/trace.h"

#include <cerrno>
#include <cstring>

namespace varnosim {

Trace::~Trace()
{
    close();
}

bool Trace::open(const std::string& path, bool append, std::string& error)
{
    close();
    if (path == "-") {
        m_file = stderr;
        m_owned = false;
    } else {
        m_file = std::fopen(path.c_str(), append ? "a" : "w");
        m_owned = true;
        if (!m_file) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    m_start = std::chrono::steady_clock::now();
    return true;
}

void Trace::close()
{
    // Standard error is borrowed, so it is let go without being closed.
    if (m_file && m_owned)
        std::fclose(m_file);
    m_file = nullptr;
}

void Trace::line(const std::string& text)
{
    if (!m_file)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - m_start);
    std::fprintf(m_file, "%10.6f  %s\n", static_cast<double>(elapsed.count()) / 1e6, text.c_str());
    // Flushed per line so that lines already written are not lost in a crash.
    std::fflush(m_file);
}

} // namespace varnosim
