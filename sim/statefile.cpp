/*
 * Turns a CardState into lines of text and back. Saving builds the whole text in memory, text
 * values escaped and the rest in hex, and then puts it in place through a temporary file. Loading
 * checks the first line, passes each further non-empty line to a parser that picks the target by
 * key, and fills a local CardState that replaces the caller's after the last line is accepted.
 * Writing and reading helpers mirror each other, so a format change has to be made on both sides.
 */
#include "sim/statefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace varnosim {

namespace {

const char kMagic[] = "varnocfg-sim state 1";
const std::size_t kRow = 32;

// Keeps a value on one line: a line feed becomes the four characters \x0A. The backslash is
// escaped too, so that unescape can take any backslash as the start of a code.
std::string escape(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The second digit sits at i + 3, so the size is tested before anything is indexed. Any
        // other use of a backslash makes the whole value invalid.
        if (i + 3 >= text.size() || text[i + 1] != 'x' || hexDigit(text[i + 2]) < 0 || hexDigit(text[i + 3]) < 0)
            return false;
        out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
        i += 3;
    }
    return true;
}

// Empty text succeeds with no bytes, which is why callers that need a fixed count check the size
// themselves.
bool parseHex(const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::string toHex(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    char hex[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        out += hex;
    }
    return out;
}

void writeRows(std::ostream& out, const char* key, const std::vector<std::uint8_t>& memory)
{
    for (std::size_t at = 0; at < memory.size(); at += kRow) {
        const std::size_t n = std::min(kRow, memory.size() - at);
        // A row that holds nothing but kErasedByte is left out, so it survives a reload only if
        // the CardState that loading starts from is erased there.
        bool erased = true;
        for (std::size_t i = 0; i < n; ++i)
            erased = erased && memory[at + i] == kErasedByte;
        if (erased)
            continue;
        char address[24];
        std::snprintf(address, sizeof address, "%06zX", at);
        out << key << ' ' << address << ' ' << toHex(memory.data() + at, n) << '\n';
    }
}

// "ADDRESS HEX" into memory; false when malformed or outside it.
bool readRow(const std::string& value, std::vector<std::uint8_t>& memory)
{
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || space == 0)
        return false;
    std::size_t address = 0;
    for (std::size_t i = 0; i < space; ++i) {
        const int d = hexDigit(value[i]);
        // Testing before each digit is added keeps address at or below memory.size() * 16 + 15, so
        // a long run of digits cannot wrap round to a valid address.
        if (d < 0 || address > memory.size())
            return false;
        address = address * 16 + static_cast<std::size_t>(d);
    }
    std::vector<std::uint8_t> bytes;
    // The last digit may still have taken address past the end; that is ruled out before the
    // unsigned subtraction, which would wrap.
    if (!parseHex(value.substr(space + 1), bytes) || address > memory.size()
        || bytes.size() > memory.size() - address)
        return false;
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(address));
    return true;
}

// A repeated key overwrites what an earlier line set, and an unknown key is a failure. A failing
// line may leave s partly changed, so s has to be a copy the caller can drop.
bool readLine(const std::string& key, const std::string& value, CardState& s)
{
    const int field = fieldIndex(key);
    if (field >= 0)
        return unescape(value, s.fields[static_cast<std::size_t>(field)]);
    std::vector<std::uint8_t> bytes;
    if (key == "crc") {
        if (!parseHex(value, bytes) || bytes.size() != 3)
            return false;
        s.storedCrc = std::array<std::uint8_t, 3>{bytes[0], bytes[1], bytes[2]};
        return true;
    }
    if (key == "result") {
        std::string result;
        // Zero is refused because saveState takes a zero finishResult as no result and writes no
        // line for it.
        if (!unescape(value, result) || result.size() != 1 || result[0] == 0)
            return false;
        s.finishResult = result[0];
        return true;
    }
    if (key == "firmware")
        return unescape(value, s.firmware);
    if (key == "lock") {
        if (!parseHex(value, bytes) || bytes.size() != 1)
            return false;
        s.lockBits = bytes[0];
        return true;
    }
    if (key == "flash")
        return readRow(value, s.flash);
    if (key == "eeprom")
        return readRow(value, s.eeprom);
    return false;
}

} // namespace

bool loadState(const std::string& path, CardState& state, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    // A carriage return is not stripped, so a file with CRLF line ends fails here.
    if (!std::getline(in, line) || line != kMagic) {
        error = path + ": not a state file of varnocfg-sim (first line must be \"" + kMagic + "\")";
        return false;
    }
    CardState loaded;
    // Emptied so that a missing and a blank firmware line both end up as kFactoryFirmware below.
    loaded.firmware.clear();
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (!readLine(key, value, loaded)) {
            error = path + ":" + std::to_string(number) + ": cannot read \"" + line.substr(0, 40) + "\"";
            return false;
        }
    }
    if (loaded.firmware.empty())
        loaded.firmware = kFactoryFirmware;
    state = std::move(loaded);
    return true;
}

bool saveState(const std::string& path, const CardState& state, std::string& error)
{
    std::ostringstream out;
    out << kMagic << '\n';
    for (std::size_t i = 0; i < kFieldCount; ++i)
        out << "OF" << i << ' ' << escape(state.fields[i]) << '\n';
    if (state.storedCrc)
        out << "crc " << toHex(state.storedCrc->data(), 3) << '\n';
    if (state.finishResult)
        out << "result " << escape(std::string(1, state.finishResult)) << '\n';
    out << "firmware " << escape(state.firmware) << '\n';
    out << "lock " << toHex(&state.lockBits, 1) << '\n';
    writeRows(out, "flash", state.flash);
    writeRows(out, "eeprom", state.eeprom);

    const std::string temporary = path + ".tmp";
    {
        // The enclosing block closes the file before it is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        // Flushing brings a write error out before the test. A failed open lands in the same
        // branch, since the stream then ignores the output.
        file.flush();
        if (!file) {
            error = temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the removal, which may change errno.
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace varnosim
