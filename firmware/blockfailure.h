#pragma once
// What the bootloader answered where an acknowledgement was awaited, and the block a block
// write stopped at: the client (avrbootloader.h) tells them, the update's facts carry them
// on to whoever sorts the failures of a line.

#include <cstdint>

// How a command that waits for the carriage return ended.
enum class AckAnswer
{
    Acknowledged,
    Refused,  // another byte came ('?' for what the bootloader cannot do)
    Silent,   // nothing came within the time
    LineLost, // the request could not be sent, or the device went away meanwhile
};

// The block a block write stopped at: counted from 1, its first byte's offset in the data
// (the flash byte address, as every block write starts at word 0), and what the
// bootloader did instead of acknowledging it.
struct BlockFailure
{
    int block = 0;
    int32_t address = 0;
    AckAnswer answer = AckAnswer::Acknowledged;
};
