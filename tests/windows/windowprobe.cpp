// Looks into the windows of another program for the scripts that drive varnocfg.exe under
// Wine with real input through the X server: where a control is, so that the script can
// click it, and what the controls and lists say, so that it can check the outcome. It
// only reads; every click and key comes from the X server, as a technician's would.
//
//   window_probe                        the visible top-level windows, one title a line
//   window_probe TITLE                  every control of the window TITLE: class, screen
//                                       rectangle, state (and which has the keyboard
//                                       focus), text; a list box also its lines, a
//                                       notebook its page tabs
//   window_probe TITLE TEXT [SECONDS]   waits up to SECONDS (default 0) for a visible,
//                                       enabled control of the window, a list line or a
//                                       page tab that reads TEXT; prints the centre of the
//                                       control or tab as "X Y" in screen coordinates
//                                       (Wine's are the X server's)
//
// Exit codes: 0 found (or listed), 1 not found in time, 2 wrong arguments.
#include <windows.h>
#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// WM_GETTEXT and LB_GETTEXT are among the messages the system copies between processes;
// the common controls' own messages (tabs, status bar parts) are not.
std::wstring windowText(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::vector<std::wstring> listLines(HWND listBox)
{
    std::vector<std::wstring> lines;
    const LRESULT count = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == LB_ERR)
            continue;
        std::wstring line(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        line.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
        lines.push_back(line);
    }
    return lines;
}

bool isListBox(HWND window)
{
    return CompareStringOrdinal(className(window).c_str(), -1, L"ListBox", -1, TRUE) == CSTR_EQUAL;
}

// wxWidgets registers the tab control under a name of its own ("_wx_SysTabCtl32").
bool isTabControl(HWND window)
{
    const std::wstring name = className(window);
    return name.find(L"SysTabCtl32") != std::wstring::npos || name.find(L"SysTabControl32") != std::wstring::npos;
}

// Memory in the process that owns a window, for the messages whose structures the system
// does not copy between processes.
class RemoteBuffer
{
public:
    RemoteBuffer(HWND owner, size_t size)
    {
        DWORD id = 0;
        GetWindowThreadProcessId(owner, &id);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (m_process)
            m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (m_address)
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool usable() const { return m_address != nullptr; }
    char* at(size_t offset) const { return static_cast<char*>(m_address) + offset; }
    LPARAM param() const { return reinterpret_cast<LPARAM>(m_address); }
    bool put(size_t offset, const void* data, size_t size) const
    {
        return WriteProcessMemory(m_process, at(offset), data, size, nullptr);
    }
    bool get(size_t offset, void* data, size_t size) const
    {
        return ReadProcessMemory(m_process, at(offset), data, size, nullptr);
    }

private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
};

struct PageTab
{
    std::wstring text;
    RECT place{}; // screen coordinates
};

std::vector<PageTab> pageTabs(HWND tabControl)
{
    constexpr size_t kTextChars = 256;
    constexpr size_t kTextOffset = sizeof(TCITEMW);
    RemoteBuffer remote(tabControl, kTextOffset + kTextChars * sizeof(wchar_t));
    std::vector<PageTab> tabs;
    if (!remote.usable())
        return tabs;
    const LRESULT count = SendMessageW(tabControl, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<LPWSTR>(remote.at(kTextOffset));
        item.cchTextMax = kTextChars;
        wchar_t text[kTextChars] = {};
        PageTab tab;
        if (!remote.put(0, &item, sizeof item) || !remote.put(kTextOffset, text, sizeof text) ||
            !SendMessageW(tabControl, TCM_GETITEMW, static_cast<WPARAM>(i), remote.param()) ||
            !remote.get(kTextOffset, text, sizeof text) ||
            !SendMessageW(tabControl, TCM_GETITEMRECT, static_cast<WPARAM>(i), remote.param()) ||
            !remote.get(0, &tab.place, sizeof tab.place))
            continue;
        text[kTextChars - 1] = L'\0';
        tab.text = text;
        MapWindowPoints(tabControl, HWND_DESKTOP, reinterpret_cast<POINT*>(&tab.place), 2);
        tabs.push_back(tab);
    }
    return tabs;
}

std::vector<HWND> controlsOf(HWND top)
{
    std::vector<HWND> controls;
    EnumChildWindows(
        top,
        [](HWND child, LPARAM found) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

HWND topWindow(const std::wstring& title)
{
    HWND window = FindWindowW(nullptr, title.c_str());
    return window && IsWindowVisible(window) ? window : nullptr;
}

void listTopWindows()
{
    EnumWindows(
        [](HWND window, LPARAM) {
            if (IsWindowVisible(window) && GetWindowTextLengthW(window) > 0)
                printLine(utf8(windowText(window)));
            return TRUE;
        },
        0);
}

HWND focusOf(HWND top)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) ? info.hwndFocus : nullptr;
}

void describe(HWND top)
{
    const HWND focus = focusOf(top);
    for (HWND control : controlsOf(top)) {
        RECT r{};
        GetWindowRect(control, &r);
        char place[96];
        std::snprintf(place, sizeof place, "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
        const std::string state = std::string(IsWindowVisible(control) ? "visible" : "hidden") +
                                  (IsWindowEnabled(control) ? " enabled" : " disabled") +
                                  (control == focus ? " focused" : "");
        printLine(utf8(className(control)) + "\t" + place + "\t" + state + "\t" + utf8(windowText(control)));
        if (isListBox(control))
            for (const std::wstring& line : listLines(control))
                printLine("\tline\t" + utf8(line));
        if (isTabControl(control))
            for (const PageTab& tab : pageTabs(control))
                printLine("\ttab\t" + utf8(tab.text));
    }
}

// Where the control shows TEXT, in screen coordinates: the whole control, or the one tab.
std::optional<RECT> placeOf(HWND control, const std::wstring& text)
{
    if (!IsWindowVisible(control) || !IsWindowEnabled(control))
        return std::nullopt;
    RECT whole{};
    GetWindowRect(control, &whole);
    if (windowText(control) == text)
        return whole;
    if (isListBox(control))
        for (const std::wstring& line : listLines(control))
            if (line == text)
                return whole;
    if (isTabControl(control))
        for (const PageTab& tab : pageTabs(control))
            if (tab.text == text)
                return tab.place;
    return std::nullopt;
}

bool printCentreOf(const std::wstring& title, const std::wstring& text)
{
    const HWND top = topWindow(title);
    if (!top)
        return false;
    for (HWND control : controlsOf(top)) {
        if (const std::optional<RECT> r = placeOf(control, text)) {
            std::printf("%ld %ld\n", (r->left + r->right) / 2, (r->top + r->bottom) / 2);
            return true;
        }
    }
    return false;
}

} // namespace

int main()
{
    // Lines for the scripts on the Linux side: "\n" without a carriage return.
    _setmode(_fileno(stdout), _O_BINARY);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc > 4) {
        std::fprintf(stderr, "usage: window_probe [TITLE [TEXT [SECONDS]]]\n");
        return 2;
    }
    if (argc == 1) {
        listTopWindows();
        return 0;
    }
    const std::wstring title = argv[1];
    if (argc == 2) {
        const HWND top = topWindow(title);
        if (!top) {
            std::fprintf(stderr, "no visible window \"%s\"\n", utf8(title).c_str());
            return 1;
        }
        describe(top);
        return 0;
    }
    const std::wstring text = argv[2];
    const double seconds = argc == 4 ? _wtof(argv[3]) : 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!printCentreOf(title, text)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "\"%s\" shows no \"%s\" after %g s\n", utf8(title).c_str(), utf8(text).c_str(),
                         seconds);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
