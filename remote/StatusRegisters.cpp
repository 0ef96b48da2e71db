/*
 * Makes the IEEE 488.2 status byte from the error queue, the enabled events and the service
 * request enable.
 */
#include "remote/StatusRegisters.h"

unsigned StatusRegisters::StatusByte(bool errorsQueued) const {
    unsigned status = errorsQueued ? StatusBit::ErrorAvailable : 0;
    if ((events_ & EventEnable) != 0) status |= StatusBit::EventSummary;
    if ((status & ServiceEnable & ~StatusBit::MasterSummary) != 0)
        status |= StatusBit::MasterSummary;
    return status;
}
