#include "serial/com_win32.h"

#include "serial/ringports.h"
#include "serial/trace.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// A driver whose waits keep ending at once with nothing to read must not spin the watcher.
constexpr DWORD emptyCompletionPause = 5;
constexpr DWORD settleTimeout = 1000;

// The watcher's event wait: what the driver writes when the wait ends. Held apart from the
// watcher's stack so that a wait the driver never ends can be left to it.
struct EventWait
{
    OVERLAPPED overlapped{};
    DWORD mask = 0;
    // The read of one byte that stands in for the event wait where the driver cannot report
    // events (Wine on a pseudo-terminal ends every event wait at once with an empty mask).
    OVERLAPPED firstRead{};
    uint8_t firstByte = 0;
    // The read of what the queue holds, and the bytes it brings.
    OVERLAPPED queueRead{};
    uint8_t chunk[ReceiveRing::size] = {};
};

// How a read of the watcher's ended: done (with or without bytes), after its wait (and then
// cancelled), by the stop event, by a failing device, or left to a driver that ignored the
// cancel.
enum class ReadEnd { ended, timedOut, stopped, failed, unsettled };

HANDLE handleOf(int portHandle)
{
    return LongToHandle(portHandle);
}

void closeIfSet(void*& handle)
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

// Ends an overlapped operation still in progress, so that the record and the buffer it
// writes into may go away; answers whether it ended within settleTimeout, and the bytes it
// transferred. A driver may ignore the cancel (the waits here must end regardless); the
// caller then has to leave the record to it.
bool cancelAndSettle(HANDLE device, OVERLAPPED& operation, DWORD& transferred)
{
    CancelIoEx(device, &operation);
    transferred = 0;
    if (WaitForSingleObject(operation.hEvent, settleTimeout) != WAIT_OBJECT_0)
        return false;
    GetOverlappedResult(device, &operation, &transferred, FALSE);
    return true;
}

// One overlapped read of up to length bytes, waited for at most waitFor and ended early by
// the stop event; a read still pending then is cancelled, and what it took on the way is
// still answered in got. A purge aborts a read, and Wine ends one that reached its total
// time-out with an error where Windows answers success with nothing read; neither is the
// device's, so both end the read as done.
ReadEnd readWithin(HANDLE device, HANDLE stop, HANDLE readDone, OVERLAPPED& reading, uint8_t* buffer,
                   DWORD length, DWORD waitFor, DWORD& got)
{
    reading = OVERLAPPED{};
    reading.hEvent = readDone;
    ResetEvent(readDone);
    got = 0;
    if (ReadFile(device, buffer, length, &got, &reading))
        return ReadEnd::ended;
    if (GetLastError() != ERROR_IO_PENDING)
        return ReadEnd::failed;
    const HANDLE events[2] = {stop, readDone};
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, waitFor);
    if (woke == WAIT_OBJECT_0 + 1) {
        if (GetOverlappedResult(device, &reading, &got, FALSE))
            return ReadEnd::ended;
        const DWORD error = GetLastError();
        return error == ERROR_OPERATION_ABORTED || error == ERROR_SEM_TIMEOUT || error == ERROR_TIMEOUT
                   ? ReadEnd::ended
                   : ReadEnd::failed;
    }
    if (woke != WAIT_OBJECT_0 && woke != WAIT_TIMEOUT)
        return ReadEnd::failed;
    if (!cancelAndSettle(device, reading, got))
        return ReadEnd::unsettled;
    return woke == WAIT_OBJECT_0 ? ReadEnd::stopped : ReadEnd::timedOut;
}

bool configure(HANDLE device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
               uint8_t stopBits, uint8_t flowControl)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = readGap;
    timeouts.ReadTotalTimeoutMultiplier = 250;
    timeouts.ReadTotalTimeoutConstant = 1000;
    timeouts.WriteTotalTimeoutMultiplier = 250;
    timeouts.WriteTotalTimeoutConstant = writeWait;
    SetCommTimeouts(device, &timeouts);

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(device, &dcb))
        return false;
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = baudRate;
    dcb.ByteSize = dataBits;
    dcb.Parity = parity;
    dcb.fParity = parity != 0;
    dcb.StopBits = stopBits;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = flowControl == 1;
    dcb.fOutX = dcb.fInX = flowControl == 2;
    return SetCommState(device, &dcb) && SetCommMask(device, EV_RXCHAR);
}

} // namespace

struct com_win32::WriteRecord
{
    OVERLAPPED overlapped{};
    std::vector<uint8_t> bytes;
};

com_win32::WriteRecord* com_win32::newWriteRecord()
{
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done)
        return nullptr;
    auto* record = new WriteRecord;
    record->overlapped.hEvent = done;
    return record;
}

