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
// Cards that come and go, as on a production line (Options::socket set):
//
//     options.socket = varnosim::Socket::Fixed;   // or Usb
//     options.stay = std::chrono::milliseconds(5000);
//     sim.takeOut();  sim.present();  sim.putIn();  sim.serial();  // "SIM-000002"
//
// Thread safety: every member may be called from any thread. The simulator answers on a
// thread of its own; state(), setFaults() and the socket's members take the same lock as
// that thread, so a state read after a reply has arrived sees what that request changed.
// takeOut() and putIn() hand the change to that thread and return once it is done. The
// callbacks run with that lock held, on the simulator's thread or within start(), and must
// not call back into the simulator.
#include "sim/cardstate.h"
#include "sim/conventions.h"
#include "sim/faults.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnosim {

// Where cards come and go.
enum class Socket {
    // A USB adapter that travels with the card: taken out, its device and link vanish; the
    // next card brings a new pseudo-terminal, and the link follows it.
    Usb,
    // An RS-232 socket on the line: the device and link stay; while the socket is empty the
    // line is silent at every speed.
    Fixed,
};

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

    // Set, cards come and go: every card is a new board from the factory (fields as given
    // above, everything else erased) that arrives in its bootloader, which answers only at
    // 38400 bit/s; after 'q' '0' it runs its application, which answers only at 2400 bit/s
    // (when paced, only from timing::kApplicationStart, 300 ms, after the ack) until it is
    // taken out. The state file then holds the card in the socket, or the last one taken
    // out, and is never read. Unset, one card is always in and the line speed alone decides
    // who answers.
    std::optional<Socket> socket;
    // A new card this long after the last one left (the first this long after start); unset,
    // a card is in at start and the next one only comes with putIn().
    std::optional<std::chrono::milliseconds> arriveEvery;
    // A card is taken out this long after it arrived; unset, only by takeOut().
    std::optional<std::chrono::milliseconds> stay;
    // The k-th card's serial number is numberedSerial(serial, (k - 1) * serialStep)
    // (sim/serialnumber.h), the first one's the serial as given.
    std::size_t serialStep = 1;
    // Faults on top of `faults` for the chosen cards only; each card counts its faults afresh.
    std::vector<ArrivalFault> arrivalFaults;

    // A hang-up, a state file that failed, a card that came in or was taken out.
    std::function<void(const std::string&)> notice;
    // A device appeared: at start, and at each arrival in a USB socket.
    std::function<void(const std::string& device)> opened;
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
    // state file, or creates it (not with a socket), and brings the first card unless
    // Options::arriveEvery makes it wait.
    bool start(std::string* error = nullptr);
    // Stops answering, saves the state, removes the link and closes the device.
    void stop();
    // False before start, after stop and after a hang-up; an empty socket still runs.
    bool running() const;
    bool hungUp() const;
    // Empty while a USB socket holds no card.
    std::string devicePath() const;

    // With Options::socket, while running: false when the socket is already empty or
    // already holds a card (or without a socket).
    bool takeOut();
    bool putIn();
    // Whether a card is in; always, without Options::socket.
    bool present() const;
    // How many cards have arrived since the simulator was made.
    unsigned arrivals() const;
    // The serial number of the card in the socket, or of the last one taken out.
    std::string serial() const;

    // Replaces the faults (those of every card) and starts their counting afresh.
    void setFaults(std::vector<Fault> faults);
    bool setFaults(const std::vector<std::string>& specs, std::string* error = nullptr);

    // The card in the socket, or the last one taken out.
    CardState state() const;
    void setState(const CardState& state);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace varnosim
