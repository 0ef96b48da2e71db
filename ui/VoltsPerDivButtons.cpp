/*
 * Holds the eighteen volts/div buttons, nine per channel, as one constant table, each row naming
 * the button with its caption, place and size, channel, start state and TOrdelscope member, handed
 * out as a span.
 */
#include "ui/VoltsPerDivButtons.h"

#include "ui/OrdelscopeMain.h"

namespace {

using enum ButtonStart;
using W = TOrdelscope;

// Rows lie at y 16, 32 and 48 and columns at x 8, 56 and 104, the third 41 wide; channel 2 repeats
// channel 1's places within its own box, and on each channel 1V starts selected and 5V disabled.
constexpr ScaleButton Rows[] = {
    {"rbCh1_10mV", "10mV", {8, 16, 49, 17}, 1, 13, Clear, true, &W::rbCh1_10mV},
    {"rbCh1_01V", "0.1V", {56, 16, 49, 17}, 1, 10, Clear, true, &W::rbCh1_01V},
    {"rbCh1_1V", "1V", {104, 16, 41, 17}, 1, 7, Selected, true, &W::rbCh1_1V},
    {"rbCh1_20mV", "20mV", {8, 32, 49, 17}, 1, 12, Clear, true, &W::rbCh1_20mV},
    {"rbCh1_02V", "0.2V", {56, 32, 49, 17}, 1, 9, Clear, true, &W::rbCh1_02V},
    {"rbCh1_2V", "2V", {104, 32, 41, 17}, 1, 6, Clear, true, &W::rbCh1_2V},
    {"rbCh1_50mV", "50mV", {8, 48, 49, 17}, 1, 11, Clear, true, &W::rbCh1_50mV},
    {"rbCh1_05V", "0.5V", {56, 48, 49, 17}, 1, 8, Clear, true, &W::rbCh1_05V},
    {"rbCh1_5V", "5V", {104, 48, 41, 17}, 1, 5, Disabled, true, &W::rbCh1_5V},
    {"rbCh2_10mV", "10mV", {8, 16, 49, 17}, 2, 13, Clear, true, &W::rbCh2_10mV},
    {"rbCh2_01V", "0.1V", {56, 16, 49, 17}, 2, 10, Clear, true, &W::rbCh2_01V},
    {"rbCh2_1V", "1V", {104, 16, 41, 17}, 2, 7, Selected, true, &W::rbCh2_1V},
    {"rbCh2_20mV", "20mV", {8, 32, 49, 17}, 2, 12, Clear, true, &W::rbCh2_20mV},
    {"rbCh2_02V", "0.2V", {56, 32, 49, 17}, 2, 9, Clear, true, &W::rbCh2_02V},
    {"rbCh2_2V", "2V", {104, 32, 41, 17}, 2, 6, Clear, true, &W::rbCh2_2V},
    {"rbCh2_50mV", "50mV", {8, 48, 49, 17}, 2, 11, Clear, true, &W::rbCh2_50mV},
    {"rbCh2_05V", "0.5V", {56, 48, 49, 17}, 2, 8, Clear, true, &W::rbCh2_05V},
    {"rbCh2_5V", "5V", {104, 48, 41, 17}, 2, 5, Disabled, true, &W::rbCh2_5V},
};

}  // namespace

// The span takes its length, 18, from the array.
const std::span<const ScaleButton> VoltsPerDivButtonTable = Rows;
