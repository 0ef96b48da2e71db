// Binds every control, picture and action of the main window to its handler.

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <utility>

#include "ui/CursorMarkerImages.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/RecallActions.h"
#include "ui/StepButtons.h"
#include "ui/TimebaseButtons.h"
#include "ui/VoltsPerDivButtons.h"

namespace {

// Press and release handlers take the button and the position; move handlers take only the
// position.
template <typename Handlers>
using ButtonHandler = void (Handlers::*)(Qt::MouseButton, int, int);
using MoveHandler = void (MarkerHandlers::*)(int, int);

// A press or release of a picture to `handler` of `handlers`.
template <typename Handlers>
auto ForwardButton(Handlers* handlers, ButtonHandler<Handlers> handler) {
    // The lambda copies the object pointer and member pointer, so it outlives this call. The
    // object must live as long as the connection.
    return [handlers, handler](Qt::MouseButton button, int x, int y) {
        (handlers->*handler)(button, x, y);
    };
}

// One picture's press, move and release handlers, bound together by Bind.
struct MouseBinding {
    MouseImage* image;
    ButtonHandler<MarkerHandlers> down;
    MoveHandler move;  // null: the picture ignores moves
    ButtonHandler<MarkerHandlers> up;
};

// A picture's parameterless click or double-click signal and the Markers handler it runs.
struct ClickBinding {
    MouseImage* image;
    void (MouseImage::*signal)();
    void (MarkerHandlers::*handler)();
};

// Each connection uses the window as context, so Qt drops it when the window is destroyed.
void Bind(TOrdelscope* window, MarkerHandlers* markers, const MouseBinding& binding) {
    QObject::connect(binding.image, &MouseImage::mouseDown, window,
                     ForwardButton(markers, binding.down));
    // A picture with a null move handler gets no move connection at all.
    if (binding.move != nullptr)
        QObject::connect(binding.image, &MouseImage::mouseMove, window,
                         [markers, move = binding.move](int x, int y) { (markers->*move)(x, y); });
    QObject::connect(binding.image, &MouseImage::mouseUp, window,
                     ForwardButton(markers, binding.up));
}

// A radio button's click handler runs whenever it becomes selected, by the user or by a readout
// refresh.
void BindRadio(TOrdelscope* window, QRadioButton* button, std::function<void()> click) {
    // toggled fires on both checking and unchecking; keeping only "on" means switching from A to B
    // runs B's handler once and A's not at all.
    QObject::connect(button, &QRadioButton::toggled, window, [click = std::move(click)](bool on) {
        if (on) click();
    });
}

void BindScaleButton(TOrdelscope* window, const ScaleButton& button,
                     void (PanelHandlers::*click)(const ScaleButton&)) {
    // Scale buttons without SetsValue get no handler here.
    if (button.SetsValue)
        BindRadio(window, window->*button.Control,
                  [panel = &window->Panel, &button, click] { (panel->*click)(button); });
}

}  // namespace

