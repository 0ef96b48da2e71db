/*
 * Scans the table in order and returns the first row whose channel and value both match, or null.
 */
#include "ui/ScaleButton.h"

const ScaleButton* ScaleButtonFor(std::span<const ScaleButton> table, int channel, int value) {
    for (const ScaleButton& row : table)
        if (row.Channel == channel && row.Value == value) return &row;
    return nullptr;
}
