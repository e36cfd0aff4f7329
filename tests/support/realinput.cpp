/*
 * Sends mouse and key input through an X connection of its own, reads back screen pixels and runs
 * the event loop that takes the input. Check ok() before click, type or press, since they use the
 * connection and the looked-up functions without testing them. Keys go to the window under the
 * pointer, so an earlier click also chooses their target.
 */
#include "tests/support/realinput.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace {

// The XTest calls come from the copy of libXtst the GUI library has already loaded: the
// build machine carries no development files for it.
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

}  // namespace

struct RealInput::Connection
{
    Display* display = XOpenDisplay(nullptr);
    // Searches the libraries already loaded into the process; a missing symbol gives null, which
    // ok() reports.
    FakeMotion motion = reinterpret_cast<FakeMotion>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
    FakeButton button = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    FakeKey key = reinterpret_cast<FakeKey>(dlsym(RTLD_DEFAULT, "XTestFakeKeyEvent"));
};

RealInput::RealInput() : m_connection(new Connection) {}

RealInput::~RealInput()
{
    if (m_connection->display)
        XCloseDisplay(m_connection->display);
    delete m_connection;
}

bool RealInput::ok() const
{
    return m_connection->display && m_connection->motion && m_connection->button && m_connection->key;
}

void RealInput::click(const wxPoint& at)
{
    Connection& c = *m_connection;
    // Screen -1 means the one the pointer is on.
    c.motion(c.display, -1, at.x, at.y, CurrentTime);
    c.button(c.display, 1, True, CurrentTime);
    c.button(c.display, 1, False, CurrentTime);
    // Sends Xlib's buffered requests and waits until the server has handled them.
    XSync(c.display, False);
}

void RealInput::type(char key)
{
    const char name[] = {key, '\0'};
    press(name);
}

void RealInput::press(const char* keyName, const char* modifier)
{
    Connection& c = *m_connection;
    Window root = 0;
    Window underPointer = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(c.display, DefaultRootWindow(c.display), &root, &underPointer, &x, &y, &windowX, &windowY,
                  &buttons);
    // Zero when the pointer is over the bare root window; the focus then stays where it is.
    if (underPointer)
        XSetInputFocus(c.display, underPointer, RevertToPointerRoot, CurrentTime);
    const unsigned int code = XKeysymToKeycode(c.display, XStringToKeysym(keyName));
    // Keycodes carry no case: "A" and "a" press the same key, so a capital needs a Shift modifier.
    const unsigned int held = modifier ? XKeysymToKeycode(c.display, XStringToKeysym(modifier)) : 0;
    if (held)
        c.key(c.display, held, True, CurrentTime);
    c.key(c.display, code, True, CurrentTime);
    c.key(c.display, code, False, CurrentTime);
    // Released last, so the key goes down and up under the modifier and later input is free of it.
    if (held)
        c.key(c.display, held, False, CurrentTime);
    XSync(c.display, False);
}

std::vector<uint32_t> screenPixels(const wxRect& rect)
{
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return pixels;
    // The rectangle must lie wholly on the screen, or the server answers with BadMatch.
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y,
                                  static_cast<unsigned int>(rect.width), static_cast<unsigned int>(rect.height),
                                  AllPlanes, ZPixmap)) {
        // Row by row: with a width of 100, the pixel at x 3, y 2 has index 203.
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

wxPoint screenCentre(const wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

void runEventLoop(int milliseconds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const wxStopWatch clock;
    while (clock.Time() < milliseconds) {
        // Dispatch blocks on an empty queue, hence the Pending test. The time is checked only
        // between batches, so a slow handler overruns it.
        while (loop.Pending())
            loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
}
