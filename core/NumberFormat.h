#pragma once
// Numbers as the readouts show them: the fixed format of the platform's FloatToStrF.

#include <string>

// `value` rounded to `precision` significant digits and to `digits` decimals, whichever keeps
// fewer, written with exactly `digits` decimals, a minus sign when the written number is
// negative and at least one digit before the point. Ties round away from zero. A value with more
// than `precision` digits before the point is written in exponent form instead:
// d.ddddE+XX with `precision` significant digits. Precision is taken within 1..18 and digits
// within 0..18; infinities and NaN read "INF", "-INF" and "NAN".
std::string FloatToStrF(double value, int precision, int digits);
