#pragma once
// The error numbers of a SCPI instrument, their standard texts, and the queue that
// SYSTem:ERRor? empties: oldest first, at most ErrorQueueCapacity entries, the last one replaced
// by -350 "Queue overflow" when more come.

#include <cstddef>
#include <deque>
#include <string>

namespace ScpiError {
constexpr int None = 0;
// Command errors: the message could not be read (set CME in the event register).
constexpr int Command = -100;
constexpr int InvalidCharacter = -101;
constexpr int Syntax = -102;
constexpr int InvalidSeparator = -103;
constexpr int DataType = -104;
constexpr int ParameterNotAllowed = -108;
constexpr int MissingParameter = -109;
constexpr int HeaderSeparator = -111;
constexpr int MnemonicTooLong = -112;
constexpr int UndefinedHeader = -113;
constexpr int HeaderSuffixOutOfRange = -114;
constexpr int InvalidCharacterInNumber = -121;
constexpr int TooManyDigits = -124;
constexpr int InvalidSuffix = -131;
constexpr int SuffixNotAllowed = -138;
constexpr int InvalidCharacterData = -141;
constexpr int CharacterDataTooLong = -144;
constexpr int InvalidStringData = -151;
constexpr int InvalidBlockData = -161;
// Execution errors: read, but not carried out (EXE).
constexpr int Execution = -200;
constexpr int SettingsConflict = -221;
constexpr int DataOutOfRange = -222;
constexpr int IllegalParameterValue = -224;
constexpr int DataStale = -230;
constexpr int HardwareMissing = -241;
// Device-specific errors (DDE).
constexpr int QueueOverflow = -350;
constexpr int InputBufferOverrun = -363;
// Query errors (QYE).
constexpr int QueryInterrupted = -410;
}  // namespace ScpiError

// The standard text of `code` ("Undefined header"); "Error" for a code it does not know.
const char* ScpiErrorText(int code);

// The register bit an error sets in the standard event status register: CME, EXE, DDE or QYE;
// 0 for no error.
unsigned EventBitOfError(int code);

constexpr std::size_t ErrorQueueCapacity = 20;

class ErrorQueue {
public:
    void Push(int code);
    // The oldest entry as SYSTem:ERRor? answers it: `-113,"Undefined header"`, or
    // `0,"No error"` when the queue is empty.
    std::string Pop();
    std::size_t Count() const { return codes_.size(); }
    void Clear() { codes_.clear(); }

private:
    std::deque<int> codes_;
};
