#pragma once

// Runs a program as its own process and collects what it prints.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zrtest {

/// The command line that starts a built program with the arguments: the program first, or the
/// emulator the tests run through (CMAKE_CROSSCOMPILING_EMULATOR) when the build is for another
/// architecture. Element 0 is the file to start.
std::vector<std::string> programCommand(const std::string& program,
                                        const std::vector<std::string>& args);

/// The words as exec and posix_spawn take them: pointers into the strings, then a null. Valid
/// while `words` lives unchanged.
std::vector<char*> execPointers(std::vector<std::string>& words);

/// Whether a built program can exec a built program itself (a player restarting, a threadsafe
/// death test): always natively; under an emulator only when the kernel hands such files to it
/// (a binfmt_misc entry naming it), since the emulator does not follow an exec.
bool programsCanExecBuiltPrograms();

/// Runs the program with the arguments and the caller's environment plus `extraEnv`
/// ("NAME=value" each); its exit status (-1 when it could not be started or did not exit).
/// Both output streams, in order, go to `output`, through the file `log`, which is replaced.
/// `peakResidentKb`, when given, receives the process's largest resident set (0 if unknown).
int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& log, std::string& output,
               const std::vector<std::string>& extraEnv = {}, long* peakResidentKb = nullptr);

/// A program started and left running, for tests that act on it while it runs (change its
/// files, signal it). Its output goes to the file `log` as with runProgram. A program still
/// running when the object goes is killed.
class StartedProgram {
  public:
    StartedProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& log, const std::vector<std::string>& extraEnv = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return pid_ > 0; }
    /// What it printed so far.
    std::string output() const;
    /// Waits until its output holds the text, at most `seconds`; false when it did not (or the
    /// program ended without printing it).
    bool waitForOutput(const std::string& text, double seconds) const;
    /// Sends the signal; false when it is no longer running.
    bool signal(int number) const;
    /// Waits for the end; the exit status as runProgram gives it, its whole output and, when
    /// asked, its largest resident set.
    int wait(std::string& output, long* peakResidentKb = nullptr);

  private:
    std::string log_;
    pid_t pid_ = -1;
};

}  // namespace zrtest
