#pragma once

#include <cstddef>
#include <string>

namespace clip {

/// Progress lines on standard error ("zrclip: ..."), silent when quiet.
class Progress {
  public:
    explicit Progress(bool quiet = false) : quiet_(quiet) {}

    void say(const std::string& line) const;
    /// "what done/total", printed about every tenth of the way and at the end.
    void count(const std::string& what, size_t done, size_t total) const;

  private:
    bool quiet_;
};

}  // namespace clip
