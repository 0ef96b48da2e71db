/*
 * Turns the scope's state into the texts and marker positions of the front panel, each function
 * only reading its inputs. Voltage and time readouts scale a division count from Divisions by a
 * table value, round it to float and format it with FloatToStrF; markers are offsets from fixed
 * window coordinates, clamped to their limits or flagged as off the plot.
 */
#include "app/ReadoutValues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/NumberFormat.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "model/ScaleTables.h"

namespace {

// Readouts take their numbers rounded to single precision, as the scale tables hold them.
float Single(double value) {
    return static_cast<float>(value);
}

}  // namespace

std::string VsenReadout(const Oscilloscope& scope, int ch) {
    // ch must be 1 or 2, as it indexes Ch[ch - 1].
    if (!scope.ChannelOn(ch)) return " OFF ";
    return std::string(VsenLabel(scope.Ch[ch - 1].Vsen));
}

std::string CplReadout(const Oscilloscope& scope, int ch) {
    if (!scope.ChannelOn(ch)) return "  ";
    return std::string(CplLabel(scope.Ch[ch - 1].Cpl));
}

int PosMarkerTop(const Oscilloscope& scope, int ch) {
    const ChannelState& channel = scope.Ch[ch == 2 ? 1 : 0];
    // Example: Vpos 60 and Ref 384 give 597 - 60 - 384 = 153; raising either moves the marker up.
    const int top = 597 - channel.Vpos - channel.Ref;
    return std::max(std::min(top, 364), 63);
}

TrigLvlReadout TrigLvlReadoutOf(const Oscilloscope& scope) {
    TrigLvlReadout readout;
    readout.SourceChannel = scope.TrigSrc == 1 ? 2 : 1;
    const ChannelState& source = scope.Ch[readout.SourceChannel - 1];

    // The marker's middle row lies on the plot row of the sample value Ref + TrigLvl. Worked in
    // full integers: extreme positions pin the marker to its limits instead of wrapping.
    const int offset = source.Vpos + source.Ref - 384;
    // Example: Vpos 60, Ref 384 and TrigLvl 0 give offset 60 and top 153, the same row as that
    // channel's position marker.
    const int top = 213 - offset - scope.TrigLvl;
    readout.MarkerTop = std::min(std::max(top, 62), 362);

    const float level = Single(Divisions(scope.TrigLvl) * VsenValue(source.Vsen));
    // Vsen indices above 10 read in mV with one decimal, the others in V with two.
    const bool millivolts = source.Vsen > 10;
    readout.Unit = millivolts ? "mV" : "V";
    readout.Text = FloatToStrF(level, 3, millivolts ? 1 : 2);
    return readout;
}

uint16_t HPosBarWidth(uint32_t recLen) {
    if (recLen == 0) return 240;
    // Example: recLen 750 gives 158640 / 750 = 211; any record of up to 661 samples gets the full
    // 240.
    return static_cast<uint16_t>(std::min<uint32_t>(158640u / recLen, 240u));
}

int HPosBarLeft(uint16_t hpos, uint32_t recLen) {
    if (recLen == 0) return 262;
    // Example: hpos 375 of recLen 750 gives 120 + 262 = 382.
    return static_cast<int>(uint32_t{hpos} * 240u / recLen + 262u);
}

TrigPointPlace TrigPointPlacement(const Oscilloscope& scope) {
    // Wide arithmetic: a long record or a negative trigger position stays off the plot on its
    // own side instead of wrapping round.
    const int64_t trigger = int64_t{scope.RecLen} * scope.TrigPos / 100;
    const int64_t left = trigger - scope.HPos + 49;
    TrigPointPlace place;
    place.Left = static_cast<int>(std::clamp<int64_t>(left, -100000, 100000));
    // Example: RecLen 750, TrigPos 25 and HPos 0 give trigger 187 and left 236, so the marker is
    // shown; below 49 or above 710 an arrow stands in.
    if (left < 49) place.Shown = TrigPointShown::OutLeft;
    if (left > 710) place.Shown = TrigPointShown::OutRight;
    return place;
}

int TrigPosMarkerLeft(int16_t trigPos) {
    // trigPos 0 gives 258 and 100 gives 498.
    return trigPos * 240 / 100 + 258;
}

std::string TimeCursorReadout(const Oscilloscope& scope) {
    if ((scope.Flags & TimeCursorsOn) == 0) return ReadoutOff;
    const int tb = scope.Timebase;
    const float dT = Single(Divisions(scope.CursorT2 - scope.CursorT1) * TimebaseValue(tb));
    const std::string unit(TimeUnit(tb));
    // A zero interval has no frequency, so dashes fill the brackets.
    if (dT == 0) return FloatToStrF(dT, 6, 2) + unit + " [ ---------- ]";
    // The absolute value keeps the frequency positive whichever cursor comes first.
    const float f = Single(1.0 / (std::fabs(dT) * double{FreqFactor(tb)}));
    return FloatToStrF(dT, 6, 2) + " " + unit + " [ " + FloatToStrF(f, 6, 3) + " " +
           std::string(FreqUnit(tb)) + " ]";
}

std::string VoltCursorReadout(const Oscilloscope& scope, int ch) {
    const uint16_t bit = ch == 2 ? Ch2VcursorsOn : Ch1VcursorsOn;
    if ((scope.Flags & bit) == 0) return ReadoutOff;
    const int cursor1 = ch == 2 ? scope.Ch2Vcursor1 : scope.Ch1Vcursor1;
    const int cursor2 = ch == 2 ? scope.Ch2Vcursor2 : scope.Ch1Vcursor2;
    const int vsen = scope.Ch[ch == 2 ? 1 : 0].Vsen;
    const float dV = Single(Divisions(cursor2 - cursor1) * VsenValue(vsen));
    return FloatToStrF(dV, 6, 2) + " " + std::string(VsenUnit(vsen));
}
