// Any bytes as the settings file: reading must never crash, and what is saved from the settings
// read must read back as the same settings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/SettingsFile.h"
#include "core/Program.h"
#include "files/IniFile.h"
#include "model/Oscilloscope.h"

namespace {

// The live scope as start-up loads the settings into it (its buffers play no part: the default
// record length limit lies within them).
struct LiveScope {
    Program program;
    Oscilloscope scope{LiveBufferCapacity};
};

// Everything SaveSettings would write for `live`, as text.
std::string Saved(LiveScope& live) {
    IniFile fresh;
    StoreSettings(fresh, live.program, live.scope);
    return fresh.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini(std::string(reinterpret_cast<const char*>(data), size));
    LiveScope first;
    ApplySettings(ini, first.program, first.scope);

    // Saved into the hand-edited file, as closing the window does, and loaded again.
    StoreSettings(ini, first.program, first.scope);
    LiveScope second;
    ApplySettings(IniFile(ini.Text()), second.program, second.scope);
    if (Saved(first) != Saved(second)) std::abort();
    return 0;
}
