#pragma once

// The value of a tool's command-line option, given as "--name=value" or as "--name value".

#include <string>

namespace tools {

/// Whether argv[i] is `option` with a value: "option=value", or "option" followed by the value
/// as the next argument (then i moves on to it). The value goes to out.
inline bool optionValue(int argc, char** argv, int& i, const char* option, std::string& out) {
    const std::string arg = argv[i];
    const std::string prefix = std::string(option) + "=";
    if (arg.compare(0, prefix.size(), prefix) == 0) {
        out = arg.substr(prefix.size());
        return true;
    }
    if (arg == option && i + 1 < argc) {
        out = argv[++i];
        return true;
    }
    return false;
}

}  // namespace tools
