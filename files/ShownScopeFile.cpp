/*
 * Formats the shown scope through UseShownScope's callback, then writes that text with
 * SafeFileWrite and turns the result into a log line or message via ReportFileWrite.
 */
#include "files/ShownScopeFile.h"

#include "core/Program.h"
#include "model/ShownScope.h"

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
    // Reached only for a result value outside the three cases, which counts as not written.
    return false;
}

bool WriteShownScopeFile(Program& program, const std::string& path,
                         const std::function<std::string(const Oscilloscope&)>& format) {
    std::string text;
    // If UseShownScope reports failure, no file is touched and ReportFileWrite is not called.
    if (!UseShownScope(program, [&](const Oscilloscope& scope) { text = format(scope); }))
        return false;
    return ReportFileWrite(*program.Window, SafeFileWrite(path, text), path);
}
