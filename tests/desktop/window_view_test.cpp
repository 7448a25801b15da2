/*
 * Puts hand-made SDL events and a simple scene through a window view and checks what reaches the
 * engine side: pixels, touches, typed text and the close flag. SetUp opens a 200 x 100 window and
 * gives it to the shared director, which owns it from then on; TearDown ends the director and
 * drains the pool before the next test. Events go straight to handleEvent, and a delegate or
 * handlers record what arrives.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/EngineWindowGLView.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDelegate.h"
#include "engine/EngineTouchDispatcher.h"

using namespace engine;

namespace {

// Logs touch callbacks as "phase id x,y" strings, so that a test can compare a whole history, its
// order included, with one list.
class TouchRecorder : public EngineObject, public EngineTouchDelegate {
  public:
    EngineObject* touchDelegateObject() override { return this; }
    bool touchBegan(EngineTouch* t, EngineEvent*) override {
        record("began", t);
        return true;
    }
    void touchMoved(EngineTouch* t, EngineEvent*) override { record("moved", t); }
    void touchEnded(EngineTouch* t, EngineEvent*) override { record("ended", t); }
    void touchCancelled(EngineTouch* t, EngineEvent*) override { record("cancelled", t); }

    std::vector<std::string> log;

  private:
    void record(const char* phase, EngineTouch* t) {
        EnginePoint p = t->getLocationInView();
        log.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                      std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
    }
};

class RenderWindowViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already named in the environment. This must come
        // before the window is made, as SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display server here
        view = EngineWindowGLView::create("zrcore test", 200, 100);
        ASSERT_NE(view, nullptr);
        EngineDirector* director = EngineDirector::sharedDirector();
        director->setContentScaleFactor(1);
        director->setOpenGLView(view);
        director->setProjection(EngineDirector::kProjection2D);
    }
    void TearDown() override {
        // Ending the director comes first, so that whatever it leaves to the pool is destroyed by
        // the drain within this test.
        EngineDirector::sharedDirector()->end();
        EngineAutoreleasePool::instance()->drain();
    }

    // Builds a left-button or motion event for this window. SDL_Event is a union, so the branch
    // fills just the member that fits the type; the zeroing keeps stray bytes out of the fields
    // left alone, such as the mouse id.
    SDL_Event mouse(Uint32 type, int x, int y) const {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = view->getWindowID();
            e.motion.x = x;
            e.motion.y = y;
            // Set even for the move sent after the button is up, so the view has to go by the
            // press and release it has seen, not by this mask.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = view->getWindowID();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }

    EngineWindowGLView* view = nullptr;  // owned by the director
};

}  // namespace

TEST_F(RenderWindowViewTest, DrawsIntoTheWindow) {
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getFrameSize(), EngineSize(200, 100));
    EngineScene* scene = EngineScene::node();
    scene->addChild(EngineLayerColor::create(EngineColor4B{255, 0, 0, 255}, 20, 20));
    EngineDirector::sharedDirector()->runWithScene(scene);
    EngineDirector::sharedDirector()->drawScene(0);
    std::vector<uint8_t> px;
    ASSERT_TRUE(view->readPixels(10, 10, 1, 1, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 0, 255}));
    ASSERT_TRUE(view->readPixels(30, 10, 1, 1, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 0, 0, 255}));
    view->pollEvents();  // whatever the driver queued on its own must pass harmlessly
    EXPECT_FALSE(view->windowShouldClose());
}

TEST_F(RenderWindowViewTest, MouseAndFingersBecomeTouches) {
    auto* recorder = new TouchRecorder();
    EngineTouchDispatcher::sharedDispatcher()->addTargetedDelegate(recorder, 0, true);
    view->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    view->handleEvent(mouse(SDL_MOUSEMOTION, 15, 25));
    view->handleEvent(mouse(SDL_MOUSEBUTTONUP, 16, 26));
    view->handleEvent(mouse(SDL_MOUSEMOTION, 50, 50));  // no button down: no touch

    SDL_Event finger;
    std::memset(&finger, 0, sizeof finger);
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 of 200 and 0.25 of 100 make the
    // 100,25 in the log. The SDL finger id 77 becomes touch id 1.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    view->handleEvent(finger);
    finger.type = SDL_FINGERUP;
    view->handleEvent(finger);

    SDL_Event fromTouch = mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a finger: already delivered
    view->handleEvent(fromTouch);

    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"began 0 10,20", "moved 0 15,25", "ended 0 16,26",
                                        "began 1 100,25", "ended 1 100,25"}));
    EngineTouchDispatcher::sharedDispatcher()->removeDelegate(recorder);
    recorder->release();
}

// Text and backspace sent while the input is closed must be dropped, not saved up: after opening,
// typed holds just the two strings sent since. The text is two characters in three UTF-8 bytes.
TEST_F(RenderWindowViewTest, TextReachesTheHandlersOnlyWhileTheInputIsOpen) {
    std::string typed;
    int deletes = 0;
    view->setTextInputHandler([&typed](const std::string& text) { typed += text; });
    view->setDeleteBackwardHandler([&deletes] { ++deletes; });
    SDL_Event text;
    std::memset(&text, 0, sizeof text);
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xc3\xa9");
    SDL_Event backspace;
    std::memset(&backspace, 0, sizeof backspace);
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;

    EXPECT_FALSE(view->isIMEKeyboardOpen());
    view->handleEvent(text);
    view->handleEvent(backspace);
    EXPECT_EQ(typed, "");
    EXPECT_EQ(deletes, 0);

    view->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    view->handleEvent(text);
    view->handleEvent(text);
    view->handleEvent(backspace);
    EXPECT_EQ(typed, "h\xc3\xa9h\xc3\xa9");
    EXPECT_EQ(deletes, 1);

    view->setIMEKeyboardState(false);
    view->handleEvent(text);
    EXPECT_EQ(typed, "h\xc3\xa9h\xc3\xa9");
}

// The same event is sent twice with different window ids, so the id alone decides whether the
// close request counts.
TEST_F(RenderWindowViewTest, CloseRequestsAreRemembered) {
    SDL_Event other;
    std::memset(&other, 0, sizeof other);
    other.type = SDL_WINDOWEVENT;
    other.window.event = SDL_WINDOWEVENT_CLOSE;
    other.window.windowID = view->getWindowID() + 1;  // another window
    view->handleEvent(other);
    EXPECT_FALSE(view->windowShouldClose());
    other.window.windowID = view->getWindowID();
    view->handleEvent(other);
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(RenderWindowViewTest, AWindowOpensAgainAfterTheLastOneClosed) {
    // The video subsystem and GL library stay loaded between windows; a new one must still work.
    EngineDirector* director = EngineDirector::sharedDirector();
    // Closes the window from SetUp, so the old view must not be used again; the next line replaces
    // it, and TearDown then ends the new one.
    director->end();
    view = EngineWindowGLView::create("zrcore test again", 64, 32);
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    director->setProjection(EngineDirector::kProjection2D);
    EngineScene* scene = EngineScene::node();
    scene->addChild(EngineLayerColor::create(EngineColor4B{0, 0, 255, 255}, 10, 10));
    director->runWithScene(scene);
    director->drawScene(0);
    std::vector<uint8_t> px;
    ASSERT_TRUE(view->readPixels(5, 5, 1, 1, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 0, 255, 255}));
}
