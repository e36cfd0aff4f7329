#pragma once
// Text as the card keeps it: one byte per character, in the set of wirecharset.h.
//
// Typed text may spell an accented letter as the letter and a combining accent ("e" and
// U+0300), and the same "è" typed precomposed is one character. Both must count as one and
// go out as the one byte the card has for it, so a value is composed (Unicode NFC) before
// it is counted, checked or converted. The composition here covers what the card can hold:
// every character of its set that Unicode composes from a letter and one accent, and the
// compatibility characters that NFC replaces by one of its characters (the Ångström sign,
// the Kelvin sign, ...). What it leaves uncomposed is text that NFC would not bring into the
// card's set either, so the card refuses it either way.

#include <wx/string.h>

#include <vector>

wxString composedText(const wxString& text);

// The characters of the text, once composed, that the card cannot hold, each named once in
// the order they first appear: characters outside its set, and STX and ETX, which would
// end the frame that carries the value. A combining mark is named with the character it
// sits on, as the user sees it ("ź" for "z" and U+0301), and so is a character joined to
// its modifiers and joiners (an emoji sequence). Empty when the card holds the whole text.
std::vector<wxString> charactersCardCannotHold(const wxString& text);