void com_win32::deleteWriteRecord(WriteRecord*& record)
{
    if (record)
        CloseHandle(record->overlapped.hEvent);
    delete record;
    record = nullptr;
}

com_win32::~com_win32()
{
    closePort();
}

// Without overlapped I/O: the probe never reads or writes. (`ports` opens the way a port
// does, since Wine lets a COM number without a device open this way.)
bool com_win32::deviceOpens(const wxString& name)
{
    const HANDLE device = CreateFileW(name.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(device);
    return true;
}

bool com_win32::openDevice(const wxString& name, uint32_t baudRate, uint8_t dataBits,
                           uint8_t parity, uint8_t stopBits, uint8_t flowControl)
{
    if (isOpen())
        return false;
    HANDLE device = CreateFileW(name.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    if (!configure(device, baudRate, dataBits, parity, stopBits, flowControl)) {
        CloseHandle(device);
        return false;
    }
    stopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    writing = newWriteRecord();
    notifyOnReceive = 0;
    rx.setHungUp(false);
    portHandle = HandleToLong(device);
    if (stopEvent && writing)
        watcherThread = CreateThread(nullptr, 0, &com_win32::watcherEntry, this, 0, nullptr);
    if (!watcherThread) {
        closeIfSet(stopEvent);
        deleteWriteRecord(writing);
        CloseHandle(device);
        portHandle = -1;
        return false;
    }
    m_baudRate = baudRate;
    if (trace)
        trace->note(openingNote(name, baudRate, dataBits, parity, stopBits));
    return true;
}

bool com_win32::writeBytes(const uint8_t* data, int32_t length)
{
    if (length <= 0)
        return length == 0;
    // No record: an earlier write was left to a driver and no new one could be made.
    if (!isOpen() || !writing)
        return false;
    const HANDLE device = handleOf(portHandle);
    WriteRecord& record = *writing;
    // Some drivers read the caller's buffer until the write completes, not when it starts.
    record.bytes.assign(data, data + length);
    const HANDLE done = record.overlapped.hEvent;
    record.overlapped = OVERLAPPED{};
    record.overlapped.hEvent = done;
    ResetEvent(done);
    DWORD written = 0;
    bool completed = WriteFile(device, record.bytes.data(), static_cast<DWORD>(length), &written,
                               &record.overlapped);
    if (!completed && GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(done, writeTimeFor(length, m_baudRate)) == WAIT_OBJECT_0) {
            completed = GetOverlappedResult(device, &record.overlapped, &written, FALSE);
        } else {
            // Nothing of a write reported as failed may trail after the next exchange's
            // purge. The abort ends the write on every driver seen so far; the wait for it
            // stays bounded all the same.
            PurgeComm(device, PURGE_TXABORT | PURGE_TXCLEAR);
            if (!cancelAndSettle(device, record.overlapped, written))
                writing = newWriteRecord();
            if (trace) {
                if (written > 0)
                    trace->sent(data, written);
                trace->note(wxString::Format("write timed out, %lu of %d bytes sent", written, length));
            }
            return false;
        }
    }
    if (trace && written > 0)
        trace->sent(data, written);
    return completed && written == static_cast<DWORD>(length);
}

bool com_win32::purge()
{
    // The driver first, then the ring: a read the watcher took from the driver before the
    // purge is stored with the old generation and dropped by the reset that follows.
    const bool flushed = isOpen()
                         && PurgeComm(handleOf(portHandle), PURGE_TXABORT | PURGE_RXABORT
                                                                | PURGE_TXCLEAR | PURGE_RXCLEAR);
    rx.reset();
    if (trace && isOpen())
        trace->note("purge");
    return flushed;
}

bool com_win32::closePort()
{
    if (!isOpen())
        return true;
    // Every wait of the watcher is bounded or ends with the stop event, so this one ends.
    SignalObjectAndWait(stopEvent, watcherThread, INFINITE, FALSE);
    closeIfSet(stopEvent);
    closeIfSet(watcherThread);
    deleteWriteRecord(writing);
    const bool released = CloseHandle(handleOf(portHandle));
    portHandle = -1;
    if (trace)
        trace->note("close");
    return released;
}

unsigned long __stdcall com_win32::watcherEntry(void* self)
{
    static_cast<com_win32*>(self)->receiveWatcher();
    return 1;
}

void com_win32::receiveWatcher()
{
    const HANDLE device = handleOf(portHandle);
    const HANDLE stop = stopEvent;
    const HANDLE commSignal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* waiting = new EventWait;
    waiting->overlapped.hEvent = commSignal;
    bool pending = false;   // a WaitCommEvent is outstanding
    bool stopped = false;
    bool settled = true;    // no operation of the watcher's is left in the driver's hands
    // The driver ended its event wait with nothing to report: wait for the first byte by
    // reading it instead, for at most waitFor.
    //
    // With the read time-outs of configure, a read of one byte ends when a byte comes (or after
    // the total time-out, empty), so the wait costs nothing while the line is quiet and ends
    // the moment the card answers. Polling the queue instead would add up to a pause to every
    // answer and wake the process hundreds of times a second.
    const auto waitByReading = [&](DWORD waitFor) {
        DWORD got = 0;
        const ReadEnd ended = readWithin(device, stop, readDone, waiting->firstRead, &waiting->firstByte, 1,
                                         waitFor, got);
        // The generation of the byte's arrival, not of the read's start: this read waits
        // across purges, and one pending at a purge is aborted with nothing read, so a byte
        // it brings came after the purge (unless the watcher was held up between the byte and
        // this line for a whole purge, which then lets that one byte through).
        if (got > 0)
            keep(&waiting->firstByte, got, rx.generation());
        stopped = ended == ReadEnd::stopped;
        settled = ended != ReadEnd::unsettled;
        // A read that ends empty at once must not turn the watcher into a busy loop.
        if (ended == ReadEnd::ended && got == 0)
            stopped = WaitForSingleObject(stop, std::min(waitFor, emptyCompletionPause)) == WAIT_OBJECT_0;
        return ended != ReadEnd::failed && settled;
    };

    // Windows ends an event wait with an empty mask only when the mask is changed, which
    // nothing does while the port is open; a driver that does it anyway cannot report events
    // (Wine on a pseudo-terminal ends every wait at once like that, and starts a thread for
    // each). From then on the watcher waits by reading alone.
    bool eventWaits = true;

    while (commSignal && readDone && !stopped) {
        bool completedNow = !eventWaits;
        if (!pending && eventWaits) {
            ResetEvent(commSignal);
            waiting->mask = 0;
            if (WaitCommEvent(device, &waiting->mask, &waiting->overlapped))
                completedNow = true;
            else if (GetLastError() == ERROR_IO_PENDING)
                pending = true;
            else
                break;
        }
        // The queue decides, not the mask: Wine completes the wait with an empty mask while
        // bytes are waiting. Looking after the wait is issued catches bytes that came before
        // it; later ones complete it.
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(device, &errors, &status))
            break;
        if (status.cbInQue > 0) {
            const DWORD want = std::min<DWORD>(status.cbInQue, roomLeft());
            const uint32_t generation = rx.generation();
            // The bytes are in the queue, so the read ends at once, unless a purge emptied the
            // queue in between (every field exchange purges, and a late reply of an earlier try
            // may arrive just then): it would then wait for its whole total time-out. Such a
            // read is cancelled after settleTimeout and the watcher goes on listening; only the
            // device failing ends it.
            DWORD got = 0;
            const ReadEnd ended = readWithin(device, stop, readDone, waiting->queueRead, waiting->chunk, want,
                                             settleTimeout, got);
            if (got > 0)
                keep(waiting->chunk, got, generation);
            stopped = ended == ReadEnd::stopped;
            settled = ended != ReadEnd::unsettled;
            if (ended == ReadEnd::failed || !settled)
                break;
            continue;
        }
        const uint32_t quietFor = untilQuiet();
        const DWORD waitFor = quietFor == noReadPending ? INFINITE : quietFor;
        if (completedNow) {
            if (waiting->mask == 0) {
                eventWaits = false;
                if (!waitByReading(waitFor))
                    break;
            } else {
                stopped = WaitForSingleObject(stop, std::min(waitFor, emptyCompletionPause)) == WAIT_OBJECT_0;
            }
            continue;
        }
        const HANDLE events[2] = {stop, commSignal};
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, waitFor);
        if (woke == WAIT_OBJECT_0) {
            stopped = true;
        } else if (woke == WAIT_OBJECT_0 + 1) {
            DWORD ignored = 0;
            GetOverlappedResult(device, &waiting->overlapped, &ignored, FALSE);
            pending = false;
            if (waiting->mask == 0) {
                eventWaits = false;
                if (!waitByReading(waitFor))
                    break;
            }
        } else if (woke != WAIT_TIMEOUT) {
            break;
        }
    }
    if (pending) {
        // An empty mask ends the wait by itself; the cancel is for drivers that ignore it.
        SetCommMask(device, 0);
        DWORD ignored = 0;
        settled = cancelAndSettle(device, waiting->overlapped, ignored);
    }
    if (!stopped) {
        // The device is gone (or the wait itself failed): wake the readers; closePort ends
        // the rest.
        endRead();
        rx.setHungUp(true);
        if (trace)
            trace->note("hang-up");
    }
    // A wait or read that did not end keeps its record and its events: the driver may still
    // write into the one and signal the others.
    if (settled) {
        delete waiting;
        if (commSignal)
            CloseHandle(commSignal);
        if (readDone)
            CloseHandle(readDone);
    }
}
