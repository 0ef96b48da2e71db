// :MEASure:<key>? [CHANnel<n>]: each automatic measurement of the record on screen, as the
// Measurements window and ordelcap --measure take it, in SI units (V, s, Hz), percent or a
// count; 9.91E+37 where the record does not define it.

#include <cctype>
#include <mutex>

#include "core/Program.h"
#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "session/Session.h"

void RemoteInstrument::AddMeasureCommands() {
    for (const MeasurementInfo& info : Measurements) {
        // The key is the mnemonic, short and long form alike: MEASure:VPP?
        std::string mnemonic(info.Key);
        for (char& c : mnemonic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tree_.Add("MEASure:" + mnemonic, {}, [this, kind = info.Kind](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            int ch = waveform_.Source;
            if (call.ParameterCount() == 1) {
                const auto named = call.Suffixed(0, "CHANnel", 2);
                if (!named) return;
                ch = *named;
            }
            MeasureInput input;
            {
                Program& program = session_.Prog();
                std::lock_guard lock(program.DisplayMutex);
                input = TakeMeasureInput(Live());
            }
            const ScopeMeasurements all = MeasureScope(input);
            const auto& measured = all.Channels[static_cast<std::size_t>(ch - 1)];
            if (!measured) {
                call.Fail(ScpiError::SettingsConflict);  // the channel is not shown
                return;
            }
            const std::optional<double> value = (*measured)[kind];
            call.Answer(value ? NumberText(*value) : std::string(NoValueText));
        });
    }
}
