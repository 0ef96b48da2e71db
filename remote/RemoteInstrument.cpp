/*
 * Runs each program message and keeps the instrument's shared state. Execute parses the message,
 * runs each command through tree_, sends every error to Report and joins the query answers into
 * one response. Report is the one path by which errors reach both errors_ and status_. The command
 * handlers change settings through ChangeSettings, or through ChangeWithinLimits when the value
 * has limits, so every change takes the same route from the live scope to the device and the
 * panel.
 */
#include "remote/RemoteInstrument.h"

#include <mutex>

#include "core/Program.h"
#include "measure/MeasureFormat.h"
#include "model/Oscilloscope.h"
#include "remote/ScpiParser.h"
#include "session/Session.h"

std::string NumberText(double value) {
    return PlainNumber(value);
}

// single_ is built before the command groups are added, because the :SINGle, *OPC and *WAI
// handlers capture `this` and use it.
RemoteInstrument::RemoteInstrument(Session& session) : session_(session), single_(session) {
    AddCommonCommands();
    AddSystemCommands();
    AddAcquisitionCommands();
    AddChannelCommands();
    AddTriggerCommands();
    AddWaveformCommands();
    AddMeasureCommands();
    AddSourceCommands();
}

std::string RemoteInstrument::Execute(std::string_view message) {
    const ParsedMessage parsed = ParseProgramMessage(message);
    std::string response;
    bool answered = false;
    for (const ScpiCommand& command : parsed.Commands) {
        std::string answer;
        int error = ScpiError::None;
        tree_.Run(command, answer, error);
        // A failed command puts nothing in the response, and the commands after it in the same
        // message still run.
        if (error != ScpiError::None) {
            Report(error);
            continue;
        }
        if (!command.Query) continue;
        if (answered) {
            response += ';';
            response += answer;
        } else {
            response = std::move(answer);  // a block is not copied
            answered = true;
        }
    }
    // A parse error is reported after the commands that did parse have run, so it comes after
    // their errors in the queue.
    Report(parsed.Error);
    if (answered) response += '\n';
    return response;
}

void RemoteInstrument::Report(int error) {
    if (error == ScpiError::None) return;
    errors_.Push(error);
    status_.SetEvents(EventBitOfError(error));
}

void RemoteInstrument::ChangeSettings(const std::function<void(Oscilloscope&)>& change) {
    // The order matters: the live scope comes on screen, the change is applied, the new settings
    // are sent to the device, and only then is the panel refreshed.
    session_.ShowLiveFromElsewhere();
    session_.ChangeLive(change);
    session_.PushLiveSettings();
    session_.Prog().Window->RefreshAll();
}

void RemoteInstrument::ChangeWithinLimits(ScpiCall& call, long value, int lowest, int highest,
                                          const std::function<void(Oscilloscope&)>& change) {
    // Both limits are inclusive, so `lowest` and `highest` themselves are accepted.
    if (value < lowest || value > highest) {
        call.Fail(ScpiError::DataOutOfRange);
        return;
    }
    ChangeSettings(change);
}

bool RemoteInstrument::ControlPresent(bool enabled, ScpiCall& call) {
    if (!enabled) call.Fail(ScpiError::SettingsConflict);
    return enabled;
}

const Oscilloscope& RemoteInstrument::Live() const {
    return *session_.Live();
}
