#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

struct ProgramOutcome {
    int exitCode = -1;  // -1 when it could not be started, did not exit normally or timed out
    std::string out;
    std::string err;  // empty when merged into `out`
};

// How a program is run: by default in the test's folder and environment, with its output and
// its errors apart.
struct ProgramOptions {
    std::string workingDirectory;    // empty: the test's own
    std::vector<std::string> unset;  // environment variables the program does not get
    std::vector<std::pair<std::string, std::string>> set;  // and those it gets in their place
    bool mergeErrors = false;  // the errors go to `out` too, in the order they were written
    int timeoutSeconds = 300;  // then the program is killed and the outcome is -1
};

// Runs `program` with `arguments` (no shell) and waits for it. The child is started with
// posix_spawn, which ThreadSanitizer's view of the test's own threads survives: a fork or
// Qt's clone in a threaded test leaves it seeing races that are not there.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const ProgramOptions& options);
// The same in the folder `workingDirectory` when it is given.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory = {});

// The argv of an exec: `program`, the arguments, a null; it points into the strings given,
// which must outlive it.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments);

// The full path of `name` found on PATH; empty when it is not there.
std::string FindOnPath(const std::string& name);

}  // namespace velmora::test
