#pragma once
// The names the Device group shows for an oscilloscope's model code.

#include <string_view>

// "VS210", "VS320" or "VS430" for model 2, 3 or 4; "DSO" for any other code.
std::string_view ScopeUnitName(int model);
