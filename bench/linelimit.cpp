/*
 * Adds up, line by line, the least time a traced exchange needs. Speed lines set the rate for the
 * byte lines after them; each byte line adds its transmission time, and received ones may add the
 * card's busy time too. Other lines are passed over, and the time stamps of the byte lines give
 * the span on the wire.
 */
#include "bench/linelimit.h"

#include <fstream>
#include <sstream>

namespace {

// The bytes of an "rx ..." or "tx ..." line: hex pairs up to " |", or a shortened run that
// ends in "(N bytes)".
long bytesOfLine(const std::string& hex)
{
    const std::size_t counted = hex.find(" bytes)");
    if (counted != std::string::npos) {
        const std::size_t open = hex.rfind('(', counted);
        // For "(300 bytes)" this cuts out "300", the text between the parenthesis and " bytes)".
        return std::stol(hex.substr(open + 1, counted - open - 1));
    }
    std::istringstream words(hex);
    long count = 0;
    std::string word;
    while (words >> word)
        ++count;
    return count;
}

} // namespace

bool lineLimitOfTrace(const std::string& path, LineLimit& limit)
{
    std::ifstream file(path);
    if (!file)
        return false;
    limit = {};
    unsigned baud = 0;
    std::string line;
    while (std::getline(file, line)) {
        // "  12.345678  text": the timestamp, two spaces, what happened.
        const std::size_t start = line.find("  ", line.find_first_not_of(' '));
        // A blank line, or one without the double space, ends up here as well.
        if (start == std::string::npos)
            continue;
        const std::string text = line.substr(start + 2);
        const std::string speedPrefix = "line speed ";
        if (text.compare(0, speedPrefix.size(), speedPrefix) == 0) {
            baud = static_cast<unsigned>(std::stoul(text.substr(speedPrefix.size())));
            continue;
        }
        const bool rx = text.compare(0, 3, "rx ") == 0;
        const bool tx = text.compare(0, 3, "tx ") == 0;
        // Bytes seen before any speed line cannot be priced. A "tx failed" line also begins with
        // "tx ", so it has to be excluded by name.
        if ((!rx && !tx) || baud == 0 || text.find("| dropped") != std::string::npos
            || text.compare(0, 9, "tx failed") == 0)
            continue;
        const double at = std::stod(line.substr(0, start));
        if (limit.bytes == 0)
            limit.firstByteAt = at;
        limit.lastByteAt = at;
        const std::size_t bar = text.find(" |");
        // The bar's position counts from the start of text, so the three characters of the prefix
        // come off the length.
        const long bytes = bytesOfLine(text.substr(3, bar == std::string::npos ? std::string::npos : bar - 3));
        limit.bytes += bytes;
        // 48 bytes at 2400 bit/s add 480 / 2400 = 0.2 s.
        limit.lineSeconds += static_cast<double>(bytes) * 10.0 / baud;
        const std::string busyMark = ", card busy ";
        const std::size_t busy = text.rfind(busyMark);
        if (rx && busy != std::string::npos) {
            ++limit.requests;
            // The trace gives microseconds: 1500 adds 0.0015 s. Conversion stops at the first
            // character that is not part of the number.
            limit.busySeconds += std::stod(text.substr(busy + busyMark.size())) / 1e6;
        }
    }
    return true;
}
