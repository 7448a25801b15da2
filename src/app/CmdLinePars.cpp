/*
 * Keeps one process-wide list of parameters, which the host replaces as a whole and readers query
 * by index.
 */
#include "app/CmdLinePars.h"

namespace velk {

// The list is built on first use, so it exists whichever accessor runs first.
std::vector<std::string>& CmdLinePars::parameters() {
    static std::vector<std::string> list;
    return list;
}

int CmdLinePars::getCmdLineParCount() {
    return static_cast<int>(parameters().size());
}

std::string CmdLinePars::getCmdLineParAt(int index) {
    const std::vector<std::string>& list = parameters();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return "";
    }
    return list[static_cast<std::size_t>(index)];
}

void CmdLinePars::setCmdLinePars(const std::vector<std::string>& values) {
    parameters() = values;
}

}  // namespace velk
