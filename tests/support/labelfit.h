#pragma once
// Whether every text a window shows has the room it needs, at whatever scaling the display
// uses: the check behind "nothing is cut" at 100, 150 and 200 %.
#include <string>
#include <vector>

class wxWindow;

// The shown controls of TOP (TOP included, its hidden pages and their controls left out)
// whose text does not fit them, one line each, naming the control's class and text with the
// room it needs and the room it has. A text fits when its extent in the control's own font
// lies inside the control's client area, a button, static text, group box or choice is no
// smaller than the native control asks for its label, a status bar field holds its text, and
// a top-level window is wide enough for its title beside the caption's buttons. Text entries
// and list lines scroll and are not looked at; the logo is clipped by design.
std::vector<std::string> cutTexts(wxWindow* top);
