#pragma once
// Recording the serial stream from the program's side: the text block that heads a stream file
// and the start of a recording on the link's recorder.
//
// The text block is in the settings file's own form:
//   [Stream]  Program (name and version), Start (local time, ISO 8601), Device ("none" when
//             not connected, else the identified type letter and, for a scope, its model code)
//   [DSO]     every scope setting of the live scope under its settings-file key
//   [COMM]    Port and Baudrate

#include <ctime>
#include <string>

struct Program;
class SerialLink;

// The name and version of the program that records, such as "ordelLab v0.70".
std::string ProgramVersionText(const std::string& programName);

// "O3" for a connected model-3 scope, "G" for the generator, "none" while not connected.
std::string ConnectedDeviceText(const Program& program);

// The text block for a recording that starts at `start`.
std::string StreamHeaderText(Program& program, const std::string& programName, std::time_t start);

// Starts recording every byte of `link` into `path`. False, with `error` saying why, when the
// file cannot be made or a recording runs already. A write that fails later ends the recording
// and is reported through the program's window port at once.
bool StartStreamRecording(Program& program, SerialLink& link, const std::string& programName,
                          const std::string& path, std::string& error);
