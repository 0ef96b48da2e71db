/*
 * Turns the program's settings frames into a scope's DeviceSettings and writes that state back out
 * as frames. LimitsOf and InitialSettings give each device kind its ranges and starting values.
 * ApplyModel3Settings and ApplyModel4Settings decode a frame into a copy, clamp the copy into the
 * limits and only then replace the caller's settings, so a frame that is too short changes
 * nothing. Model3SettingsReport puts the model-3 offsets back on the way out, and
 * Model4Configuration sends the limits themselves.
 */
#include "tools/simulator/DeviceSettings.h"

#include "link/FrameIds.h"

namespace ordelsim {

namespace {

// LimitsOf pins RecordWord to this value at both ends, so any length the program asks a model 2
// for is clamped back to 8000.
constexpr int Model2RecordPairs = 8000;  // 24000 samples: the longest record the program keeps
constexpr size_t Model3ReportLength = 32;
constexpr size_t Model3SettingsMinLength = 23;  // up to the record length word
constexpr size_t Model4SettingsMinLength = 26;
constexpr size_t Model4ConfigurationLength = 52;
constexpr uint8_t Model4ConfigurationCommand = '0';

// Brings every field except Ref into range; clamping TrigSrc also keeps it a usable index into
// Ref, which Model3SettingsReport reads.
void ClampAll(const DeviceLimits& limits, DeviceSettings& s) {
    for (int ch = 0; ch < 2; ++ch) {
        s.Vsen[ch] = limits.Vsen.Clamp(s.Vsen[ch]);
        s.Cpl[ch] = limits.Cpl.Clamp(s.Cpl[ch]);
        s.Vpos[ch] = limits.Vpos.Clamp(s.Vpos[ch]);
    }
    s.Timebase = limits.Timebase.Clamp(s.Timebase);
    s.HPos = limits.HPos.Clamp(s.HPos);
    s.TrigMode = limits.TrigMode.Clamp(s.TrigMode);
    s.TrigSlope = limits.TrigSlope.Clamp(s.TrigSlope);
    s.TrigLevel = limits.TrigLevel.Clamp(s.TrigLevel);
    s.TrigSrc = limits.TrigSrc.Clamp(s.TrigSrc);
    s.TrigPos = limits.TrigPos.Clamp(s.TrigPos);
    s.TrigSen = limits.TrigSen.Clamp(s.TrigSen);
    s.RecordWord = limits.RecordWord.Clamp(s.RecordWord);
}

}  // namespace

// Starts from the defaults in DeviceLimits and narrows them per kind. A single-channel model 4 can
// trigger only on channel 1, so TrigSrc becomes {0, 0}, which Model4Configuration then reports as
// 0 in byte 6.
DeviceLimits LimitsOf(DeviceKind kind, uint8_t model4ChannelCode) {
    DeviceLimits limits;
    if (kind == DeviceKind::Model2) {
        limits.RecordWord = {Model2RecordPairs, Model2RecordPairs};
    } else if (kind == DeviceKind::Model4) {
        limits.Timebase = {5, 32};
        limits.RecordWord = {256, 1024};
        if (!Model4SendsTwoChannels(model4ChannelCode)) limits.TrigSrc = {0, 0};
    }
    return limits;
}

DeviceSettings InitialSettings(DeviceKind kind) {
    DeviceSettings settings;
    if (kind == DeviceKind::Model2) {
        settings.RecordWord = Model2RecordPairs;
        // 8000 * 3 / 2 - 330 = 11670.
        settings.HPos = Model2RecordPairs * 3 / 2 - 330;
    } else if (kind == DeviceKind::Model4) {
        settings.RecordWord = 256;
        settings.HPos = 54;
    }
    return settings;
}

int RecordSamples(DeviceKind kind, const DeviceSettings& settings, uint8_t model4ChannelCode) {
    // A model-4 single-channel record carries two samples more than the record length word:
    // the program expands Length - 6 steps from offset 4.
    if (kind == DeviceKind::Model4 && !Model4SendsTwoChannels(model4ChannelCode)) {
        // For example, RecordWord 256 gives 258 samples on a single-channel model 4; with channel
        // code 2 it stays 256 pairs.
        return settings.RecordWord + 2;
    }
    return settings.RecordWord;
}

bool ApplyModel3Settings(const FrameView& frame, const DeviceLimits& limits,
                         DeviceSettings& settings) {
    // Has(22) asks for the byte at index 22, so the record length word at 21 is whole.
    if (!frame.Has(Model3SettingsMinLength - 1)) return false;
    DeviceSettings s = settings;
    // Model 3 counts timebase rows from two below the table row and the trigger fields from 1: a
    // timebase byte of 14 becomes row 16, a mode byte of 1 becomes AUTO. Model3SettingsReport
    // reverses both.
    s.Timebase = frame.Byte(3) + 2;
    s.HPos = frame.Word(4);
    s.Vsen[0] = frame.Byte(6);
    s.Cpl[0] = frame.Byte(7);
    s.Vpos[0] = frame.SignedWord(8);
    s.Vsen[1] = frame.Byte(10);
    s.Cpl[1] = frame.Byte(11);
    s.Vpos[1] = frame.SignedWord(12);
    s.TrigMode = frame.Byte(14) - 1;
    s.TrigSlope = frame.Byte(15) - 1;
    // For example, a word of -20 gives level 108.
    s.TrigLevel = AdcMidScale + frame.SignedWord(16);  // the word counts from mid-scale
    s.TrigSrc = frame.Byte(18) - 1;
    s.TrigPos = frame.Byte(19);
    s.TrigSen = frame.Byte(20);
    s.RecordWord = frame.Word(21);
    ClampAll(limits, s);
    settings = s;
    return true;
}

bool ApplyModel4Settings(const FrameView& frame, const DeviceLimits& limits,
                         DeviceSettings& settings) {
    // Model 4 sends the values as the device keeps them, without the model-3 offsets; byte 13 is
    // not read.
    if (!frame.Has(Model4SettingsMinLength - 1)) return false;
    DeviceSettings s = settings;
    s.Vsen[0] = frame.Byte(4);
    s.Cpl[0] = frame.Byte(5);
    s.Vpos[0] = frame.SignedWord(6);
    s.Vsen[1] = frame.Byte(8);
    s.Cpl[1] = frame.Byte(9);
    s.Vpos[1] = frame.SignedWord(10);
    s.Timebase = frame.Byte(12);
    s.HPos = frame.Word(14);
    s.TrigMode = frame.Byte(16);
    s.TrigSlope = frame.Byte(17);
    s.TrigLevel = frame.SignedWord(18);  // the ADC count itself, around 128
    s.TrigPos = frame.Byte(20);
    s.TrigSrc = frame.Byte(21);
    s.TrigSen = frame.Word(22);
    s.RecordWord = frame.Word(24);
    ClampAll(limits, s);
    settings = s;
    return true;
}

std::vector<uint8_t> Model3SettingsReport(uint8_t id, const DeviceSettings& s) {
    FrameWriter frame(id, Model3ReportLength);
    frame.Byte(3, s.Timebase - 2);
    frame.Word(4, s.HPos / 3);
    frame.Byte(6, s.Vsen[0]);
    frame.Byte(7, s.Cpl[0]);
    frame.Word(8, s.Vpos[0]);
    frame.Byte(10, s.Vsen[1]);
    frame.Byte(11, s.Cpl[1]);
    frame.Word(12, s.Vpos[1]);
    frame.Byte(14, s.TrigMode + 1);
    frame.Byte(15, s.TrigSlope + 1);
    // The report gives the level above the trigger channel's ground.
    frame.Word(16, s.TrigLevel - s.Ref[s.TrigSrc]);
    frame.Byte(18, s.TrigSrc + 1);
    frame.Byte(19, s.TrigPos);
    frame.Byte(20, s.TrigSen);
    // The settings word carries one pair more than the record length it reports.
    frame.Word(21, s.RecordWord - 1);
    frame.Byte(23, 3);
    frame.Byte(24, 10);
    // The ground counts here are the same Ref used for word 16: with TrigLevel 128 and Ref 128
    // that word is 0.
    frame.Byte(25, s.Ref[0]);
    frame.Byte(26, s.Ref[1]);
    return frame.Take();
}

// Each limit goes out maximum first, then minimum.
std::vector<uint8_t> Model4Configuration(const DeviceLimits& limits, uint8_t channelCode) {
    FrameWriter frame(FrameIds::Model4, Model4ConfigurationLength);
    frame.Byte(3, Model4ConfigurationCommand);
    frame.Byte(4, channelCode);
    // Bits 0/1: channel 1 volts/div and coupling; bits 4/5: the same for channel 2.
    frame.Byte(5, Model4SendsTwoChannels(channelCode) ? 0x33 : 0x03);
    // 1 only when the program may choose between trigger sources, which LimitsOf denies a
    // single-channel model 4.
    frame.Byte(6, limits.TrigSrc.Max > limits.TrigSrc.Min ? 0x01 : 0x00);
    frame.Byte(8, limits.Vsen.Max);
    frame.Byte(9, limits.Vsen.Min);
    frame.Byte(10, limits.Cpl.Max);
    frame.Byte(11, limits.Cpl.Min);
    frame.Byte(24, limits.Timebase.Max);
    frame.Byte(25, limits.Timebase.Min);
    frame.Byte(30, limits.TrigMode.Max);
    frame.Byte(31, limits.TrigMode.Min);
    frame.Byte(32, limits.TrigSlope.Max);
    frame.Byte(33, limits.TrigSlope.Min);
    frame.Byte(38, limits.TrigPos.Max);
    frame.Byte(39, limits.TrigPos.Min);
    frame.Byte(40, limits.TrigSrc.Max);
    frame.Byte(41, limits.TrigSrc.Min);
    frame.Word(42, limits.TrigSen.Max);
    frame.Word(44, limits.TrigSen.Min);
    frame.Word(46, limits.RecordWord.Max);
    frame.Word(50, limits.RecordWord.Min);
    return frame.Take();
}

}  // namespace ordelsim
