// The scope as a SCPI instrument on a session: settings set and read back in physical units,
// refused outside the model's limits with the setting unchanged, the error queue and the status
// registers as IEEE 488.2 defines them, answers of one message joined in order, *OPC? after
// :SINGle answered once the record has come, and the record and its measurements as the
// waveform file and the measurements have them.

#include "remote/RemoteInstrument.h"

#include <gtest/gtest.h>

#include <ctime>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "files/WaveformFile.h"
#include "link/WireFormat.h"
#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"
#include "remote/ScpiErrors.h"
#include "session/Session.h"
#include "support/FakePort.h"
#include "support/RecordingWindow.h"
#include "support/WireFrames.h"

namespace {

// A captured record of `pairs` raw pairs (channel 2's reading first): channel 1 a ramp from
// `first`, channel 2 constant.
std::vector<uint8_t> Record(uint8_t first, int pairs = 240) {
    const int length = 5 + 2 * pairs;
    std::vector<uint8_t> frame = {0xD0, uint8_t(length & 0xFF), uint8_t(length >> 8), 0, 0};
    for (int i = 0; i < pairs; ++i) {
        frame.push_back(100);
        frame.push_back(uint8_t(first + i % 40));
    }
    return frame;
}

class RemoteInstrumentTest : public ::testing::Test {
protected:
    RemoteInstrumentTest() {
        program.Window = &window;
        // Each test starts connected, with a live scope shown, DeviceModel 3, a record length of
        // 720, an instrument on the session, and a fake port through which device frames arrive on
        // the test's own thread.
        EXPECT_TRUE(session.MakeLiveScope());
        session.ShowLive();
        session.ChangeLive([](Oscilloscope& live) {
            live.DeviceModel = 3;
            live.SetRecLen(720);
        });
        // Connected is stored last; the :SINGle case without a device stores false again on its
        // own.
        program.Connected.store(true);
    }

    // Every message goes through Execute on the calling thread; a message that asks nothing
    // answers the empty string.
    std::string Ask(const std::string& message) { return instrument.Execute(message); }
    // The next entry of the error queue, its code alone.
    int NextError() { return std::stoi(Ask("SYST:ERR?")); }

    // Wraps the raw frame in the wire form and hands it to the fake port as though the device had
    // sent it.
    void Receive(const std::vector<uint8_t>& frame) {
        port.Receive(WireForm(frame.data(), frame.size()));
    }

