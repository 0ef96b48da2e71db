#pragma once
// What the readouts and indicator markers of the front panel show for a scope: texts and marker
// positions in window pixels (the plot's top-left corner lies at 52, 70). The window puts them
// on its controls.

#include <cstdint>
#include <string>

class Oscilloscope;

// Volts/div label of channel 1 or 2, or " OFF " while the channel is hidden.
std::string VsenReadout(const Oscilloscope& scope, int ch);
// Coupling label, or two blanks while the channel is hidden.
std::string CplReadout(const Oscilloscope& scope, int ch);

// Top of a channel's 17-pixel position marker: its middle row on the channel's ground level,
// kept within 63..364.
int PosMarkerTop(const Oscilloscope& scope, int ch);

struct TrigLvlReadout {
    int SourceChannel = 1;  // the channel whose marker is shown: 2 when TrigSrc is 1, else 1
    int MarkerTop = 0;      // top of the 17-pixel marker, within 62..362
    std::string Text;       // the level in the source channel's volts or millivolts
    std::string Unit;       // "V" or "mV"
};
TrigLvlReadout TrigLvlReadoutOf(const Oscilloscope& scope);

// Width of the horizontal-position bar: the visible share of the 240-pixel track (at most 240).
// A record length of 0 counts as a record that fits on screen.
uint16_t HPosBarWidth(uint32_t recLen);
// Left of the bar on the track that starts at window x 262.
int HPosBarLeft(uint16_t hpos, uint32_t recLen);

// Where the trigger-point marker goes: centred on the plot column of the trigger sample, or
// replaced by an arrow at the side when that column lies off the plot.
enum class TrigPointShown { Marker, OutLeft, OutRight };
struct TrigPointPlace {
    int Left = 0;  // left of the 7-pixel marker, set even when an arrow stands in for it
    TrigPointShown Shown = TrigPointShown::Marker;
};
TrigPointPlace TrigPointPlacement(const Oscilloscope& scope);

// Left of the 9-pixel trigger-position marker on the 240-pixel track from 262.
int TrigPosMarkerLeft(int16_t trigPos);

// The dT readout: "-----------" while the time cursors are off, else the time between the
// cursors with its unit and, in brackets, its frequency.
std::string TimeCursorReadout(const Oscilloscope& scope);
// The dV1 / dV2 readout: "-----------" while the channel's voltage cursors are off.
std::string VoltCursorReadout(const Oscilloscope& scope, int ch);

// The text every off readout shows.
inline constexpr const char* ReadoutOff = "-----------";
