/*
 * Splits incoming bytes into program messages. Feed passes each byte to Take, a state machine over
 * State, which passes the bytes it keeps to Keep. In the Text state a newline ends the message. A
 * quote, or '#' followed by a length, switches to a state in which a newline is handled
 * differently. Keep limits text_ to max_ and switches to Dropping on an overrun.
 */
#include "remote/MessageFramer.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// More than any block can hold that fits under a bound of this size.
constexpr std::size_t LengthCeiling = std::size_t{1} << 40;

}  // namespace

void MessageFramer::Feed(std::string_view bytes, std::vector<FramedMessage>& out) {
    for (const char c : bytes) Take(c, out);
}

void MessageFramer::Reset() {
    text_.clear();
    state_ = State::Text;
}

void MessageFramer::Take(char c, std::vector<FramedMessage>& out) {
    switch (state_) {
        case State::Dropping:
            // The newline that ends a dropped message does not produce an empty message of its
            // own.
            if (c == '\n') state_ = State::Text;
            return;
        case State::BlockBytes:
            // Bytes inside a block are kept without checking for newlines, and are counted down to
            // zero.
            if (--blockLeft_ == 0) state_ = State::Text;
            break;
        case State::LengthDigits:
            if (IsDigit(c)) {
                blockLeft_ = std::min(blockLeft_ * 10 + std::size_t(c - '0'), LengthCeiling);
                if (--lengthDigitsLeft_ == 0)
                    state_ = blockLeft_ > 0 ? State::BlockBytes : State::Text;
                break;
            }
            // The '#' and any digits already read stay in the text, and c is handled again in the
            // Text state.
            state_ = State::Text;  // not a block after all: the parser will say so
            return Take(c, out);
        case State::Hash:
            // "#0" does not start a definite-length block, so it stays as text and a newline after
            // it still ends the message.
            if (IsDigit(c) && c != '0') {
                lengthDigitsLeft_ = c - '0';
                blockLeft_ = 0;
                state_ = State::LengthDigits;
                break;
            }
            state_ = State::Text;
            return Take(c, out);
        case State::Quoted:
            if (c == '\n') {
                state_ = State::Text;
                return Take(c, out);
            }
            if (c == quote_) state_ = State::Text;
            break;
        case State::Text:
            if (c == '\n') {
                out.push_back({std::move(text_), false});
                text_.clear();
                return;
            }
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::Quoted;
            } else if (c == '#') {
                state_ = State::Hash;
            }
            break;
    }
    Keep(c, out);
}

void MessageFramer::Keep(char c, std::vector<FramedMessage>& out) {
    if (text_.size() < max_) {
        text_ += c;
        return;
    }
    // The overrun entry is added once, and the memory of the partial message is released. The byte
    // that did not fit is dropped along with the rest of the message.
    out.push_back({std::string(), true});
    text_.clear();
    text_.shrink_to_fit();
    state_ = State::Dropping;
}
