#include "files/ShownScopeFile.h"

#include <mutex>

#include "core/Program.h"

bool ReportFileWrite(WindowPort& window, FileWriteResult result, const std::string& path) {
    switch (result) {
        case FileWriteResult::Written:
            window.AddLine(path + " saved");
            return true;
        case FileWriteResult::CannotCreate:
            window.ShowMessage("Can not open file.");
            return false;
        case FileWriteResult::CannotWrite:
            window.ShowMessage("Can not write file.");
            return false;
    }
    return false;
}

bool WriteShownScopeFile(Program& program, const std::string& path,
                         const std::function<std::string(const Oscilloscope&)>& format) {
    std::string text;
    {
        std::lock_guard lock(program.DisplayMutex);
        const Oscilloscope* scope = program.ShownScope.load();
        if (!scope) return false;
        text = format(*scope);
    }
    return ReportFileWrite(*program.Window, SafeFileWrite(path, text), path);
}
