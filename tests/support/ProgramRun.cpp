/*
 * Starts programs with their output sent to a log file, and reports how they ended. The command
 * line and environment are built as strings, then handed to posix_spawn as pointer arrays. A
 * started program is watched by rereading its log and by asking the kernel about the child, until
 * wait() or the destructor reaps it. The process id marks the state: positive while there is a
 * child to reap, -1 otherwise.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TestFiles.h"

extern char** environ;

namespace zrtest {

std::vector<std::string> programCommand(const std::string& program,
                                        const std::vector<std::string>& args) {
    // The macro expands to the list's elements, possibly none: natively the program becomes
    // element 0, under an emulator it follows the emulator's words.
    std::vector<std::string> command{ZR_TEST_EMULATOR};
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

std::vector<char*> execPointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

namespace {

// This process's environment followed by `extra` ("NAME=value" each).
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& log, const std::vector<std::string>& extraEnv)
    : log_(log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: stderr then shares stdout's file and its offset, so the two streams
    // append in turn and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all = programCommand(program, args);
    std::vector<char*> argv = execPointers(all);
    std::vector<std::string> envText = environmentWith(extraEnv);
    std::vector<char*> envp = execPointers(envText);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so element 0 has to be a usable file path. On failure pid_
    // keeps its -1, which is what started() looks at.
    if (posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

// After wait() the id is -1 and nothing happens here; otherwise the child is killed and reaped,
// leaving no zombie.
StartedProgram::~StartedProgram() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string StartedProgram::output() const {
    return readFile(log_);
}

// Rereads the whole log on each pass, with a pause of 5 ms, so text printed before the call counts
// too.
bool StartedProgram::waitForOutput(const std::string& text, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        if (output().find(text) != std::string::npos) {
            return true;
        }
        // Zeroed because si_pid is the answer: with WNOHANG the call also succeeds for a running
        // child and leaves it 0. WNOWAIT leaves an ended child unreaped, so wait() can still
        // collect its status and memory use.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0) {
            // Ended (or gone): what it printed is all there will be.
            return output().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool StartedProgram::signal(int number) const {
    // The check on pid_ matters beyond the result: kill() with -1 would signal every process the
    // user may signal.
    return pid_ > 0 && ::kill(pid_, number) == 0;
}

int StartedProgram::wait(std::string& output, long* peakResidentKb) {
    if (peakResidentKb != nullptr) {
        *peakResidentKb = 0;
    }
    if (pid_ <= 0) {
        output = "the program could not be started";
        return -1;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid_, &status, 0, &usage) == pid_ && peakResidentKb != nullptr) {
        *peakResidentKb = usage.ru_maxrss;
    }
    // Once reaped, the number may be given to another process, so it must not be signalled or
    // waited for again.
    pid_ = -1;
    output = readFile(log_);
    // An exit code of 3 gives 3; a program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool programsCanExecBuiltPrograms() {
    const std::vector<std::string> emulator{ZR_TEST_EMULATOR};
    if (emulator.empty()) {
        return true;
    }
    // qemu-aarch64-static is registered as .../qemu-aarch64 or -static, whichever is installed.
    std::string name = std::filesystem::path(emulator[0]).filename().string();
    const std::string suffix = "-static";
    // Cutting the suffix turns qemu-aarch64-static into qemu-aarch64, which is found within either
    // registered name.
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    // With the error code a folder that cannot be opened gives an empty loop and so false, where
    // the other overload would throw.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/sys/fs/binfmt_misc", error)) {
        const std::string text = readFile(entry.path().string());
        // The folder's own status file can also read "enabled", so an interpreter line is required
        // as well.
        if (text.rfind("enabled\n", 0) == 0 && text.find("interpreter ") != std::string::npos &&
            text.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& log, std::string& output,
               const std::vector<std::string>& extraEnv, long* peakResidentKb) {
    if (peakResidentKb != nullptr) {
        *peakResidentKb = 0;
    }
    // If anything throws before the wait completes, the destructor still ends the child.
    StartedProgram run(program, args, log, extraEnv);
    if (!run.started()) {
        output = "cannot start " + program;
        return -1;
    }
    return run.wait(output, peakResidentKb);
}

}  // namespace zrtest
