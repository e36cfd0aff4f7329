/*
 * Runs a simulated card on its own thread. run polls the pseudo-terminal; receive reads the bytes
 * and picks the application firmware or the bootloader by line speed; handle passes a complete
 * request through the faults, gets the reply and queues it in outgoing; emitDue writes it once its
 * time has come. nextDeadline tells run how long it may sleep. One mutex guards the state shared
 * with the public methods, and the thread releases it while it polls. Changed card state is saved
 * after a quiet spell, on a hang-up and on stop.
 */
#include "sim/simulator.h"

#include "sim/applicationfirmware.h"
#include "sim/bootloader.h"
#include "sim/pseudoterminal.h"
#include "sim/statefile.h"
#include "sim/timing.h"
#include "sim/trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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

std::string whoAnswers(unsigned baud)
{
    if (baud == kApplicationBaud)
        return "the application firmware answers";
    if (baud == kBootloaderBaud)
        return "the bootloader answers";
    return "nobody answers";
}

} // namespace

class Simulator::Impl
{
public:
    // options is declared before application and bootloader and is therefore initialised first.
    // They must read from it, because given has been moved from.
    explicit Impl(Options given)
        : options(std::move(given)),
          application(this->options.model, this->options.serial),
          bootloader(this->options.signature, this->options.version)
    {
        faults.set(this->options.faults);
    }

    bool start(std::string& error);
    void stop();
    void run();
    // These three expect the lock to be held.
    std::string devicePath() const { return pty.path(); }
    void setFaults(std::vector<Fault> list);
    void setState(const CardState& state);

    Options options;
    mutable std::mutex mutex;
    CardState card;
    FaultSet faults;
    // False after a hang-up, although the thread object then still has to be joined.
    bool running = false;
    // Kept until the next successful start, which reads it to decide whether to continue the
    // trace.
    bool hungUp = false;

private:
    void receive();
    void handle(const Request& request, Responder& responder, Clock::time_point arrival, unsigned baud);
    void traceIgnored(Responder& responder);
    void emitDue(Clock::time_point now);
    void hangUp();
    void saveIfChanged();
    Clock::time_point nextDeadline() const;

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
};

bool Simulator::Impl::start(std::string& error)
{
    // After a hang-up the thread has ended but is still joinable. stop joins it and closes the old
    // pipe; it takes the lock itself, so it must run before the lock is taken here.
    if (thread.joinable())
        stop();
    std::lock_guard<std::mutex> lock(mutex);
    // Only the first start reads the state file; later ones go on with the card in memory. A
    // missing file is created at once, so a path that cannot be written fails the start.
    if (!loaded && !options.statePath.empty()) {
        if (::access(options.statePath.c_str(), F_OK) == 0) {
            if (!loadState(options.statePath, card, error))
                return false;
        } else if (!saveState(options.statePath, card, error)) {
            return false;
        }
    }
    if (!loaded) {
        // Fields given as options override the file just once. Applied again on a replug, they
        // would undo what the program has written since.
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (options.fields[i]) {
                card.fields[i] = *options.fields[i];
                changed = true;
            }
        }
    }
    loaded = true;
    // A restart after a hang-up continues the trace of the same run.
    if (!options.tracePath.empty() && !trace.open(options.tracePath, hungUp, error))
        return false;
    if (!pty.open(error) || (!options.linkPath.empty() && !pty.link(options.linkPath, error))) {
        pty.close();
        trace.close();
        return false;
    }
    // Non-blocking, so the drain loop in run ends when the pipe is empty.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        pty.close();
        trace.close();
        return false;
    }
    const std::time_t now = std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    trace.line(std::string("varnocfg-sim on ") + pty.path() + (options.linkPath.empty() ? "" : " (" + options.linkPath + ")")
               + ", started " + date + (options.paced ? ", real timing" : ", no timing"));
    trace.line("directions are the card's: rx from the program, tx to the program");

    application.reset();
    bootloader.reset();
    baud = 0;
    outgoing.clear();
    blocked = false;
    // Begins as closed, so the program's first opening is traced as a change.
    programClosed = lineClosed = true;
    rxLineFree = txLineFree = cardFree = lastRequest = Clock::now();
    running = true;
    hungUp = false;
    stopping = false;
    // Started last, when the state above is in place; run then waits for the lock until this
    // method returns.
    thread = std::thread([this] { run(); });
    return true;
}