// Scale radio buttons, combo boxes, push buttons, label clicks, edit-box keys and menu actions all
// lead to the window or its Panel.
void TOrdelscope::BindHandlers() {
    for (const ScaleButton& button : VoltsPerDivButtonTable)
        BindScaleButton(this, button, &PanelHandlers::VoltsPerDivClick);
    for (const ScaleButton& button : TimebaseButtonTable)
        BindScaleButton(this, button, &PanelHandlers::TimebaseClick);

    // Combo boxes run their handler for the user's choice only, not when a refresh selects.
    PanelHandlers* panel = &Panel;
    // Each combo box is paired with a parameterless Panel handler.
    const std::pair<QComboBox*, void (PanelHandlers::*)()> combos[] = {
        {cbCh1Cpl, &PanelHandlers::cbCh1CplChange},
        {cbCh2Cpl, &PanelHandlers::cbCh2CplChange},
        {cbTriggerMode, &PanelHandlers::cbTriggerModeChange},
        {cbTriggerSlope, &PanelHandlers::cbTriggerSlopeChange},
        {cbTriggerSrc, &PanelHandlers::cbTriggerSrcChange},
        {cbRecordLength, &PanelHandlers::cbRecordLengthChange},
    };
    for (const auto& combo : combos)
        connect(combo.first, &QComboBox::activated, this,
                [panel, change = combo.second] { (panel->*change)(); });

    // The channel on/off buttons go through Panel, while Run/Stop and Connect go to the window's
    // own handlers.
    connect(btnCh1OnOff, &QPushButton::clicked, this, [panel] { panel->btnCh1OnOffClick(); });
    connect(btnCh2OnOff, &QPushButton::clicked, this, [panel] { panel->btnCh2OnOffClick(); });
    connect(btnRunStop, &QPushButton::clicked, this, &TOrdelscope::btnRunStopClick);
    connect(btnConnect, &QPushButton::clicked, this, &TOrdelscope::btnConnectClick);

    // Label clicks step their setting.
    const std::pair<MouseImage*, ButtonHandler<PanelHandlers>> labels[] = {
        {lbCh1Sen, &PanelHandlers::lbCh1SenMouseDown},
        {lbCh2Sen, &PanelHandlers::lbCh2SenMouseDown},
        {lbTimebase, &PanelHandlers::lbTimebaseMouseDown},
        {lbTrigModeCurr, &PanelHandlers::lbTrigModeCurrMouseDown},
        {lbTrigSrcCurr, &PanelHandlers::lbTrigSrcCurrMouseDown},
    };
    // Each label's press is forwarded with its button and position to the Panel handler paired
    // with it.
    for (const auto& [label, down] : labels)
        connect(label, &MouseImage::mouseDown, this, ForwardButton(panel, down));

    // Key handlers of the edit boxes (eventFilter).
    for (QLineEdit* edit : {edTrigPos, edTrigSen, edHPosReadout, edTrigLvlReadout})
        edit->installEventFilter(this);

    recallActions_->Bind();
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    // The menu's Connect and Disconnect share one handler, which disconnects when connected and
    // connects otherwise.
    connect(CaptureConnect, &QAction::triggered, this, &TOrdelscope::btnConnectClick);
    connect(CaptureDisconnect, &QAction::triggered, this, &TOrdelscope::btnConnectClick);
    // Run and Stop share one handler that acts on the live scope's current run state.
    connect(CaptureRun, &QAction::triggered, this, &TOrdelscope::btnRunStopClick);
    connect(CaptureStop, &QAction::triggered, this, &TOrdelscope::btnRunStopClick);
    connect(CaptureMeasurements, &QAction::triggered, this, &TOrdelscope::MeasurementClick);
    connect(CaptureSpectrum, &QAction::triggered, this, &TOrdelscope::SpectrumClick);
    connect(CaptureViewer, &QAction::triggered, this, &TOrdelscope::ViewerClick);
    connect(Measurement, &QPushButton::clicked, this, &TOrdelscope::MeasurementClick);
    connect(actPortSetup, &QAction::triggered, this, &TOrdelscope::actPortSetupExecute);
    connect(HelpAbout, &QAction::triggered, this, &TOrdelscope::HelpAboutExecute);
}

