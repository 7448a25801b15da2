#pragma once

// Runs a program as its own process and collects what it prints.

#include <string>
#include <vector>

namespace zrtest {

/// Runs the program with the arguments and the caller's environment plus `extraEnv`
/// ("NAME=value" each); its exit status (-1 when it could not be started or did not exit).
/// Both output streams, in order, go to `output`, through the file `log`, which is replaced.
/// `peakResidentKb`, when given, receives the process's largest resident set (0 if unknown).
int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& log, std::string& output,
               const std::vector<std::string>& extraEnv = {}, long* peakResidentKb = nullptr);

}  // namespace zrtest