void Simulator::Impl::stop()
{
    // Joined before the lock is taken: run needs the lock to get round its loop, so holding it
    // here could deadlock.
    if (thread.joinable()) {
        stopping = true;
        // Non-blocking: should the pipe be full, the thread has a wake-up pending anyway.
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(wake[1], &byte, 1);
        thread.join();
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Comes before trace.close, so a failed save can still be traced.
    saveIfChanged();
    if (pty.isOpen())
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
    while (!stopping) {
        int timeoutMs = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            emitDue(Clock::now());
            // emitDue may just have carried out a hang-up, which closes the terminal.
            if (!pty.isOpen())
                return;
            if (changed && Clock::now() - lastRequest >= kSaveAfterQuiet)
                saveIfChanged();
            const Clock::time_point deadline = nextDeadline();
            if (deadline != Clock::time_point::max()) {
                const auto wait = std::chrono::duration_cast<microseconds>(deadline - Clock::now());
                // Rounded up, as poll counts whole milliseconds: 1 us gives 1 ms and 1001 us give
                // 2. Rounded down, the loop would spin through the last fraction. A deadline
                // already past gives 0.
                timeoutMs = static_cast<int>(std::max<long long>(0, (wait.count() + 999) / 1000));
            }
        }
        // While the program has the port closed the master polls as hung up; it is then left
        // out of the poll and looked at again shortly, instead of spinning on it.
        const bool watchLine = !lineClosed;
        if (!watchLine)
            timeoutMs = timeoutMs < 0 ? kClosedRecheckMs : std::min(timeoutMs, kClosedRecheckMs);
        // poll skips an entry whose descriptor is -1 and sets its revents to 0.
        pollfd fds[2] = {{watchLine ? pty.master() : -1, static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0},
                         {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[1].revents) {
            char drain[16];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        // The line was not polled, so its empty revents say nothing; read on, they would look like
        // an open port. Clearing lineClosed makes the next round poll it again.
        if (!watchLine) {
            lineClosed = false;
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            std::lock_guard<std::mutex> lock(mutex);
            hangUp();
            return;
        }
        // Bytes sent before the program closed the port are still readable, so it counts as closed
        // only once they have been read.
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
    // While blocked, POLLOUT wakes the loop instead; a reply already due would give a timeout of 0
    // and keep it spinning.
    if (!outgoing.empty() && !blocked) {
        const Outgoing& o = outgoing.front();
        // Paced, the next byte is due when its stop bit has gone over the line.
        deadline = options.paced && !o.hangup ? std::max(o.at, txLineFree) + timing::byteTime(o.baud) : o.at;
    }
    if (changed)
        deadline = std::min(deadline, lastRequest + kSaveAfterQuiet);
    return deadline;
}

void Simulator::Impl::receive()
{
    std::uint8_t buffer[1024];
    // Anything beyond 1024 bytes stays queued, and the next poll reports it again.
    const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    const Clock::time_point now = Clock::now();
    // The program may change its line between two exchanges; the speed of these bytes is the
    // one set when they were sent, which is still in force as they are read.
    const unsigned speed = pty.lineSpeed();
    if (speed != baud) {
        trace.line("line speed " + std::to_string(speed) + " bit/s: " + whoAnswers(speed));
        // A request half received at the old speed is dropped, so bytes sent at the new one cannot
        // complete it.
        application.reset();
        bootloader.reset();
        baud = speed;
        rxLineFree = now;
    }
    Responder* responder = speed == kApplicationBaud ? static_cast<Responder*>(&application)
        : speed == kBootloaderBaud                   ? static_cast<Responder*>(&bootloader)
                                                     : nullptr;
    if (!responder) {
        trace.line("rx " + shortHex(Bytes(buffer, buffer + n)) + " | not understood at this speed");
        return;
    }
    const microseconds byteTime = timing::byteTime(speed);
    for (ssize_t i = 0; i < n; ++i) {
        Clock::time_point arrival = now;
        // read hands over a batch at once, so arrival times are spread out as on a real line. With
        // a byte time of 4 ms, three bytes read at 0 arrive at 4, 8 and 12 ms, or later if earlier
        // bytes still occupy the line.
        if (options.paced)
            arrival = rxLineFree = std::max(rxLineFree, now) + byteTime;
        const std::optional<Request> request = responder->feed(buffer[i]);
        if (request) {
            // Traced before the request, to keep the order in which the bytes came.
            traceIgnored(*responder);
            handle(*request, *responder, arrival, speed);
        }
    }
    traceIgnored(*responder);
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
    // Called once per request, since judging also counts the matches that @N faults depend on.
    const Verdict verdict = faults.judge(request.key);
    for (const std::string& fired : verdict.fired)
        trace.line("fault " + fired);
    const std::string heard = "rx " + shortHex(request.raw) + " | " + describe(request);
    // The card works on one request at a time. One that arrives at 10 ms while the card is busy
    // until 30 starts at 30; with a delay of 200 its reply is due at 230, plus the work time when
    // paced.
    const Clock::time_point start = std::max(arrival, cardFree);
    if (verdict.hangup) {
        trace.line(heard + " -> the port will disappear");
        // Queued rather than done here, so that replies to earlier requests go out first.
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
        // Only this branch lets the request act on the card; a fault that takes the reply away
        // leaves the state as it was.
        response = responder.answer(request, card);
        response.bytes = verdict.shape(std::move(response.bytes), response.frame);
        // Keeps an earlier change that has not been saved yet.
        changed = changed || response.changed;
    }
    Clock::time_point at = start + std::chrono::milliseconds(verdict.delayMs);
    std::string busy;
    if (options.paced) {
        at += response.work;
        busy = ", card busy " + std::to_string(response.work.count()) + " us";
    }
    trace.line(heard + " -> " + response.meaning + busy);
    // Moves on even if nothing is sent, so an unanswered request with a delay still holds up the
    // next one.
    cardFree = at;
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
    // The texts are collected before list is moved into the fault set.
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

// Expects the lock to be held. It runs on the card's own thread and so cannot join it; run returns
// afterwards, and stop or the next start does the joining.
void Simulator::Impl::hangUp()
{
    trace.line("hang-up: the port disappears");
    pty.close();
    outgoing.clear();
    saveIfChanged();
    running = false;
    hungUp = true;
    // The lock is still held here, and the mutex is not recursive: a notice that called running()
    // on this card would deadlock.
    if (options.notice)
        options.notice("hung up: the port disappeared as an unplugged adapter would");
}

void Simulator::Impl::saveIfChanged()
{
    // Without a state file there is nothing to wait for: a pending save would keep the
    // next deadline in the past and the thread spinning.
    if (!changed)
        return;
    // Cleared before the attempt, so a failed save is reported once and not repeated until the
    // next change.
    changed = false;
    if (options.statePath.empty())
        return;
    std::string error;
    if (!saveState(options.statePath, card, error)) {
        trace.line("state not saved: " + error);
        if (options.notice)
            options.notice("state not saved: " + error);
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
