#pragma once
// Clicks that travel through the X server, as a technician's mouse does: they wait in the
// program's input queue until its event loop takes them, unlike events a test builds and
// hands to a window. wxUIActionSimulator yields after every action, so a click it makes is
// carried out at once, nested in that yield; these only queue the input and return.
#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class wxWindow;

class RealInput
{
public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    bool ok() const;
    // A left click at a point of the screen.
    void click(const wxPoint& at);
    // A key pressed and released, for the window under the pointer: with no window manager
    // on the virtual display, that window is given the keyboard first.
    void type(char key);
    // The same for a key named as X names it ("F1", "l"), with a modifier key held down
    // around it when one is named ("Control_L", "Alt_L"): a menu shortcut.
    void press(const char* keyName, const char* modifier = nullptr);

private:
    struct Connection;
    Connection* m_connection;
};

// What the X server shows in a rectangle of the screen, pixel by pixel: what the program
// has actually drawn, not what its controls hold. Callable from any thread while the GUI
// thread is busy (through a connection of its own).
std::vector<uint32_t> screenPixels(const wxRect& rect);

// The centre of a window on the screen.
wxPoint screenCentre(const wxWindow* window);

// Runs the event loop as the program's main loop does, dispatching one event at a time,
// for the given time.
void runEventLoop(int milliseconds);
