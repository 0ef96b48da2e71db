// Stream files: the header and records as written, the reader's answer to cut, damaged and
// foreign files, and the recorder writing what the I/O thread hands it while it runs.

#include "link/StreamFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/StreamRecording.h"
#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "files/IniFile.h"
#include "link/SerialLink.h"
#include "link/StreamRecorder.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/RecordingWindow.h"

namespace {

using namespace std::chrono_literals;

// Narrows each int to uint8_t, so byte tables can mix hexadecimal literals and characters.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// Parses the whole vector; the cut-file test calls ParseStreamFile directly to pass shorter
// lengths.
StreamFile Parse(const std::vector<uint8_t>& bytes) {
    return ParseStreamFile(bytes.data(), bytes.size());
}

// The layout is 8 magic bytes, a 2-byte version and a 4-byte text length followed by the text.
// Each record then has an 8-byte time, a direction byte and a 2-byte length, for an 11-byte record
// header, followed by its bytes. All numbers are little-endian: for example, the time 0x0102030405
// is stored as 05 04 03 02 01 00 00 00.
TEST(StreamFile, HeaderAndRecordsAreLittleEndianAsDocumented) {
    std::vector<uint8_t> file = StreamHeaderBytes("A=1\n");
    const std::vector<uint8_t> sent = Bytes({0x00, 0xFE, 0xE1, 0x04, 0x00});
    AppendStreamRecords(file, 0x0102030405, StreamDirection::Sent, sent.data(), sent.size());
    const std::vector<uint8_t> expected = Bytes({
        'O',  'R',  'D',  'E',  'L',  'S',  'T',  'R',  0x01, 0x00,  // magic, version 1
        0x04, 0x00, 0x00, 0x00, 'A',  '=',  '1',  '\n',              // text block
        0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00,              // time in microseconds
        0x01, 0x05, 0x00,                                            // sent, 5 bytes
        0x00, 0xFE, 0xE1, 0x04, 0x00,
    });
    EXPECT_EQ(file, expected);

    const StreamFile read = Parse(file);
    EXPECT_EQ(read.Status, StreamFileStatus::Whole);
    EXPECT_EQ(read.Text, "A=1\n");
    ASSERT_EQ(read.Records.size(), 1u);
    EXPECT_EQ(read.Records[0].TimeUs, 0x0102030405u);
    EXPECT_EQ(read.Records[0].Direction, StreamDirection::Sent);
    EXPECT_EQ(read.Records[0].Bytes, sent);
}

// The 2-byte record length caps a record at 65535 bytes. So 70000 bytes become records of 65535
// and 4465, and both carry the same time, 7.
TEST(StreamFile, LongRunsAreSplitIntoRecordsOfAtMost65535Bytes) {
    std::vector<uint8_t> file = StreamHeaderBytes("");
    const std::vector<uint8_t> run(70000, 0x5A);
    AppendStreamRecords(file, 7, StreamDirection::Received, run.data(), run.size());
    const StreamFile read = Parse(file);
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records[0].Bytes.size(), 65535u);
    EXPECT_EQ(read.Records[1].Bytes.size(), 70000u - 65535u);
    EXPECT_EQ(read.Records[1].TimeUs, 7u);
}

// The second record is 11 + 4 = 15 bytes, so the loop tries 14 cuts. Each ends inside that
// record's header or bytes and must be reported as Truncated while keeping the first whole record
// readable.
TEST(StreamFile, ACutFileKeepsEveryWholeRecord) {
    std::vector<uint8_t> file = StreamHeaderBytes("Device=none\n");
    const size_t header = file.size();
    const std::vector<uint8_t> first = Bytes({1, 2, 3}), second = Bytes({4, 5, 6, 7});
    AppendStreamRecords(file, 10, StreamDirection::Received, first.data(), first.size());
    const size_t firstEnd = file.size();
    AppendStreamRecords(file, 20, StreamDirection::Sent, second.data(), second.size());
    // Every cut inside the second record, its header included.
    for (size_t cut = firstEnd + 1; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        const StreamFile read = ParseStreamFile(file.data(), cut);
        EXPECT_EQ(read.Status, StreamFileStatus::Truncated);
        ASSERT_EQ(read.Records.size(), 1u);
        EXPECT_EQ(read.Records[0].Bytes, first);
        EXPECT_TRUE(read.Readable());
    }
    // A cut exactly at a record boundary is a whole file, and one that ends right after the header
    // holds no records.
    EXPECT_EQ(ParseStreamFile(file.data(), firstEnd).Status, StreamFileStatus::Whole);
    EXPECT_EQ(ParseStreamFile(file.data(), header).Records.size(), 0u);
}

