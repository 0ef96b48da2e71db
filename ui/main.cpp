// Program entry: the application, the main window, the About box and the port setup dialog, in
// that order, then the message loop until the main window has closed.

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "core/Program.h"
#include "ui/AboutBox.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PortSetup.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("ordelLab v0.70");
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        Program program;
        TOrdelscope Ordelscope(program, QApplication::applicationDirPath().toStdString());
        if (program.LiveScope == nullptr) {
            QApplication::processEvents();  // the message that says why; then the program ends
            return 1;
        }
        TAboutBox AboutBox(Ordelscope);
        TfmPortSetup fmPortSetup(Ordelscope);
        Ordelscope.AboutBox = &AboutBox;
        Ordelscope.fmPortSetup = &fmPortSetup;
        QObject::connect(&Ordelscope, &TOrdelscope::formClosed, &application, &QApplication::quit);
        Ordelscope.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "ordelLab v0.70", QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, "ordelLab v0.70", QString());
    }
    return 0;
}
