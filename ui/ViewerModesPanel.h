#pragma once
// The Record Viewer's row of mode controls: the view (Time or XY) with the XY view's scale and
// the phase beside it, the persistence depth (1 to 1000 records drawn over each other) and its
// Clear, and the reference: the shown record or an open recall set as the reference, cleared, and
// shown in the main plot too when asked.

#include <QWidget>
#include <memory>

#include "viewer/ViewerModes.h"
#include "viewer/ViewerSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class TOrdelscope;

class ViewerModesPanel : public QWidget {
    Q_OBJECT
public:
    ViewerModesPanel(QWidget* parent, TOrdelscope& mainWindow, const ViewerSettings& settings);

    // The panel's choices into `settings`.
    void TakeChoices(ViewerSettings& settings) const;
    // The record on show, for the persistence, the phase and "Set as reference".
    void RecordShown(std::shared_ptr<const HistoryRecord> record, const PersistenceView& view);
    // Fills the recall menu with the recalls open now (done each time it opens).
    void ListRecalls();

    ViewerModes Modes;

    QComboBox *cbViewMode, *cbXyScale;
    QLabel* lbPhase;
    QSpinBox* edPersistence;
    QPushButton *btnClearPersistence, *btnSetReference, *btnRecallReference, *btnClearReference;
    QMenu* RecallMenu;
    QCheckBox* cbReferenceInMainPlot;
    QLabel* lbReference;

signals:
    // A choice changed what the plot shows.
    void changed();

private:
    void ShowPhase();
    void ShowReference();

    TOrdelscope& mainWindow_;
    std::shared_ptr<const HistoryRecord> shown_;
};
