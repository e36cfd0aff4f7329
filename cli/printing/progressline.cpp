/*
 * Builds a progress bar as text, cut to the columns the caller got from usableColumns for its
 * terminal.
 */
#include "cli/printing/progressline.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

constexpr size_t kWidestBar = 30;
constexpr size_t kNarrowestBar = 8;

} // namespace

size_t usableColumns(int terminalColumns)
{
    // A width of 1 or less counts as unknown and gives 80 - 1 = 79; taking 1 from a size_t of 0
    // would wrap to a huge number.
    return (terminalColumns > 1 ? static_cast<size_t>(terminalColumns) : kAssumedColumns) - 1;
}

wxString fitToColumns(const wxString& line, size_t columns)
{
    return line.length() > columns ? line.Left(columns) : line;
}

wxString progressBarLine(uint64_t done, uint64_t total, const wxString& figures, size_t columns)
{
    const wxString bytes = wxString::Format(_("%llu/%u bytes"), static_cast<unsigned long long>(done),
                                            static_cast<unsigned>(total));
    const wxString rest = "]  " + bytes + figures;
    // The 3 is the length of "  [". The comparison comes first because the unsigned subtraction
    // would wrap on a narrow terminal.
    const size_t room = columns > rest.length() + 3 ? columns - rest.length() - 3 : 0;
    const size_t width = std::clamp(room, kNarrowestBar, kWidestBar);
    // 1024 of 4096 bytes on a bar of 30 fills 1024 * 30 / 4096 = 7. A total of 0 draws a full bar
    // instead of dividing by it.
    const size_t filled = total ? static_cast<size_t>(std::min(done, total) * width / total) : width;
    return fitToColumns("  [" + wxString('#', filled) + wxString('.', width - filled) + rest, columns);
}
