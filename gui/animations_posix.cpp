#include "gui/animations.h"

#include <dlfcn.h>

namespace {

// GTK's own calls, taken from the copy the GUI library has loaded: the build has no GTK
// development files, and wxWidgets offers no way to reach this setting.
using DefaultSettings = void* (*)();
using SetProperties = void (*)(void* object, const char* firstProperty, ...);

}  // namespace

void showStateChangesAtOnce()
{
    auto defaultSettings = reinterpret_cast<DefaultSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto setProperties = reinterpret_cast<SetProperties>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (!defaultSettings || !setProperties)
        return;
    if (void* settings = defaultSettings())
        setProperties(settings, "gtk-enable-animations", 0, static_cast<const char*>(nullptr));
}
