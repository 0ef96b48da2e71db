#pragma once
// The configuration dialogue of model-4 devices, which speak through frame ID 0xC0 with an
// ASCII sub-command at offset 3.

class SerialLink;

// Handles a received 0xC0 frame of a model-4 device (the frame in link.RxFrame): configuration,
// channel 1 changes, records, roll pairs and polls. Runs on the I/O thread.
void HandleConfigFrame(SerialLink& link);
