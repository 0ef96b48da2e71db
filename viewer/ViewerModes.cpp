/*
 * Keeps the persistence in step with the record on show and the view it is drawn in. A new record
 * is added while the view holds; a view change, or a switch into persisting, restarts the
 * persistence from the current record. Layers hands the drawing code the persistence once it holds
 * records, along with the chosen reference.
 */
#include "viewer/ViewerModes.h"

PersistenceView PersistenceViewOf(const RecordView& view, int columns, int rows) {
    return {columns, rows, view.Span, {VoltRows(view, 0, rows), VoltRows(view, 1, rows)}};
}

void ViewerModes::SetDepth(int records) {
    const bool was = Persisting();
    persisted_.SetDepth(records);
    if (Persisting() && !was) Clear();
}

void ViewerModes::Clear() {
    persisted_.SetView(view_);
    persisted_.Clear();
    if (Persisting() && shown_) persisted_.Add(*shown_);
}

void ViewerModes::RecordShown(std::shared_ptr<const HistoryRecord> record,
                              const PersistenceView& view) {
    // The same record shown again is not added twice.
    if (!record || record == shown_) return;
    shown_ = std::move(record);
    view_ = view;
    if (!Persisting()) return;
    if (view != persisted_.View()) {
        Clear();
        return;
    }
    persisted_.Add(*shown_);
}

void ViewerModes::ViewIs(const PersistenceView& view) {
    if (view == view_ && view == persisted_.View()) return;
    view_ = view;
    if (Persisting()) Clear();
}

ViewerLayers ViewerModes::Layers() const {
    ViewerLayers layers;
    if (Persisting() && persisted_.Held() > 0) layers.Persisted = &persisted_;
    if (References.Current()) layers.Reference = References.Current()->Record.get();
    return layers;
}