// FormCreate calls this after BuildMarkerImages, because the picture controls are read through the
// table's member pointers.
void TOrdelscope::BindMarkerHandlers() {
    MarkerHandlers* markers = &Markers;
    for (const CursorMarkerImage& marker : CursorMarkerTable) {
        MouseImage* image = this->*marker.Control;
        // The row is captured by reference; this is sound because the table lives for the whole
        // program. The pressed button is ignored.
        connect(image, &MouseImage::mouseDown, this,
                [markers, &marker](Qt::MouseButton, int x, int y) {
                    markers->GrabCursorMarker(marker, x, y);
                });
        connect(image, &MouseImage::mouseMove, this,
                [markers, &marker](int x, int y) { markers->DragCursorMarker(marker, x, y); });
        // The release signal's arguments are dropped; every cursor marker ends its drag the same
        // way.
        connect(image, &MouseImage::mouseUp, this, [markers] { markers->EndDrag(); });
    }
    // Step buttons act on press and release, so Markers can tell when a press ends.
    for (const StepButton& button : StepButtonTable) {
        MouseImage* image = this->*button.Control;
        connect(image, &MouseImage::mouseDown, this,
                [markers, &button] { markers->PressStepButton(button); });
        connect(image, &MouseImage::mouseUp, this,
                [markers, &button] { markers->ReleaseStepButton(button); });
    }

    // The two trigger-level pictures share one set of handlers, and TrigPoint takes no moves.
    const MouseBinding bindings[] = {
        {Ch1Pos, &MarkerHandlers::Ch1PosMouseDown, &MarkerHandlers::Ch1PosMouseMove,
         &MarkerHandlers::Ch1PosMouseUp},
        {Ch2Pos, &MarkerHandlers::Ch2PosMouseDown, &MarkerHandlers::Ch2PosMouseMove,
         &MarkerHandlers::Ch2PosMouseUp},
        {HPosBar, &MarkerHandlers::HPosBarMouseDown, &MarkerHandlers::HPosBarMouseMove,
         &MarkerHandlers::HPosBarMouseUp},
        {TrigPos, &MarkerHandlers::TrigPosMouseDown, &MarkerHandlers::TrigPosMouseMove,
         &MarkerHandlers::TrigPosMouseUp},
        {TrigLvlCh1, &MarkerHandlers::TrigLvlMouseDown, &MarkerHandlers::TrigLvlMouseMove,
         &MarkerHandlers::TrigLvlMouseUp},
        {TrigLvlCh2, &MarkerHandlers::TrigLvlMouseDown, &MarkerHandlers::TrigLvlMouseMove,
         &MarkerHandlers::TrigLvlMouseUp},
        {TrigPoint, &MarkerHandlers::TrigPointMouseDown, nullptr,
         &MarkerHandlers::TrigPointMouseUp},
    };
    for (const MouseBinding& binding : bindings) Bind(this, markers, binding);

    // Markers and trigger pictures react to double-clicks, while the dT and dV pictures react to
    // single clicks.
    const ClickBinding clicks[] = {
        {TrigLvlCh1, &MouseImage::dblClick, &MarkerHandlers::TrigLvlDblClick},
        {TrigLvlCh2, &MouseImage::dblClick, &MarkerHandlers::TrigLvlDblClick},
        {Ch1Pos, &MouseImage::dblClick, &MarkerHandlers::Ch1PosDblClick},
        {Ch2Pos, &MouseImage::dblClick, &MarkerHandlers::Ch2PosDblClick},
        {TrigPoint, &MouseImage::dblClick, &MarkerHandlers::TrigPointDblClick},
        {dT, &MouseImage::click, &MarkerHandlers::dTClick},
        {dV_1, &MouseImage::click, &MarkerHandlers::dV_1Click},
        {dV_2, &MouseImage::click, &MarkerHandlers::dV_2Click},
        // The readouts above the plot toggle their cursors as well.
        {lbdT, &MouseImage::click, &MarkerHandlers::dTClick},
        {lbdV1, &MouseImage::click, &MarkerHandlers::dV_1Click},
        {lbdV2, &MouseImage::click, &MarkerHandlers::dV_2Click},
    };
    for (const ClickBinding& click : clicks)
        connect(click.image, click.signal, this,
                [markers, handler = click.handler] { (markers->*handler)(); });
    // The slope picture's click goes to Panel rather than Markers.
    connect(TrigSlope, &MouseImage::click, this, [panel = &Panel] { panel->TrigSlopeClick(); });
}

// Enter arrives as character 13, as the key handlers expect.
bool TOrdelscope::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses go to the base filter unchanged.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    char typed = 0;
    // Return and the keypad's Enter both become 13.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        typed = 13;
    else if (!key->text().isEmpty())
        typed = key->text().at(0).toLatin1();
    if (typed == 0) return false;
    // Only the matching edit box's handler runs, and it sees the key before the edit box does.
    if (watched == edTrigPos) Panel.edTrigPosKeyPress(typed);
    if (watched == edTrigSen) Panel.edTrigSenKeyPress(typed);
    if (watched == edHPosReadout) Panel.edHPosReadoutKeyPress(typed);
    if (watched == edTrigLvlReadout) Panel.edTrigLvlReadoutKeyPress(typed);
    // The key is never consumed, so the edit box still handles it as usual.
    return false;
}