    // Members are built in the order declared: session needs program, and port and instrument need
    // session, so this order must stay.
    Program program;
    RecordingWindow window;
    Session session{program};
    FakePort port{session.Link()};  // this thread plays the I/O thread
    RemoteInstrument instrument{session};
};

struct RoundTrip {
    const char* Set;
    const char* Query;
    const char* Answer;
};

TEST_F(RemoteInstrumentTest, SettingsGoAndComeBackInPhysicalUnits) {
    // Headers match in short or long form and in any case, and suffixes scale the number: 200mV
    // reads back as 0.2 and 20us as 2e-05.
    const RoundTrip cases[] = {
        {":CHANnel1:SCALe 0.5", ":CHAN1:SCAL?", "0.5\n"},
        {"chan2:scale 200mV", "CHANNEL2:SCALE?", "0.2\n"},
        {":TIMebase:SCALe 1E-3", ":TIM:SCAL?", "0.001\n"},
        {":TIM:SCAL 20us", ":TIM:SCAL?", "2e-05\n"},
        {":CHAN1:SCAL 1;OFFS 1", ":CHAN1:OFFS?", "1\n"},
        {":CHAN2:OFFS -0.1", ":CHAN2:OFFS?", "-0.1\n"},
        {":CHAN1:COUPling AC", ":CHAN1:COUP?", "AC\n"},
        {":CHAN2:COUP gnd", ":CHAN2:COUP?", "GND\n"},
        {":CHAN2:DISPlay OFF", ":CHAN2:DISP?", "0\n"},
        {":CHAN2:DISP 1", ":CHAN2:DISP?", "1\n"},
        {":TRIGger:MODE NORMal", ":TRIG:MODE?", "NORM\n"},
        {":TRIG:MODE sing", ":TRIG:MODE?", "SING\n"},
        {":TRIGger:EDGE:SOURce CHANnel2", ":TRIG:EDGE:SOUR?", "CHAN2\n"},
        {":TRIG:SOUR CHAN1", ":TRIG:SOUR?", "CHAN1\n"},
        {":TRIG:EDGE:SLOPe NEG", ":TRIG:SLOP?", "NEG\n"},
        {":CHAN1:SCAL 1;:TRIG:SOUR CHAN1;LEV 0.5", ":TRIG:LEV?", "0.5\n"},
        {":ACQuire:POINts 6000", ":ACQ:POIN?", "6000\n"},
        {":WAVeform:FORMat ASCii", ":WAV:FORM?", "ASC\n"},
        {":WAV:SOURce CHAN2", ":WAV:SOUR?", "CHAN2\n"},
        {"*ESE 36", "*ESE?", "36\n"},
        {"*SRE 255", "*SRE?", "191\n"},  // bit 6 is never enabled
    };
    // Each set answers nothing, each read-back gives the case's text, and the queue stays empty
    // after each one; *SRE 255 reads 191 because 255 less bit 6 (64) is 191.
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(Ask(c.Set), "") << c.Set;
        EXPECT_EQ(Ask(c.Query), c.Answer) << c.Set;
        EXPECT_EQ(Ask("SYST:ERR?"), "0,\"No error\"\n") << c.Set;
    }
    // The live scope holds them, the device was sent them and the panel was told.
    EXPECT_EQ(session.Live()->GetTimebase(), 26);
    EXPECT_FALSE(FrameIdsIn(port.TakeWritten()).empty());
    EXPECT_GT(window.CountOf("RefreshAll"), 0u);
}

struct Refusal {
    const char* Command;
    int Error;
    const char* Query;  // the setting, unchanged
};

TEST_F(RemoteInstrumentTest, RefusesWhatItCannotDoAndLeavesTheSettingAsItWas) {
    // Gives each setting the cases read back a known starting value, so every refusal can be
    // compared against it.
    ASSERT_EQ(Ask(":CHAN1:SCAL 1;:TIM:SCAL 1e-3;:TRIG:LEV 0;:ACQ:POIN 720;:CHAN1:OFFS 0"), "");
    const Refusal cases[] = {
        // Beyond the model's limits (volts/div rows 5 to 13, timebase rows 3 to 32).
        {":CHAN1:SCAL 100", ScpiError::DataOutOfRange, ":CHAN1:SCAL?"},
        {":CHAN1:SCAL 1mV", ScpiError::DataOutOfRange, ":CHAN1:SCAL?"},
        {":TIM:SCAL 3000", ScpiError::DataOutOfRange, ":TIM:SCAL?"},
        {":TIM:SCAL 5ns", ScpiError::DataOutOfRange, ":TIM:SCAL?"},
        {":ACQ:POIN 100", ScpiError::DataOutOfRange, ":ACQ:POIN?"},
        {":ACQ:POIN 30000", ScpiError::DataOutOfRange, ":ACQ:POIN?"},
        {":TRIG:LEV 100", ScpiError::DataOutOfRange, ":TRIG:LEV?"},
        {":CHAN1:OFFS 50", ScpiError::DataOutOfRange, ":CHAN1:OFFS?"},
        // Within the limits, but no row of the panel.
        {":CHAN1:SCAL 0.3", ScpiError::IllegalParameterValue, ":CHAN1:SCAL?"},
        {":TRIG:MODE FAST", ScpiError::IllegalParameterValue, ":TRIG:MODE?"},
        {":TRIG:SOUR CHAN3", ScpiError::IllegalParameterValue, ":TRIG:SOUR?"},
        // Read, but wrong.
        {":CHAN1:SCAL", ScpiError::MissingParameter, ":CHAN1:SCAL?"},
        {":CHAN1:SCAL 1,2", ScpiError::ParameterNotAllowed, ":CHAN1:SCAL?"},
        {":CHAN1:SCAL ON", ScpiError::DataType, ":CHAN1:SCAL?"},
        {":CHAN1:SCAL 1 s", ScpiError::InvalidSuffix, ":CHAN1:SCAL?"},
        {":ACQ:POIN 1000V", ScpiError::SuffixNotAllowed, ":ACQ:POIN?"},
        {"*ESE 256", ScpiError::DataOutOfRange, "*ESE?"},
        // Not in the tree.
        {":CHAN3:SCAL 1", ScpiError::HeaderSuffixOutOfRange, ":CHAN1:SCAL?"},
        {":CHAN1:SCALING 1", ScpiError::UndefinedHeader, ":CHAN1:SCAL?"},
        {":RUN?", ScpiError::UndefinedHeader, ":TRIG:STAT?"},
        {":TIM1:SCAL 1", ScpiError::UndefinedHeader, ":TIM:SCAL?"},
        {"*IDN", ScpiError::UndefinedHeader, ":TRIG:STAT?"},
        {":CHAN1:SCAL,1", ScpiError::HeaderSeparator, ":CHAN1:SCAL?"},
    };
    // For each case the setting is read first, the command is refused with no answer and its error
    // queued, the setting reads the same, and the queue is then empty, so a refusal queues one
    // entry only.
    for (const Refusal& c : cases) {
        const std::string before = Ask(c.Query);
        EXPECT_EQ(Ask(c.Command), "") << c.Command;
        EXPECT_EQ(NextError(), c.Error) << c.Command;
        EXPECT_EQ(Ask(c.Query), before) << c.Command;
        EXPECT_EQ(NextError(), 0) << c.Command;
    }
}

