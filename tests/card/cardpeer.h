#pragma once
// A card on the master side of a pseudo-terminal: a thread that collects each frame the
// program sends and answers it with whatever the script returns for it. ScriptedCard is
// the usual script: it keeps the fields, answers reads and acknowledges writes, and fails
// where a test tells it to.

#include "tests/serial/ptypeer.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes frame(const std::string& payload)
{
    Bytes bytes;
    bytes.push_back(0x02);
    for (const char c : payload)
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0x03);
    return bytes;
}

class CardPeer
{
public:
    // Answers a frame's payload; the number is how many frames came before it.
    using Script = std::function<Bytes(const std::string& payload, size_t count)>;

    CardPeer(const PtyPeer& pty, Script script)
        : m_pty(pty), m_script(std::move(script)), m_thread([this] { run(); })
    {
    }
    ~CardPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    CardPeer(const CardPeer&) = delete;
    CardPeer& operator=(const CardPeer&) = delete;

    std::vector<std::string> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    Bytes wire() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_wire;
    }
    // The test side reaches the script's state through this, never directly: the peer
    // thread answers frames with it at any time, and the pseudo-terminal between them
    // orders the two only as far as the kernel is concerned, not for the program.
    template <typename Access>
    void withScript(Access access)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        access();
    }

private:
    void run()
    {
        std::string payload;
        bool inFrame = false;
        while (!m_stop) {
            for (const uint8_t byte : m_pty.receive(10)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_wire.push_back(byte);
                if (byte == 0x02) {
                    payload.clear();
                    inFrame = true;
                } else if (byte == 0x03 && inFrame) {
                    inFrame = false;
                    m_frames.push_back(payload);
                    m_pty.send(m_script(payload, m_frames.size() - 1));
                } else if (inFrame) {
                    payload += static_cast<char>(byte);
                }
            }
        }
    }

    const PtyPeer& m_pty;
    Script m_script;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_frames;
    Bytes m_wire;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct ScriptedCard
{
    std::map<std::string, std::string> fields{
        {"MDL", "HT-900"}, {"SRN", "A1234567"}, {"OF0", "Officina Rossi"}, {"OF1", "Via Roma 1"},
        {"OF2", "20100 Milano"}, {"OF3", "Italia"}, {"OF4", "Tel 02 123456"}, {"OF5", "Fax 02 654321"},
        {"OF6", "www.rossi.it"}, {"OF7", "info@rossi.it"}};
    // The card falls silent at the first frame for this code (a card with "MDL" here
    // never answers at all).
    std::string silentFrom;
    bool silent = false;
    // How many times each write of a field is refused with NAK before it is acknowledged.
    std::map<std::string, int> naks;

    Bytes operator()(const std::string& payload, size_t)
    {
        const std::string code = payload.substr(0, 3);
        silent = silent || code == silentFrom;
        if (silent)
            return {};
        if (payload.size() == 4 && payload[3] == 'R' && fields.count(code))
            return frame(fields[code]);
        if (payload.size() >= 4 && payload[3] == 'W') {
            if (naks[code]-- > 0)
                return {0x15};
            fields[code] = payload.substr(4);
            return {0x06};
        }
        return {};
    }
};
