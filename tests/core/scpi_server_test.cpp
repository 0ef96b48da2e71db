// The SCPI server on a real loopback socket: many messages at once answered in order, a line
// over the bound, a client that never reads, one that leaves in the middle of a block or while
// its *OPC? waits, a second client, binary garbage and an idle client; after each the next
// client is served and the capture goes on, and a thousand connections leave the descriptors
// and the memory as they were.

#include "remote/ScpiServer.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/Program.h"
#include "link/WireFormat.h"
#include "remote/RemoteInstrument.h"
#include "session/Session.h"
#include "support/FakePort.h"
#include "support/ScpiClient.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t LogLinesKept = 4;

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class ScpiServerTest : public ::testing::Test {
protected:
    explicit ScpiServerTest(ServerLimits limits = {1024, 256 * 1024, 64 * 1024, 10min}) {
        EXPECT_TRUE(session.MakeLiveScope());
        session.ShowLive();
        port.StartIoThread();
        session.Run();
        server = std::make_unique<ScpiServer>(instrument, limits);
        server->OnLog([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            // The last lines only, so that a thousand clients cost no memory here.
            if (log.size() == LogLinesKept) log.erase(log.begin());
            log.push_back(line);
        });
        std::string error;
        EXPECT_TRUE(server->Start("127.0.0.1", 0, error)) << error;
    }
    ~ScpiServerTest() override {
        server->Stop();
        port.StopIoThread();
    }

    // Records still reach the live scope: one more is taken after the device sends it.
    void ExpectCaptureGoesOn() {
        const uint64_t before = session.RecordsTaken();
        const std::vector<uint8_t> record = {0xD0, 0x0D, 0x00, 0x00, 0x00, 50, 60,
                                             50,   60,   50,   60,   50,   60};
        port.Receive(WireForm(record.data(), record.size()));
        ASSERT_TRUE(port.WaitIdle());
        EXPECT_EQ(session.RecordsTaken(), before + 1);
    }

    // Waits until `count` clients have been served to their end.
    void WaitForClientsEnded(size_t count) {
        while (server->ClientsEnded() < count) std::this_thread::sleep_for(1ms);
    }
    // The server still serves: a new client is answered.
    void ExpectServed() {
        ScpiClient next(server->Port());
        ASSERT_TRUE(next.Connected());
        ASSERT_TRUE(next.Send("*IDN?\n"));
        EXPECT_EQ(next.Line().rfind("Ordel Tech Ltd.,", 0), 0u);
    }

    Program program;
    Session session{program};
    FakePort port{session.Link()};  // the device's records, on an I/O thread of its own
    RemoteInstrument instrument{session};
    std::unique_ptr<ScpiServer> server;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(ScpiServerTest, AnswersManyMessagesSentAtOnceInOrder) {
    ScpiClient client(server->Port());
    ASSERT_TRUE(client.Connected());
    std::string messages;
    for (int i = 1; i <= 50; ++i) messages += ":WAV:POIN " + std::to_string(i) + ";POIN?\n*OPC\n";
    ASSERT_TRUE(client.Send(messages));
    for (int i = 1; i <= 50; ++i) ASSERT_EQ(client.Line(), std::to_string(i) + "\n");
    client.Close();
    WaitForClientsEnded(1);
    std::lock_guard lock(logMutex);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].starts_with("Remote control: 127.0.0.1:")) << log[0];
    EXPECT_TRUE(log[0].ends_with(" connected")) << log[0];
    EXPECT_TRUE(log[1].ends_with(" left")) << log[1];
}

TEST_F(ScpiServerTest, ALineOverTheBoundIsDroppedWithAnOverrun) {
    ScpiClient client(server->Port());
    ASSERT_TRUE(client.Send(std::string(100000, 'A') + "\n*IDN?\nSYST:ERR?\n"));
    EXPECT_EQ(client.Line().rfind("Ordel Tech Ltd.,", 0), 0u);
    EXPECT_EQ(client.Line(), "-363,\"Input buffer overrun\"\n");
}

