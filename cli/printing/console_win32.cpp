#include "cli/printing/console.h"

#include <windows.h>
#include <io.h>

namespace {

// The console behind the stream and its mode, or nullptr when it goes to a pipe, a file or
// NUL (which the C runtime counts as a terminal).
HANDLE consoleOf(std::FILE* stream, DWORD& mode)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

bool writeText(std::FILE* stream, const wxString& text)
{
    DWORD mode = 0;
    const HANDLE console = consoleOf(stream, mode);
    if (!console)
        return std::fputs(text.utf8_str(), stream) >= 0 && std::fflush(stream) == 0;
    // Whatever the runtime still holds goes first, so that the order stays.
    std::fflush(stream);
    const wxWCharBuffer wide = text.wc_str();
    const wchar_t* rest = wide.data();
    size_t left = wide.length();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, rest, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return false;
        rest += written;
        left -= written;
    }
    return true;
}

// Some consoles take the mode and still write the controls as text, the cursor moving on
// over them (Wine's console does). A space and one step back, measured, tells: where the
// controls work the cursor ends where it was, on a blank as before. Where they do not,
// what they left in the buffer is blanked again.
bool cursorControlsWork(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO before{};
    CONSOLE_SCREEN_BUFFER_INFO after{};
    const wchar_t probe[] = L" \033[1D";
    DWORD written = 0;
    if (!GetConsoleScreenBufferInfo(console, &before) ||
        !WriteConsoleW(console, probe, static_cast<DWORD>(wcslen(probe)), &written, nullptr) ||
        !GetConsoleScreenBufferInfo(console, &after))
        return false;
    const COORD at = before.dwCursorPosition;
    if (after.dwCursorPosition.X == at.X && after.dwCursorPosition.Y == at.Y)
        return true;
    FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(wcslen(probe)), at, &written);
    SetConsoleCursorPosition(console, at);
    return false;
}

bool outputIsTerminal()
{
    static const bool terminal = [] {
        DWORD mode = 0;
        const HANDLE console = consoleOf(stdout, mode);
        if (!console || !SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
            return false;
        if (cursorControlsWork(console))
            return true;
        SetConsoleMode(console, mode);
        return false;
    }();
    return terminal;
}

bool outputIsConsole()
{
    DWORD mode = 0;
    return consoleOf(stdout, mode) != nullptr;
}

// The visible width of the window, not the buffer's, which is often far wider: a line as
// wide as the buffer would wrap out of sight. Asked afresh, as the window can be resized.
int outputColumns()
{
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE console = consoleOf(stdout, mode);
    if (!console || !GetConsoleScreenBufferInfo(console, &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}
