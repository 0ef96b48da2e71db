#pragma once
// The scope as a SCPI instrument: reads each program message, carries its commands out on the
// session's live scope in order, keeps the error queue and the status registers, and makes the
// response message of the queries.
//
// Messages are carried out on one thread at a time (the server's command thread); Interrupt
// may come from any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "remote/ScpiErrors.h"
#include "remote/ScpiTree.h"
#include "remote/SingleAcquisition.h"
#include "remote/StatusRegisters.h"

class Oscilloscope;
class Session;

// How :WAVeform:DATA? sends the samples.
enum class WaveformFormat { Byte, Word, Ascii };

struct WaveformSettings {
    int Source = 1;  // channel
    WaveformFormat Format = WaveformFormat::Byte;
    uint32_t Points = 0;  // samples from the start of the record; 0: all of them
};

class RemoteInstrument {
public:
    explicit RemoteInstrument(Session& session);

    // The response to one program message (its newline taken off): the answers of its queries
    // separated by ';' and ended by a newline; empty when it asked nothing.
    std::string Execute(std::string_view message);
    // A message longer than the input bound was lost.
    void InputOverrun() { Report(ScpiError::InputBufferOverrun); }

    // What :DISPlay:DATA? sends: the plot on screen with its caption as a PNG file's bytes,
    // empty when there is none. Called on the command thread. Without it the query fails with
    // -200 (a program without the picture code). Set before the instrument serves.
    void SetPlotPicture(std::function<std::string()> png) { plotPicture_ = std::move(png); }

    // Ends a wait for a :SINGle's record now (the client has gone) and every wait until Resume.
    void Interrupt() { single_.Interrupt(); }
    void Resume() { single_.Resume(); }

private:
    void Report(int error);
    // A setting of the live scope changed under the display lock, sent to the device, and the
    // panel told. A recall on screen makes way for the live scope, whose settings the panel
    // then shows.
    void ChangeSettings(const std::function<void(Oscilloscope&)>& change);
    // ChangeSettings with `change` when `value` lies within the model's limits [lowest, highest];
    // -222, the setting unchanged, otherwise.
    void ChangeWithinLimits(ScpiCall& call, long value, int lowest, int highest,
                            const std::function<void(Oscilloscope&)>& change);
    // False, with -221, for a control the model does not have.
    static bool ControlPresent(bool enabled, ScpiCall& call);
    const Oscilloscope& Live() const;

    void AddCommonCommands();
    void AddSystemCommands();
    void AddAcquisitionCommands();
    void AddChannelCommands();
    void AddTriggerCommands();
    void AddWaveformCommands();
    void AddMeasureCommands();
    void AddSourceCommands();

    Session& session_;
    ScpiTree tree_;
    ErrorQueue errors_;
    StatusRegisters status_;
    SingleAcquisition single_;
    WaveformSettings waveform_;
    std::function<std::string()> plotPicture_;
};

// A number as an answer gives it, as ordelcap --measure prints it: '.' decimals, nine
// significant digits at most ("0.001", "1.5e-07").
std::string NumberText(double value);
// The answer for a value that does not exist (SCPI's not-a-number).
constexpr std::string_view NoValueText = "9.91E+37";
