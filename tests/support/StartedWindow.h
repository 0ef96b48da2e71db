#pragma once
// For window tests: the main window started in a settings folder of its own, with its marker
// pictures loaded by bare name from the source tree, and message boxes recorded instead of
// shown. Header-only: only the Qt tests include it.

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <memory>
#include <string>

#include "core/Program.h"
#include "support/FileFixtures.h"
#include "ui/OrdelscopeMain.h"

// The folder of the marker pictures in the source tree.
inline QString SourcePicturesFolder() {
    return QString::fromLocal8Bit(qgetenv("ORDEL_SOURCE_DIR")) + "/assets/bitmaps";
}

class StartedWindow {
public:
    // `settings` is written as the settings file before start-up when not empty.
    explicit StartedWindow(const std::string& settings = {}) {
        QDir::setCurrent(SourcePicturesFolder());
        if (!settings.empty()) WriteWholeFile(folder.File("ordelLab.ini"), settings);
        window = std::make_unique<TOrdelscope>(program, folder.Path());
        window->MessageBox = [this](const QString& text) { messages << text; };
        QCoreApplication::processEvents();  // what start-up queued for the window
    }

    TOrdelscope& operator*() const { return *window; }
    TOrdelscope* operator->() const { return window.get(); }

    TempFolder folder;
    Program program;
    std::unique_ptr<TOrdelscope> window;
    QStringList messages;
};
