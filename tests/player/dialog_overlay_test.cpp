// The dialogs as the player draws them in a window, clicked and typed into, in process on
// SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogOverlay.h"
#include "PlayerDialogs.h"
#include "desktop/EngineWindowGLView.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"

using engine::EnginePoint;
using engine::EngineRect;

namespace {

// Each test drives one DialogOverlay directly over its own PlayerDialogs: dialogs are opened on
// dialogs, events go straight to handleEvent, and what comes back is read from answers,
// buttonRects or the drawn pixels. No event loop runs, so a test has to call update itself after
// opening a dialog before it asks for the button rectangles.
class DialogOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = engine::EngineWindowGLView::create("overlay test", 480, 800);
        ASSERT_NE(view, nullptr);
        engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
        director->setContentScaleFactor(2);
        director->setOpenGLView(view);
        // The window is 480 by 800 pixels, so a design 320 points wide has 1.5 pixels to the
        // point; 800 / 1.5 is 533.3, cut to whole points.
        director->setDesignResolutionSize(320, 533);
        // An answer becomes one string, the button number and then the text if there is any: "2"
        // for a button of an alert, "1 Anne!" for an input box.
        dialogs.setAnswerObserver([this](int button, const std::string* text) {
            answers.push_back(std::to_string(button) + (text != nullptr ? " " + *text : ""));
        });
    }
    void TearDown() override {
        // The overlay has to go while the director and its window still stand. Left to the
        // fixture's destructor, it would be destroyed only after end() had already run.
        overlay.reset();
        engine::EngineDirector::sharedDirector()->end();
        engine::EngineAutoreleasePool::instance()->drain();
    }

    static EnginePoint centre(const EngineRect& r) {
        return EnginePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // The position travels as the separate argument, in the same GL points as buttonRects; the
    // event's own x and y stay 0. Every mouse event sent this way must be taken by the overlay.
    void mouse(Uint32 type, const EnginePoint& at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        EXPECT_TRUE(overlay->handleEvent(e, at));
    }
    void click(const EnginePoint& down, const EnginePoint& up) {
        mouse(SDL_MOUSEBUTTONDOWN, down);
        overlay->update(0);
        mouse(SDL_MOUSEBUTTONUP, up);
        overlay->update(0);
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the copy leaves the last byte alone, so the text stays
        // terminated even when a longer one is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        EXPECT_TRUE(overlay->handleEvent(e, EnginePoint()));
    }
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        EXPECT_TRUE(overlay->handleEvent(e, EnginePoint()));
    }
    /// RGB of the frame at a GL point.
    std::vector<int> colourAt(const EnginePoint& p) {
        // The picture is drawn anew here, so the pixel shows the state the overlay had after its
        // last update.
        engine::EngineDirector::sharedDirector()->drawScene(0);
        // The converted point counts rows from the top, while readPixels is given a row counted
        // from the bottom: a y of 0 becomes row 799. The 800 has to match the window height in
        // SetUp.
        EnginePoint px = view->convertGLToView(p);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(
            view->readPixels(static_cast<int>(px.x), 800 - 1 - static_cast<int>(px.y), 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2]};
    }

    engine::EngineWindowGLView* view = nullptr;  // the director's
    PlayerDialogs dialogs;
    // Declared after dialogs because its initialiser uses it, and members are built in the order
    // of their declaration.
    std::unique_ptr<DialogOverlay> overlay = std::make_unique<DialogOverlay>(dialogs);
    std::vector<std::string> answers;
};

// The buttons get the values 10, 11 and so on, which differ from their positions. An answer of "2"
// for the second button therefore shows that the position is reported, counted from 1, and not the
// value 11.
PlayerDialogs::Dialog alert(std::vector<std::string> buttons) {
    PlayerDialogs::Dialog d;
    d.title = "Quit?";
    d.message = "All progress is kept.";
    for (size_t i = 0; i < buttons.size(); ++i) {
        d.buttons.push_back({buttons[i], static_cast<int>(i) + 10});
    }
    return d;
}

