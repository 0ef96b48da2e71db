#pragma once
// Connecting to a device and letting it go, without the window: open the chosen port, ask the
// device who it is, try once more with a fresh serial engine, and on disconnection send the
// disconnect command and wait until it has left the transmit queue. The window adds its states
// (ShowConnected, ShowDisconnected) around these steps.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

struct Program;
class SerialLink;
class Tserial_event;

// The device answers the identification request within this time, or not at all.
constexpr std::chrono::milliseconds DetectWait{2000};
// The longest a disconnection waits for the I/O thread to take the disconnect command.
constexpr std::chrono::milliseconds TxDrainBound{2000};

enum class ConnectResult {
    Detected,    // the device answered; the engine is open
    OpenFailed,  // the port did not open (first try or retry); nothing is left open
    NoDevice,    // both tries stayed silent; the port has been closed again
};

// A new serial engine with the window's notification installed; it installs itself as the
// link's port.
using EngineFactory = std::function<std::unique_ptr<Tserial_event>()>;
// Appends one line to the log.
using LogLine = std::function<void(const std::string&)>;

// Opens program.PortName at program.BaudRate on `engine`, sends the identification request and
// waits up to `detectWait` for DetectEvent; when nothing answers, closes and replaces `engine`
// by a new one from `makeEngine` and tries once more. The bit rate lives in the program, so the
// retry and every later connection keep the rate chosen in the port setup. DetectEvent is
// cleared before each request: only an answer to that request counts. Runs on the UI thread
// and blocks it while it waits.
ConnectResult ConnectDevice(Program& program, SerialLink& link,
                            std::unique_ptr<Tserial_event>& engine, const EngineFactory& makeEngine,
                            const LogLine& log, std::chrono::milliseconds detectWait = DetectWait);

// Waits until the I/O thread has taken every byte of TxQueue. Ends early, returning false, when
// the port is no longer open (its thread has stopped) and gives up after `bound`. True when the
// queue is empty.
bool WaitForTxDrain(SerialLink& link, std::chrono::milliseconds bound = TxDrainBound);

// The disconnect command (0xE9) and the wait for it to leave TxQueue. True when it did.
bool SendDisconnectCommand(SerialLink& link, std::chrono::milliseconds bound = TxDrainBound);
