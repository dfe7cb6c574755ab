/*
 * Runs small programs and shell scripts through RunProgram and checks the exit code, the captured
 * streams, the environment, the working folder and the time limit. RunShell hands a script to
 * /bin/sh, so a case can state in one line what the child does.
 */
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rip_file_builder.h"

namespace velmora::test {
namespace {

ProgramOutcome RunShell(const std::string& script, const ProgramOptions& options = {}) {
    return RunProgram("/bin/sh", {"-c", script}, options);
}

TEST(RunProgramTest, GivesTheExitCodeAndKeepsTheStreamsApartOrInTheirOrder) {
    const ProgramOutcome apart = RunShell("echo out; echo err >&2; echo more; exit 3");
    EXPECT_EQ(apart.exitCode, 3);
    EXPECT_EQ(apart.out, "out\nmore\n");
    EXPECT_EQ(apart.err, "err\n");

    ProgramOptions merged;
    merged.mergeErrors = true;
    const ProgramOutcome together = RunShell("echo out; echo err >&2; echo more", merged);
    EXPECT_EQ(together.exitCode, 0);
    EXPECT_EQ(together.out, "out\nerr\nmore\n");
    EXPECT_EQ(together.err, "");
}

TEST(RunProgramTest, ChangesOnlyWhatTheOptionsName) {
    ASSERT_EQ(::setenv("VELMORA_RUN_TEST_A", "from the test", 1), 0);
    ASSERT_EQ(::setenv("VELMORA_RUN_TEST_B", "kept", 1), 0);
    // The form ${NAME-none} prints none only when the variable is unset, so an empty value would
    // not pass for a removed one.
    const std::string script = "echo \"${VELMORA_RUN_TEST_A-none} ${VELMORA_RUN_TEST_B-none}\"";
    EXPECT_EQ(RunShell(script).out, "from the test kept\n");

    ProgramOptions unset;
    unset.unset = {"VELMORA_RUN_TEST_A"};
    EXPECT_EQ(RunShell(script, unset).out, "none kept\n");

    ProgramOptions replaced;
    replaced.set = {{"VELMORA_RUN_TEST_A", "given"}};
    EXPECT_EQ(RunShell(script, replaced).out, "given kept\n");

    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(RunProgram("/bin/pwd", {}, folder).out, folder + "\n");
    ::unsetenv("VELMORA_RUN_TEST_A");
    ::unsetenv("VELMORA_RUN_TEST_B");
}

TEST(RunProgramTest, AProgramThatCannotStartOrOutstaysItsTimeGivesMinusOne) {
    EXPECT_EQ(RunProgram("/no/such/program", {}).exitCode, -1);
    // The shell kills itself by a signal and so has no exit code to give.
    EXPECT_EQ(RunShell("kill -9 $$").exitCode, -1);
    ProgramOptions brief;
    brief.timeoutSeconds = 1;
    // exec puts sleep in the shell's own process, so the time limit meets the process that was
    // started and not a child of it.
    EXPECT_EQ(RunShell("exec sleep 60", brief).exitCode, -1);
}

}  // namespace
}  // namespace velmora::test
