// Which script errors go to the error server: once per site and window, counted.
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorReportCoalescer_private.h"

namespace {

using Clock = ErrorReportCoalescer::Clock;
using std::chrono::seconds;

TEST(ErrorReportCoalescer, SitesAreTheFunctionAndTheLocation) {
    struct Case {
        const char* message;
        const char* location;
    };
    const Case cases[] = {
        {"main.lua:12: attempt to index a nil value", "main.lua:12"},
        {"[string \"x = a.b\"]:1: attempt to index global 'a'", "[string \"x = a.b\"]:1"},
        // The value inside the text does not make a new site.
        {"ui/list.lua:7: bad argument #1 (got 5)", "ui/list.lua:7"},
        {"C:\\game\\a.lua:3: boom", "C:\\game\\a.lua:3"},
        {"no location at all", "no location at all"},
        {"ratio 3:4 only", "ratio 3:4 only"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorReportCoalescer::siteOf("update", c.message),
                  std::string("update\n") + c.location)
            << c.message;
    }
    EXPECT_NE(ErrorReportCoalescer::siteOf("update", "a.lua:1: x"),
              ErrorReportCoalescer::siteOf("onEnter", "a.lua:1: x"));
}

TEST(ErrorReportCoalescer, OnePerSiteAndWindowWithTheCountHeldBack) {
    ErrorReportCoalescer coalescer(seconds(60));
    const Clock::time_point t0{};
    int heldBack = -1;
    EXPECT_TRUE(coalescer.admit("a", t0, &heldBack));
    EXPECT_EQ(heldBack, 0);
    for (int frame = 1; frame <= 90; ++frame) {
        EXPECT_FALSE(coalescer.admit("a", t0 + std::chrono::milliseconds(frame * 33)));
    }
    // Another site is independent.
    EXPECT_TRUE(coalescer.admit("b", t0 + seconds(1), &heldBack));
    EXPECT_FALSE(coalescer.admit("b", t0 + seconds(2)));
    // A window after its report, the site reports again with what it held back.
    EXPECT_FALSE(coalescer.admit("a", t0 + seconds(59)));
    EXPECT_TRUE(coalescer.admit("a", t0 + seconds(60), &heldBack));
    EXPECT_EQ(heldBack, 91);
    EXPECT_FALSE(coalescer.admit("a", t0 + seconds(61)));
    EXPECT_TRUE(coalescer.admit("a", t0 + seconds(200), &heldBack));
    EXPECT_EQ(heldBack, 1);
}

TEST(ErrorReportCoalescer, EndlesslyNewSitesStayBounded) {
    ErrorReportCoalescer coalescer(seconds(60));
    const Clock::time_point t0{};
    int admitted = 0;
    for (size_t i = 0; i < 3 * ErrorReportCoalescer::kMaxSites; ++i) {
        admitted += coalescer.admit("site " + std::to_string(i), t0) ? 1 : 0;
    }
    // Past the bound the new sites share one: one more report, the rest held back.
    EXPECT_EQ(admitted, static_cast<int>(ErrorReportCoalescer::kMaxSites) + 1);
    // Once the window has passed, the old sites make room again.
    EXPECT_TRUE(coalescer.admit("late", t0 + seconds(61)));
    EXPECT_TRUE(coalescer.admit("later", t0 + seconds(61)));
}

}  // namespace
