#pragma once
// Simulated cards linked as ports of a private program folder; every other port of the
// scan points nowhere, so the scan never reaches a device of the machine it runs on.

#include "firmware/firmwareheader.h"
#include "serial/portnames.h"
#include "serial/trace.h"
#include "sim/conventions.h"
#include "sim/simulator.h"
#include "tests/firmware/firmwarefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

// The bytes the program wrote to a port, and the port's notes.
class SentBytes : public SerialTrace
{
public:
    void sent(const uint8_t* data, size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bytes.insert(m_bytes.end(), data, data + length);
    }
    void received(const uint8_t*, size_t) override {}
    void note(const wxString& what) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_notes.push_back(std::string(what.utf8_str()));
    }

    std::vector<uint8_t> bytes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes;
    }
    std::vector<std::string> notes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_notes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    std::vector<std::string> m_notes;
};

// A firmware file the simulated card accepts: its signature and page size, a 4 KiB image
// whose application CRC follows the card's rule.
inline std::vector<uint8_t> simFirmwareFile(size_t imageSize = 4096)
{
    FirmwareFields f;
    f.deviceSignature = varnosim::kSignature;
    f.pageSize = static_cast<uint16_t>(varnosim::kPageSize);
    f.middle = utf16("Test image");
    f.image = pattern(imageSize, 7);
    f.applicationCRC = varnosim::applicationCrc(f.image.data(), f.image.size());
    return firmwareFile(f);
}

class SimulatedPorts
{
public:
    SimulatedPorts()
    {
        wxFileName::Mkdir(m_folder.file("ports"));
        for (int n = 1; n <= 16; ++n)
            linkNowhere(n);
    }
    SimulatedPorts(const SimulatedPorts&) = delete;
    SimulatedPorts& operator=(const SimulatedPorts&) = delete;

    // A card on COMn, with the bootloader version 1.0.2 unless told otherwise.
    varnosim::Simulator& addCard(int n, varnosim::Options options = {})
    {
        const wxString link = linkPath(n);
        wxRemoveFile(link);
        options.linkPath = std::string(link.fn_str());
        if (options.version == varnosim::kBootloaderVersion)
            options.version = {'1', '0', '2'};
        auto card = std::make_unique<varnosim::Simulator>(std::move(options));
        std::string error;
        EXPECT_TRUE(card->start(&error)) << error;
        return *(m_cards[n] = std::move(card));
    }

    varnosim::Simulator& card(int n) { return *m_cards.at(n); }
    bool hasCard(int n) const { return m_cards.count(n) != 0; }
    const wxString& folder() const { return m_folder.path(); }
    // The names under which COMn reaches its card.
    PortNames names() const { return PortNames(m_folder.file("ports")); }

private:
    wxString linkPath(int n) const { return m_folder.file(wxString::Format("ports/com%d", n)); }
    void linkNowhere(int n) const
    {
        const wxString missing = m_folder.file(wxString::Format("absent/com%d", n));
        symlink(missing.fn_str(), linkPath(n).fn_str());
    }

    TempDir m_folder;
    std::map<int, std::unique_ptr<varnosim::Simulator>> m_cards;
};
