#pragma once
// The progress display of a firmware update: the firmware page's gauge in the window, a
// progress bar on a terminal. Long operations move it and then let its display catch up.

class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;

    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual void setRange(int range) = 0;
    // Lets whatever shows the gauge repaint: the update blocks the thread that owns it.
    virtual void dispatch() = 0;
};
