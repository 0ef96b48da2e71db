#include "model/SampleUnits.h"

#include <string_view>

#include "model/ScaleTables.h"

namespace {

// What a unit of the scale tables is worth in volts or seconds.
double UnitFactor(std::string_view unit) {
    if (unit == "mV" || unit == "ms") return 1e-3;
    if (unit == "us") return 1e-6;
    if (unit == "ns") return 1e-9;
    if (unit == "min") return 60.0;
    if (unit == "V" || unit == "s") return 1.0;
    return 0.0;
}

}  // namespace

double Divisions(double units) {
    return units * (1.0 / 30.0);
}

double VoltsPerDivision(int vsen) {
    return double{VsenValue(vsen)} * UnitFactor(VsenUnit(vsen));
}

double SecondsPerDivision(int timebase) {
    return double{TimebaseValue(timebase)} * UnitFactor(TimeUnit(timebase));
}
