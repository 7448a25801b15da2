#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

/// Decides which script errors are posted to the error server: the first error of each error
/// site, then at most one per window for that site, with the count of those held back. A
/// scheduler callback that fails every frame then costs one report a minute, not one HTTP
/// task a frame.
class ErrorReportCoalescer {
  public:
    using Clock = std::chrono::steady_clock;
    /// Sites remembered at most; errors of further sites share one site.
    static const size_t kMaxSites = 512;

    explicit ErrorReportCoalescer(Clock::duration window = std::chrono::minutes(1))
        : window_(window) {}

    /// The site of an error: the function it surfaced in and the "chunk:line" its message
    /// starts with (the whole message when it names none).
    static std::string siteOf(const std::string& functionName, const std::string& message);

    /// Whether an error at the site is reported now. When it is, *heldBack (if given) is the
    /// number of the site's errors held back since its previous report.
    bool admit(const std::string& site, Clock::time_point now, int* heldBack = nullptr);

    void clear() { sites_.clear(); }

  private:
    struct Site {
        Clock::time_point reported;
        int heldBack = 0;
    };

    Clock::duration window_;
    std::unordered_map<std::string, Site> sites_;
};
