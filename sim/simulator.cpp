#include "sim/simulator.h"

#include "sim/applicationfirmware.h"
#include "sim/bootloader.h"
#include "sim/pseudoterminal.h"
#include "sim/serialnumber.h"
#include "sim/statefile.h"
#include "sim/timing.h"
#include "sim/trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace varnosim {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// After this long without a request, changed state goes to the state file.
const auto kSaveAfterQuiet = std::chrono::milliseconds(100);
// How often a port the program has closed is looked at for its next opening.
const int kClosedRecheckMs = 20;

// A reply, or a hang-up, waiting for its turn. at is when the card has finished working on it;
// baud is the speed its request came in at, which sets the byte time and is compared with the line
// before sending.
struct Outgoing
{
    Clock::time_point at;
    Bytes bytes;
    std::size_t sent = 0;
    unsigned baud = 0;
    bool hangup = false;
};

std::string shortHex(const Bytes& bytes)
{
    const std::size_t shown = 32;
    // 32 bytes are still shown in full; 33 give the first 8 and then "... (33 bytes)", so block
    // writes do not flood the trace.
    if (bytes.size() <= shown)
        return hexBytes(bytes);
    return hexBytes(bytes.data(), 8) + " ... (" + std::to_string(bytes.size()) + " bytes)";
}

std::string describe(const Request& request)
{
    if (request.frame)
        return "frame " + quoted(request.body);
    const BootCommand* command = findBootCommand(static_cast<std::uint8_t>(request.key[0]));
    return "'" + request.key + "' " + (command ? command->meaning : "unknown command");
}

enum class Command { None, In, Out };

} // namespace

class Simulator::Impl
{
public:
    explicit Impl(Options given)
        : options(std::move(given)),
          application(this->options.model, this->options.serial),
          bootloader(this->options.signature, this->options.version)
    {
        present = !options.socket;
        serial = options.serial;
        faults.set(options.faults);
    }

    bool start(std::string& error);
    void stop();
    void run();
    // These expect the lock to be held.
    std::string devicePath() const { return usbSocket() && !present ? std::string() : pty.path(); }
    void setFaults(std::vector<Fault> list);
    void setState(const CardState& state);
    bool command(Command wanted, std::unique_lock<std::mutex>& lock);

    Options options;
    mutable std::mutex mutex;
    CardState card;
    FaultSet faults;
    bool running = false;
    bool hungUp = false;
    bool present = true;
    unsigned arrivals = 0;
    std::string serial;

private:
    void serve();
    void receive();
    Responder* responderFor(unsigned speed, Clock::time_point now, std::string& nobody);
    std::string whoAnswers(unsigned speed, Clock::time_point now);
    void handle(const Request& request, Responder& responder, Clock::time_point arrival, unsigned baud);
    void traceIgnored(Responder& responder);
    void emitDue(Clock::time_point now);
    void hangUp();
    void saveIfChanged();
    Clock::time_point nextDeadline() const;
    void wakeThread();
    void notice(const std::string& text) const;

    // Cards that come and go.
    bool usbSocket() const { return options.socket == Socket::Usb; }
    std::string place() const;
    void setFields();   // the fields given in the options, over the card's
    void armFaults();
    void followSchedule(Clock::time_point now);
    bool openDevice(std::string& error);
    void arrive(Clock::time_point now);
    void depart(Clock::time_point now);

    ApplicationFirmware application;
    Bootloader bootloader;
    PseudoTerminal pty;
    Trace trace;
    std::thread thread;
    // Gets run out of its poll: stop writes to the second end, run drains the first.
    int wake[2] = {-1, -1};
    // Atomic because stop sets it and run reads it without the lock.
    std::atomic<bool> stopping{false};
    bool loaded = false;
    bool changed = false;

