#pragma once
// The record viewer's modes beside its plain time view, kept together for the window: the
// persistence of the records it shows, and the reference the user chose. A record is drawn over
// the others as it is shown; another view (zoom, pan, size, vertical scale) starts the
// persistence afresh from the record on show.
//
// Runs on the UI thread.

#include <memory>

#include "viewer/Persistence.h"
#include "viewer/RecordView.h"
#include "viewer/ReferenceChoice.h"
#include "viewer/ViewerLayers.h"

// The persistence's view of a time view `columns` x `rows` pixels.
PersistenceView PersistenceViewOf(const RecordView& view, int columns, int rows);

class ViewerModes {
public:
    explicit ViewerModes(Program& program) : References(program) {}

    // How many records are drawn over each other; 1 draws the record on show alone.
    int Depth() const { return persisted_.Depth(); }
    void SetDepth(int records);
    // Starts the persistence afresh from the record on show, in the view drawn last.
    void Clear();

    void RecordShown(std::shared_ptr<const HistoryRecord> record, const PersistenceView& view);
    // The view about to be drawn.
    void ViewIs(const PersistenceView& view);

    const Persistence& Persisted() const { return persisted_; }
    ViewerLayers Layers() const;

    ReferenceChoice References;

private:
    bool Persisting() const { return persisted_.Depth() > 1; }

    Persistence persisted_;
    PersistenceView view_;  // of the time view drawn or shown last
    std::shared_ptr<const HistoryRecord> shown_;
};
