#pragma once
// Runs a program as a child process and collects what it wrote. Everything the child needs is
// made before the fork: between fork and exec it only opens, duplicates and executes, as a
// process with threads must (and as ThreadSanitizer can follow).

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ChildRun {
    int exitCode = -1;  // -1 when the child did not end by itself
    std::string err;
    std::string out;
};

// The child's environment: the parent's, less `Unset`, plus `Set`.
struct ChildEnvironment {
    std::vector<std::string> Unset;
    std::vector<std::pair<std::string, std::string>> Set;
};

// Runs commandLine[0] with the rest as its arguments and waits for it to end. `whileRunning` is
// called with its process id and the path of its standard error once it runs.
ChildRun RunChild(const std::vector<std::string>& commandLine,
                  const ChildEnvironment& environment = {},
                  const std::function<void(pid_t, const std::string&)>& whileRunning = {});