    unsigned baud = 0;                 // speed seen with the last bytes received
    // In order of time: handle starts a request no earlier than cardFree, so looking at the front
    // is enough.
    std::deque<Outgoing> outgoing;
    bool blocked = false;              // the program's input queue is full
    bool programClosed = true;         // as last traced
    bool lineClosed = true;            // the last poll found the port closed
    Clock::time_point rxLineFree;      // when the last received byte finished arriving
    Clock::time_point txLineFree;      // when the line is free for the next sent byte
    Clock::time_point cardFree;        // when the card finishes what it is doing
    Clock::time_point lastRequest;

    bool answering = false;            // the thread serves the line
    Command commanded = Command::None; // handed to the thread by takeOut() or putIn()
    std::condition_variable commandDone;
    bool runsApplication = false;      // after 'q' '0', with a socket
    Clock::time_point applicationListens;
    Clock::time_point arriveAt = Clock::time_point::max();
    Clock::time_point leaveAt = Clock::time_point::max();
};

bool Simulator::Impl::start(std::string& error)
{
    if (thread.joinable())
        stop();
    std::lock_guard<std::mutex> lock(mutex);
    // Cards that come and go are new boards each: there is no earlier card to read back.
    if (!loaded && !options.statePath.empty() && !options.socket) {
        if (::access(options.statePath.c_str(), F_OK) == 0) {
            if (!loadState(options.statePath, card, error))
                return false;
        } else if (!saveState(options.statePath, card, error)) {
            return false;
        }
    }
    if (!loaded && !options.socket)
        setFields();
    loaded = true;
    // A restart after a hang-up continues the trace of the same run.
    if (!options.tracePath.empty() && !trace.open(options.tracePath, hungUp, error))
        return false;
    // An empty USB socket has no device until a card comes. The first card, when it is in
    // at start, brings its device here, so that a link in the way is refused at once.
    const bool firstCard = options.socket && !present && arrivals == 0 && !options.arriveEvery;
    const bool device = !usbSocket() || present || firstCard;
    if (device && !openDevice(error)) {
        trace.close();
        return false;
    }
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        pty.close();
        trace.close();
        return false;
    }
    const std::time_t now = std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    const char* socketKind = !options.socket ? "" : usbSocket() ? ", USB socket" : ", fixed socket";
    trace.line(std::string("varnocfg-sim") + (device ? " on " + pty.path() : std::string())
               + (options.linkPath.empty() ? "" : " (" + options.linkPath + ")") + socketKind + ", started " + date
               + (options.paced ? ", real timing" : ", no timing"));
    trace.line("directions are the card's: rx from the program, tx to the program");

    application.reset();
    bootloader.reset();
    baud = 0;
    outgoing.clear();
    blocked = false;
    programClosed = lineClosed = true;
    rxLineFree = txLineFree = cardFree = lastRequest = Clock::now();
    running = true;
    hungUp = false;
    stopping = false;
    answering = true;
    if (device && options.opened)
        options.opened(pty.path());
    if (firstCard)
        arrive(Clock::now());
    else if (options.socket && !present && arrivals == 0)
        arriveAt = Clock::now() + *options.arriveEvery;
    thread = std::thread([this] { run(); });
    return true;
}

