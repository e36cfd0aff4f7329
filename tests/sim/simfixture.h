#pragma once
// A simulated card started in-process for one test, and the test's raw port on it.
#include "rawport.h"

#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A private folder for one test, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/varnocfg-sim-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class SimTest : public ::testing::Test
{
protected:
    void startCard(varnosim::Options options = {})
    {
        sim = std::make_unique<varnosim::Simulator>(std::move(options));
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
    }
    // The port at 2400 bit/s reaches the application firmware, at 38400 the bootloader.
    RawPort& openPort(unsigned baud)
    {
        port = std::make_unique<RawPort>(sim->devicePath(), baud);
        EXPECT_TRUE(port->isOpen());
        return *port;
    }
    void setFaults(const std::vector<std::string>& specs)
    {
        std::string error;
        ASSERT_TRUE(sim->setFaults(specs, &error)) << error;
    }

    TempFolder folder;
    std::unique_ptr<varnosim::Simulator> sim;
    std::unique_ptr<RawPort> port;
};

// Compares as hex, so a failure shows the bytes.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(hex(actual), hex(expected))

// Whether the request is answered with exactly these bytes (none: no answer).
inline ::testing::AssertionResult replies(RawPort& port, const Bytes& request, const Bytes& expected)
{
    const Bytes actual = port.exchange(request, expected.size());
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "request " << hex(request) << "\n  answered " << hex(actual)
                                         << "\n  expected " << hex(expected);
}
