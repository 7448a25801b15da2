#pragma once

#include <string>
#include <vector>

namespace velk {

/// The command-line parameters the platform recorded at start; none on the device.
class CmdLinePars {
  public:
    static int getCmdLineParCount();
    /// The parameter at index; "" for an index out of range.
    static std::string getCmdLineParAt(int index);
    /// Recorded by a host that has a command line, before the scripts run.
    static void setCmdLinePars(const std::vector<std::string>& parameters);

  private:
    CmdLinePars() = delete;
    static std::vector<std::string>& parameters();
};

}  // namespace velk
