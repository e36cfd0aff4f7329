#pragma once
// An update's report (firmwareobserver.h) turned into its card's events: each log line once
// it is final (a step's result replaces its announcement before the line goes out), the
// gauge as bytes written of the image, and `checking` once every block is written. The
// status texts and the port field are the window's own and are not passed on.
//
// Thread contract: the card's thread only, as its report.

#include "firmware/firmwareobserver.h"
#include "station/cardreport.h"

#include <cstdint>
#include <optional>

class CardFirmwareEvents : public FirmwareObserver, public ProgressGauge
{
public:
    CardFirmwareEvents(CardReport& report, uint32_t imageSize, uint32_t pageSize)
        : m_report(report), m_imageSize(imageSize), m_pageSize(pageSize)
    {
    }

    // The last line goes out; call once the update has returned.
    void finish();
    // What the update learnt, once an update on an answering bootloader has ended.
    const std::optional<UpdateFacts>& facts() const { return m_facts; }

    void clearLog() override {}
    void log(const wxString& line) override;
    void replaceLog(const wxString& line) override { m_held = line; }
    void status(const wxString&) override {}
    void portStatus(const wxString&) override {}
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override {}
    void updateEnded(const UpdateFacts& facts) override { m_facts = facts; }

    int value() const override { return m_value; }
    void setValue(int value) override;
    void setRange(int range) override { m_range = range; }

private:
    CardReport& m_report;
    const uint32_t m_imageSize;
    const uint32_t m_pageSize;
    std::optional<wxString> m_held;
    std::optional<UpdateFacts> m_facts;
    int m_value = 0;
    int m_range = 0;
    bool m_checking = false;
};
