#include "files/WaveformFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <new>

#include "core/IntegerText.h"
#include "core/Program.h"
#include "files/ShownScopeFile.h"
#include "files/WaveformLines.h"
#include "model/Oscilloscope.h"
#include "model/ScaleTables.h"

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr int HeaderValueCount = 14;
constexpr const char* HeaderKeys[HeaderValueCount] = {
    "ChnNum",   "RecLen",    "ChnCfg",  "SampleRate", "Resolution", "Timebase", "HPos",
    "TrigMode", "TrigSlope", "TrigLvl", "TrigSrc",    "TrigPos",    "TrigSen",  "TBcopy"};

// A value read from a file is checked before anything indexes a table with it. The ranges are
// those of the tables (a device may widen the limits of a scope, so a saved value can lie outside
// the default limits) and, for the trigger slope and source, the two codes that exist.
struct ValueRange {
    int64_t Min;
    int64_t Max;
};
constexpr ValueRange VsenRange{0, static_cast<int>(VsenScaleRows) - 1};
constexpr ValueRange TimebaseRange{0, static_cast<int>(TimebaseRows) - 1};
constexpr ValueRange CplRange{0, static_cast<int>(CplLabels.size()) - 1};
constexpr ValueRange TrigModeRange{0, static_cast<int>(TrigModeLabels.size()) - 1};
constexpr ValueRange TwoCodes{0, 1};

struct CheckedHeaderValue {
    const char* Key;
    Relaxed<int16_t> Oscilloscope::*Field;
    ValueRange Range;
};
constexpr CheckedHeaderValue CheckedHeaderValues[] = {
    {"Timebase", &Oscilloscope::Timebase, TimebaseRange},
    {"TrigMode", &Oscilloscope::TrigMode, TrigModeRange},
    {"TrigSlope", &Oscilloscope::TrigSlope, TwoCodes},
    {"TrigSrc", &Oscilloscope::TrigSrc, TwoCodes},
    {"TBcopy", &Oscilloscope::TBcopy, TimebaseRange},
};

// Lines 5 to 11: one value per channel. Line 9 holds the volts per division in microvolts, which
// is written for other readers and never read back.
struct ChannelLine {
    Relaxed<int16_t> ChannelState::*Field;  // null for line 9
    const char* Key;                        // set for the values that index a table
    ValueRange Range;
};
constexpr ChannelLine ChannelLines[] = {
    {&ChannelState::Vsen, "Vsen", VsenRange},
    {&ChannelState::Cpl, "Cpl", CplRange},
    {&ChannelState::Vpos, nullptr, {}},
    {&ChannelState::VposOfs, nullptr, {}},
    {nullptr, nullptr, {}},
    {&ChannelState::VsenCopy, "VsenCopy", VsenRange},
    {&ChannelState::Ref, nullptr, {}},
};
constexpr int ReservedLineCount = 5;

// Sample buffers of a loaded scope: RecLen + 1 samples, and never fewer than a plot width, so
// that a short record drawn from HPos 0 stays inside its buffers.
uint32_t LoadedBufferRoom(uint32_t recLen) {
    return std::max<uint32_t>(recLen + 1, PlotWidthSamples + 1);
}

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string FormatTime(const char* format, const std::tm& now) {
    char text[32];
    const size_t length = std::strftime(text, sizeof text, format, &now);
    return std::string(text, length);
}

class WaveformReader {
public:
    WaveformReader(WindowPort& window, std::istream& in) : window_(window), in_(in) {}

    std::unique_ptr<Oscilloscope> Read(const std::string& path);

private:
    bool NextLine(int minFields, bool digitsOnly);
    bool BadLine();
    bool Number(size_t field, int32_t& value);
    bool InRange(int64_t value, ValueRange range, const std::string& key);

    bool ReadSignature(Oscilloscope& scope);
    bool ReadHeaderValues(Oscilloscope& scope, int requiredFields);
    bool ReadChannelLines(Oscilloscope& scope);
    bool ReadSamples(Oscilloscope& scope);

    int ChannelsTaken(const Oscilloscope& scope) const {
        return std::clamp<int>(scope.ChnNum, 0, 2);
    }

    WindowPort& window_;
    std::istream& in_;
    int lineNumber_ = 0;
    char buffer_[WaveformLineCapacity];
    FieldTable fields_;
};

bool WaveformReader::NextLine(int minFields, bool digitsOnly) {
    ++lineNumber_;
    if (ReadCheckedLine(in_, buffer_, sizeof buffer_, fields_, minFields, digitsOnly, window_))
        return true;
    return BadLine();
}

bool WaveformReader::BadLine() {
    window_.AddLine("Bad line: " + std::to_string(lineNumber_));
    window_.ShowMessage("Bad line found");
    return false;
}

