#pragma once
// The frame IDs of the serial protocol. A start mark followed by any other byte starts no frame.

#include <cstdint>

namespace FrameIds {
constexpr uint8_t Reserved11 = 0x11;         // accepted, no action
constexpr uint8_t GeneratorAck = 0x13;       // the generator took a waveform download
constexpr uint8_t GeneratorDownload = 0x14;  // PC -> generator
constexpr uint8_t UploadRequest = 0x16;      // PC -> device
constexpr uint8_t Model4 = 0xC0;             // configuration and data of model-4 devices
constexpr uint8_t CapturedRecord = 0xD0;     // one record, both channels
constexpr uint8_t RollPair = 0xD1;           // one new sample pair for the roll display
constexpr uint8_t UploadAnswer = 0xD2;       // the record of an upload request
constexpr uint8_t ReservedE0 = 0xE0;         // accepted, no action
constexpr uint8_t IdentifyRequest = 0xE1;    // PC -> device
constexpr uint8_t IdentifyAnswer = 0xE2;     // type letter and model code
constexpr uint8_t ReservedE3 = 0xE3;         // accepted, no action
constexpr uint8_t CouplingChange = 0xE4;     // device -> PC; PC -> model 3: settings
constexpr uint8_t DeviceSettings = 0xE5;     // every setting of the device
constexpr uint8_t Disconnect = 0xE9;         // either direction
constexpr uint8_t ReservedEF = 0xEF;         // accepted, no action
constexpr uint8_t Diagnostic = 0xFF;         // shown as hex in the log
}  // namespace FrameIds

constexpr bool IsValidFrameId(uint8_t id) {
    switch (id) {
        case FrameIds::Reserved11:
        case FrameIds::GeneratorAck:
        case FrameIds::GeneratorDownload:
        case FrameIds::UploadRequest:
        case FrameIds::Model4:
        case FrameIds::CapturedRecord:
        case FrameIds::RollPair:
        case FrameIds::UploadAnswer:
        case FrameIds::ReservedE0:
        case FrameIds::IdentifyRequest:
        case FrameIds::IdentifyAnswer:
        case FrameIds::ReservedE3:
        case FrameIds::CouplingChange:
        case FrameIds::DeviceSettings:
        case FrameIds::Disconnect:
        case FrameIds::ReservedEF:
        case FrameIds::Diagnostic:
            return true;
        default:
            return false;
    }
}
