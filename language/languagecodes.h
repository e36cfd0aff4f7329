#pragma once
// The number stored under UserInterface/Language. Settings files of earlier installations
// hold the language numbers of the wxWidgets 2.8 table (1 none, 56 English, 87 German,
// 108 Italian); this library numbers its table differently, so the stored number is
// translated at the settings file and the program works with the library's identifiers.
//
// A language that the 2.8 table did not number for us is stored as 1000 plus this
// library's identifier. The 2.8 table ends well below 1000, so such a number never
// collides with one written by an earlier installation; it is only meaningful to a build
// against the same library numbering, and a number that no longer names an offered
// language simply brings the language dialog back.

// "No language chosen": also the default when the key is missing.
constexpr long kNoStoredLanguage = 1;

// The library's identifier for a stored number; wxLANGUAGE_UNKNOWN for 1 and for any
// number that names no language.
int languageFromStoredCode(long stored);

// The number to store for one of the library's identifiers (1 for wxLANGUAGE_UNKNOWN).
long storedCodeFromLanguage(int language);
