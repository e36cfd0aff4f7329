#pragma once
// Finding the bootloader among a range of ports. Every port is probed at once, each by its
// own port object on its own thread: opened at 38400 bit/s and asked the identification
// request. The answers are judged in increasing port order, so the caller reports the scan
// exactly as if the ports were tried one after another; only the waiting overlaps, and a
// scan of silent ports costs one identification time-out instead of one per port.
//
// Each port is sent the identification request once and nothing else. A port that is not
// chosen is closed when its answer is judged, or, while it still waits for one after the
// decision, as soon as that wait ends.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SerialPort;

// A new, closed port object for the given port number (the number lets a caller tell the
// ports apart, for example in a trace). Called on the thread that runs the scan.
using PortFactory = std::function<std::unique_ptr<SerialPort>(uint8_t number)>;

class BootloaderScan
{
public:
    // Starts probing ports first to last.
    BootloaderScan(const PortFactory& makePort, uint8_t first, uint8_t last);
    // Waits for the probes that still run; their ports are closed by then.
    ~BootloaderScan();
    BootloaderScan(const BootloaderScan&) = delete;
    BootloaderScan& operator=(const BootloaderScan&) = delete;

    // Waits for the answer of the port and judges it: true when it is exactly `id`; that
    // ends the scan and closes every other port. Otherwise the port is closed. Ports are
    // judged in increasing order, each once.
    bool answersAs(uint8_t number, const std::string& id);
    // The chosen port, open; null before a port answered as asked.
    SerialPort* chosen() const { return m_chosen; }
    // The answer of the chosen port.
    const std::string& chosenId() const;
    // No port answered as asked: closes the ports that were not judged.
    void dismissAll();

    // For a scan that keeps every port that answers: waits for the answer of the port and
    // hands the port over, open, when it is exactly `id`; otherwise closes it and answers
    // null. Ports are judged in increasing order, each once.
    std::unique_ptr<SerialPort> takeIfAnswers(uint8_t number, const std::string& id);
    // Once a port has been judged: whether it opened, and what it answered (empty for
    // nothing).
    bool opened(uint8_t number);
    std::string answer(uint8_t number);
    // How many bytes came in answer, a frame or noise (counted up to a little past the
    // longest identification).
    size_t bytesReceived(uint8_t number);

private:
    struct Probe
    {
        std::unique_ptr<SerialPort> port;
        std::thread thread;
        bool done = false;
        bool opened = false;
        bool dismissed = false;
        std::string id;
        size_t received = 0;
    };

    void probe(Probe& probe, uint8_t number);
    // Waits for the probe's answer; closes the port unless it answered as `id`.
    bool judge(Probe& probe, const std::string& id);
    Probe& probeOf(uint8_t number) { return *m_probes[number - m_first]; }
    // Closes the port now when its probe has ended, or lets the probe close it.
    void dismiss(Probe& probe);

    const uint8_t m_first;
    std::mutex m_lock;
    std::condition_variable m_answered;
    std::vector<std::unique_ptr<Probe>> m_probes;
    SerialPort* m_chosen = nullptr;
    std::string m_chosenId;
};
