// Movie clips under the finger: the touch router's events name a clip and its nested clip,
// each on its own dispatcher, as movie clips and as simple sprites.
#include <gtest/gtest.h>

#include "TouchTestSupport.h"
#include "movieclip_fixture.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrTouchEvent.h"

namespace {

class ClipTouch : public zrtest::MovieClipTest {};

TEST_F(ClipTouch, TouchEventsSeeClipsAsTheirClasses) {
    add(velk::ZrTouchDelegate::instance());
    velk::ZrMovieClip* host = stage("Host");
    ASSERT_NE(host, nullptr);
    host->stop();
    velk::ZrMovieClip* spinner = host->getChildMovieClipByLongTagStr("spinner");
    ASSERT_NE(spinner, nullptr);
    host->strData = "host";
    spinner->strData = "spinner";
    drawFrame();

    auto* log = new uitest::TouchLog();
    log->autorelease();
    int seen = 0;
    log->reaction = [&](velk::ZrBaseNode* node, const std::string& type, velk::ZrEvent* event) {
        if (type != "DOWN") {
            return;
        }
        auto* touch = static_cast<velk::ZrTouchEvent*>(event);
        EXPECT_EQ(touch->getMovieClipTarget(), node);
        EXPECT_EQ(touch->getSimpleSpriteTarget(), node);
        ++seen;
    };
    log->listen(host);
    log->listen(spinner);
    uitest::Finger finger;
    finger.down(50, 50);  // the spinner's bitmap, centred on (50, 50)
    finger.up(50, 50);
    EXPECT_EQ(seen, 2) << testing::PrintToString(log->entries);
}

}  // namespace
