// Clips played headless at a fixed time step, frame by frame, against reference images in
// tests/ui/data/movieclip/golden/. Run with ZR_UPDATE_GOLDEN=1 to write the references after
// a deliberate change of what is drawn, and look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineImage.h"
#include "movieclip_fixture.h"

using velk::ZrMovieClip;

namespace {

// Filtering of turned and scaled sprites differs a little between Mesa versions: a channel
// may be off by this much, and a few edge pixels may be off by more.
constexpr int kChannelTolerance = 12;
constexpr double kOutlierShare = 0.01;

class Render : public zrtest::MovieClipTest {
  protected:
    /// The frame's lower-left size x size pixels, RGB, rows top-down.
    std::vector<uint8_t> grab(int size) {
        view()->finish();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(view()->readPixels(0, 0, size, size, rgba));
        std::vector<uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint8_t* from =
                    &rgba[(static_cast<std::size_t>(size - 1 - y) * size + x) * 4];
                uint8_t* to = &rgb[(static_cast<std::size_t>(y) * size + x) * 3];
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
        return rgb;
    }

    void expectMatchesGolden(const std::string& name, int size) {
        const std::vector<uint8_t> frame = grab(size);
        const std::string path = dataDir() + "golden/" + name + ".png";
        const char* update = std::getenv("ZR_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1") {
            std::filesystem::create_directories(dataDir() + "golden");
            engine::EngineImage image;
            ASSERT_TRUE(image.initWithRawData(frame.data(), frame.size(), size, size, 8, false));
            ASSERT_TRUE(image.saveToFile(path));
            return;
        }
        engine::EngineImage golden;
        ASSERT_TRUE(golden.initWithImageFile(path))
            << path << " is missing: run the test with ZR_UPDATE_GOLDEN=1";
        ASSERT_EQ(golden.getWidth(), size);
        ASSERT_EQ(golden.getHeight(), size);
        int outliers = 0;
        int worst = 0;
        for (int i = 0; i < size * size; ++i) {
            int diff = 0;
            for (int c = 0; c < 3; ++c) {
                diff = std::max(diff, std::abs(frame[i * 3 + c] - golden.getData()[i * 4 + c]));
            }
            worst = std::max(worst, diff);
            outliers += diff > kChannelTolerance ? 1 : 0;
        }
        EXPECT_LE(outliers, kOutlierShare * size * size)
            << name << ": " << outliers << " pixels differ by more than " << kChannelTolerance
            << " (worst " << worst << ")";
    }

    /// Plays the clip from frame 0 at its own rate with a fixed step, comparing each listed
    /// frame as it is reached.
    void playAndCompare(const char* symbol, const std::vector<int>& frames, int size) {
        ZrMovieClip* clip = stage(symbol);
        ASSERT_NE(clip, nullptr);
        const float period = 1.0f / 10;  // every fixture clip here plays at 10 fps
        int shown = 0;
        for (int frame : frames) {
            while (shown < frame) {
                advance(period);
                ++shown;
            }
            drawFrame();
            ASSERT_EQ(clip->getCurrentFrameIndex(), frame);
            expectMatchesGolden(std::string(symbol) + "_" + std::to_string(frame), size);
        }
    }
};

TEST_F(Render, AMotionTweenOfPositionScaleRotationAlphaAndSkew) {
    playAndCompare("Tween", {0, 3, 5, 10}, 240);
}

TEST_F(Render, LayersDrawInOrderAndElementsComeAndGo) {
    playAndCompare("Layers", {0, 2, 3}, 64);
}

TEST_F(Render, ANestedClipPlaysInsideItsHost) {
    playAndCompare("Host", {0, 1, 3, 4}, 128);
}

TEST_F(Render, AMissingFrameShowsTheStandIn) {
    testing::internal::CaptureStderr();
    ZrMovieClip* clip = stage("BadKinds");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(clip, nullptr);
    drawFrame();
    expectMatchesGolden("BadKinds_0", 64);
}

}  // namespace
