/*
 * Describes the eight step buttons as constant rows exposed through StepButtonTable. Each row
 * gives the object name, the bitmap, the transparency key pixel, the geometry, the target, a step
 * of +1 or -1, and the main window member that holds the picture. The up and down buttons of each
 * target share an x position, at y 47 and 379.
 */
#include "ui/StepButtons.h"

#include "ui/OrdelscopeMain.h"
#include "ui/Pictures.h"

namespace {

using enum StepTarget;
using W = TOrdelscope;

// The two HPos buttons key their transparency on the corner pixel; the other six use
// OpaquePicture.
constexpr QPoint TopLeft(0, 0);

constexpr StepButton Rows[] = {
    {"Ch1PosUp", "Ch1PosUp.bmp", OpaquePicture, {12, 47, 15, 15}, Ch1Position, +1, &W::Ch1PosUp},
    {"Ch1PosDown",
     "Ch1PosDown.bmp",
     OpaquePicture,
     {12, 379, 15, 15},
     Ch1Position,
     -1,
     &W::Ch1PosDown},
    {"Ch2PosUp", "Ch2PosUp.bmp", OpaquePicture, {32, 47, 15, 15}, Ch2Position, +1, &W::Ch2PosUp},
    {"Ch2PosDown",
     "Ch2PosDown.bmp",
     OpaquePicture,
     {32, 379, 15, 15},
     Ch2Position,
     -1,
     &W::Ch2PosDown},
    {"TrigLvlUp",
     "TriggerLevelUp.bmp",
     OpaquePicture,
     {718, 47, 15, 15},
     TrigLvl,
     +1,
     &W::TrigLvlUp},
    {"TrigLvlDown",
     "TriggerLevelDown.bmp",
     OpaquePicture,
     {718, 379, 15, 15},
     TrigLvl,
     -1,
     &W::TrigLvlDown},
    {"HPosLeft", "HPosLeftBtn.bmp", TopLeft, {239, 52, 15, 15}, HPos, -1, &W::HPosLeft},
    {"HPosRight", "HPosRightBtn.bmp", TopLeft, {510, 52, 15, 15}, HPos, +1, &W::HPosRight},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
const std::span<const StepButton> StepButtonTable = Rows;