TEST_F(DialogOverlayTest, AClickedButtonAnswersTheDialogOnTopAndIsDrawnHeld) {
    EXPECT_FALSE(overlay->isModal());
    dialogs.open(alert({"Stay", "Leave"}));
    overlay->update(0);
    ASSERT_TRUE(overlay->isModal());
    ASSERT_EQ(overlay->buttonRects().size(), 2u);
    const EngineRect stay = overlay->buttonRects()[0];
    const EngineRect leave = overlay->buttonRects()[1];
    EXPECT_LT(stay.origin.x + stay.size.width, leave.origin.x) << "side by side";
    // Drawn: the button's colour near its edge (its title is in the middle), the game dimmed
    // far from the panel.
    const EnginePoint edge(leave.origin.x + 2, leave.origin.y + 2);
    EXPECT_EQ(colourAt(edge), (std::vector<int>{64, 110, 210}));
    EXPECT_EQ(colourAt(EnginePoint(3, 3)), (std::vector<int>{0, 0, 0}));

    // Pressed on one button, released on the other: nothing; held, it is drawn lighter.
    mouse(SDL_MOUSEBUTTONDOWN, centre(leave));
    overlay->update(0);
    EXPECT_EQ(colourAt(edge), (std::vector<int>{120, 160, 240}));
    mouse(SDL_MOUSEBUTTONUP, centre(stay));
    overlay->update(0);
    EXPECT_TRUE(answers.empty());
    // The abandoned press has left the dialog open, so a full click on the same button still
    // answers it.
    click(centre(leave), centre(leave));
    EXPECT_EQ(answers, (std::vector<std::string>{"2"}));
    EXPECT_FALSE(overlay->isModal());
    // With the last dialog answered, no notification node may remain with the director to be drawn
    // over the game.
    EXPECT_EQ(engine::EngineDirector::sharedDirector()->getNotificationNode(), nullptr);
}

TEST_F(DialogOverlayTest, TextIsTypedIntoTheInputBoxAndEnterPressesTheFirstButton) {
    PlayerDialogs::Dialog box = alert({"OK", "Cancel"});
    box.inputBox = true;
    box.text = "Ann";
    dialogs.open(box);
    dialogs.open(alert({}));  // a plain alert over it, with an OK of its own
    overlay->update(0);
    ASSERT_EQ(overlay->buttonRects().size(), 1u);
    click(centre(overlay->buttonRects()[0]), centre(overlay->buttonRects()[0]));
    ASSERT_EQ(overlay->buttonRects().size(), 2u) << "the input box shows again";

    // The text goes from "Ann" to "Anne ", then gains the two-byte character. The first backspace
    // has to remove both of its bytes and the second the space, giving "Anne" and finally "Anne!".
    // Removing single bytes would leave the space and end in "Anne !".
    type("e ");
    type("\xc3\xa9");  // one two-byte character
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    type("!");
    key(SDLK_RETURN);
    // The bare "1" is the click on the plain alert, which has no text to report; the second answer
    // is Return pressing OK in the input box.
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "1 Anne!"}));
    EXPECT_FALSE(overlay->isModal());
}

TEST_F(DialogOverlayTest, TheBusyIndicatorTakesTheInputButLeavesTheBackKeyToTheGame) {
    dialogs.setProgressStyle(1);
    overlay->update(0.1f);
    EXPECT_TRUE(overlay->isModal());
    EXPECT_TRUE(overlay->buttonRects().empty());
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(overlay->handleEvent(e, EnginePoint(100, 100)));
    // The event is a union, so it is cleared before it is reused as a key event; otherwise bytes
    // of the mouse event could show through in the key fields.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    // False tells the caller that the overlay did not take the key, which leaves Escape free for
    // the game even while the indicator is modal.
    EXPECT_FALSE(overlay->handleEvent(e, EnginePoint()));
    dialogs.setProgressStyle(0);
    overlay->update(0.1f);
    EXPECT_FALSE(overlay->isModal());
    EXPECT_FALSE(overlay->handleEvent(e, EnginePoint()));
}

}  // namespace
