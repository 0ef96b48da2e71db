// The trigger: mode, edge source and slope, level, and whether the scope waits or runs.

#include <array>
#include <span>
#include <string_view>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScaleRows.h"
#include "session/Session.h"

namespace {

// The index in each name table is the code passed to the scope, and the answer tables hold the
// short forms in the same order.
constexpr std::array<std::string_view, 3> ModeNames = {"AUTO", "NORMal", "SINGle"};
constexpr std::array<std::string_view, 3> ModeAnswers = {"AUTO", "NORM", "SING"};
constexpr std::array<std::string_view, 2> SlopeNames = {"NEGative", "POSitive"};
constexpr std::array<std::string_view, 2> SlopeAnswers = {"NEG", "POS"};

// Only code 1 is channel 2; any other code reads as channel 1.
int SourceChannel(const Oscilloscope& scope) {
    return scope.TrigSrc == 1 ? 2 : 1;
}

// A code outside the table is answered as its number. Example: mode 5 gives "5".
std::string AnswerOf(std::span<const std::string_view> answers, int code) {
    return code >= 0 && static_cast<std::size_t>(code) < answers.size()
               ? std::string(answers[static_cast<std::size_t>(code)])
               : std::to_string(code);
}

}  // namespace

void RemoteInstrument::AddTriggerCommands() {
    tree_.Add(
        "TRIGger:MODE",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const auto mode = call.Choice(0, ModeNames);
            // When Choice yields nothing, the handler returns without changing the scope.
            if (!mode) return;
            const auto code = static_cast<int16_t>(*mode);
            // The limits come from the live scope; the lambda applies the accepted code.
            ChangeWithinLimits(call, code, Live().TrigModeMin, Live().TrigModeMax,
                               [code](Oscilloscope& scope) { scope.SetTrigMode(code); });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(AnswerOf(ModeAnswers, Live().TrigMode));
        });

    tree_.Add(
        "TRIGger[:EDGE]:SOURce",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const Oscilloscope& live = Live();
            if (!ControlPresent(live.TrigSrcEnabled, call)) return;
            const auto channel = call.Suffixed(0, "CHANnel", 2);
            if (!channel) return;
            // Channel n is stored as code n - 1, the inverse of SourceChannel.
            const auto code = static_cast<int16_t>(*channel - 1);
            ChangeWithinLimits(call, code, live.TrigSrcMin, live.TrigSrcMax,
                               [code](Oscilloscope& scope) { scope.SetTrigSrc(code); });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer("CHAN" + std::to_string(SourceChannel(Live())));
        });

    tree_.Add(
        "TRIGger[:EDGE]:SLOPe",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const auto slope = call.Choice(0, SlopeNames);
            if (!slope) return;
            const auto code = static_cast<int16_t>(*slope);
            ChangeWithinLimits(call, code, Live().TrigSlopeMin, Live().TrigSlopeMax,
                               [code](Oscilloscope& scope) { scope.SetTrigSlope(code); });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(AnswerOf(SlopeAnswers, Live().TrigSlope));
        });

    // In volts on the source channel's scale.
    tree_.Add(
        "TRIGger[:EDGE]:LEVel",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const auto volts = call.Number(0, "V");
            if (!volts) return;
            const Oscilloscope& live = Live();
            // Volts become level units through the sensitivity of the channel the trigger takes
            // its source from; when that fails, the command fails with SettingsConflict.
            const auto units = UnitsOfVolts(*volts, live.GetVsen(SourceChannel(live)));
            if (!units) {
                call.Fail(ScpiError::SettingsConflict);
                return;
            }
            ChangeWithinLimits(
                call, *units, live.TrigLvlMin, live.TrigLvlMax,
                [units](Oscilloscope& scope) { scope.SetTrigLvl(static_cast<int16_t>(*units)); });
        },
        [this](ScpiCall& call) {
            if (!call.AtMost(0)) return;
            const Oscilloscope& live = Live();
            // The stored units are turned back into volts on the same channel's sensitivity.
            call.Answer(NumberText(VoltsOfUnits(live.TrigLvl, live.GetVsen(SourceChannel(live)))));
        });

    // RUN while records are taken, WAIT while a :SINGle waits for its record, STOP when
    // stopped, DISC without a device.
    tree_.Add("TRIGger:STATus", {}, [this](ScpiCall& call) {
        if (!call.AtMost(0)) return;
        // A pending :SINGle answers WAIT whatever the run state.
        if (single_.Pending()) {
            call.Answer("WAIT");
            return;
        }
        switch (Live().RunState) {
            case Running:
                call.Answer("RUN");
                break;
            case Stopped:
                call.Answer("STOP");
                break;
            // Any run state other than Running or Stopped is answered DISC.
            default:
                call.Answer("DISC");
                break;
        }
    });
}
