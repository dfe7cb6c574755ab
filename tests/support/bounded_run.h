#pragma once

#include <string>
#include <vector>

namespace velmora::test {

// How a program run under a wall-clock limit ended.
struct BoundedOutcome {
    int exitCode = -1;     // -1 when it could not be started, was killed or died of a signal
    int signal = 0;        // the signal that ended it, 0 for a normal exit
    bool killed = false;   // still running at the limit, then killed
    double seconds = 0.0;  // wall time from start to exit
    long maxResidentKiB = 0;
    std::string err;
};

// Runs `program` with `arguments` (no shell, stdout discarded) and waits at most `killAfter`
// seconds for it; its address space is capped at `addressSpaceBytes` (when above 0) as a safety
// net against a runaway run, its peak resident memory measured.
BoundedOutcome RunBounded(const std::string& program, const std::vector<std::string>& arguments,
                          double killAfter, long long addressSpaceBytes);

}  // namespace velmora::test
