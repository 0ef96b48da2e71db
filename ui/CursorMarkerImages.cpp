/*
 * Holds the constant table of the twelve cursor marker pictures: their bitmaps, transparent-key
 * pixels, start positions, channel and cursor number. A compile-time check ties each row's index
 * to its CursorMarker value, so a marker can index CursorMarkerTable directly. ShowingFlag maps a
 * row's Channel to the Oscilloscope flag that shows its cursors.
 */
#include "ui/CursorMarkerImages.h"

#include <cstddef>

#include "model/Oscilloscope.h"
#include "ui/OrdelscopeMain.h"

namespace {

using enum CursorMarker;
using W = TOrdelscope;

// Time markers take their transparent colour from pixel (0, 3), voltage markers from pixel (3, 0).
constexpr QPoint TimeKey(0, 3), VoltKey(3, 0);

// Time markers sit at y 71 (top) and y 364 (bottom), with cursor 1 at x 102 and cursor 2 at x 302.
// Voltage markers sit at x 53 (left) and x 706 (right), with cursor 1 at y 170 and cursor 2 at y
// 270. Both channels share these places and differ only in picture. All markers are 7 by 7.
constexpr CursorMarkerImage Rows[] = {
    {CursorT1top,
     "CursorT1top",
     "CursorT_Top.bmp",
     TimeKey,
     {102, 71, 7, 7},
     0,
     1,
     &W::CursorT1top},
    {CursorT1bottom,
     "CursorT1bottom",
     "CursorT_Bottom.bmp",
     TimeKey,
     {102, 364, 7, 7},
     0,
     1,
     &W::CursorT1bottom},
    {CursorT2top,
     "CursorT2top",
     "CursorT_Top.bmp",
     TimeKey,
     {302, 71, 7, 7},
     0,
     2,
     &W::CursorT2top},
    {CursorT2bottom,
     "CursorT2bottom",
     "CursorT_Bottom.bmp",
     TimeKey,
     {302, 364, 7, 7},
     0,
     2,
     &W::CursorT2bottom},
    {Ch1Vcursor1left,
     "Ch1Vcursor1left",
     "CursorV_Left_Yellow.bmp",
     VoltKey,
     {53, 170, 7, 7},
     1,
     1,
     &W::Ch1Vcursor1left},
    {Ch1Vcursor1right,
     "Ch1Vcursor1right",
     "CursorV_Right_Yellow.bmp",
     VoltKey,
     {706, 170, 7, 7},
     1,
     1,
     &W::Ch1Vcursor1right},
    {Ch1Vcursor2left,
     "Ch1Vcursor2left",
     "CursorV_Left_Yellow.bmp",
     VoltKey,
     {53, 270, 7, 7},
     1,
     2,
     &W::Ch1Vcursor2left},
    {Ch1Vcursor2right,
     "Ch1Vcursor2right",
     "CursorV_Right_Yellow.bmp",
     VoltKey,
     {706, 270, 7, 7},
     1,
     2,
     &W::Ch1Vcursor2right},
    {Ch2Vcursor1left,
     "Ch2Vcursor1left",
     "CursorV_Left_Aqua.bmp",
     VoltKey,
     {53, 170, 7, 7},
     2,
     1,
     &W::Ch2Vcursor1left},
    {Ch2Vcursor1right,
     "Ch2Vcursor1right",
     "CursorV_Right_Aqua.bmp",
     VoltKey,
     {706, 170, 7, 7},
     2,
     1,
     &W::Ch2Vcursor1right},
    {Ch2Vcursor2left,
     "Ch2Vcursor2left",
     "CursorV_Left_Aqua.bmp",
     VoltKey,
     {53, 270, 7, 7},
     2,
     2,
     &W::Ch2Vcursor2left},
    {Ch2Vcursor2right,
     "Ch2Vcursor2right",
     "CursorV_Right_Aqua.bmp",
     VoltKey,
     {706, 270, 7, 7},
     2,
     2,
     &W::Ch2Vcursor2right},
};

// Evaluated at compile time, so any reordering or gap in Rows stops the build.
constexpr bool InMarkerOrder() {
    for (std::size_t row = 0; row < std::size(Rows); ++row)
        if (Rows[row].Marker != static_cast<CursorMarker>(row)) return false;
    return true;
}
static_assert(InMarkerOrder(), "each marker's row sits at the index of its CursorMarker");

}  // namespace

// The span views Rows, which has static storage, so references to its rows stay valid for the
// whole run. The signal lambdas keep such references.
const std::span<const CursorMarkerImage> CursorMarkerTable = Rows;

// Channel 1 or 2 picks that channel's voltage-cursor flag; any other value, 0 included, gives
// TimeCursorsOn.
uint16_t ShowingFlag(const CursorMarkerImage& marker) {
    if (marker.Channel == 1) return Ch1VcursorsOn;
    if (marker.Channel == 2) return Ch2VcursorsOn;
    return TimeCursorsOn;
}
