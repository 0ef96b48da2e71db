#include "link/SerialEngine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <numeric>

#include "core/Program.h"
#include "link/Commands.h"
#include "link/LineSettings.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/PseudoTerminal.h"
#include "support/RecordingWindow.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
using ordelsim::DeviceKind;
using ordelsim::FaultMode;
constexpr auto SafetyNet = 10s;

// What the engine reported through its callback, and on which thread.
class CallbackLog {
public:
    // Runs `onStart` on the I/O thread right after the thread has reported its start.
    Tserial_event::Callback Recorder(std::function<void(Tserial_event&)> onStart = {}) {
        return [this, onStart](Tserial_event& engine, int code) {
            {
                std::lock_guard lock(mutex_);
                codes_.push_back(code);
                threads_.push_back(std::this_thread::get_id());
            }
            changed_.notify_all();
            if (code == Tserial_event::ThreadStarted && onStart) onStart(engine);
        };
    }

    // The codes once at least `count` have been reported (fewer after the safety net).
    std::vector<int> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, SafetyNet, [&] { return codes_.size() >= count; });
        return codes_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> codes_;
    std::vector<std::thread::id> threads_;
};

// The size of every write the engine made to the port.
class WriteLog {
public:
    Tserial_event::WriteObserver Recorder() {
        return [this](const uint8_t*, size_t count) {
            {
                std::lock_guard lock(mutex_);
                sizes_.push_back(count);
                total_ += count;
            }
            changed_.notify_all();
        };
    }
    std::vector<size_t> WaitForTotal(size_t total) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, SafetyNet, [&] { return total_ >= total; });
        return sizes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<size_t> sizes_;
    size_t total_ = 0;
};

