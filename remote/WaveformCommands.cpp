// The record of the live scope as data: which channel, in which form, how much of it, and the
// factors that turn its values into volts and seconds; and the plot as a picture.

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/Program.h"
#include "files/WaveformFile.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScaleRows.h"
#include "session/Session.h"

namespace {

constexpr std::array<std::string_view, 3> FormatNames = {"BYTE", "WORD", "ASCii"};
constexpr std::array<std::string_view, 3> FormatAnswers = {"BYTE", "WORD", "ASC"};
constexpr std::array<std::string_view, 1> PictureFormats = {"PNG"};
// The format codes of the preamble.
constexpr int FormatCodes[] = {0, 1, 4};
// A BYTE value is a sample in the device's own steps: three sample units each.
constexpr double UnitsPerByteStep = 3;

std::size_t FormatIndex(WaveformFormat format) {
    return static_cast<std::size_t>(format);
}

// The samples sent: from the start of the readable record, as many as asked for.
uint32_t PointsSent(const WaveformSettings& settings, const Oscilloscope& scope) {
    const uint32_t length = scope.RecLen;
    return settings.Points == 0 ? length : std::min(settings.Points, length);
}

uint8_t ByteOf(Sample sample) {
    return static_cast<uint8_t>(std::clamp(std::lround(sample / UnitsPerByteStep), 0L, 255L));
}

std::string Encoded(const std::vector<Sample>& samples, WaveformFormat format) {
    std::string out;
    switch (format) {
        case WaveformFormat::Byte:
            out.reserve(samples.size());
            for (const Sample sample : samples) out += static_cast<char>(ByteOf(sample));
            return DefiniteBlock(out);
        case WaveformFormat::Word:
            out.reserve(samples.size() * 2);
            for (const Sample sample : samples) {
                const auto word = static_cast<uint16_t>(sample);
                out += static_cast<char>(word & 0xFF);
                out += static_cast<char>(word >> 8);
            }
            return DefiniteBlock(out);
        case WaveformFormat::Ascii:
            out.reserve(samples.size() * 4);
            for (const Sample sample : samples) {
                if (!out.empty()) out += ',';
                out += std::to_string(sample);
            }
            return out;
    }
    return out;
}

}  // namespace

void RemoteInstrument::AddWaveformCommands() {
    tree_.Add(
        "WAVeform:SOURce",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            if (const auto channel = call.Suffixed(0, "CHANnel", 2)) waveform_.Source = *channel;
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer("CHAN" + std::to_string(waveform_.Source));
        });
    tree_.Add(
        "WAVeform:FORMat",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            if (const auto format = call.Choice(0, FormatNames))
                waveform_.Format = static_cast<WaveformFormat>(*format);
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0))
                call.Answer(std::string(FormatAnswers[FormatIndex(waveform_.Format)]));
        });
    // A number of samples from the start of the record, or MAXimum for all of them.
    tree_.Add(
        "WAVeform:POINts",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            if (call.Names(0, "MAXimum")) {
                waveform_.Points = 0;
                return;
            }
            const Oscilloscope& live = Live();
            const auto points = call.Integer(0, 1, live.RecLenMax);
            if (points) waveform_.Points = static_cast<uint32_t>(*points);
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(std::to_string(PointsSent(waveform_, Live())));
        });

    tree_.Add("WAVeform:PREamble", {}, [this](ScpiCall& call) {
        if (!call.AtMost(0)) return;
        const Oscilloscope& live = Live();
        const ChannelState& channel = live.Ch[waveform_.Source - 1];
        const double step = waveform_.Format == WaveformFormat::Byte ? UnitsPerByteStep : 1;
        const double yIncrement = Divisions(step) * VoltsPerDivisionOf(channel.VsenCopy);
        const double yReference = channel.Ref / step;
        const double xIncrement = Divisions(1) * SecondsPerDivisionOf(live.TBcopy);
        // format, type (normal), points, count, x increment, origin, reference, y the same
        call.Answer(std::to_string(FormatCodes[FormatIndex(waveform_.Format)]) + ",0," +
                    std::to_string(PointsSent(waveform_, live)) + ",1," + NumberText(xIncrement) +
                    ",0,0," + NumberText(yIncrement) + ",0," + NumberText(yReference));
    });

    tree_.Add("WAVeform:DATA", {}, [this](ScpiCall& call) {
        if (!call.AtMost(0)) return;
        std::vector<Sample> samples;
        {
            Program& program = session_.Prog();
            std::lock_guard lock(program.DisplayMutex);
            const Oscilloscope& live = Live();
            const uint32_t count = PointsSent(waveform_, live);
            samples.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                samples.push_back(RecordSample(live, waveform_.Source, i));
        }
        call.Answer(Encoded(samples, waveform_.Format));
    });

    tree_.Add("DISPlay:DATA", {}, [this](ScpiCall& call) {
        if (!call.AtMost(1)) return;
        if (call.ParameterCount() == 1 && !call.Choice(0, PictureFormats)) return;
        const std::string png = plotPicture_ ? plotPicture_() : std::string();
        if (png.empty()) {
            call.Fail(ScpiError::Execution);  // no picture maker, or it failed
            return;
        }
        call.Answer(DefiniteBlock(png));
    });
}
