/*
 * Builds a row of mode controls from the saved ViewerSettings and passes the persistence depth and
 * the main-plot reference choice straight into Modes. After that, each handler updates Modes,
 * refreshes the label it affects and emits changed, so the owning window redraws. TakeChoices
 * reads the widgets back into a ViewerSettings. RecordShown keeps the record on show in shown_,
 * which the phase label and "Set as reference" read. The recall menu is rebuilt by ListRecalls
 * every time it opens, so its entries are the recalls open at that moment.
 */
#include "ui/ViewerModesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <mutex>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "model/ScaleTables.h"
#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"
#include "viewer/XyView.h"

ViewerModesPanel::ViewerModesPanel(QWidget* parent, TOrdelscope& mainWindow,
                                   const ViewerSettings& settings)
    : QWidget(parent), Modes(mainWindow.Prog), mainWindow_(mainWindow) {
    setObjectName("ViewerModes");
    cbViewMode = Place<QComboBox>(this, "cbViewMode", {}, 0, 0);
    cbViewMode->addItems({"Time", "XY"});
    cbViewMode->setToolTip("View: the record in time, or CH1 against CH2");
    // Only ViewerMode::Xy selects index 1; any other saved mode shows Time.
    cbViewMode->setCurrentIndex(settings.Mode == ViewerMode::Xy ? 1 : 0);
    cbXyScale = Place<QComboBox>(this, "cbXyScale", {}, 0, 0);
    cbXyScale->setToolTip("Volts a division on both axes of the XY view");
    // Each item's data is its vsen code, and TakeChoices reads that data back as settings.XyVsen;
    // the auto entry carries 0.
    cbXyScale->addItem("XY auto", 0);
    // Codes are listed from 1 upward and the list stops at the first code for which
    // VoltsPerDivision is not above 0.
    for (int vsen = 1; VoltsPerDivision(vsen) > 0; ++vsen) {
        const std::string_view label = VsenLabel(vsen);
        cbXyScale->addItem("XY " + QString::fromUtf8(label.data(), qsizetype(label.size())), vsen);
    }
    // A saved code that is not in the list makes findData return -1, and max turns that into index
    // 0, the auto entry.
    cbXyScale->setCurrentIndex(std::max(cbXyScale->findData(settings.XyVsen), 0));
    lbPhase = Place<QLabel>(this, "lbPhase", {}, 0, 0);

    edPersistence = Place<QSpinBox>(this, "edPersistence", {}, 0, 0);
    edPersistence->setRange(Persistence::FewestRecords, Persistence::MostRecords);
    edPersistence->setPrefix("Persistence ");
    edPersistence->setSuffix(" rec");
    edPersistence->setToolTip("Records drawn over each other, brighter where more of them pass");
    // Without keyboard tracking, valueChanged fires only when editing ends, so typing 100 does not
    // set depths 1 and 10 on the way.
    edPersistence->setKeyboardTracking(false);
    edPersistence->setValue(settings.PersistenceDepth);
    // The spin box is not connected yet, so setValue above reaches no handler and Modes is given
    // the depth here directly.
    Modes.SetDepth(settings.PersistenceDepth);
    btnClearPersistence = Place<QPushButton>(this, "btnClearPersistence", "Clea&r", 0, 0);

    btnSetReference = Place<QPushButton>(this, "btnSetReference", "Set as reference", 0, 0);
    btnRecallReference =
        Place<QPushButton>(this, "btnRecallReference", "Recall as reference", 0, 0);
    // The menu is parented to the button, so the button owns it and deletes it.
    RecallMenu = new QMenu(btnRecallReference);
    RecallMenu->setObjectName("RecallReferenceMenu");
    btnRecallReference->setMenu(RecallMenu);
    btnClearReference = Place<QPushButton>(this, "btnClearReference", "Clear reference", 0, 0);
    cbReferenceInMainPlot =
        Place<QCheckBox>(this, "cbReferenceInMainPlot", "Show reference in main plot", 0, 0);
    cbReferenceInMainPlot->setChecked(settings.ReferenceInMainPlot);
    // As with the depth, the checkbox is not yet connected, so Modes takes the saved choice
    // directly.
    Modes.References.ShowInMainPlot(settings.ReferenceInMainPlot);
    lbReference = Place<QLabel>(this, "lbReference", {}, 0, 0);
    // The names of the phase and the reference vary: the row keeps one width whatever they say,
    // so that the window is never widened past the screen by a long recall title.
    lbPhase->setMinimumWidth(lbPhase->fontMetrics().horizontalAdvance("Phase CH2-CH1: -179.9°"));
    // With an Ignored horizontal policy, the label's text does not set the row's width; it takes
    // only the space the stretch at the layout gives it.
    lbReference->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             cbViewMode, cbXyScale, lbPhase, edPersistence, btnClearPersistence, btnSetReference,
             btnRecallReference, btnClearReference, cbReferenceInMainPlot, lbReference})
        layout->addWidget(widget, widget == lbReference ? 1 : 0);

    // The phase label and the XY scale are shown or hidden before the plot is told to redraw.
    connect(cbViewMode, &QComboBox::currentIndexChanged, this, [this] {
        ShowPhase();
        emit changed();
    });
    connect(cbXyScale, &QComboBox::currentIndexChanged, this, &ViewerModesPanel::changed);
    connect(edPersistence, &QSpinBox::valueChanged, this, [this](int records) {
        Modes.SetDepth(records);
        emit changed();
    });
    connect(btnClearPersistence, &QPushButton::clicked, this, [this] {
        Modes.Clear();
        emit changed();
    });
    connect(btnSetReference, &QPushButton::clicked, this, [this] {
        // With no record shown, the button does nothing.
        if (!shown_) return;
        // The reference is named after the record's number, for example "record 42".
        Modes.References.Set({shown_, "record " + std::to_string(shown_->Number)});
        ShowReference();
        emit changed();
    });
    // Because it is tied to aboutToShow, the menu's entries are rebuilt on every opening rather
    // than once.
    connect(RecallMenu, &QMenu::aboutToShow, this, &ViewerModesPanel::ListRecalls);
    connect(btnClearReference, &QPushButton::clicked, this, [this] {
        Modes.References.Clear();
        ShowReference();
        emit changed();
    });
    connect(cbReferenceInMainPlot, &QCheckBox::toggled, this, [this](bool shown) {
        Modes.References.ShowInMainPlot(shown);
        emit changed();
    });
    // Run once at the end so that the labels and visibility match the saved settings from the
    // start.
    ShowPhase();
    ShowReference();
}

