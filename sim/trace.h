#pragma once
// The wire trace: one line per event, seconds since the simulator started, then what the
// card saw ("rx") or sent ("tx") in hex and what it meant. With real timing a request's line
// ends with the time the card works on it before its reply starts: ", card busy N us".
#include <chrono>
#include <cstdio>
#include <string>

namespace varnosim {

class Trace
{
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // "-" is standard error. A file is started afresh, or continued when append is set.
    // False with a message when it cannot be opened.
    bool open(const std::string& path, bool append, std::string& error);
    void close();
    bool enabled() const { return m_file != nullptr; }
    void line(const std::string& text);

private:
    std::FILE* m_file = nullptr;
    bool m_owned = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace varnosim
