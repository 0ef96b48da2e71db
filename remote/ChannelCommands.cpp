// The settings of each channel: shown or not, volts/div, offset, coupling.

#include <array>
#include <string_view>

#include "model/Oscilloscope.h"
#include "model/ScaleTables.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScaleRows.h"

namespace {

// Passed as the last argument of Add, so that CHANnel1 and CHANnel2 are the only suffixes.
constexpr int Channels = 2;

// Running keeps taking records in the scale now set; a stopped record follows the new scale.
void FollowVsen(Oscilloscope& live) {
    if (live.RunState == Running) {
        for (ChannelState& channel : live.Ch) channel.VsenCopy = channel.Vsen;
    } else {
        live.Rescale(1);
    }
}

constexpr std::array<std::string_view, 3> CouplingNames = {"DC", "AC", "GND"};

}  // namespace

void RemoteInstrument::AddChannelCommands() {
    tree_.Add(
        "CHANnel#:DISPlay",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const auto on = call.Boolean(0);
            if (!on) return;
            // Suffix 1 maps to bit 0x1 of ChnCfg and suffix 2 to bit 0x2.
            const auto bit = static_cast<uint16_t>(1u << (call.Suffix() - 1));
            ChangeSettings([on, bit](Oscilloscope& scope) {
                // On sets the bit with OR and off clears it with AND NOT. The cast is needed
                // because ~bit is promoted to int.
                scope.ChnCfg =
                    static_cast<uint16_t>(*on ? scope.ChnCfg | bit : scope.ChnCfg & ~bit);
            });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(Live().ChannelOn(call.Suffix()) ? "1" : "0");
        },
        Channels);

    tree_.Add(
        "CHANnel#:SCALe",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const int ch = call.Suffix();
            const Oscilloscope& live = Live();
            // The control is checked before the number is parsed, so a model without it reports
            // -221 even for a valid value.
            if (!ControlPresent(ch == 1 ? live.Ch1VsenEnabled : live.Ch2VsenEnabled, call)) return;
            const auto volts = call.Number(0, "V");
            if (!volts) return;
            // The highest row is the smaller of the model's VsenMax and the last table row, so a
            // row past VsenScaleRows is never chosen.
            const int highestRow = std::min<int>(live.VsenMax, VsenScaleRows - 1);
            const auto row = RowOfScale(*volts, live.VsenMin, highestRow, VoltsPerDivisionOf, call);
            if (!row) return;
            ChangeSettings([ch, row](Oscilloscope& scope) {
                scope.SetVsen(ch, *row);
                FollowVsen(scope);
            });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0))
                call.Answer(NumberText(VoltsPerDivisionOf(Live().GetVsen(call.Suffix()))));
        },
        Channels);

    tree_.Add(
        "CHANnel#:OFFSet",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const int ch = call.Suffix();
            const auto volts = call.Number(0, "V");
            if (!volts) return;
            const Oscilloscope& live = Live();
            // The offset is stored in units of the channel's current volts/div, so the same volts
            // give different units at a different scale.
            const auto units = UnitsOfVolts(*volts, live.GetVsen(ch));
            if (!units) {
                call.Fail(ScpiError::SettingsConflict);  // a volts/div without a scale
                return;
            }
            // The limit check uses the converted units, not the volts that were sent.
            ChangeWithinLimits(call, *units, live.VposMin, live.VposMax,
                               [ch, units](Oscilloscope& scope) {
                                   scope.SetVpos(ch, static_cast<int16_t>(*units));
                               });
        },
        [this](ScpiCall& call) {
            if (!call.AtMost(0)) return;
            const Oscilloscope& live = Live();
            const int ch = call.Suffix();
            // The stored units are turned back into volts with the current volts/div.
            call.Answer(NumberText(VoltsOfUnits(live.GetVpos(ch), live.GetVsen(ch))));
        },
        Channels);

    tree_.Add(
        "CHANnel#:COUPling",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            const int ch = call.Suffix();
            const Oscilloscope& live = Live();
            if (!ControlPresent(ch == 1 ? live.Ch1CplEnabled : live.Ch2CplEnabled, call)) return;
            const auto coupling = call.Choice(0, CouplingNames);
            if (!coupling) return;
            // A coupling the model lacks falls outside CplMin..CplMax and is refused with -222.
            const auto code = static_cast<int16_t>(*coupling);
            ChangeWithinLimits(call, code, live.CplMin, live.CplMax,
                               [ch, code](Oscilloscope& scope) { scope.SetCpl(ch, code); });
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(std::string(CplLabel(Live().GetCpl(call.Suffix()))));
        },
        Channels);
}