// With the text "x", the header is 8 + 2 + 4 + 1 = 15 bytes. Byte 8 is the low byte of the
// version, and byte 13 is the high byte of the text length, which makes that length far larger
// than the file.
TEST(StreamFile, ForeignAndDamagedFilesAreNamedForWhatTheyAre) {
    const std::vector<uint8_t> good = StreamHeaderBytes("x");
    std::vector<uint8_t> otherVersion = good;
    otherVersion[8] = 2;
    std::vector<uint8_t> hugeText = good;
    hugeText[13] = 0x7F;
    std::vector<uint8_t> badDirection = good;
    const std::vector<uint8_t> one = Bytes({9});
    AppendStreamRecords(badDirection, 1, StreamDirection::Received, one.data(), one.size());
    AppendStreamRecords(badDirection, 2, StreamDirection::Received, one.data(), one.size());
    // The first record spans 11 + 1 = 12 bytes, so the second begins at good.size() + 12, and its
    // direction byte follows its 8 time bytes.
    badDirection[good.size() + 12 + 8] = 7;  // the second record's direction
    std::vector<uint8_t> emptyRecord = good;
    // These 11 bytes form one record header whose 2-byte length is zero, with no bytes after it.
    emptyRecord.insert(emptyRecord.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        StreamFileStatus status;
        size_t records;
        std::string problem;
    };
    const Case cases[] = {
        {"empty",
         {},
         StreamFileStatus::BadMagic,
         0,
         "f is not an ordelLab stream file (its first bytes are not \"ORDELSTR\")"},
        {"waveform file", Bytes({'O', 'r', 'd', 'e', 'l', 'S', 't', 'r', 1, 0, 0, 0, 0, 0}),
         StreamFileStatus::BadMagic, 0,
         "f is not an ordelLab stream file (its first bytes are not \"ORDELSTR\")"},
        {"version 2", otherVersion, StreamFileStatus::BadVersion, 0,
         "f is a stream file of version 2; this program reads version 1"},
        {"magic only", std::vector<uint8_t>(good.begin(), good.begin() + 9),
         StreamFileStatus::BadHeader, 0, "f has a damaged stream file header"},
        {"text longer than the file", hugeText, StreamFileStatus::BadHeader, 0,
         "f has a damaged stream file header"},
        {"unknown direction", badDirection, StreamFileStatus::Damaged, 1, ""},
        {"record of no bytes", emptyRecord, StreamFileStatus::Damaged, 0, ""},
    };
    // Records before a damaged one are kept, as the unknown-direction case shows with 1. Readable
    // holds exactly when StreamFileProblem gives no text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamFile read = Parse(c.bytes);
        EXPECT_EQ(read.Status, c.status);
        EXPECT_EQ(read.Records.size(), c.records);
        EXPECT_EQ(StreamFileProblem(read, "f"), c.problem);
        EXPECT_EQ(read.Readable(), c.problem.empty());
    }
}

// Bytes noted before Start and after Stop are dropped, and a second Start is refused while a
// recording runs. The file grows while the recording goes on: whole is the header plus two 11-byte
// record headers and both payloads. That size is polled for up to 1000 x 10 ms.
TEST(StreamRecorder, WritesWhatItIsHandedWhileRecordingAndNothingAfter) {
    TempFolder folder;
    const std::string path = folder.File("session.ors");
    StreamRecorder recorder;
    const std::vector<uint8_t> request = Bytes({0x00, 0xFE, 0xE1, 0x04, 0x00});
    const std::vector<uint8_t> answer = Bytes({0xFE, 0xE2, 0x05, 0x00, 'O', 3});
    recorder.Note(StreamDirection::Sent, request.data(), request.size());  // not recording yet

    std::string error;
    ASSERT_TRUE(recorder.Start(path, "[Stream]\nDevice=none\n", error)) << error;
    EXPECT_TRUE(recorder.Recording());
    EXPECT_FALSE(recorder.Start(path, "", error));
    EXPECT_EQ(error, "a stream is being recorded already");
    recorder.Note(StreamDirection::Sent, request.data(), request.size());
    recorder.Note(StreamDirection::Received, answer.data(), answer.size());

    // The bytes reach the file while the recording goes on.
    const size_t whole = StreamHeaderBytes("[Stream]\nDevice=none\n").size() + 2 * 11 +
                         request.size() + answer.size();
    for (int i = 0; i < 1000 && ReadWholeFile(path).size() < whole; ++i)
        std::this_thread::sleep_for(10ms);
    const std::string running = ReadWholeFile(path);
    ASSERT_EQ(running.size(), whole);
    const StreamFile early =
        ParseStreamFile(reinterpret_cast<const uint8_t*>(running.data()), running.size());
    EXPECT_EQ(early.Status, StreamFileStatus::Whole);
    ASSERT_EQ(early.Records.size(), 2u);

    EXPECT_TRUE(recorder.Stop());
    EXPECT_FALSE(recorder.Recording());
    recorder.Note(StreamDirection::Received, answer.data(), answer.size());  // stopped

    StreamFile read;
    ASSERT_TRUE(LoadStreamFile(path, read));
    EXPECT_EQ(read.Status, StreamFileStatus::Whole);
    EXPECT_EQ(read.Text, "[Stream]\nDevice=none\n");
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records[0].Direction, StreamDirection::Sent);
    EXPECT_EQ(read.Records[0].Bytes, request);
    EXPECT_EQ(read.Records[1].Direction, StreamDirection::Received);
    EXPECT_EQ(read.Records[1].Bytes, answer);
    EXPECT_LE(read.Records[0].TimeUs, read.Records[1].TimeUs);
}

