#include "picture/OffscreenGui.h"

std::unique_ptr<QGuiApplication> MakeOffscreenGui() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application keeps referring to its arguments for its whole life.
    static int argc = 1;
    static char name[] = "ordelcap";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}