// Clearing the model's enable flags makes commands that would otherwise pass fail with
// SettingsConflict.
TEST_F(RemoteInstrumentTest, AModelsDisabledControlIsASettingsConflict) {
    session.ChangeLive([](Oscilloscope& live) {
        live.Ch2VsenEnabled = 0;
        live.Ch1CplEnabled = 0;
        live.TrigSrcEnabled = 0;
    });
    for (const char* command : {":CHAN2:SCAL 1", ":CHAN1:COUP AC", ":TRIG:SOUR CHAN2"}) {
        EXPECT_EQ(Ask(command), "");
        EXPECT_EQ(NextError(), ScpiError::SettingsConflict) << command;
    }
}

TEST_F(RemoteInstrumentTest, AnswersOfOneMessageComeInOrderJoinedBySemicolons) {
    // SCAL? after :CHAN1:SCAL 2 keeps the CHANnel1 path of the unit before it, while a leading
    // colon goes back to the root; *TST? answers 0 and :SYST:VERS? the SCPI version 1999.0.
    EXPECT_EQ(Ask("*CLS;:CHAN1:SCAL 2;SCAL?;:TIM:SCAL 0.01;:TIM:SCAL?;*TST?;:SYST:VERS?"),
              "2;0.01;0;1999.0\n");
    // The units before a bad one are carried out; the rest of the message is not.
    EXPECT_EQ(Ask(":CHAN1:SCAL?;SCAL 1$;:CHAN1:SCAL 5"), "2\n");
    EXPECT_EQ(NextError(), ScpiError::InvalidCharacterInNumber);
    EXPECT_EQ(Ask(":CHAN1:SCAL?"), "2\n");
    // *IDN?: maker, model, serial number, version.
    EXPECT_EQ(Ask("*IDN?"),
              std::string("Ordel Tech Ltd.,VS320,0,ordelLab ") + ProgramVersion + "\n");
}

