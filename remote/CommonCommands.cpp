// The IEEE 488.2 common commands and the SCPI system commands.

#include <algorithm>
#include <string>

#include "app/PictureCaption.h"
#include "app/SettingsFile.h"
#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "files/IniFile.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "session/Session.h"

namespace {

// Limits *ESE and *SRE to the 0..255 of an eight-bit register.
constexpr long long RegisterMax = 255;
constexpr const char* ScpiVersion = "1999.0";

// An *IDN? field: commas and semicolons would split the answer.
std::string IdentityField(std::string text) {
    // For example, "A,B;C" becomes "A B C".
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == ',' || c == ';'; }, ' ');
    return text;
}

}  // namespace

void RemoteInstrument::AddCommonCommands() {
    tree_.Add("*IDN", {}, [this](ScpiCall& call) {
        if (!call.AtMost(0)) return;
        const Oscilloscope& live = Live();
        // The answer has four fields: maker, device, a serial of "0", and the program name with
        // its version.
        call.Answer(IdentityField(live.MakerName) + "," + IdentityField(DeviceOf(live)) + ",0," +
                    IdentityField(std::string("ordelLab ") + ProgramVersion));
    });
    tree_.Add("*RST",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  single_.Cancel();
                  // Restores the defaults: source channel 1, byte format and all points.
                  waveform_ = WaveformSettings{};
                  Program& program = session_.Prog();
                  // The defaults of a first start; the port in use stays.
                  const std::string port = program.SelectedPortName();
                  const uint32_t baud = program.BaudRate.load();
                  ChangeSettings(
                      [&program](Oscilloscope& live) { ApplySettings(IniFile(), program, live); });
                  program.SetPortName(port);
                  program.BaudRate.store(baud);
              },
              {});
    tree_.Add("*CLS",
              [this](ScpiCall& call) {
                  if (!call.AtMost(0)) return;
                  // Only the error queue and the event register are cleared; the enable registers
                  // keep their values.
                  errors_.Clear();
                  status_.ClearEvents();
              },
              {});
    tree_.Add(
        "*ESE",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            if (const auto value = call.Integer(0, 0, RegisterMax))
                status_.EventEnable = static_cast<unsigned>(*value);
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(std::to_string(status_.EventEnable));
        });
    tree_.Add("*ESR", {}, [this](ScpiCall& call) {
        // Returns the event register and clears it with the same call.
        if (call.AtMost(0)) call.Answer(std::to_string(status_.TakeEvents()));
    });
    tree_.Add(
        "*SRE",
        [this](ScpiCall& call) {
            if (!call.AtMost(1)) return;
            if (const auto value = call.Integer(0, 0, RegisterMax))
                status_.ServiceEnable = static_cast<unsigned>(*value) & ~StatusBit::MasterSummary;
        },
        [this](ScpiCall& call) {
            if (call.AtMost(0)) call.Answer(std::to_string(status_.ServiceEnable));
        });
    tree_.Add("*STB", {}, [this](ScpiCall& call) {
        // Passes whether the error queue holds anything, so the status byte can show that errors
        // are waiting.
        if (call.AtMost(0)) call.Answer(std::to_string(status_.StatusByte(errors_.Count() > 0)));
    });
    // No self-test to run: the link to the device is what could fail, and connecting tests it.
    tree_.Add("*TST", {}, [](ScpiCall& call) {
        if (call.AtMost(0)) call.Answer("0");
    });

    // Waits for the record of a :SINGle; false when the wait was cut short.
    const auto waitForSingle = [this](ScpiCall& call) {
        // Blocks until the :SINGle's record arrives, the device goes away, or Interrupt is called.
        switch (single_.Wait()) {
            case SingleAcquisition::WaitEnd::Done:
                return true;
            case SingleAcquisition::WaitEnd::DeviceGone:
                call.Fail(ScpiError::HardwareMissing);
                return false;
            case SingleAcquisition::WaitEnd::Interrupted:
                call.Fail(ScpiError::QueryInterrupted);
                return false;
        }
        // Reached only with a value outside the three WaitEnd cases.
        return false;
    };
    tree_.Add(
        "*OPC",
        [this, waitForSingle](ScpiCall& call) {
            // OperationComplete is set only when the wait ends with Done.
            if (call.AtMost(0) && waitForSingle(call))
                status_.SetEvents(EventBit::OperationComplete);
        },
        [waitForSingle](ScpiCall& call) {
            if (call.AtMost(0) && waitForSingle(call)) call.Answer("1");
        });
    tree_.Add("*WAI",
              [waitForSingle](ScpiCall& call) {
                  // The result of the wait is not used; a cut-short wait has already reported its
                  // error.
                  if (call.AtMost(0)) waitForSingle(call);
              },
              {});
}

void RemoteInstrument::AddSystemCommands() {
    tree_.Add("SYSTem:ERRor[:NEXT]", {}, [this](ScpiCall& call) {
        // Pop gives the answer for the oldest queued error.
        if (call.AtMost(0)) call.Answer(errors_.Pop());
    });
    tree_.Add("SYSTem:ERRor:COUNt", {}, [this](ScpiCall& call) {
        if (call.AtMost(0)) call.Answer(std::to_string(errors_.Count()));
    });
    tree_.Add("SYSTem:VERSion", {}, [](ScpiCall& call) {
        if (call.AtMost(0)) call.Answer(ScpiVersion);
    });
}
