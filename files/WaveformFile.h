#pragma once
// Waveform files: comma-separated text, sixteen header lines with the scope's settings followed
// by one line per sample with one column per channel. Every line ends with CR LF; a bare LF is
// read as well. The reader is strict: it checks every line, stops at the first bad one and names
// its line number in the log.

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>

class Oscilloscope;
class WindowPort;
struct Program;

// Sample `index` of channel 1 or 2 of the readable record, as the file holds it: the channel's
// 0 V level where the buffers hold none.
int16_t RecordSample(const Oscilloscope& scope, int ch, uint32_t index);

// The whole file for `scope`: the readable sample pair and the settings, with `now` as the date
// ("YYYY-MM-DD") and the time ("HH:MM:SS") of line 1.
std::string FormatWaveformFile(const Oscilloscope& scope, const std::tm& now);

// Writes the scope on screen to `path`, replacing the file only once it is completely written.
// Logs the path + " saved"; a file that cannot be created shows "Can not open file.", a failed
// write "Can not write file." (the old file is then unchanged). True when the file was written.
bool WriteWaveformFile(Program& program, const std::string& path);

// A new scope built from the file, or none when the load failed (the user has been told why).
std::unique_ptr<Oscilloscope> ReadWaveformFile(Program& program, const std::string& path);
// The same from an open stream; `path` is only named in the log.
std::unique_ptr<Oscilloscope> ReadWaveformFile(WindowPort& window, std::istream& in,
                                               const std::string& path);
