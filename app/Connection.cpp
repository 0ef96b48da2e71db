#include "app/Connection.h"

#include <cerrno>
#include <thread>

#include "core/Program.h"
#include "link/Commands.h"
#include "link/PortAccess.h"
#include "link/PortControl.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"

namespace {

// Asks the device who it is. A DetectEvent left over from an earlier answer (a late one, or one
// that shut-down did not take) is cleared first, so only the answer to this request counts.
bool Identify(Program& program, SerialLink& link, const LogLine& log, const std::string& waiting,
              std::chrono::milliseconds detectWait) {
    program.DetectEvent.Reset();
    log(waiting);  // before the request: the answer's lines may come at once
    SendCommand(link, IdentifyRequestId);
    return program.DetectEvent.Wait(detectWait);
}

// "<port> open FAILED !", and for a port the user may not open, what to do about it.
void LogOpenFailure(const Tserial_event& engine, const std::string& portName, const LogLine& log) {
    log(portName + " open FAILED !");
    if (engine.OpenError() == EACCES) log(PermissionHint(portName, CurrentUserName()));
}

}  // namespace

ConnectResult ConnectDevice(Program& program, SerialLink& link,
                            std::unique_ptr<Tserial_event>& engine, const EngineFactory& makeEngine,
                            const LogLine& log, std::chrono::milliseconds detectWait) {
    const std::string portName = program.SelectedPortName();
    if (!engine) engine = makeEngine();
    log("\n--- Opening " + portName + " with baudrate " + std::to_string(program.BaudRate.load()) +
        " bps");
    if (engine->Open(portName) != Tserial_event::OpenOk) {
        LogOpenFailure(*engine, portName, log);
        return ConnectResult::OpenFailed;
    }
    log(portName + " open successful");
    if (Identify(program, link, log, "Connecting ...", detectWait)) return ConnectResult::Detected;

    // Retry on a fresh engine: the old one goes first, so that the new one is the link's port.
    engine->Close();
    engine.reset();
    engine = makeEngine();
    if (engine->Open(portName) != Tserial_event::OpenOk) {
        LogOpenFailure(*engine, portName, log);
        return ConnectResult::OpenFailed;
    }
    if (Identify(program, link, log, "Re-trying ...", detectWait)) return ConnectResult::Detected;

    log("*** No device detected ! ***");
    engine->Close();
    log(portName + " closed");
    return ConnectResult::NoDevice;
}

bool WaitForTxDrain(SerialLink& link, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (link.TxQueue.IsEmpty()) return true;
        const PortControl* port = link.Port();
        if (port == nullptr || !port->IsOpen()) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SendDisconnectCommand(SerialLink& link, std::chrono::milliseconds bound) {
    SendCommand(link, DisconnectId);
    return WaitForTxDrain(link, bound);
}
