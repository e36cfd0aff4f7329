#pragma once
// The progress display of a firmware update: the firmware page's gauge in the window, a
// progress bar on a terminal. Long operations move it and then let its display catch up.

#include <cstdint>

class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;

    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual void setRange(int range) = 0;
    // Lets whatever shows the gauge repaint: the update blocks the thread that owns it.
    virtual void dispatch() = 0;
    // The bootloader has not acknowledged the block (counted from 1) for `waitedMs` yet:
    // called about once a second while the wait lasts, so that a display can say why it
    // stands still. The window's gauge shows nothing of it.
    virtual void waitingForBlock(int block, uint32_t waitedMs)
    {
        static_cast<void>(block);
        static_cast<void>(waitedMs);
    }
};
