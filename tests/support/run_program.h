#pragma once

#include <string>
#include <vector>

namespace velmora::test {

struct ProgramOutcome {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` (no shell), in the folder `workingDirectory` when it is
// given, and waits for it.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory = {});

// The full path of `name` found on PATH; empty when it is not there.
std::string FindOnPath(const std::string& name);

}  // namespace velmora::test
