#pragma once
// The math channel of ordelcap's last record: its column in the spreadsheet export and its
// measurements beside those of the channels.

#include <optional>
#include <string>
#include <vector>

#include "files/SpreadsheetExport.h"
#include "history/MathChannel.h"
#include "measure/ChannelMeasure.h"
#include "measure/MeasureInput.h"

struct CaptureMath {
    std::vector<SpreadsheetColumn> Columns;       // none when the math channel has no value
    std::optional<ChannelMeasurements> Measured;  // when `input` was given and it has a value
};

// `record`: the last record as shown; `input`: its measurement input, or null when no
// measurement is asked for.
CaptureMath MathOfRecord(MathOperation operation, const HistoryRecord& record,
                         const MeasureInput* input);

// The unit a measurement of the math channel is printed in: a product's volts are V^2.
std::string MathUnitSymbol(MathOperation operation, MeasureUnit unit);
