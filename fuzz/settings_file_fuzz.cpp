// Any bytes as the settings file: reading must never crash, and what is saved from the settings
// read must read back as the same settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini(std::string_view(reinterpret_cast<const char*>(data), size));
    LiveScope first;
    ApplySettings(ini, first.program, first.scope);

    // Saved into the hand-edited file, as closing the window does, loaded again and saved again:
    // the second save finds every value in place.
    StoreSettings(ini, first.program, first.scope);
    IniFile reread(ini.Text());
    const std::string loaded = reread.Text();
    LiveScope second;
    ApplySettings(reread, second.program, second.scope);
    StoreSettings(reread, second.program, second.scope);
    Require(reread.Text() == loaded);
    return 0;
}