bool WaveformReader::Number(size_t field, int32_t& value) {
    const std::optional<int32_t> number = StrToInt(fields_.Field[field]);
    if (!number) {
        window_.ShowMessage(InvalidIntegerMessage(fields_.Field[field]));
        return false;
    }
    value = *number;
    return true;
}

bool WaveformReader::InRange(int64_t value, ValueRange range, const std::string& key) {
    if (value >= range.Min && value <= range.Max) return true;
    window_.AddLine("Value out of range: " + key);
    return BadLine();
}

bool WaveformReader::ReadSignature(Oscilloscope& scope) {
    if (!NextLine(6, false)) return false;
    if (fields_.Field[0] != "OLWF" || fields_.Field[1] != "Waveform") {
        window_.ShowMessage("This does not look like a valid waveform file");
        return false;
    }
    scope.DateText = fields_.Field[2];
    scope.TimeText = fields_.Field[3];
    scope.ModelName = fields_.Field[4];
    scope.MakerName = fields_.Field[5];
    window_.AddLine("Data type: " + std::string(fields_.Field[1]));
    window_.AddLine("Date: " + scope.DateText);
    window_.AddLine("Time: " + scope.TimeText);
    return true;
}

bool WaveformReader::ReadHeaderValues(Oscilloscope& scope, int requiredFields) {
    if (!NextLine(std::max(requiredFields, HeaderValueCount), true)) return false;
    int32_t values[HeaderValueCount];
    for (int i = 0; i < HeaderValueCount; ++i)
        if (!Number(i, values[i])) return false;

    // Each value is kept with the width of its field; the channel count is unsigned.
    scope.ChnNum = static_cast<int16_t>(std::min<uint16_t>(static_cast<uint16_t>(values[0]), 2));
    scope.RecLen = static_cast<uint32_t>(values[1]);
    scope.ChnCfg = static_cast<uint16_t>(values[2]);
    scope.SampleRate = static_cast<uint32_t>(values[3]);
    scope.Resolution = static_cast<int16_t>(values[4]);
    scope.Timebase = static_cast<int16_t>(values[5]);
    const uint16_t hpos = static_cast<uint16_t>(values[6]);
    scope.TrigMode = static_cast<int16_t>(values[7]);
    scope.TrigSlope = static_cast<int16_t>(values[8]);
    scope.TrigLvl = static_cast<int16_t>(values[9]);
    scope.TrigSrc = static_cast<int16_t>(values[10]);
    scope.TrigPos = static_cast<int16_t>(values[11]);
    scope.TrigSen = static_cast<int16_t>(values[12]);
    scope.TBcopy = static_cast<int16_t>(values[13]);

    // A record never longer than the live scope's buffers, so the sample buffers stay small.
    if (!InRange(scope.RecLen, {1, LiveBufferCapacity}, "RecLen")) return false;
    for (const CheckedHeaderValue& checked : CheckedHeaderValues)
        if (!InRange(scope.*checked.Field, checked.Range, checked.Key)) return false;
    // A record no wider than the plot is drawn round its ring from HPos as stored; a longer one,
    // or an HPos outside the record, is brought within the record as the HPos setter does.
    if (scope.RecLen <= static_cast<uint32_t>(PlotWidthSamples) && hpos < scope.RecLen)
        scope.HPos = hpos;
    else
        scope.SetHPos(hpos);
    return true;
}

bool WaveformReader::ReadChannelLines(Oscilloscope& scope) {
    const int taken = ChannelsTaken(scope);
    for (const ChannelLine& line : ChannelLines) {
        // Line 9 (microvolts) is not checked for characters.
        if (!NextLine(scope.ChnNum, line.Field != nullptr)) return false;
        if (!line.Field) continue;
        for (int k = 0; k < taken; ++k) {
            int32_t value;
            if (!Number(k, value)) return false;
            ChannelState& channel = scope.Ch[k];
            channel.*line.Field = static_cast<int16_t>(value);
            if (line.Key &&
                !InRange(channel.*line.Field, line.Range, "Ch" + std::to_string(k + 1) + line.Key))
                return false;
        }
    }
    for (int i = 0; i < ReservedLineCount; ++i)
        if (!NextLine(0, false)) return false;
    return true;
}

bool WaveformReader::ReadSamples(Oscilloscope& scope) {
    const int taken = ChannelsTaken(scope);
    Sample* buffers[2] = {scope.Ch[0].BufA, scope.Ch[1].BufA};
    for (uint32_t i = 0; i < scope.RecLen; ++i) {
        if (!NextLine(scope.ChnNum, true)) return false;
        for (int k = 0; k < taken; ++k) {
            int32_t value;
            if (!Number(k, value)) return false;
            buffers[k][i] = static_cast<Sample>(value);
        }
    }
    // The file gives the other channels nothing: they hold a flat trace at their 0 V level.
    for (int k = taken; k < 2; ++k)
        std::fill(buffers[k], buffers[k] + scope.RecLen, scope.Ch[k].Ref);
    return true;
}

