#pragma once
// Sample units as physical quantities. A division is 30 sample units up the plot and 30 samples
// across it; the scale tables give a division in volts (per channel) and in time (timebase).

// Divisions spanned by `units` sample units, or by `units` samples.
double Divisions(double units);

// Volts per division of volts/div row `vsen`, and seconds per division of timebase row
// `timebase`; 0 for a row without a scale (Custom) and outside the tables.
double VoltsPerDivision(int vsen);
double SecondsPerDivision(int timebase);