// Start reports the path with the system's error text, and Stop returns true when no recording was
// ever started.
TEST(StreamRecorder, AFileThatCannotBeMadeIsRefused) {
    StreamRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Start("/nonexistent/s.ors", "", error));
    EXPECT_EQ(error, "/nonexistent/s.ors: No such file or directory");
    EXPECT_FALSE(recorder.Recording());
    EXPECT_TRUE(recorder.Stop());
}

// Each 100-byte record needs 11 + 100 = 111 bytes. Under a limit of header + 250, two fit (222
// bytes) and a third would reach 333. The first failed write ends the recording and tells the
// window once.
TEST(StreamRecording, AFailedWriteEndsTheRecordingAtOnceAndIsReported) {
    TempFolder folder;
    const std::string path = folder.File("session.ors");
    Program program;
    RecordingWindow window;
    program.Window = &window;
    SerialLink link(program);
    std::string error;
    ASSERT_TRUE(StartStreamRecording(program, link, "ordelcap", path, error)) << error;
    const size_t header = ReadWholeFile(path).size();
    const std::vector<uint8_t> bytes(100, 0x55);
    {
        // Room for the first few records only: the disk is full after them.
        FileSizeLimit diskFull(header + 250);
        for (int i = 0; i < 20; ++i)
            link.Recorder.Note(StreamDirection::Received, bytes.data(), bytes.size());
        ASSERT_TRUE(window.WaitFor("StreamRecordingEnded", 1));
    }
    EXPECT_FALSE(link.Recorder.Recording());
    const std::string reason = " (File too large)";
    EXPECT_EQ(window.Calls(),
              (std::vector<WindowCall>{
                  {"AddLine", "Stream recording stopped: unable to write to " + path + reason},
                  {"ShowMessage", "Unable to write to " + path + reason +
                                      ". The stream recording has stopped; the file keeps what "
                                      "was recorded before."},
                  {"StreamRecordingEnded", ""}}));

    // Nothing is taken any more; what was written before stays readable.
    link.Recorder.Note(StreamDirection::Received, bytes.data(), bytes.size());
    // After a failed write, Stop returns false, unlike the unstarted recorder above.
    EXPECT_FALSE(link.Recorder.Stop());
    EXPECT_EQ(window.Calls().size(), 3u) << "told once";
    StreamFile read;
    ASSERT_TRUE(LoadStreamFile(path, read));
    EXPECT_TRUE(read.Readable());
    EXPECT_EQ(read.Records.size(), 2u);
    EXPECT_LE(ReadWholeFile(path).size(), header + 250);
}

// The header text is INI text naming the program, the device and the settings. With a time
// argument of 0, the Start value begins with "19".
TEST(StreamRecording, TheTextBlockNamesTheProgramDeviceAndEverySetting) {
    Program program;
    Oscilloscope live(LiveBufferCapacity);
    program.LiveScope = &live;
    program.SetPortName("/dev/ttyUSB0");
    program.BaudRate = 115200;
    live.SetTimebase(21);
    live.SetVsen(2, 9);

    IniFile text(StreamHeaderText(program, "ordelcap", 0));
    EXPECT_EQ(text.ReadString("Stream", "Program", ""), std::string("ordelcap ") + ProgramVersion);
    EXPECT_EQ(text.ReadString("Stream", "Device", ""), "none");
    EXPECT_TRUE(text.ReadString("Stream", "Start", "").starts_with("19"));
    EXPECT_EQ(text.ReadString("COMM", "Port", ""), "/dev/ttyUSB0");
    EXPECT_EQ(text.ReadInteger("COMM", "Baudrate", 0), 115200);
    EXPECT_EQ(text.ReadInteger("DSO", "Timebase", 0), 21);
    EXPECT_EQ(text.ReadInteger("DSO", "Ch2Vsen", 0), 9);
    EXPECT_EQ(text.ReadInteger("DSO", "RecLen", 0), static_cast<int>(live.RecLen));

    // When connected with no device type set, the text is built from the model number ("O3" for
    // model 3). Once DeviceType is set, the type letter alone is given.
    program.Connected = true;
    live.DeviceModel = 3;
    EXPECT_EQ(ConnectedDeviceText(program), "O3");
    program.DeviceType = 'G';
    EXPECT_EQ(ConnectedDeviceText(program), "G");
}

}  // namespace
