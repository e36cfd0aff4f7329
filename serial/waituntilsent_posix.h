#pragma once
// Waiting until the driver has sent what was written. A write returns once the bytes are
// queued in the driver; at 2400 bit/s a frame with a long value then still needs a good
// tenth of a second on the line, which a reply time-out started at once would lose.

#include "serial/ticks.h"

#include <cstdint>

// True once the driver reports nothing left to send; false when bytes are still queued
// at the deadline (flow control holding them, a stalled adapter). The wait sleeps for as
// long as the queued bytes need at the line speed, so it costs next to no CPU. A
// pseudo-terminal queues nothing and is done at once.
bool waitUntilSent(int fd, uint32_t baudRate, const Deadline& deadline);
