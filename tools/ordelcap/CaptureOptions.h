#pragma once
// The command line of ordelcap, the capture tool without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/SpectrumUnits.h"
#include "analysis/WindowFunction.h"
#include "history/MathChannel.h"
#include "history/RecordRange.h"
#include "measure/MeasurementKinds.h"

// Exit codes.
constexpr int ExitDone = 0;
constexpr int ExitNoDevice = 1;  // no device answered, the connection was lost or went silent
constexpr int ExitUsage = 2;
constexpr int ExitFileFailed = 3;

// Where --serve listens: 127.0.0.1 unless an address is named.
struct ServeAddress {
    std::string Address = "127.0.0.1";
    uint16_t Port = 0;  // 0: any free port, named on standard error
};

struct CaptureOptions {
    std::string Port;
    std::optional<uint32_t> Baud;     // none: the settings file's default, 38400
    std::optional<uint64_t> Records;  // stop after this many records
    std::optional<double> Duration;   // or after this many seconds
    double Timeout = 10;              // seconds without a record before giving up
    std::optional<int16_t> Timebase;  // indices of the scale tables
    std::optional<int16_t> Vsen[2];
    std::optional<int16_t> TrigMode;  // --single gives SINGLE
    std::optional<double> TrigLevelVolts;
    std::string Out;                   // waveform file of the last record
    std::string Export;                // the last record as a spreadsheet
    std::string Png;                   // the picture of the last record
    std::vector<Measurement> Measure;  // printed for the last record
    std::string Log;                   // measurement log of every record
    std::string Spectrum;              // spectrum of the last record (or the last ones averaged)
    WindowChoice SpectrumWindow;       // of the spectrum and of the figures measured
    int SpectrumAverage = 1;           // records averaged in power
    SpectrumUnit SpectrumLevelUnit = SpectrumUnit::dBV;
    std::string RecordStream;          // stream file of every byte to and from the device
    std::string History;               // history file of every record taken
    std::string HistoryIn;             // a history file measured instead of a capture
    std::optional<RecordRange> Range;  // its records measured; none: all
    std::optional<MathOperation> Math;  // the math channel in the export and the measurements
    std::optional<ServeAddress> Serve;  // SCPI remote control until stopped
    bool ListPorts = false;
    bool Quiet = false;
    bool Help = false;
};

struct ParsedCapture {
    CaptureOptions Options;
    std::string Error;  // one line; empty when the command line is good
};

// The arguments after the program name. Without --records or --duration one record is taken.
ParsedCapture ParseCaptureArguments(const std::vector<std::string>& arguments);

std::string CaptureHelpText();
