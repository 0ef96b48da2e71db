/*
 * Lays out the timebase buttons as a constant table exposed through TimebaseButtonTable. Each row
 * gives the object name, the caption, the geometry, the start state and the main window member
 * that holds the button. Rows run from the shortest time to the longest, then Custom.
 */
#include "ui/TimebaseButtons.h"

#include "ui/OrdelscopeMain.h"

namespace {

using enum ButtonStart;
using W = TOrdelscope;

// The buttons stand in columns of three at y 16, 32 and 48, one column every 48 pixels from x 8.
// Widths are 49 except 1min and 5min (57), 2min (41) and Custom (55). Only 1ms starts Selected.
// The three Disabled rows, 0.1us, 20min and Custom, are also the only ones with false in the
// seventh field. The fifth field falls by one per row from 33 to 2, with 0 for Custom.
constexpr ScaleButton Rows[] = {
    {"rbTB01us", "0.1us", {8, 16, 49, 17}, 0, 33, Disabled, false, &W::rbTB01us},
    {"rbTB02us", "0.2us", {8, 32, 49, 17}, 0, 32, Clear, true, &W::rbTB02us},
    {"rbTB05us", "0.5us", {8, 48, 49, 17}, 0, 31, Clear, true, &W::rbTB05us},
    {"rbTB1us", "1us", {56, 16, 49, 17}, 0, 30, Clear, true, &W::rbTB1us},
    {"rbTB2us", "2us", {56, 32, 49, 17}, 0, 29, Clear, true, &W::rbTB2us},
    {"rbTB5us", "5us", {56, 48, 49, 17}, 0, 28, Clear, true, &W::rbTB5us},
    {"rbTB10us", "10us", {104, 16, 49, 17}, 0, 27, Clear, true, &W::rbTB10us},
    {"rbTB20us", "20us", {104, 32, 49, 17}, 0, 26, Clear, true, &W::rbTB20us},
    {"rbTB50us", "50us", {104, 48, 49, 17}, 0, 25, Clear, true, &W::rbTB50us},
    {"rbTB01ms", "0.1ms", {152, 16, 49, 17}, 0, 24, Clear, true, &W::rbTB01ms},
    {"rbTB02ms", "0.2ms", {152, 32, 49, 17}, 0, 23, Clear, true, &W::rbTB02ms},
    {"rbTB05ms", "0.5ms", {152, 48, 49, 17}, 0, 22, Clear, true, &W::rbTB05ms},
    {"rbTB1ms", "1ms", {200, 16, 49, 17}, 0, 21, Selected, true, &W::rbTB1ms},
    {"rbTB2ms", "2ms", {200, 32, 49, 17}, 0, 20, Clear, true, &W::rbTB2ms},
    {"rbTB5ms", "5ms", {200, 48, 49, 17}, 0, 19, Clear, true, &W::rbTB5ms},
    {"rbTB10ms", "10ms", {248, 16, 49, 17}, 0, 18, Clear, true, &W::rbTB10ms},
    {"rbTB20ms", "20ms", {248, 32, 49, 17}, 0, 17, Clear, true, &W::rbTB20ms},
    {"rbTB50ms", "50ms", {248, 48, 49, 17}, 0, 16, Clear, true, &W::rbTB50ms},
    {"rbTB01s", "0.1s", {296, 16, 49, 17}, 0, 15, Clear, true, &W::rbTB01s},
    {"rbTB02s", "0.2s", {296, 32, 49, 17}, 0, 14, Clear, true, &W::rbTB02s},
    {"rbTB05s", "0.5s", {296, 48, 49, 17}, 0, 13, Clear, true, &W::rbTB05s},
    {"rbTB1s", "1s", {344, 16, 49, 17}, 0, 12, Clear, true, &W::rbTB1s},
    {"rbTB2s", "2s", {344, 32, 49, 17}, 0, 11, Clear, true, &W::rbTB2s},
    {"rbTB5s", "5s", {344, 48, 49, 17}, 0, 10, Clear, true, &W::rbTB5s},
    {"rbTB10s", "10s", {392, 16, 49, 17}, 0, 9, Clear, true, &W::rbTB10s},
    {"rbTB20s", "20s", {392, 32, 49, 17}, 0, 8, Clear, true, &W::rbTB20s},
    {"rbTB50s", "50s", {392, 48, 49, 17}, 0, 7, Clear, true, &W::rbTB50s},
    {"rbTB1min", "1min", {440, 16, 57, 17}, 0, 6, Clear, true, &W::rbTB1min},
    {"rbTB2min", "2min", {440, 32, 41, 17}, 0, 5, Clear, true, &W::rbTB2min},
    {"rbTB5min", "5min", {440, 48, 57, 17}, 0, 4, Clear, true, &W::rbTB5min},
    {"rbTB10min", "10min", {488, 16, 49, 17}, 0, 3, Clear, true, &W::rbTB10min},
    {"rbTB20min", "20min", {488, 32, 49, 17}, 0, 2, Disabled, false, &W::rbTB20min},
    {"rbTBcustom", "Custom", {488, 48, 55, 17}, 0, 0, Disabled, false, &W::rbTBcustom},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
const std::span<const ScaleButton> TimebaseButtonTable = Rows;
