/*
 * Maps an oscilloscope model code to the unit name shown, falling back to "DSO".
 */
#include "link/DeviceModels.h"

std::string_view ScopeUnitName(int model) {
    switch (model) {
        case 2:
            return "VS210";
        case 3:
            return "VS320";
        case 4:
            return "VS430";
        default:
            return "DSO";
    }
}
