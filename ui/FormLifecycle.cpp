// Start-up (FormCreate) and shut-down (FormClose) of the main window, in the order the program
// relies on.

#include <QCoreApplication>

#include "app/StartUp.h"
#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "ui/MeasurementsWindow.h"
#include "ui/OrdelscopeMain.h"
#include "ui/RemoteControlDialog.h"
#include "ui/QtWindowPort.h"
#include "ui/SpectrumWindow.h"
#include "ui/ViewerWindow.h"

void TOrdelscope::FormCreate() {
    // Without it the program cannot go on; main ends it after the message.
    if (!DeviceSession.MakeLiveScope()) return;

    BuildStrips();
    BuildMarkerImages();

    // The events and DisplayMutex live in Program; the thread waits for the first data frame.
    DeviceSession.StartDisplay();

    BuildStateImages();
    BindMarkerHandlers();
    update();

    PrepareLiveScope(Prog, *DeviceSession.Live(), SettingsFile);

    // Every readout in the order the refreshes rely on, the run state and the first picture:
    // what RefreshAll does.
    RefreshAll();
}

void TOrdelscope::FormClose() {
    if (closed_) return;
    closed_ = true;
    // The window goes at once; the waits below happen behind it.
    hide();
    if (MeasurementsWindow) {
        MeasurementsWindow->close();  // ends its log
        MeasurementsWindow->SaveSettings();
    }
    RemoteControl->StopServing();
    if (SpectrumWindow) {
        SpectrumWindow->close();
        SpectrumWindow->SaveSettings();
    }
    if (ViewerWindow) {
        ViewerWindow->close();
        ViewerWindow->SaveSettings();
    }
    CloseDown(Prog, Link, SettingsFile);

    DeviceSession.Shutdown();
    emit formClosed();
}
