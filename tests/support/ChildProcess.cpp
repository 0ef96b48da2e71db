/*
 * Runs a program in a forked child whose standard error and output go to two files in a temporary
 * folder, and returns its exit status with the text of both files. The argument and environment
 * arrays are built before fork, and the parent calls whileRunning, if given, before it blocks in
 * waitpid.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "support/FileFixtures.h"

extern char** environ;

namespace {

// Keeps each parent entry whose name is neither unset nor set anew, then appends the Set pairs.
// For example, with LANG=C inherited and Set {LANG, de}, only LANG=de remains.
std::vector<std::string> ChildEnvironmentLines(const ChildEnvironment& environment) {
    std::vector<std::string> lines;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        const bool replaced =
            std::find(environment.Unset.begin(), environment.Unset.end(), name) !=
                environment.Unset.end() ||
            std::any_of(environment.Set.begin(), environment.Set.end(),
                        [&](const auto& set) { return set.first == name; });
        if (!replaced) lines.push_back(line);
    }
    for (const auto& [name, value] : environment.Set) lines.push_back(name + "=" + value);
    return lines;
}

// The pointers point into texts, so texts must stay alive and unchanged until execve; RunChild
// keeps both vectors as locals for that reason.
std::vector<char*> NullEnded(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& commandLine, const ChildEnvironment& environment,
                  const std::function<void(pid_t, const std::string&)>& whileRunning) {
    TempFolder streams;
    const std::string errPath = streams.File("err"), outPath = streams.File("out");
    std::vector<std::string> arguments = commandLine;
    std::vector<std::string> environmentLines = ChildEnvironmentLines(environment);
    const std::vector<char*> argv = NullEnded(arguments);
    const std::vector<char*> envp = NullEnded(environmentLines);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        dup2(out, 1);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the parent's exit handlers and the flushing
        // of copied stdio buffers.
        _exit(127);
    }
    if (whileRunning) whileRunning(child, errPath);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(errPath),
            ReadWholeFile(outPath)};
}