TEST_F(RemoteInstrumentTest, TheErrorQueueAndTheStatusRegisters) {
    // Bit 7 (128) of the standard event status register is the IEEE 488.2 power-on bit, and the
    // first read clears it.
    EXPECT_EQ(Ask("*ESR?"), "128\n") << "power on";
    EXPECT_EQ(Ask("*ESR?"), "0\n") << "reading clears it";
    EXPECT_EQ(Ask("*STB?"), "0\n");

    Ask("BOGUS");            // a command error
    Ask(":CHAN1:SCAL 100");  // an execution error
    // Status byte bit 2 (4) reports a non-empty error queue; the event bits the two errors set, 32
    // for the command error and 16 for the execution error, reach the status byte only once
    // enabled.
    EXPECT_EQ(Ask("*STB?"), "4\n") << "errors queued, no event enabled";
    Ask("*ESE 32");
    // *ESE 32 enables the command-error bit, so the event summary bit 5 (32) joins: 4 + 32 = 36.
    EXPECT_EQ(Ask("*STB?"), "36\n") << "an enabled event";
    Ask("*SRE 32");
    // *SRE 32 lets that summary bit request service, which adds bit 6 (64): 36 + 64 = 100.
    EXPECT_EQ(Ask("*STB?"), "100\n") << "and a service request";
    // Both errors are still latched in the event register, 32 + 16 = 48, and this read clears
    // them.
    EXPECT_EQ(Ask("*ESR?"), "48\n");
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "2\n");
    // The queue gives errors oldest first, and :NEXT? reads the same queue as SYST:ERR?.
    EXPECT_EQ(Ask("SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(Ask("SYST:ERR:NEXT?"), "-222,\"Data out of range\"\n");
    EXPECT_EQ(Ask("SYST:ERR?"), "0,\"No error\"\n");

    // Twenty-one errors: the twentieth entry says the queue overflowed.
    for (int i = 0; i < 21; ++i) Ask("BOGUS");
    // The queue holds 20 entries: the first 19 errors keep their places and the last slot becomes
    // the overflow entry, so the twentieth and twenty-first errors are dropped.
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "20\n");
    for (int i = 0; i < 19; ++i) EXPECT_EQ(NextError(), ScpiError::UndefinedHeader);
    EXPECT_EQ(NextError(), ScpiError::QueueOverflow);
    // BOGUS and *OPC set event bits again; *CLS then clears them together with the queue, as the
    // joined answer shows.
    Ask("BOGUS;*OPC");
    Ask("*CLS");
    EXPECT_EQ(Ask("*ESR?;SYST:ERR?"), "0;0,\"No error\"\n");
    // InputOverrun queues its own error without any message being executed.
    instrument.InputOverrun();
    EXPECT_EQ(NextError(), ScpiError::InputBufferOverrun);
}

TEST_F(RemoteInstrumentTest, OpcAfterSingleAnswersOnceTheRecordHasCome) {
    // Stopping first gives a known state; ASCII format makes the sample text checked below
    // readable.
    EXPECT_EQ(Ask(":STOP;:ACQ:POIN 720;:WAV:FORM ASC"), "");
    // Ask runs on a second thread because *OPC? blocks until the record arrives, and this thread
    // must deliver it.
    auto answer = std::async(std::launch::async, [this] { return Ask(":SINGle;*OPC?"); });
    // The scope waits for its record; the instrument answers nothing yet.
    while (session.Live()->GetRunState() != Running) std::this_thread::yield();
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // Record(50) completes the single acquisition, which releases the waiting *OPC? with 1 and
    // leaves the scope stopped.
    Receive(Record(50));
    EXPECT_EQ(answer.get(), "1\n");
    EXPECT_EQ(session.Live()->GetRunState(), Stopped);
    EXPECT_EQ(Ask(":TRIG:STAT?"), "STOP\n");
    // A later record is not taken: the data are the single's.
    Receive(Record(90));
    const std::string data = Ask(":WAV:DATA?");
    EXPECT_EQ(data.substr(0, 8), "150,151,") << "3 x 50, then toward 51";

    // Without a device there is nothing to wait for.
    program.Connected.store(false);
    EXPECT_EQ(Ask(":SING;*OPC?"), "1\n");
    EXPECT_EQ(NextError(), ScpiError::HardwareMissing);
}

TEST_F(RemoteInstrumentTest, AWaitForTheRecordEndsWhenTheClientGoes) {
    // While that thread is blocked, this one can still ask :TRIG:STAT?, which reads WAIT as long
    // as the single awaits its record.
    auto answer = std::async(std::launch::async, [this] { return Ask(":SING;*OPC?"); });
    while (Ask(":TRIG:STAT?") != "WAIT\n") std::this_thread::yield();
    // Interrupt ends the pending wait with no answer; Resume comes before the next query, and
    // QueryInterrupted is then found queued for the dropped answer.
    instrument.Interrupt();
    EXPECT_EQ(answer.get(), "");
    instrument.Resume();
    EXPECT_EQ(NextError(), ScpiError::QueryInterrupted);
    // :STOP ends the single, so a later *OPC? has nothing left pending.
    Ask(":STOP");
    EXPECT_EQ(Ask("*OPC?"), "1\n") << "nothing left to wait for";
}