TEST_F(ScpiServerTest, AClientThatNeverReadsIsCutOff) {
    {
        ScpiClient client(server->Port());
        // 25000-point records as WORD, 50 kB each, asked for and never read.
        const std::string ask = ":WAV:FORM WORD;DATA?\n";
        while (client.Send(ask) && server->ClientsEnded() == 0) {
        }
        EXPECT_TRUE(client.ClosedByServer());
    }
    WaitForClientsEnded(1);
    {
        std::lock_guard lock(logMutex);
        EXPECT_TRUE(log.back().ends_with("cut off: its answers are not read")) << log.back();
    }
    ExpectServed();
    ExpectCaptureGoesOn();
}

TEST_F(ScpiServerTest, AClientThatLeavesInTheMiddleOfABlock) {
    {
        ScpiClient client(server->Port());
        ASSERT_TRUE(client.Send(":WAV:FORM WORD;DATA?\n:WAV:FORM BYTE;DATA?\n"));
        EXPECT_EQ(client.Read(7), "#550000") << "a block of 25000 two-byte samples";
    }
    WaitForClientsEnded(1);
    ExpectServed();
    ExpectCaptureGoesOn();
}

TEST_F(ScpiServerTest, AClientThatLeavesWhileItsOpcWaits) {
    program.Connected.store(true);  // a device that sends no record
    {
        ScpiClient client(server->Port());
        ASSERT_TRUE(client.Send(":SING;*OPC?\n"));
        while (instrument.Execute(":TRIG:STAT?") != "WAIT\n") std::this_thread::sleep_for(1ms);
    }
    WaitForClientsEnded(1);
    ExpectServed();
}

TEST_F(ScpiServerTest, ASecondClientIsRefusedWithALine) {
    ScpiClient first(server->Port());
    ASSERT_TRUE(first.Send("*OPC?\n"));
    ASSERT_EQ(first.Line(), "1\n");
    ScpiClient second(server->Port());
    EXPECT_EQ(second.Line(),
              "ordelLab: another client controls this instrument; one client at a time\n");
    EXPECT_TRUE(second.ClosedByServer());
    ASSERT_TRUE(first.Send("*TST?\n"));
    EXPECT_EQ(first.Line(), "0\n");
    std::lock_guard lock(logMutex);
    EXPECT_NE(log.back().find(" refused, 127.0.0.1:"), std::string::npos) << log.back();
}

TEST_F(ScpiServerTest, BinaryGarbageLeavesTheInstrumentServing) {
    ScpiClient client(server->Port());
    std::mt19937 random(22);
    std::string garbage(200000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    ASSERT_TRUE(client.Send(garbage));
    // Newlines enough to end any message, however long a block it began.
    ASSERT_TRUE(client.Send(std::string(2000, '\n') + "*CLS;:RUN\n*OPC?\n"));
    // Answers to the queries the garbage may have held come first.
    std::string line;
    do {
        line = client.Line();
        ASSERT_FALSE(line.empty());
    } while (line != "1\n");
    ASSERT_TRUE(client.Send("SYST:ERR?\n"));
    EXPECT_EQ(client.Line(), "0,\"No error\"\n");
    ExpectCaptureGoesOn();
}

TEST_F(ScpiServerTest, AThousandConnectionsLeaveDescriptorsAndMemoryAsTheyWere) {
    ExpectServed();
    WaitForClientsEnded(1);
    const size_t descriptors = OpenDescriptors();
    [[maybe_unused]] const size_t allocated = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) {
        ScpiClient client(server->Port());
        ASSERT_TRUE(client.Send("*IDN?\n"));
        ASSERT_FALSE(client.Line().empty());
    }
    WaitForClientsEnded(1001);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // The sanitizers' allocators keep freed memory aside, so only a plain build can tell.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(mallinfo2().uordblks, allocated + 64 * 1024)
        << "bytes allocated before: " << allocated;
#endif
}

class ScpiServerIdleTest : public ScpiServerTest {
protected:
    ScpiServerIdleTest() : ScpiServerTest({1024, 256 * 1024, 64 * 1024, 200ms}) {}
};

TEST_F(ScpiServerIdleTest, AnIdleClientIsCutOff) {
    ScpiClient client(server->Port());
    ASSERT_TRUE(client.Send("*OPC?\n"));
    ASSERT_EQ(client.Line(), "1\n");
    EXPECT_TRUE(client.ClosedByServer());
    WaitForClientsEnded(1);
    std::lock_guard lock(logMutex);
    EXPECT_TRUE(log.back().ends_with("cut off: idle")) << log.back();
}

}  // namespace
