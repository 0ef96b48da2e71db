#include "viewer/ReferenceChoice.h"

#include "display/PlotReference.h"

void ReferenceChoice::Set(ReferenceTrace reference) {
    current_ = std::move(reference);
    Apply();
}

void ReferenceChoice::Clear() {
    current_.reset();
    Apply();
}

void ReferenceChoice::ShowInMainPlot(bool shown) {
    inMainPlot_ = shown;
    Apply();
}

void ReferenceChoice::Apply() {
    const bool shown = inMainPlot_ && current_ && current_->Record;
    // A plot without a reference that is to stay so is not drawn again.
    if (!shown && !showing_) return;
    showing_ = shown;
    ShowPlotReference(program_, shown ? PlotReferenceOf(*current_->Record) : nullptr);
}