// The sample columns of the waveform file's lines after its header.
std::vector<std::string> FileColumn(const Oscilloscope& scope, int ch) {
    // The time given is a zeroed std::tm; only the lines after the 16-line header are read.
    std::istringstream lines(FormatWaveformFile(scope, std::tm{}));
    std::vector<std::string> column;
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
        if (i < 16) continue;
        const size_t comma = line.find(',');
        // Channel 1 is the text before the first comma; channel 2 runs from after that comma up
        // to, but not including, the line's last character.
        column.push_back(ch == 1 ? line.substr(0, comma)
                                 : line.substr(comma + 1, line.size() - comma - 2));
    }
    return column;
}

TEST_F(RemoteInstrumentTest, TheRecordInEveryFormatIsTheOneTheFileHolds) {
    // Sets a known scale and timebase, takes one 720-point record and stops, so the file and the
    // queries see the same held data.
    Ask(":CHAN1:SCAL 0.5;:TIM:SCAL 1e-3;:ACQ:POIN 720;:RUN");
    Receive(Record(50));
    Ask(":STOP");
    const std::vector<std::string> samples = FileColumn(*session.Live(), 1);
    ASSERT_EQ(samples.size(), 720u);

    // With its newline dropped, the ASCII answer must equal the file's channel 1 column joined by
    // commas.
    std::string ascii = Ask(":WAV:SOUR CHAN1;FORM ASC;DATA?");
    ascii.pop_back();
    std::string joined;
    for (const std::string& s : samples) joined += (joined.empty() ? "" : ",") + s;
    EXPECT_EQ(ascii, joined);

    const std::string word = Ask(":WAV:FORM WORD;DATA?");
    // A definite-length block: '#', 4 digits of length, then 1440 bytes, two per point for 720
    // points, then the message's newline.
    ASSERT_EQ(word.substr(0, 6), "#41440");
    ASSERT_EQ(word.size(), 6u + 1440u + 1u);
    EXPECT_EQ(word.back(), '\n');
    const std::string bytes = Ask(":WAV:FORM BYTE;DATA?");
    // In BYTE format the block holds one byte per point, so its length of 720 takes 3 digits.
    ASSERT_EQ(bytes.substr(0, 5), "#3720");
    for (size_t i = 0; i < samples.size(); ++i) {
        const int sample = std::stoi(samples[i]);
        // Words are little-endian signed 16-bit values equal to the file's samples; bytes are the
        // samples scaled as (sample + 1) / 3, so 150 gives 50 and 152 gives 51.
        const int fromWord = int16_t(uint8_t(word[6 + 2 * i]) | uint8_t(word[7 + 2 * i]) << 8);
        ASSERT_EQ(fromWord, sample) << i;
        ASSERT_EQ(uint8_t(bytes[5 + i]), (sample + 1) / 3) << i;
    }

    // Fewer points, from the start; the preamble's factors give volts and seconds.
    EXPECT_EQ(Ask(":WAV:POIN 3;FORM ASC;DATA?"),
              samples[0] + "," + samples[1] + "," + samples[2] + "\n");
    EXPECT_EQ(Ask(":WAV:POIN?"), "3\n");
    // The two factors equal the set scales divided by 30: 1e-3 / 30 is 3.33333333e-05 and 0.5 / 30
    // is 0.0166666667; the last field is channel 1's Ref as it stands when queried.
    EXPECT_EQ(Ask(":WAV:PRE?"), "4,0,3,1,3.33333333e-05,0,0,0.0166666667,0," +
                                    std::to_string(session.Live()->Ch[0].Ref.load()) + "\n");
    // MAX gives back the whole record of 720 points; 0 is below the range and refused.
    EXPECT_EQ(Ask(":WAV:POIN MAX;POIN?"), "720\n");
    EXPECT_EQ(Ask(":WAV:POIN 0"), "");
    EXPECT_EQ(NextError(), ScpiError::DataOutOfRange);
}

