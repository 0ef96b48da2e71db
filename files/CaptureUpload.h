#pragma once
// Capture upload: the scope keeps captured waveforms in four numbered buffers of its own; one of
// them is asked for with frame 0x16 and arrives as frame 0xD2 in BufA of the live scope, which
// then shows it as an offline record titled "Upload [ n ]". Display Capture leaves a recall for
// the live scope's last record. Both run on the UI thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

class Recalls;
class SerialLink;

constexpr uint8_t DeviceBufferCount = 4;  // the device's buffers 0..3
constexpr uint16_t UploadRequestLength = 6;
// How long the UI thread waits for the device's answer.
constexpr std::chrono::milliseconds UploadAnswerWait{5000};

// ID 0x16, Length 6, the buffer number and two zero bytes that the device does not read.
std::array<uint8_t, UploadRequestLength> UploadRequestFrame(uint8_t buffer);

// "Upload [ n ]": the live scope's title while it shows the uploaded record.
std::string UploadTitle(uint8_t buffer);

// Asks the device for `buffer` and waits for the answer at most `wait`. The live scope goes
// offline at once; on the answer it shows the uploaded record and the result is true. On a
// time-out only "Waveform upload failed" follows and the screen stays as it was.
bool UploadCapture(Recalls& recalls, SerialLink& link, uint8_t buffer,
                   std::chrono::milliseconds wait = UploadAnswerWait);

// Leaves the recall on screen for the live scope's display copy, stopped. Nothing happens while
// no recall is on screen.
void DisplayCapture(Recalls& recalls);
