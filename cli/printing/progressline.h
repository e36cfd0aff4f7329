#pragma once
// A progress line on a terminal, made to fit its width: a line one column too wide wraps,
// and every redraw then leaves the stale half of the one before on the screen.

#include <wx/string.h>

#include <cstdint>

// What a terminal of unknown width is taken to be.
constexpr size_t kAssumedColumns = 80;

// The columns a redrawn line may fill: one less than the terminal has, because a line
// that reaches the last column makes some terminals wrap at once.
size_t usableColumns(int terminalColumns);

// The line cut to the columns.
wxString fitToColumns(const wxString& line, size_t columns);

// "  [#####.....]  1024/4096 bytes" followed by `figures` (rate, time left): the bar
// narrows, down to a few characters, to leave `columns` room for the rest; what still does
// not fit is cut.
wxString progressBarLine(uint64_t done, uint64_t total, const wxString& figures, size_t columns);
