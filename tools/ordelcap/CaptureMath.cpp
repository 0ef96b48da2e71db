/*
 * Builds the math channel's spreadsheet column from a record's volts, named MATH_V2 for squared
 * operations, and measures it only when an input is given.
 */
#include "tools/ordelcap/CaptureMath.h"

#include "measure/MeasurementKinds.h"

CaptureMath MathOfRecord(MathOperation operation, const HistoryRecord& record,
                         const MeasureInput* input) {
    CaptureMath math;
    std::vector<double> volts = MathVolts(operation, record);
    if (!volts.empty())
        math.Columns.push_back(
            {InfoOf(operation).Squared ? "MATH_V2" : "MATH_V", std::move(volts)});
    if (input == nullptr) return math;
    math.Measured = MeasureMathChannel(operation, *input);
    return math;
}

std::string MathUnitSymbol(MathOperation operation, MeasureUnit unit) {
    const std::string symbol(UnitSymbol(unit));
    // Only volts get "^2"; other units print unchanged.
    return InfoOf(operation).Squared && unit == MeasureUnit::Volt ? symbol + "^2" : symbol;
}
