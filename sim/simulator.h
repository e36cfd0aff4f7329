#pragma once
// The simulated card as a library: a pseudo-terminal that answers like a VARNO control card,
// for the varnocfg-sim program and for tests that start it beside the code under test.
//
//     varnosim::Simulator sim;            // or Simulator(options)
//     sim.start();                        // false with a message when it cannot
//     open(sim.devicePath(), ...);        // the program's side of the line
//     sim.setFaults({"nak=OF0W@1,2"});
//     sim.state().fields[0];              // what the card stored
//     sim.stop();                         // also done by the destructor
//
// Thread safety: every member may be called from any thread. The simulator answers on a
// thread of its own; state() and setFaults() take the same lock as that thread, so a state
// read after a reply has arrived sees what that request changed. The notice callback runs
// on the simulator's thread and must not call back into the simulator.
#include "sim/cardstate.h"
#include "sim/conventions.h"
#include "sim/faults.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnosim {

struct Options
{
    std::string model = kDefaultModel;
    std::string serial = kDefaultSerial;
    std::array<std::optional<std::string>, kFieldCount> fields;   // set over the state file
    std::array<std::uint8_t, 3> signature = kSignature;
    std::array<char, 3> version = kBootloaderVersion;
    std::string linkPath;    // a symbolic link to the device, if not empty
    std::string statePath;   // where the card's state is kept, if not empty
    std::string tracePath;   // the wire trace, if not empty ("-" for standard error)
    bool paced = false;      // real line and card timing
    std::vector<Fault> faults;
    std::function<void(const std::string&)> notice;   // a hang-up, a state file that failed
};

class Simulator
{
public:
    explicit Simulator(Options options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens a new pseudo-terminal (again after a stop or a hang-up, as when an adapter is
    // plugged back in), places the link and starts answering. The first start reads the
    // state file, or creates it.
    bool start(std::string* error = nullptr);
    // Stops answering, saves the state, removes the link and closes the device.
    void stop();
    // False before start, after stop and after a hang-up.
    bool running() const;
    bool hungUp() const;
    std::string devicePath() const;

    // Replaces the faults and starts their counting afresh.
    void setFaults(std::vector<Fault> faults);
    bool setFaults(const std::vector<std::string>& specs, std::string* error = nullptr);

    CardState state() const;
    void setState(const CardState& state);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace varnosim
