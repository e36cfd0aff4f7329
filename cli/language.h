#pragma once
// The command line speaks the language the technician chose in the window: the one
// stored in the program's settings file. It never asks; with none stored it stays English.

#include "language/languagemanager.h"

#include <memory>

struct Installation;

// Keep the result for as long as texts are printed: it holds the translations.
std::unique_ptr<LanguageManager> applyStoredLanguage(const Installation& installation);
