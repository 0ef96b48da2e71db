#pragma once
// The frame IDs of the serial protocol. A start mark followed by any other byte starts no frame.

#include <cstdint>

// The one list of frame IDs: name, value, what the frame is.
#define ORDEL_FRAME_IDS(X)                                                     \
    X(Reserved11, 0x11)        /* accepted, no action */                       \
    X(GeneratorAck, 0x13)      /* the generator took a waveform download */    \
    X(GeneratorDownload, 0x14) /* PC -> generator */                           \
    X(UploadRequest, 0x16)     /* PC -> device */                              \
    X(Model4, 0xC0)            /* configuration and data of model-4 devices */ \
    X(CapturedRecord, 0xD0)    /* one record, both channels */                 \
    X(RollPair, 0xD1)          /* one new sample pair for the roll display */  \
    X(UploadAnswer, 0xD2)      /* the record of an upload request */           \
    X(ReservedE0, 0xE0)        /* accepted, no action */                       \
    X(IdentifyRequest, 0xE1)   /* PC -> device */                              \
    X(IdentifyAnswer, 0xE2)    /* type letter and model code */                \
    X(ReservedE3, 0xE3)        /* accepted, no action */                       \
    X(CouplingChange, 0xE4)    /* device -> PC; PC -> model 3: settings */     \
    X(DeviceSettings, 0xE5)    /* every setting of the device */               \
    X(Disconnect, 0xE9)        /* either direction */                          \
    X(ReservedEF, 0xEF)        /* accepted, no action */                       \
    X(Diagnostic, 0xFF)        /* shown as hex in the log */

namespace FrameIds {
#define ORDEL_FRAME_ID_CONSTANT(name, value) constexpr uint8_t name = value;
ORDEL_FRAME_IDS(ORDEL_FRAME_ID_CONSTANT)
#undef ORDEL_FRAME_ID_CONSTANT
}  // namespace FrameIds

constexpr bool IsValidFrameId(uint8_t id) {
#define ORDEL_FRAME_ID_MATCH(name, value) id == FrameIds::name ||
    return ORDEL_FRAME_IDS(ORDEL_FRAME_ID_MATCH) false;
#undef ORDEL_FRAME_ID_MATCH
}
