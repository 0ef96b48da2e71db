#pragma once
// Cuts the bytes a client sends into program messages, each ended by a newline. A newline
// inside a definite-length block (#<n><length><bytes>) is one of its bytes, not the end; inside
// a quoted string it still ends the message, as the standard has it. A message longer than the
// bound is not kept: its bytes are dropped up to the next newline and an overrun stands in its
// place, so one long line costs no more memory than the bound.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct FramedMessage {
    std::string Text;      // without the newline; empty for an overrun
    bool Overrun = false;  // the message was longer than the bound and is lost
};

class MessageFramer {
public:
    explicit MessageFramer(std::size_t maxMessageBytes) : max_(maxMessageBytes) {}

    // Appends to `out` every message that `bytes` completes, in order.
    void Feed(std::string_view bytes, std::vector<FramedMessage>& out);
    // Bytes of the message not yet complete.
    std::size_t Pending() const { return text_.size(); }
    // Forgets the message not yet complete.
    void Reset();

private:
    enum class State { Text, Quoted, Hash, LengthDigits, BlockBytes, Dropping };

    void Take(char c, std::vector<FramedMessage>& out);
    void Keep(char c, std::vector<FramedMessage>& out);

    const std::size_t max_;
    State state_ = State::Text;
    std::string text_;
    char quote_ = 0;
    int lengthDigitsLeft_ = 0;
    std::size_t blockLeft_ = 0;
};
