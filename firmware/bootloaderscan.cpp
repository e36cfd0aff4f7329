/*
 * Opens a range of ports at the same time and judges what each one answers to the identification
 * request. The constructor starts one thread per port; that thread writes its result under m_lock,
 * sets done and signals m_answered. judge waits for done and compares the answer; answersAs or
 * takeIfAnswers then keeps a matching port, while a refused one goes to dismiss. The done and
 * dismissed flags, changed only under the lock, settle which thread closes a port.
 */
#include "firmware/bootloaderscan.h"

#include "card/cardprotocol.h"
#include "serial/serialport.h"

namespace {

constexpr uint32_t kBootloaderBaud = 38400;

} // namespace

BootloaderScan::BootloaderScan(const PortFactory& makePort, uint8_t first, uint8_t last) : m_first(first)
{
    // An int counter: with last at 255 a uint8_t would wrap to 0 and the loop would never end.
    for (int n = first; n <= last; ++n) {
        auto probe = std::make_unique<Probe>();
        probe->port = makePort(static_cast<uint8_t>(n));
        m_probes.push_back(std::move(probe));
    }
    // The threads start once every probe exists: none of them touches the vector.
    for (int n = first; n <= last; ++n) {
        Probe& p = probeOf(static_cast<uint8_t>(n));
        p.thread = std::thread([this, &p, n] { probe(p, static_cast<uint8_t>(n)); });
    }
}

BootloaderScan::~BootloaderScan()
{
    dismissAll();
    // A probe still waiting sees dismissed when its wait ends and closes its own port; the joins
    // must come before the members it uses are destroyed.
    for (auto& probe : m_probes)
        probe->thread.join();
    if (m_chosen)
        m_chosen->closePort();
}

void BootloaderScan::probe(Probe& probe, uint8_t number)
{
    SerialPort& port = *probe.port;
    const bool opened = port.openPort(number, kBootloaderBaud, 8, 0, 0, 0);
    size_t received = 0;
    const std::string id = opened ? getCardId(&port, &received) : std::string();
    bool dismissed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        probe.done = true;
        probe.opened = opened;
        probe.id = id;
        probe.received = received;
        // Read under the same lock that sets done, so that either this thread or dismiss closes
        // the port, not both.
        dismissed = probe.dismissed;
    }
    m_answered.notify_all();
    // After `done` the scan's thread owns the port, unless it had already let it go.
    if (dismissed)
        port.closePort();
}

bool BootloaderScan::judge(Probe& probe, const std::string& id)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_answered.wait(lock, [&probe] { return probe.done; });
    const bool answered = probe.opened && probe.id == id;
    lock.unlock();
    if (!answered)
        dismiss(probe);
    return answered;
}

std::unique_ptr<SerialPort> BootloaderScan::takeIfAnswers(uint8_t number, const std::string& id)
{
    Probe& probe = probeOf(number);
    if (!judge(probe, id))
        return nullptr;
    // Its probe has ended: nothing else refers to the port now.
    std::lock_guard<std::mutex> lock(m_lock);
    // The move leaves null behind, which dismissAll skips, so the caller's port stays open when
    // the scan ends.
    probe.dismissed = true;
    return std::move(probe.port);
}

bool BootloaderScan::opened(uint8_t number)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return probeOf(number).opened;
}

std::string BootloaderScan::answer(uint8_t number)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return probeOf(number).id;
}

size_t BootloaderScan::bytesReceived(uint8_t number)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return probeOf(number).received;
}

bool BootloaderScan::answersAs(uint8_t number, const std::string& id)
{
    Probe& probe = probeOf(number);
    if (!judge(probe, id))
        return false;
    // Set before dismissAll, which spares the port m_chosen points to.
    m_chosen = probe.port.get();
    m_chosenId = probe.id;
    dismissAll();
    return true;
}

const std::string& BootloaderScan::chosenId() const
{
    return m_chosenId;
}

void BootloaderScan::dismissAll()
{
    for (auto& probe : m_probes) {
        if (probe->port && probe->port.get() != m_chosen)
            dismiss(*probe);
    }
}

void BootloaderScan::dismiss(Probe& probe)
{
    bool closeNow = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (probe.dismissed)
            return;
        probe.dismissed = true;
        closeNow = probe.done;
    }
    if (closeNow)
        probe.port->closePort();
}
