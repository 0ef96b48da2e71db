#pragma once
// SIGTERM and SIGINT (the session ending, Ctrl+C in the terminal that started the program)
// close the main window as the user would, so the device is let go and the settings are saved.

class QWidget;

// Installs the handlers; the window is closed on the UI thread when a signal arrives.
void CloseOnTerminationSignals(QWidget& window);
