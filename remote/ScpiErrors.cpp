/*
 * Maps SCPI error numbers to their standard texts and to the bit each one sets in the standard
 * event status register. ErrorQueue holds the codes of failed commands in order, up to
 * ErrorQueueCapacity entries. Pop removes them oldest first and formats each as SYSTem:ERRor?
 * answers it.
 */
#include "remote/ScpiErrors.h"

namespace {

struct ErrorEntry {
    int Code;
    const char* Text;
};

// ScpiErrorText searches this table in a straight line. A code that is not listed gets the text
// "Error".
constexpr ErrorEntry ErrorTexts[] = {
    {ScpiError::None, "No error"},
    {ScpiError::Command, "Command error"},
    {ScpiError::InvalidCharacter, "Invalid character"},
    {ScpiError::Syntax, "Syntax error"},
    {ScpiError::InvalidSeparator, "Invalid separator"},
    {ScpiError::DataType, "Data type error"},
    {ScpiError::ParameterNotAllowed, "Parameter not allowed"},
    {ScpiError::MissingParameter, "Missing parameter"},
    {ScpiError::HeaderSeparator, "Header separator error"},
    {ScpiError::MnemonicTooLong, "Program mnemonic too long"},
    {ScpiError::UndefinedHeader, "Undefined header"},
    {ScpiError::HeaderSuffixOutOfRange, "Header suffix out of range"},
    {ScpiError::InvalidCharacterInNumber, "Invalid character in number"},
    {ScpiError::TooManyDigits, "Too many digits"},
    {ScpiError::InvalidSuffix, "Invalid suffix"},
    {ScpiError::SuffixNotAllowed, "Suffix not allowed"},
    {ScpiError::InvalidCharacterData, "Invalid character data"},
    {ScpiError::CharacterDataTooLong, "Character data too long"},
    {ScpiError::InvalidStringData, "Invalid string data"},
    {ScpiError::InvalidBlockData, "Invalid block data"},
    {ScpiError::Execution, "Execution error"},
    {ScpiError::SettingsConflict, "Settings conflict"},
    {ScpiError::DataOutOfRange, "Data out of range"},
    {ScpiError::IllegalParameterValue, "Illegal parameter value"},
    {ScpiError::DataStale, "Data corrupt or stale"},
    {ScpiError::HardwareMissing, "Hardware missing"},
    {ScpiError::QueueOverflow, "Queue overflow"},
    {ScpiError::InputBufferOverrun, "Input buffer overrun"},
    {ScpiError::QueryInterrupted, "Query INTERRUPTED"},
};

// Bits of the standard event status register.
constexpr unsigned QueryErrorBit = 1u << 2;
// The values of these bits are 4 for QYE, 8 for DDE, 16 for EXE and 32 for CME.
constexpr unsigned DeviceErrorBit = 1u << 3;
constexpr unsigned ExecutionErrorBit = 1u << 4;
constexpr unsigned CommandErrorBit = 1u << 5;

}  // namespace

const char* ScpiErrorText(int code) {
    for (const ErrorEntry& entry : ErrorTexts)
        if (entry.Code == code) return entry.Text;
    return "Error";
}

// Each range of a hundred codes maps to one bit: -113 sets CME and -222 sets EXE. Positive codes
// set DDE. Zero, -1 to -99, and -500 or below set no bit.
unsigned EventBitOfError(int code) {
    if (code <= -100 && code > -200) return CommandErrorBit;
    if (code <= -200 && code > -300) return ExecutionErrorBit;
    if (code <= -300 && code > -400) return DeviceErrorBit;
    if (code <= -400 && code > -500) return QueryErrorBit;
    return code > 0 ? DeviceErrorBit : 0;
}

void ErrorQueue::Push(int code) {
    // Pushing 0 does nothing, so a command that ended without an error can be pushed without a
    // check.
    if (code == ScpiError::None) return;
    // When the queue is full, the newest entry is overwritten with -350. The queue then holds at
    // most 19 real errors followed by the overflow marker, and further errors leave it unchanged.
    if (codes_.size() < ErrorQueueCapacity) {
        codes_.push_back(code);
    } else {
        codes_.back() = ScpiError::QueueOverflow;
    }
}

std::string ErrorQueue::Pop() {
    int code = ScpiError::None;
    if (!codes_.empty()) {
        code = codes_.front();
        codes_.pop_front();
    }
    // When the queue is empty, the code stays 0 and the answer is 0,"No error".
    return std::to_string(code) + ",\"" + ScpiErrorText(code) + "\"";
}