std::unique_ptr<Oscilloscope> WaveformReader::Read(const std::string& path) {
    window_.AddLine("\nOpening file ...");
    window_.AddLine("Filename: " + path);

    std::unique_ptr<Oscilloscope> scope;
    try {
        scope = std::make_unique<Oscilloscope>(LiveBufferCapacity);
    } catch (const std::bad_alloc&) {
        window_.ShowMessage("Create waveform object failed");
        return nullptr;
    }

    if (!ReadSignature(*scope)) return nullptr;
    // Line 2: its first field is the number of fields line 4 must hold at least.
    int32_t requiredFields = 0;
    if (!NextLine(3, false) || !Number(0, requiredFields)) return nullptr;
    // Line 3: the keys, not compared.
    if (!NextLine(1, false)) return nullptr;
    if (!ReadHeaderValues(*scope, requiredFields)) return nullptr;
    if (!ReadChannelLines(*scope)) return nullptr;

    if (!scope->AllocateBuffers(LoadedBufferRoom(scope->RecLen), false)) {
        window_.ShowMessage("Allocation memory failed");
        return nullptr;
    }
    if (!ReadSamples(*scope)) return nullptr;
    scope->BufToggle = 1;  // the record is in BufA

    window_.AddLine("Data load successful\n");
    scope->Rescale(0);
    return scope;
}

}  // namespace

Sample RecordSample(const Oscilloscope& scope, int ch, uint32_t index) {
    const Sample* buffer = scope.ReadableBuf(ch);
    if (buffer && index < scope.UsableRecLen()) return buffer[index];
    return scope.Ch[ch - 1].Ref;
}

std::string FormatWaveformFile(const Oscilloscope& scope, const std::tm& now) {
    std::string out;
    out.reserve(scope.RecLen * 12u + 1024u);

    out += "OLWF,Waveform,";
    out += FormatTime("%Y-%m-%d", now) + "," + FormatTime("%H:%M:%S", now) + ",";
    out += scope.ModelName + "," + scope.MakerName + LineEnd;
    out += "14,30,30";
    out += LineEnd;
    for (int i = 0; i < HeaderValueCount; ++i) {
        if (i) out += ',';
        out += HeaderKeys[i];
    }
    out += LineEnd;

    // Each value with the width its field has in the file.
    const int64_t values[HeaderValueCount] = {static_cast<uint16_t>(scope.ChnNum),
                                              static_cast<int32_t>(scope.RecLen),
                                              scope.ChnCfg,
                                              static_cast<int32_t>(scope.SampleRate),
                                              static_cast<uint16_t>(scope.Resolution),
                                              scope.Timebase,
                                              scope.HPos,
                                              scope.TrigMode,
                                              scope.TrigSlope,
                                              scope.TrigLvl,
                                              scope.TrigSrc,
                                              scope.TrigPos,
                                              scope.TrigSen,
                                              static_cast<uint16_t>(scope.TBcopy)};
    for (int i = 0; i < HeaderValueCount; ++i) {
        if (i) out += ',';
        AppendNumber(out, values[i]);
    }
    out += LineEnd;

    for (const ChannelLine& line : ChannelLines) {
        for (const ChannelState& channel : scope.Ch) {
            if (line.Field)
                AppendNumber(out, channel.*line.Field);
            else
                out += VsenMicrovoltsText(channel.Vsen);
            out += ',';
        }
        out += LineEnd;
    }
    for (int i = 0; i < ReservedLineCount; ++i) {
        out += "reserved,reserved";
        out += LineEnd;
    }

    for (uint32_t i = 0; i < scope.RecLen; ++i) {
        AppendNumber(out, RecordSample(scope, 1, i));
        out += ',';
        AppendNumber(out, RecordSample(scope, 2, i));
        out += LineEnd;
    }
    return out;
}

bool WriteWaveformFile(Program& program, const std::string& path) {
    const std::time_t clock = std::time(nullptr);
    std::tm now{};
    localtime_r(&clock, &now);

    return WriteShownScopeFile(program, path, [&now](const Oscilloscope& scope) {
        return FormatWaveformFile(scope, now);
    });
}

std::unique_ptr<Oscilloscope> ReadWaveformFile(WindowPort& window, std::istream& in,
                                               const std::string& path) {
    return WaveformReader(window, in).Read(path);
}

std::unique_ptr<Oscilloscope> ReadWaveformFile(Program& program, const std::string& path) {
    // Only a plain file: a folder, a device or a pipe could make the reader wait for ever.
    struct stat info {};
    const bool plainFile = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    std::ifstream in;
    if (plainFile) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        program.Window->ShowMessage("Can not open file.");
        return nullptr;
    }
    return ReadWaveformFile(*program.Window, in, path);
}
