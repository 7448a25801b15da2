// The error overlay's text, in process: long tracebacks are cut to what fits, with a count of
// what the terminal has beyond.
#include <gtest/gtest.h>

#include <string>

#include "ErrorOverlay.h"

namespace {

TEST(ErrorOverlayText, KeepsWhatFitsAndCountsTheRest) {
    const struct {
        const char* text;
        int maxLines;
        const char* shown;
    } cases[] = {
        {"one line", 2, "one line"},
        {"a\nb", 2, "a\nb"},
        {"a\nb\n", 2, "a\nb\n"},
        {"a\nb\nc", 2, "a\nb\n... 1 more line on the terminal"},
        {"a\nb\nc\nd\n", 2, "a\nb\n... 2 more lines on the terminal"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOverlay::clipped(c.text, c.maxLines), c.shown) << c.text;
    }
}

TEST(ErrorOverlayState, TheFirstErrorStaysUntilDismissed) {
    ErrorOverlay overlay;
    EXPECT_FALSE(overlay.isShown());
    overlay.report("executeString", "first");
    overlay.report("executeString", "second");
    EXPECT_TRUE(overlay.isShown());
    EXPECT_EQ(overlay.text(), "first");
    overlay.dismiss();
    EXPECT_FALSE(overlay.isShown());
    overlay.report("executeString", "third");
    EXPECT_EQ(overlay.text(), "third");
}

}  // namespace
