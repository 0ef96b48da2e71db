#pragma once
// The frames the program sends on its own initiative: identification request, settings (in the
// layout of the device's model family) and disconnect.

#include <cstdint>

#include "link/FrameIds.h"

class Oscilloscope;
class SerialLink;

constexpr uint8_t IdentifyRequestId = FrameIds::IdentifyRequest;  // answered with 0xE2
constexpr uint8_t DisconnectId = FrameIds::Disconnect;
constexpr uint8_t Model3SettingsId = FrameIds::CouplingChange;  // 0xE4 to a model-3 device
constexpr uint8_t Model4FrameId = FrameIds::Model4;

// Builds the command `id` (0xE1, 0xE9 or 0xE4) in the link's shared TxFrame and queues it.
// Returns the number of frame bytes queued; 0, silently, when no port is open or the ID is not
// one of the three.
int SendCommand(SerialLink& link, uint8_t id);

// Sends the settings of ShownScope in the layout of its model family: 0xE4 for model 3,
// 0xC0/0x22 for model 4, nothing for any other model.
void PushSettings(SerialLink& link);
// The same for `scope`, whether shown or not (read under the display lock).
void PushSettings(SerialLink& link, const Oscilloscope& scope);

// Builds the model-4 settings frame (0xC0, sub-command 0x22) in TxFrame and queues it.
void SendConfigSettings(SerialLink& link);
