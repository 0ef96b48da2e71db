// Any bytes a client may send, cut into messages, read and carried out by the instrument on a
// session without a device: nothing reads outside its input, every command read has a header
// of mnemonics within the standard's length, every response ends in one newline, and a message
// longer than the bound is dropped whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/Program.h"
#include "remote/MessageFramer.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScpiParser.h"
#include "session/Session.h"

namespace {

constexpr std::size_t Bound = 4096;

// One session for every input, as a client keeps one instrument for all it sends.
struct FuzzedInstrument {
    Program program;
    Session session{program};
    std::unique_ptr<RemoteInstrument> instrument;
    FuzzedInstrument() {
        Require(session.MakeLiveScope());
        session.ShowLive();
        instrument = std::make_unique<RemoteInstrument>(session);
    }
};

RemoteInstrument& Instrument() {
    static FuzzedInstrument fuzzed;
    return *fuzzed.instrument;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MessageFramer framer(Bound);
    std::vector<FramedMessage> messages;
    framer.Feed(std::string_view(reinterpret_cast<const char*>(data), size), messages);
    Require(framer.Pending() <= Bound);
    for (const FramedMessage& message : messages) {
        Require(message.Text.size() <= Bound);
        if (message.Overrun) {
            Require(message.Text.empty());
            continue;
        }
        const ParsedMessage parsed = ParseProgramMessage(message.Text);
        for (const ScpiCommand& command : parsed.Commands) {
            Require(!command.Path.empty());
            for (const ScpiHeaderNode& node : command.Path)
                Require(!node.Mnemonic.empty() && node.Mnemonic.size() <= MnemonicMaxLength);
        }
        const std::string response = Instrument().Execute(message.Text);
        Require(response.empty() || response.back() == '\n');
    }
    return 0;
}
