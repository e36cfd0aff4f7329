#pragma once
// An observer for the fuzz targets: the firmware steps report to it and nobody looks.

#include "firmware/firmwareobserver.h"

class NullObserver : public FirmwareObserver, public ProgressGauge
{
public:
    void clearLog() override {}
    void log(const wxString&) override {}
    void replaceLog(const wxString&) override {}
    void status(const wxString&) override {}
    void portStatus(const wxString&) override {}
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override {}

    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    void setRange(int) override {}

private:
    int m_value = 0;
};
