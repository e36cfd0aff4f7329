/*
 * Loads the stored language into a new manager and gives the caller its ownership.
 */
#include "cli/language.h"

#include "settings/installation.h"

std::unique_ptr<LanguageManager> applyStoredLanguage(const Installation& installation)
{
    auto manager = std::make_unique<LanguageManager>(installation);
    manager->loadLanguage();
    return manager;
}
