// The function generator's waveform: the 256 points of channel 1 of the scope on screen, which
// the WG 540 takes in one download frame.

#include <string>

#include "core/Program.h"
#include "files/GeneratorDownload.h"
#include "model/ShownScope.h"
#include "remote/RemoteInstrument.h"
#include "session/Session.h"

void RemoteInstrument::AddSourceCommands() {
    tree_.Add("SOURce:DATA:DOWNload",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  Program& program = session_.Prog();
                  if (!program.Connected.load() || program.DeviceType.load() != 'G') {
                      call.Fail(ScpiError::HardwareMissing);  // no generator to take it
                      return;
                  }
                  if (session_.DownloadToGenerator() == 0) call.Fail(ScpiError::Execution);
              },
              {});

    tree_.Add("SOURce:DATA", {}, [this](ScpiCall& call) {
        if (!call.AtMost(0)) return;
        std::string points;
        if (!UseShownScope(session_.Prog(), [&points](const Oscilloscope& shown) {
                const auto frame = GeneratorDownloadFrame(shown);
                points.assign(frame.begin() + GeneratorPointsOffset, frame.end());
            })) {
            call.Fail(ScpiError::Execution);  // nothing on screen
            return;
        }
        call.Answer(DefiniteBlock(points));
    });

    tree_.Add("SOURce:DATA:POINts", {}, [](ScpiCall& call) {
        if (call.AtMost(0)) call.Answer(std::to_string(GeneratorPointCount));
    });
}
