#pragma once
// Clicks and keys made while a card or firmware operation runs are not carried out. The
// yields that keep the window painted leave them waiting in the window system's queue, and
// handed out after the operation they would start it a second time or turn a page whose
// change was refused. An InputDrop swallows the mouse and key input aimed at one top-level
// window from its creation on; its destruction hands out whatever input still waits,
// swallowing that too, so the caller can then clear its busy state and enable its controls.
//
// A menu shortcut is no key event to the window: GTK turns the key into the menu item's
// command by itself, and does so even while the item's menu is disabled. So the commands of
// the window's menu bar are swallowed too while the menu holding them is disabled, as a
// click on it would be.
#include <wx/eventfilter.h>

class wxWindow;

class InputDrop : public wxEventFilter
{
public:
    explicit InputDrop(wxWindow* topLevel);
    ~InputDrop() override;
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    bool fromDisabledMenu(const wxEvent& event) const;

    wxWindow* m_topLevel;
};