void Simulator::Impl::stop()
{
    if (thread.joinable()) {
        stopping = true;
        wakeThread();
        thread.join();
    }
    std::lock_guard<std::mutex> lock(mutex);
    saveIfChanged();
    if (!hungUp)
        trace.line("stopped");
    pty.close();
    trace.close();
    for (int& fd : wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    running = false;
}

void Simulator::Impl::run()
{
    serve();
    std::lock_guard<std::mutex> lock(mutex);
    answering = false;
    commanded = Command::None;
    commandDone.notify_all();
}

void Simulator::Impl::serve()
{
    while (!stopping) {
        int timeoutMs = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const Clock::time_point now = Clock::now();
            if (commanded != Command::None) {
                if (commanded == Command::In)
                    arrive(now);
                else
                    depart(now);
                commanded = Command::None;
                commandDone.notify_all();
            }
            followSchedule(now);
            emitDue(Clock::now());
            if (hungUp)
                return;
            if (changed && Clock::now() - lastRequest >= kSaveAfterQuiet)
                saveIfChanged();
            const Clock::time_point deadline = nextDeadline();
            if (deadline != Clock::time_point::max()) {
                const auto wait = std::chrono::duration_cast<microseconds>(deadline - Clock::now());
                timeoutMs = static_cast<int>(std::max<long long>(0, (wait.count() + 999) / 1000));
            }
        }
        // While the program has the port closed the master polls as hung up; it is then left
        // out of the poll and looked at again shortly, instead of spinning on it. An empty USB
        // socket has no master: only the wake-up and the next arrival count.
        const bool device = pty.isOpen();
        const bool watchLine = device && !lineClosed;
        if (device && !watchLine)
            timeoutMs = timeoutMs < 0 ? kClosedRecheckMs : std::min(timeoutMs, kClosedRecheckMs);
        pollfd fds[2] = {{watchLine ? pty.master() : -1, static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0},
                         {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[1].revents) {
            char drain[16];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (!watchLine) {
            lineClosed = false;
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            std::lock_guard<std::mutex> lock(mutex);
            hangUp();
            return;
        }
        const bool closed = (fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN);
        if (closed != programClosed) {
            std::lock_guard<std::mutex> lock(mutex);
            trace.line(closed ? "the program closed the port" : "the program opened the port");
            programClosed = closed;
        }
        lineClosed = closed;
        if (fds[0].revents & POLLOUT)
            blocked = false;
        if (fds[0].revents & POLLIN) {
            std::lock_guard<std::mutex> lock(mutex);
            receive();
        }
    }
}

Clock::time_point Simulator::Impl::nextDeadline() const
{
    Clock::time_point deadline = Clock::time_point::max();
    if (!outgoing.empty() && !blocked) {
        const Outgoing& o = outgoing.front();
        // Paced, the next byte is due when its stop bit has gone over the line.
        deadline = options.paced && !o.hangup ? std::max(o.at, txLineFree) + timing::byteTime(o.baud) : o.at;
    }
    if (changed)
        deadline = std::min(deadline, lastRequest + kSaveAfterQuiet);
    return std::min(deadline, present ? leaveAt : arriveAt);
}

void Simulator::Impl::receive()
{
    std::uint8_t buffer[1024];
    const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    const Clock::time_point now = Clock::now();
    // The program may change its line between two exchanges; the speed of these bytes is the
    // one set when they were sent, which is still in force as they are read.
    const unsigned speed = pty.lineSpeed();
    if (speed != baud) {
        trace.line("line speed " + std::to_string(speed) + " bit/s: " + whoAnswers(speed, now));
        application.reset();
        bootloader.reset();
        baud = speed;
        rxLineFree = now;
    }
    std::string nobody;
    Responder* responder = responderFor(speed, now, nobody);
    if (!responder) {
        trace.line("rx " + shortHex(Bytes(buffer, buffer + n)) + " | " + nobody);
        return;
    }
    const microseconds byteTime = timing::byteTime(speed);
    for (ssize_t i = 0; i < n; ++i) {
        Clock::time_point arrival = now;
        if (options.paced)
            arrival = rxLineFree = std::max(rxLineFree, now) + byteTime;
        const std::optional<Request> request = responder->feed(buffer[i]);
        if (request) {
            traceIgnored(*responder);
            handle(*request, *responder, arrival, speed);
            // The bootloader has handed the card to the application, which is not yet
            // listening: what follows on the line is lost.
            if (responderFor(speed, now, nobody) != responder) {
                if (i + 1 < n)
                    trace.line("rx " + shortHex(Bytes(buffer + i + 1, buffer + n)) + " | " + nobody);
                return;
            }
        }
    }
    traceIgnored(*responder);
}

Responder* Simulator::Impl::responderFor(unsigned speed, Clock::time_point now, std::string& nobody)
{
    if (!options.socket) {
        nobody = "not understood at this speed";
        return speed == kApplicationBaud ? static_cast<Responder*>(&application)
            : speed == kBootloaderBaud   ? static_cast<Responder*>(&bootloader)
                                         : nullptr;
    }
    if (!present) {
        nobody = "no card in the socket, ignored";
        return nullptr;
    }
    if (runsApplication && now < applicationListens) {
        nobody = "the application is starting, ignored";
        return nullptr;
    }
    if (runsApplication) {
        nobody = "the card runs its application, which listens at 2400 bit/s only";
        return speed == kApplicationBaud ? &application : nullptr;
    }
    nobody = "the card is in its bootloader, which listens at 38400 bit/s only";
    return speed == kBootloaderBaud ? &bootloader : nullptr;
}

std::string Simulator::Impl::whoAnswers(unsigned speed, Clock::time_point now)
{
    std::string nobody;
    const Responder* responder = responderFor(speed, now, nobody);
    if (responder == &application)
        return "the application firmware answers";
    if (responder == &bootloader)
        return "the bootloader answers";
    return "nobody answers";
}

void Simulator::Impl::traceIgnored(Responder& responder)
{
    const Bytes ignored = responder.takeIgnored();
    if (!ignored.empty())
        trace.line("rx " + shortHex(ignored) + " | outside any request, ignored");
}

void Simulator::Impl::handle(const Request& request, Responder& responder, Clock::time_point arrival,
                             unsigned speed)
{
    lastRequest = Clock::now();
    const Verdict verdict = faults.judge(request.key);
    for (const std::string& fired : verdict.fired)
        trace.line("fault " + fired);
    const std::string heard = "rx " + shortHex(request.raw) + " | " + describe(request);
    const Clock::time_point start = std::max(arrival, cardFree);
    if (verdict.hangup) {
        trace.line(heard + " -> the port will disappear");
        outgoing.push_back({start, {}, 0, speed, true});
        cardFree = start;
        return;
    }
    Response response;
    if (verdict.silent) {
        response.meaning = "no answer (fault)";
    } else if (verdict.replacement) {
        response.bytes = *verdict.replacement;
        response.meaning = "answered " + hexBytes(response.bytes) + " instead (fault)";
    } else {
        response = responder.answer(request, card);
        response.bytes = verdict.shape(std::move(response.bytes), response.frame);
        changed = changed || response.changed;
    }
    Clock::time_point at = start + std::chrono::milliseconds(verdict.delayMs);
    std::string busy;
    if (options.paced) {
        at += response.work;
        busy = ", card busy " + std::to_string(response.work.count()) + " us";
    }
    trace.line(heard + " -> " + response.meaning + busy);
    cardFree = at;
    const bool updated = &responder == &bootloader && request.key == "q" && card.finishResult == '0'
                         && !verdict.takesReply();
    if (options.socket && updated) {
        // The bootloader jumps to the new application once its ack has gone out.
        runsApplication = true;
        applicationListens = at;
        if (options.paced)
            applicationListens += timing::byteTime(speed) * static_cast<int>(response.bytes.size())
                                  + timing::kApplicationStart;
        application.reset();
        trace.line(options.paced ? "the application starts and listens in "
                                       + std::to_string(timing::kApplicationStart.count() / 1000) + " ms"
                                 : "the application starts");
    }
    if (!response.bytes.empty())
        outgoing.push_back({at, std::move(response.bytes), 0, speed, false});
}

void Simulator::Impl::emitDue(Clock::time_point now)
{
    while (!outgoing.empty() && !blocked) {
        Outgoing& o = outgoing.front();
        if (o.at > now)
            return;
        if (o.hangup) {
            hangUp();
            return;
        }
        // Without pacing, whatever is left goes out in one write.
        std::size_t count = o.bytes.size() - o.sent;
        const microseconds byteTime = timing::byteTime(o.baud);
        Clock::time_point first = o.at;
        if (options.paced) {
            // A byte reaches the program once its last bit has arrived, not as it starts.
            first = std::max(o.at, txLineFree);
            if (now < first + byteTime)
                return;
            // Whole byte times since first: 10 ms at 4 ms a byte make 2 bytes. The test above
            // ensures at least one.
            const auto due = static_cast<std::size_t>((now - first) / byteTime);
            count = std::min(count, due);
        }
        if (o.sent == 0) {
            // A reply meant for one speed is garbage at another: the program changed its line
            // while the card was still busy.
            if (pty.lineSpeed() != o.baud) {
                trace.line("tx " + shortHex(o.bytes) + " | dropped: the line speed changed");
                outgoing.pop_front();
                continue;
            }
            trace.line("tx " + shortHex(o.bytes));
        }
        const ssize_t written = ::write(pty.master(), o.bytes.data() + o.sent, count);
        // The program is not reading. run now polls for POLLOUT, and o.sent lets the write resume
        // at the same byte.
        if (written < 0 && errno == EAGAIN) {
            blocked = true;
            return;
        }
        if (written < 0) {
            trace.line("tx failed: " + std::string(std::strerror(errno)));
            outgoing.pop_front();
            continue;
        }
        o.sent += static_cast<std::size_t>(written);
        // Counted from first, not from now, so a started byte time is not lost: 2 bytes of 4 ms
        // written at 10 ms free the line at 8, and the next byte is due at 12.
        txLineFree = first + byteTime * written;
        if (static_cast<std::size_t>(written) < count) {
            blocked = true;
            return;
        }
        if (o.sent == o.bytes.size())
            outgoing.pop_front();
    }
}

void Simulator::Impl::setFaults(std::vector<Fault> list)
{
    options.faults = std::move(list);
    armFaults();
}

void Simulator::Impl::armFaults()
{
    std::vector<Fault> list = options.faults;
    for (const ArrivalFault& f : options.arrivalFaults) {
        if (std::find(f.arrivals.begin(), f.arrivals.end(), static_cast<int>(arrivals)) != f.arrivals.end())
            list.push_back(f.fault);
    }
    std::string names;
    for (const Fault& f : list)
        names += (names.empty() ? "" : ", ") + f.text;
    trace.line("faults: " + (names.empty() ? std::string("none") : names));
    faults.set(std::move(list));
}

void Simulator::Impl::setState(const CardState& state)
{
    card = state;
    changed = true;
    // Counts as activity, so the quiet spell before saving starts anew.
    lastRequest = Clock::now();
}

void Simulator::Impl::hangUp()
{
    trace.line("hang-up: the port disappears");
    pty.close();
    outgoing.clear();
    saveIfChanged();
    running = false;
    hungUp = true;
    notice("hung up: the port disappeared as an unplugged adapter would");
}

void Simulator::Impl::notice(const std::string& text) const
{
    if (options.notice)
        options.notice(text);
}

void Simulator::Impl::wakeThread()
{
    // Non-blocking: should the pipe be full, the thread has a wake-up pending anyway.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake[1], &byte, 1);
}

bool Simulator::Impl::command(Command wanted, std::unique_lock<std::mutex>& lock)
{
    if (!options.socket || !answering || present == (wanted == Command::In))
        return false;
    commanded = wanted;
    wakeThread();
    commandDone.wait(lock, [this] { return commanded == Command::None; });
    return present == (wanted == Command::In);
}

std::string Simulator::Impl::place() const
{
    return pty.path() + (options.linkPath.empty() ? "" : " as " + options.linkPath);
}

void Simulator::Impl::setFields()
{
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (options.fields[i]) {
            card.fields[i] = *options.fields[i];
            changed = true;
        }
    }
}

bool Simulator::Impl::openDevice(std::string& error)
{
    if (pty.open(error) && (options.linkPath.empty() || pty.link(options.linkPath, error)))
        return true;
    pty.close();
    return false;
}

void Simulator::Impl::followSchedule(Clock::time_point now)
{
    if (present && now >= leaveAt)
        depart(now);
    else if (!present && now >= arriveAt)
        arrive(now);
}

void Simulator::Impl::arrive(Clock::time_point now)
{
    arriveAt = Clock::time_point::max();
    const std::string next =
        arrivals == 0 ? options.serial : numberedSerial(options.serial, arrivals * options.serialStep);
    if (usbSocket() && !pty.isOpen()) {
        std::string error;
        if (!openDevice(error)) {
            trace.line("card " + next + " cannot come in: " + error);
            notice("card " + next + " cannot come in: " + error);
            if (options.arriveEvery)
                arriveAt = now + *options.arriveEvery;
            return;
        }
        programClosed = lineClosed = true;
        if (options.opened)
            options.opened(pty.path());
    }
    ++arrivals;
    serial = next;
    application.setSerial(serial);
    application.reset();
    bootloader.reset();
    card = CardState();
    changed = true;
    setFields();
    runsApplication = false;
    baud = 0;
    outgoing.clear();
    blocked = false;
    rxLineFree = txLineFree = cardFree = lastRequest = now;
    leaveAt = options.stay ? now + *options.stay : Clock::time_point::max();
    present = true;
    trace.line("card " + serial + " in (arrival " + std::to_string(arrivals) + "): a new board in its bootloader");
    armFaults();
    saveIfChanged();
    notice("card " + serial + " in on " + place());
}

void Simulator::Impl::depart(Clock::time_point now)
{
    const std::string where = place();
    trace.line("card " + serial + " taken out" + (usbSocket() ? ": the device disappears" : ": the line falls silent"));
    saveIfChanged();
    outgoing.clear();
    blocked = false;
    if (usbSocket())
        pty.close();
    present = false;
    leaveAt = Clock::time_point::max();
    arriveAt = options.arriveEvery ? now + *options.arriveEvery : Clock::time_point::max();
    notice("card " + serial + " taken out of " + where);
}

void Simulator::Impl::saveIfChanged()
{
    // Without a state file there is nothing to wait for: a pending save would keep the
    // next deadline in the past and the thread spinning.
    if (!changed)
        return;
    changed = false;
    if (options.statePath.empty())
        return;
    std::string error;
    if (!saveState(options.statePath, card, error)) {
        trace.line("state not saved: " + error);
        notice("state not saved: " + error);
    }
}

Simulator::Simulator(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Simulator::~Simulator()
{
    // Destroying a std::thread that is still joinable terminates the process, so it is joined
    // before Impl goes.
    m_impl->stop();
}

bool Simulator::start(std::string* error)
{
    std::string message;
    // Called without the lock, because Impl::start takes it.
    const bool ok = m_impl->start(message);
    if (!ok && error)
        *error = message;
    return ok;
}

void Simulator::stop()
{
    m_impl->stop();
}

bool Simulator::running() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->running;
}

bool Simulator::hungUp() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->hungUp;
}

std::string Simulator::devicePath() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->devicePath();
}

bool Simulator::takeOut()
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->command(Command::Out, lock);
}

bool Simulator::putIn()
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->command(Command::In, lock);
}

bool Simulator::present() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->present;
}

unsigned Simulator::arrivals() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->arrivals;
}

std::string Simulator::serial() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->serial;
}

void Simulator::setFaults(std::vector<Fault> faults)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->setFaults(std::move(faults));
}

bool Simulator::setFaults(const std::vector<std::string>& specs, std::string* error)
{
    std::vector<Fault> faults;
    // All specs are parsed before anything is set, so a bad one leaves the faults in force
    // untouched.
    for (const std::string& spec : specs) {
        Fault f;
        std::string message;
        if (!parseFault(spec, f, message)) {
            if (error)
                *error = message;
            return false;
        }
        faults.push_back(std::move(f));
    }
    // The other overload takes the lock, so it must not be held here.
    setFaults(std::move(faults));
    return true;
}

CardState Simulator::state() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The copy is made before the lock is released, so the thread cannot change the card halfway
    // through.
    return m_impl->card;
}

void Simulator::setState(const CardState& state)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->setState(state);
}

} // namespace varnosim
