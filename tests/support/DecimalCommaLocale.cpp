/*
 * Switches the C library to a de_DE.UTF-8 locale, compiling one with localedef into a folder when
 * the system lacks it.
 */
#include "support/DecimalCommaLocale.h"

#include <sys/wait.h>

#include <clocale>
#include <cstdlib>

std::string UseDecimalCommaLocale(const std::string& folder) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return {};
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Exit codes 0 and 1 from localedef are accepted.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return "no de_DE.UTF-8 locale, and localedef could not make one";
    // This is set before the second setlocale so that glibc searches the folder.
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return "the de_DE.UTF-8 locale does not load";
    return {};
}

void UseClassicLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