std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& payload) {
    const size_t length = payload.size() + 3;
    std::vector<uint8_t> frame = {id, static_cast<uint8_t>(length & 0xFF),
                                  static_cast<uint8_t>(length >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<uint8_t> Wire(const std::vector<uint8_t>& frame) {
    return WireForm(frame.data(), frame.size());
}

std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
}

const std::vector<uint8_t> WriteAck = Frame(0x13, {});  // logged as "Data write successful"

// A program with its link and engine on one pseudo-terminal, the device at the master side.
struct Rig {
    Rig() {
        program.Window = &window;
        engine.SetCallback(callbacks.Recorder());
        engine.SetWriteObserver(writes.Recorder());
    }
    int Open(uint32_t rate = 115200) {
        program.BaudRate = rate;
        return engine.Open(pty.SlavePath());
    }
    void Send(const std::vector<uint8_t>& frame) {
        ASSERT_EQ(link.SendFrame(frame.data(), static_cast<uint16_t>(frame.size())),
                  static_cast<int>(frame.size()));
    }
    bool WaitUntilWritePending() {
        const auto deadline = std::chrono::steady_clock::now() + SafetyNet;
        while (!engine.WritePending() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return engine.WritePending();
    }

    Program program;
    RecordingWindow window;
    CallbackLog callbacks;
    WriteLog writes;
    SerialLink link{program};
    PseudoTerminal pty;
    Tserial_event engine{link};  // destroyed first: its thread reports into the logs above
};

TEST(SerialEngine, OpenFailuresReturnTheirCodeAndStartNothing) {
    Rig rig;
    const int holder = open(rig.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    PseudoTerminal held;
    const int heldHolder = open(held.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(heldHolder, 0);
    ASSERT_EQ(ioctl(heldHolder, TIOCEXCL), 0);

    struct Case {
        std::string name;
        uint32_t rate;
        int code;
    };
    const Case cases[] = {
        {"", 115200, Tserial_event::NoPortName},
        {"/nonexistent/ttyUSB0", 115200, Tserial_event::PortOpenFailed},
        {"/dev/null", 115200, Tserial_event::PortOpenFailed},       // not a terminal
        {held.SlavePath(), 115200, Tserial_event::PortOpenFailed},  // another holds it
        {rig.pty.SlavePath(), 0, Tserial_event::ConfigRefused},     // 0 bps hangs the line up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.rate));
        rig.link.RxQueue.Put(0x42);
        rig.link.TxQueue.Put(0x42);
        rig.program.BaudRate = c.rate;
        EXPECT_EQ(rig.engine.Open(c.name), c.code);
        EXPECT_FALSE(rig.engine.IsOpen());
        EXPECT_FALSE(rig.engine.Running());
        // Every open of a named port starts from an empty link, even when it fails.
        const bool reset = !c.name.empty();
        EXPECT_EQ(rig.link.RxQueue.IsEmpty(), reset);
        EXPECT_EQ(rig.link.TxQueue.IsEmpty(), reset);
    }
    // The port refused for its rate was given back: it can be held exclusively again.
    int exclusive = 1;
    EXPECT_EQ(ioctl(holder, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_TRUE(rig.callbacks.WaitFor(0).empty());
    close(holder);
    close(heldHolder);
}

TEST(SerialEngine, OpensExclusivelyAtEveryRateOfThePortSetup) {
    Rig rig;
    const uint32_t rates[] = {110,   300,   600,   1200,  2400,  4800,   9600,
                              14400, 19200, 38400, 56000, 57600, 115200, 128000};
    for (const uint32_t rate : rates) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(rig.Open(rate), Tserial_event::OpenOk);
        EXPECT_TRUE(rig.engine.IsOpen());
        EXPECT_EQ(ReadBitRate(rig.pty.Slave()), rate);
        int exclusive = 0;
        EXPECT_EQ(ioctl(rig.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        EXPECT_NE(exclusive, 0);
        rig.engine.Close();
        EXPECT_FALSE(rig.engine.IsOpen());
    }
    const auto codes = rig.callbacks.WaitFor(2 * std::size(rates));
    ASSERT_EQ(codes.size(), 2 * std::size(rates));
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 2) << i;
}

TEST(SerialEngine, CallbackReportsStartOnTheIoThreadAndEndAfterClose) {
    Rig rig;
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    EXPECT_EQ(rig.callbacks.WaitFor(1), std::vector<int>{Tserial_event::ThreadStarted});
    EXPECT_NE(rig.callbacks.Threads().at(0), std::this_thread::get_id());
    EXPECT_FALSE(rig.engine.OnIoThread());

    rig.engine.Close();
    EXPECT_FALSE(rig.engine.IsOpen());
    EXPECT_FALSE(rig.engine.Running());
    rig.engine.Close();  // a second Close reports nothing more
    EXPECT_EQ(rig.callbacks.WaitFor(2),
              (std::vector<int>{Tserial_event::ThreadStarted, Tserial_event::PortClosed}));
    EXPECT_EQ(rig.callbacks.Threads().at(1), rig.callbacks.Threads().at(0));
}

TEST(SerialEngine, BytesFromTheDeviceReachTheFrameHandlerUnaltered) {
    Rig rig;
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    // Bytes a cooked terminal would translate, swallow or act on: CR, LF, ^C, XON, XOFF, DEL,
    // and the start mark stuffed inside a frame. The last two payload bytes are not dumped.
    const auto diagnostic = Frame(0xFF, {0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F, 0xFE, 0x00, 0x00});
    auto bytes = Wire(diagnostic);
    const auto ack = WireForm(WriteAck.data(), WriteAck.size(), /*withLeadByte=*/false);
    bytes.insert(bytes.end(), ack.begin(), ack.end());
    rig.pty.Send(bytes);

    EXPECT_TRUE(rig.window.WaitFor("AddLine", 2));
    EXPECT_EQ(rig.window.Lines(),
              (std::vector<std::string>{"Diag fram received -- 0D -- 0A 03 11 13 7F FE ",
                                        "Data write successful"}));
}

TEST(SerialEngine, QueuedBytesLeaveInChunksOf256Unaltered) {
    Rig rig;
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    const auto bytes = Pattern(600);  // holds LF, CR and every other control byte
    for (const uint8_t byte : bytes) ASSERT_TRUE(rig.link.TxQueue.Put(byte));
    rig.engine.RequestWrite();

    EXPECT_EQ(rig.pty.Receive(600), bytes);
    EXPECT_EQ(rig.writes.WaitForTotal(600), (std::vector<size_t>{256, 256, 88}));
}

TEST(SerialEngine, FrameQueuedWhileAWriteIsPendingFollowsItInOrder) {
    Rig rig;
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    const size_t filler = rig.pty.FillProgramToDevice();
    const auto first = Frame(0x14, Pattern(2000));
    const auto second = Frame(0x11, {1, 2, 3});

    rig.Send(first);
    ASSERT_TRUE(rig.WaitUntilWritePending());
    rig.Send(second);

    auto expected = Wire(first);
    const auto secondWire = Wire(second);
    expected.insert(expected.end(), secondWire.begin(), secondWire.end());
    const auto received = rig.pty.Receive(filler + expected.size());
    ASSERT_EQ(received.size(), filler + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(received.begin() + filler, received.end()), expected);

    const auto sizes = rig.writes.WaitForTotal(expected.size());
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), size_t{0}), expected.size());
    for (const size_t size : sizes) EXPECT_LE(size, Tserial_event::WriteChunk);
}

TEST(SerialEngine, HangUpEndsTheThreadAndClosesThePort) {
    enum class Moment { MidFrame, WritePending };
    for (const Moment moment : {Moment::MidFrame, Moment::WritePending}) {
        SCOPED_TRACE(moment == Moment::MidFrame ? "mid-frame" : "write pending");
        Rig rig;
        ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
        if (moment == Moment::MidFrame) {
            rig.pty.Send({0x00, 0xFE, 0xFF, 0x0A, 0x00, 0x01, 0x02});
        } else {
            rig.pty.FillProgramToDevice();
            rig.Send(Frame(0x14, Pattern(1000)));
            ASSERT_TRUE(rig.WaitUntilWritePending());
        }
        rig.pty.CloseMaster();

        EXPECT_EQ(rig.callbacks.WaitFor(2),
                  (std::vector<int>{Tserial_event::ThreadStarted, Tserial_event::PortClosed}));
        EXPECT_FALSE(rig.engine.IsOpen());
        EXPECT_FALSE(rig.engine.Running());
        EXPECT_TRUE(rig.window.Lines().empty());
        // Waiting in poll costs nothing; a loop spinning on the hang-up would burn the CPU.
        EXPECT_LT(rig.engine.IoThreadCpuTime(), 200ms);
    }
}

TEST(SerialEngine, DisconnectRequestClosesFromTheIoThreadItself) {
    Rig rig;
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    rig.pty.Send(Wire(Frame(0xE9, {})));

    EXPECT_EQ(rig.callbacks.WaitFor(2),
              (std::vector<int>{Tserial_event::ThreadStarted, Tserial_event::PortClosed}));
    EXPECT_FALSE(rig.engine.IsOpen());
    EXPECT_EQ(rig.window.Lines(), std::vector<std::string>{"Disconnect request received"});
    EXPECT_EQ(rig.window.CountOf("ShowDisconnected"), 1u);
}

TEST(SerialEngine, ReopensAfterCloseAndMovesToAnotherPort) {
    Rig rig;
    rig.engine.Close();  // a stop asked while nothing runs must not end the next thread
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    rig.pty.Send(Wire(WriteAck));
    ASSERT_TRUE(rig.window.WaitFor("AddLine", 1));

    PseudoTerminal other;
    ASSERT_EQ(rig.engine.Open(other.SlavePath()), Tserial_event::OpenOk);
    EXPECT_EQ(rig.engine.PortName(), other.SlavePath());
    EXPECT_EQ(rig.callbacks.WaitFor(3),
              (std::vector<int>{Tserial_event::ThreadStarted, Tserial_event::PortClosed,
                                Tserial_event::ThreadStarted}));
    // The first port was closed and is free again.
    int exclusive = 1;
    EXPECT_EQ(ioctl(rig.pty.Slave(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);

    other.Send(Wire(WriteAck));
    ASSERT_TRUE(rig.window.WaitFor("AddLine", 2));
    rig.Send(Frame(0x11, {7}));
    EXPECT_EQ(other.Receive(Wire(Frame(0x11, {7})).size()), Wire(Frame(0x11, {7})));
}

// The frame handler sending more than TxQueue has room for: the I/O thread writes the queue out
// itself, waiting for the port as long as it takes bytes.
TEST(SerialEngine, DrainFromTheIoThreadWaitsForTheDeviceToRead) {
    Rig rig;
    const auto bytes = Pattern(3000);
    rig.engine.SetCallback(rig.callbacks.Recorder([&](Tserial_event& engine) {
        for (const uint8_t byte : bytes) rig.link.TxQueue.Put(byte);
        engine.DrainFromIoThread();
    }));
    const size_t filler = rig.pty.FillProgramToDevice();
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);

    const auto received = rig.pty.Receive(filler + bytes.size());
    ASSERT_EQ(received.size(), filler + bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(received.begin() + filler, received.end()), bytes);
    rig.writes.WaitForTotal(bytes.size());
    EXPECT_TRUE(rig.link.TxQueue.IsEmpty());
}

TEST(SerialEngine, DrainFromTheIoThreadGivesUpOnAPortThatTakesNothing) {
    Rig rig;
    std::promise<std::chrono::steady_clock::duration> drained;
    rig.engine.SetCallback(rig.callbacks.Recorder([&](Tserial_event& engine) {
        for (const uint8_t byte : Pattern(3000)) rig.link.TxQueue.Put(byte);
        const auto start = std::chrono::steady_clock::now();
        engine.DrainFromIoThread();
        drained.set_value(std::chrono::steady_clock::now() - start);
    }));
    const size_t filler = rig.pty.FillProgramToDevice();
    ASSERT_EQ(rig.Open(), Tserial_event::OpenOk);
    auto drainTime = drained.get_future();
    ASSERT_EQ(drainTime.wait_for(SafetyNet), std::future_status::ready);
    EXPECT_GE(drainTime.get(), Tserial_event::DrainGiveUp - 100ms);
    EXPECT_TRUE(rig.link.TxQueue.IsEmpty());

    // The engine goes on after dropping what it could not write.
    rig.pty.Receive(filler);
    rig.Send(WriteAck);
    EXPECT_EQ(rig.pty.Receive(Wire(WriteAck).size()), Wire(WriteAck));
    EXPECT_TRUE(rig.engine.Running());
}

// The program against the device simulator on its own port link: identification, records into
// the live scope, the cable pulled half-way through a record, and a new connection afterwards.
TEST(SerialEngineWithSimulator, ConnectsStreamsSurvivesAHangUpAndReconnects) {
    char folder[] = "/tmp/ordel-engine-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ordelsim::SimulatorOptions options;
    options.Device = DeviceKind::Model2;
    options.Fault = FaultMode::HangUp;
    options.HangUpAfterRecords = 3;
    options.RecordsPerSecond = 50;
    options.ReopenDelay = 100ms;
    options.LinkPath = std::string(folder) + "/ttyV0";
    ordelsim::DeviceSimulator device(options);
    ASSERT_TRUE(device.Start()) << device.LastError();

    Rig rig;
    Oscilloscope live{LiveBufferCapacity};
    ASSERT_TRUE(live.AllocateBuffers(LiveBufferCapacity, true));
    live.SetTrigMode(0);  // AUTO: every record is taken
    live.RunState = Running;
    rig.program.LiveScope = &live;
    rig.program.ShownScope = &live;

    ASSERT_EQ(rig.engine.Open(device.PortPath()), Tserial_event::OpenOk);
    ASSERT_GT(SendCommand(rig.link, IdentifyRequestId), 0);
    ASSERT_TRUE(rig.program.DetectEvent.Wait(SafetyNet));
    EXPECT_TRUE(rig.program.DisplayEvent.Wait(SafetyNet));  // a record reached the live scope

    EXPECT_EQ(rig.callbacks.WaitFor(2),
              (std::vector<int>{Tserial_event::ThreadStarted, Tserial_event::PortClosed}));
    EXPECT_FALSE(rig.engine.IsOpen());
    EXPECT_LT(rig.engine.IoThreadCpuTime(), 500ms);

    // The device comes back on a new pseudo-terminal behind the same link.
    const auto deadline = std::chrono::steady_clock::now() + SafetyNet;
    int opened = -1;
    while (opened != Tserial_event::OpenOk && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        opened = rig.engine.Open(device.PortPath());
    }
    ASSERT_EQ(opened, Tserial_event::OpenOk);
    ASSERT_GT(SendCommand(rig.link, IdentifyRequestId), 0);
    EXPECT_TRUE(rig.program.DetectEvent.Wait(SafetyNet));
    rig.engine.Close();
    device.Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
