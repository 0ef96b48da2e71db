/*
 * Replaces the shown reference record under DisplayMutex, so no render sees it mid-change, then
 * redraws.
 */
#include "display/PlotReference.h"

#include <mutex>

#include "core/Program.h"
#include "display/Renderer.h"

void ShowPlotReference(Program& program, std::shared_ptr<const PlotReference> reference) {
    std::lock_guard lock(program.DisplayMutex);
    program.ShownReference = std::move(reference);
    RenderPlot(program);
}
