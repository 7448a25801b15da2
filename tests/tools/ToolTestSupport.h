#pragma once

// Shared support of the tool tests: running a program with its output captured.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

extern char** environ;

namespace tooltest {

using zrtest::readFile;
using zrtest::writeFile;

/// A fresh folder below the test binary folder that the caller removes; "" (with a failure)
/// when none can be made. New tests take a zrtest::ScratchDir, which removes itself.
inline std::string makeScratchDir(const std::string& stem) {
    std::string dir = zrtest::makeTempDir(zrtest::ScratchDir::inBinaryDir(stem));
    if (dir.empty()) {
        ADD_FAILURE() << "no scratch folder could be made for " << stem;
    }
    return dir;
}

/// How a program ended: its exit code (-1 when it did not exit normally) and its output.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

/// Runs program with args, standard output and error captured through files in scratch.
inline ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& scratch) {
    ToolRun run;
    std::string outPath = scratch + "/.stdout";
    std::string errPath = scratch + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words = zrtest::programCommand(program, args);
    std::vector<char*> argv = zrtest::execPointers(words);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot run " << program;
    int status = 0;
    if (rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.code = WEXITSTATUS(status);
    }
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

}  // namespace tooltest
