#pragma once
// The IEEE 488.2 status reporting of the instrument: the standard event status register with
// its enable register, and the status byte with its service request enable register.

#include <cstdint>

namespace EventBit {
constexpr unsigned OperationComplete = 1u << 0;
constexpr unsigned PowerOn = 1u << 7;
}  // namespace EventBit

namespace StatusBit {
constexpr unsigned ErrorAvailable = 1u << 2;  // the error queue is not empty
constexpr unsigned EventSummary = 1u << 5;    // an enabled event bit is set
constexpr unsigned MasterSummary = 1u << 6;   // an enabled status bit is set
}  // namespace StatusBit

class StatusRegisters {
public:
    // Power on sets its event bit.
    StatusRegisters() : events_(EventBit::PowerOn) {}

    void SetEvents(unsigned bits) { events_ |= bits & 0xFFu; }
    // *ESR?: the register, which reading clears.
    unsigned TakeEvents() {
        const unsigned events = events_;
        events_ = 0;
        return events;
    }
    void ClearEvents() { events_ = 0; }

    unsigned EventEnable = 0;    // *ESE
    unsigned ServiceEnable = 0;  // *SRE (bit 6 is never enabled)

    // *STB?: the status byte with the error queue's state; reading changes nothing.
    unsigned StatusByte(bool errorsQueued) const;

private:
    unsigned events_;
};
