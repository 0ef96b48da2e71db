#include "files/ShownScopeFile.h"

#include <mutex>

#include "core/Program.h"
#include "files/SafeFileWrite.h"

bool WriteShownScopeFile(Program& program, const std::string& path,
                         const std::function<std::string(const Oscilloscope&)>& format) {
    std::string text;
    {
        std::lock_guard lock(program.DisplayMutex);
        const Oscilloscope* scope = program.ShownScope.load();
        if (!scope) return false;
        text = format(*scope);
    }
    switch (SafeFileWrite(path, text)) {
        case FileWriteResult::Written:
            program.Window->AddLine(path + " saved");
            return true;
        case FileWriteResult::CannotCreate:
            program.Window->ShowMessage("Can not open file.");
            return false;
        case FileWriteResult::CannotWrite:
            program.Window->ShowMessage("Can not write file.");
            return false;
    }
    return false;
}