TEST_F(RemoteInstrumentTest, EveryMeasurementAsTheMeasurementsTakeIt) {
    Ask(":CHAN1:SCAL 0.5;:TIM:SCAL 1e-3;:ACQ:POIN 720;:RUN");
    Receive(Record(50));
    Ask(":STOP");
    // The expected values come from the measurement code run on the same live scope, so each
    // answer must be that result's text, or NoValueText where it has none.
    const ScopeMeasurements expected = MeasureScope(TakeMeasureInput(*session.Live()));
    for (const MeasurementInfo& info : Measurements) {
        for (int ch = 1; ch <= 2; ++ch) {
            // Fundamental RMS is asked as FUNDRMS; every other measurement goes by its own key.
            const std::string key =
                info.Kind == Measurement::FundamentalRms ? "FUNDRMS" : std::string(info.Key);
            const std::string answer = Ask(":MEAS:" + key + "? CHAN" + std::to_string(ch));
            const auto value = (*expected.Channels[size_t(ch - 1)])[info.Kind];
            EXPECT_EQ(answer, (value ? NumberText(*value) : std::string(NoValueText)) + "\n")
                << info.Key << " CH" << ch;
        }
    }
    // With no channel given, the query takes the waveform source, which this test leaves at CHAN1.
    EXPECT_EQ(Ask(":MEAS:VPP?"), Ask(":MEAS:VPP? CHAN1")) << "the waveform source";
    // A hidden channel cannot be measured, and queues SettingsConflict.
    Ask(":CHAN2:DISP OFF;:MEAS:VMAX? CHAN2");
    EXPECT_EQ(NextError(), ScpiError::SettingsConflict);
}

TEST_F(RemoteInstrumentTest, ThePlotPictureAsABlock) {
    // Until SetPlotPicture gives a picture function, the query fails with an execution error.
    Ask(":DISP:DATA?");
    EXPECT_EQ(NextError(), ScpiError::Execution) << "a program without the picture code";
    int made = 0;
    // The function counts its calls and returns the six bytes of a PNG signature.
    instrument.SetPlotPicture([&made] {
        ++made;
        return std::string("\x89PNG\r\n", 6);
    });
    // The block is '#', one digit of length, the six bytes, then the newline: 10 characters in
    // all.
    EXPECT_EQ(Ask(":DISPlay:DATA? PNG"), std::string("#16\x89PNG\r\n\n", 10));
    // Inside a joined answer the block is followed by ';' and the next answer, 15 characters here.
    EXPECT_EQ(Ask(":DISP:DATA?;:TRIG:STAT?"), std::string("#16\x89PNG\r\n;DISC\n", 15));
    Ask(":DISP:DATA? JPEG");
    EXPECT_EQ(NextError(), ScpiError::IllegalParameterValue);
    // Only the two PNG queries called the function; the JPEG refusal did not.
    EXPECT_EQ(made, 2);
    // An empty picture counts as none and fails with an execution error.
    instrument.SetPlotPicture([] { return std::string(); });
    Ask(":DISP:DATA?");
    EXPECT_EQ(NextError(), ScpiError::Execution) << "no picture yet";
}

TEST_F(RemoteInstrumentTest, ResetBringsBackTheSettingsOfAFirstStart) {
    // The port name set before the reset outlives it, while the other settings return to 1 V/div,
    // 1 ms/div, BYTE and CHAN1.
    program.SetPortName("/dev/ttyUSB3");
    Ask(":CHAN1:SCAL 0.2;:TIM:SCAL 1e-2;:WAV:FORM ASC;SOUR CHAN2");
    Ask("*RST");
    EXPECT_EQ(Ask(":CHAN1:SCAL?;:TIM:SCAL?;:WAV:FORM?;SOUR?"), "1;0.001;BYTE;CHAN1\n");
    EXPECT_EQ(program.SelectedPortName(), "/dev/ttyUSB3");
}

}  // namespace
