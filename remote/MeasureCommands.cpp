// :MEASure:<key>? [CHANnel<n>]: each automatic measurement of the record on screen, as the
// Measurements window and ordelcap --measure take it, in its unit (V, s, Hz, percent, dB, bits
// or a count); 9.91E+37 where the record does not define it.

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Program.h"
#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScpiParser.h"
#include "session/Session.h"

namespace {

// The header mnemonic of a measurement: its key in upper case, or, for a key longer than the 12
// characters a mnemonic may have, its first word cut to four letters (FundamentalRms: FUNDRMS).
std::string MnemonicOfKey(std::string_view key) {
    std::string mnemonic(key);
    if (mnemonic.size() > MnemonicMaxLength) {
        const auto secondWord = std::find_if(mnemonic.begin() + 1, mnemonic.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) != 0;
        });
        const auto cut = std::min(mnemonic.begin() + 4, secondWord);
        mnemonic.erase(cut, secondWord);
    }
    for (char& c : mnemonic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mnemonic;
}

}  // namespace

void RemoteInstrument::AddMeasureCommands() {
    for (const MeasurementInfo& info : Measurements) {
        // One form, short and long alike: MEASure:VPP?
        tree_.Add("MEASure:" + MnemonicOfKey(info.Key), {},
                  [this, kind = info.Kind](ScpiCall& call) {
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