void ViewerModesPanel::TakeChoices(ViewerSettings& settings) const {
    settings.Mode = cbViewMode->currentIndex() == 1 ? ViewerMode::Xy : ViewerMode::Time;
    settings.XyVsen = cbXyScale->currentData().toInt();
    settings.PersistenceDepth = edPersistence->value();
    settings.ReferenceInMainPlot = cbReferenceInMainPlot->isChecked();
}

void ViewerModesPanel::RecordShown(std::shared_ptr<const HistoryRecord> record,
                                   const PersistenceView& view) {
    // The same shared record arriving again is not passed to Modes a second time.
    if (record == shown_) return;
    shown_ = record;
    Modes.RecordShown(std::move(record), view);
    ShowPhase();
}

void ViewerModesPanel::ListRecalls() {
    RecallMenu->clear();
    Recalls& recalls = mainWindow_.DeviceSession.RecallFiles();
    // Entries are numbered from 1, so slot 0 appears as "Recall 1".
    for (size_t slot = 0; slot < recalls.RecallSlots.size(); ++slot) {
        const ORecall* recall = recalls.RecallSlots[slot].get();
        // Empty slots and recalls without a scope get no entry.
        if (recall == nullptr || !recall->Scope) continue;
        const QString name = QString::fromStdString(recall->Scope->Title);
        QAction* action = RecallMenu->addAction(QString("Recall %1: %2").arg(slot + 1).arg(name));
        // The action captures the slot index, not the pointer. The slot is read again when the
        // action is chosen, and the entry is dropped if that recall has been closed since the menu
        // was filled.
        connect(action, &QAction::triggered, this, [this, slot] {
            Recalls& open = mainWindow_.DeviceSession.RecallFiles();
            const ORecall* chosen = open.RecallSlots[slot].get();
            if (chosen == nullptr || !chosen->Scope) return;
            ReferenceTrace reference;
            {
                // The scope is read under the display mutex. The lock is released before the
                // reference is set and the signal emitted.
                std::lock_guard lock(mainWindow_.Prog.DisplayMutex);
                reference = ReferenceOfScope(*chosen->Scope, chosen->Scope->Title);
            }
            Modes.References.Set(std::move(reference));
            ShowReference();
            emit changed();
        });
    }
    // When no recall is open, the menu shows one disabled line instead of opening empty.
    if (RecallMenu->isEmpty()) RecallMenu->addAction("No recall open")->setEnabled(false);
}

void ViewerModesPanel::ShowPhase() {
    const bool xy = cbViewMode->currentIndex() == 1;
    lbPhase->setVisible(xy);
    cbXyScale->setVisible(xy);
    // The phase text is only computed in the XY view; with no record shown, the label is emptied.
    if (xy) lbPhase->setText(shown_ ? QString::fromStdString(XyPhaseText(*shown_)) : QString());
}

void ViewerModesPanel::ShowReference() {
    const auto& current = Modes.References.Current();
    lbReference->setText(current ? "Reference: " + QString::fromStdString(current->Name)
                                 : "No reference");
    lbReference->setToolTip(lbReference->text());
    // Clear is enabled only while a reference exists.
    btnClearReference->setEnabled(current.has_value());
}
