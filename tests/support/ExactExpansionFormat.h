#pragma once
// The readout number format worked out the slow, plain way, as a reference for FloatToStrF: the
// whole exact decimal expansion of the value (up to 767 significant digits) is written out and
// rounded digit by digit.

#include <string>

std::string FloatToStrFByExactExpansion(double value, int precision, int digits);
