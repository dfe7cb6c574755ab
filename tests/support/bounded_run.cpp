/*
 * Runs a program in a forked child, polls it until it ends or exceeds its time, and turns its wait
 * status and resource usage into the outcome. A failure to open the files or to fork leaves the
 * default outcome, while a failure in the child before the program starts shows as exit code 127.
 */
#include "bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "rip_file_builder.h"
#include "run_program.h"

namespace velmora::test {

BoundedOutcome RunBounded(const std::string& program, const std::vector<std::string>& arguments,
                          double killAfter, long long addressSpaceBytes) {
    TempDir capture;
    const std::string errPath = capture.File("err");
    // Everything the child needs is made before the fork: after it only calls that are safe
    // in a child of a threaded process run.
    std::vector<char*> argv = ArgumentVector(program, arguments);
    const rlimit limit{static_cast<rlim_t>(addressSpaceBytes),
                       static_cast<rlim_t>(addressSpaceBytes)};
    // Both descriptors close on exec, but their copies made by dup2 as 1 and 2 do not inherit that
    // flag and stay open for the program.
    const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = nullFd >= 0 && errFd >= 0 ? ::fork() : -1;
    if (pid == 0) {
        if (::dup2(nullFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
            (addressSpaceBytes > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0))
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(nullFd);
    ::close(errFd);
    BoundedOutcome outcome;
    if (pid < 0)
        return outcome;
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG returns 0 while the child runs, which leaves room to check the clock between
        // polls.
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0)
            return outcome;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        // After the kill the loop goes on until wait4 reaps the child, so signal and memory use
        // are filled in for a killed run too.
        if (!outcome.killed && waited.count() > killAfter) {
            ::kill(pid, SIGKILL);
            outcome.killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.maxResidentKiB = usage.ru_maxrss;
    std::ifstream in(errPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    outcome.err = text.str();
    return outcome;
}

}  // namespace velmora::test
