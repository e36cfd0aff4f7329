#include "station/cardfirmwareevents.h"

#include <algorithm>

void CardFirmwareEvents::finish()
{
    if (m_held)
        m_report.print(*m_held + "\n");
    m_held.reset();
}

void CardFirmwareEvents::log(const wxString& line)
{
    finish();
    m_held = line;
}

void CardFirmwareEvents::setValue(int value)
{
    m_value = value;
    const uint64_t done = std::min<uint64_t>(uint64_t(std::max(value, 0)) * m_pageSize, m_imageSize);
    m_report.progress(done, m_imageSize);
    if (!m_checking && m_range > 0 && value >= m_range) {
        m_checking = true;
        m_report.state(SocketState::checking);
    }
}
