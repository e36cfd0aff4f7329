// The settings file with hostile bytes, read the way the programs read it: the stored
// language, the port number and the workshop template.
#include "fuzz/tempfile.h"
#include "language/languagecodes.h"
#include "settings/settingsfile.h"

#include <wx/fileconf.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFuzzFile(data, size);
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(fuzzFilePath()));

    settings->SetPath("/UserInterface");
    long stored = kNoStoredLanguage;
    settings->Read("Language", &stored, kNoStoredLanguage);
    (void)languageFromStoredCode(stored);

    settings->SetPath("/Communication");
    (void)static_cast<uint8_t>(settings->ReadLong("COMPort", 1));

    settings->SetPath("/Workshop");
    (void)settings->Read("Name", wxEmptyString);
    for (int line = 1; line <= 5; ++line)
        (void)settings->Read(wxString::Format("Address%d", line), wxEmptyString);
    return 0;
}
