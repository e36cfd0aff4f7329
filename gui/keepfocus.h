#pragma once
// A button disabled while it has the keyboard (the one just clicked to start a card or
// firmware operation) takes the focus with it: GTK and Windows leave the window with no
// focused control, and Tab, Space and Enter do nothing until the next click. A KeepFocus
// notes the focused control and, when it goes out of scope after the controls are back,
// hands the keyboard back to that control if it can take it again.
#include <wx/window.h>
// wx 3.2's weakref.h uses std::is_base_of without including <type_traits> itself.
#include <type_traits>
#include <wx/weakref.h>

class KeepFocus
{
public:
    KeepFocus();
    ~KeepFocus();
    KeepFocus(const KeepFocus&) = delete;
    KeepFocus& operator=(const KeepFocus&) = delete;

private:
    wxWeakRef<wxWindow> m_focus;
};
