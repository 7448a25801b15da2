// A touch screen's fingers as the player's touches, in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FingerTouches.h"

namespace {

// Positions are fractions of the window, as SDL reports fingers: x 0.25 in a window 480 wide is
// pixel 120.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

std::string text(const TouchRecording::Touch& t) {
    return std::to_string(t.frame) + " " + TouchRecording::phaseName(t.phase) + " " +
           std::to_string(t.id) + " " + std::to_string(static_cast<int>(t.x)) + " " +
           std::to_string(static_cast<int>(t.y));
}

TEST(FingerTouches, EachFingerIsATouchOfItsOwnWithTheLowestFreeId) {
    FingerTouches fingers;
    // The steps share one FingerTouches, so their order matters. Finger 70 takes id 1 and finger
    // 71 id 2; once 70 is lifted, finger 72 gets the free id 1 while 71 keeps 2. Motion or lifting
    // of a finger that is not down makes no touch.
    const struct {
        Uint32 type;
        SDL_FingerID finger;
        float x, y;
        const char* touch;  // null: no touch
    } steps[] = {
        {SDL_FINGERMOTION, 7, 0.5f, 0.5f, nullptr},  // down before the window had it
        {SDL_FINGERDOWN, 70, 0.25f, 0.5f, "1 began 1 120 400"},
        {SDL_FINGERDOWN, 71, 0.75f, 0.25f, "1 began 2 360 200"},
        {SDL_FINGERMOTION, 70, 0.5f, 0.5f, "1 moved 1 240 400"},
        {SDL_FINGERUP, 70, 0.5f, 0.5f, "1 ended 1 240 400"},
        {SDL_FINGERDOWN, 72, 0, 1, "1 began 1 0 800"},  // id 1 is free again
        {SDL_FINGERUP, 70, 0.5f, 0.5f, nullptr},        // lifted already
        {SDL_MOUSEBUTTONDOWN, 0, 0, 0, nullptr},
    };
    for (const auto& step : steps) {
        TouchRecording::Touch t{};
        bool made = fingers.touch(finger(step.type, step.finger, step.x, step.y), 1, 480, 800, t);
        ASSERT_EQ(made, step.touch != nullptr) << step.finger;
        if (made) {
            EXPECT_EQ(text(t), step.touch);
        }
    }
    std::vector<std::string> cancelled;
    // Fingers 71 and 72 are still down here. Each is cancelled at its last position, and id 2
    // comes before id 1, so the list is not sorted by touch id.
    for (const auto& t : fingers.cancelAll(2)) {
        cancelled.push_back(text(t));
    }
    EXPECT_EQ(cancelled,
              (std::vector<std::string>{"2 cancelled 2 360 200", "2 cancelled 1 0 800"}));
    // Cancelling also forgets the fingers, so a second call has nothing left to report.
    EXPECT_TRUE(fingers.cancelAll(3).empty());
}

}  // namespace
