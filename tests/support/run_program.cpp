/*
 * Starts a program in a child process, waits for it with a time limit and hands back its exit code
 * and what it wrote. The child's output goes to plain files in a temporary directory that are read
 * after it has ended, so a chatty child cannot block on a full pipe and no thread has to drain
 * one. RunProgram prepares argv, environment and file actions in full before the spawn; WaitFor
 * then reaps the child, and its status decides the outcome.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rip_file_builder.h"

namespace velmora::test {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment with the options' changes, as "NAME=value" texts.
std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
    // The '=' right after the name keeps PATH from matching an entry such as PATHX=1, and the size
    // test keeps that index inside the text.
    const auto named = [](const std::string& entry, const std::string& name) {
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
               entry[name.size()] == '=';
    };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const bool unset = std::any_of(options.unset.begin(), options.unset.end(),
                                       [&](const std::string& name) { return named(text, name); });
        const bool replaced =
            std::any_of(options.set.begin(), options.set.end(),
                        [&](const auto& variable) { return named(text, variable.first); });
        if (!unset && !replaced)
            entries.push_back(text);
    }
    // Appended after the filter, so a name in both `unset` and `set` ends up with the value from
    // `set`.
    for (const auto& [name, value] : options.set)
        entries.push_back(name + '=' + value);
    return entries;
}

// Waits for `pid` at most `timeoutSeconds`, then kills it; its wait status, or nothing when it
// was killed or could not be waited for.
bool WaitFor(pid_t pid, int timeoutSeconds, int& status) {
    // Through syscall: the C library's header for it has no C++ linkage.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // The pidfd becomes readable when the process ends, which makes poll a timed wait that does
    // not reap the child yet.
    if (pidfd >= 0) {
        pollfd exited{pidfd, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&exited, 1, timeoutSeconds * 1000);
        } while (ready < 0 && errno == EINTR);
        ::close(pidfd);
        if (ready == 0)
            ::kill(pid, SIGKILL);
        // waitpid also runs after the kill, since an ended child stays a zombie until its parent
        // collects it.
        if (ready <= 0) {
            ::waitpid(pid, &status, 0);
            return false;
        }
    }
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid;
}

}  // namespace

std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const ProgramOptions& options) {
    TempDir capture;
    const std::string outPath = capture.File("out");
    const std::string errPath = capture.File("err");
    std::vector<char*> argv = ArgumentVector(program, arguments);
    std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // O_CLOEXEC closes these two descriptors in the child at exec, while the copies that dup2
    // makes at 1 and 2 stay open.
    const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // When merged, 1 and 2 share one open file and so one write position, which keeps either
    // stream from overwriting the other.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    ::posix_spawn_file_actions_adddup2(&actions, options.mergeErrors ? outFd : errFd, 2);
    // Takes effect in the child before the exec, so a relative `program` is resolved from that
    // folder; the test's own folder does not change.
    if (!options.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    pid_t pid = -1;
    const bool started =
        outFd >= 0 && errFd >= 0 &&
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    int status = 0;
    if (!started || !WaitFor(pid, options.timeoutSeconds, status))
        return {};
    ProgramOutcome outcome;
    // A child ended by a signal gives -1 but, unlike one that timed out, still has its output
    // read.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadText(outPath);
    outcome.err = ReadText(errPath);
    return outcome;
}

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory) {
    ProgramOptions options;
    options.workingDirectory = workingDirectory;
    return RunProgram(program, arguments, options);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    // Folders are tried in PATH order and the first match wins; an unset or empty PATH yields no
    // folder at all.
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

}  // namespace velmora::test
