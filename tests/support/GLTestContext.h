#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineColor.h"
#include "support/ScratchDir.h"

namespace engine {
class EngineHeadlessGLView;
class EngineNode;
class EngineScene;
class EngineTexture;
}  // namespace engine

namespace zrtest {

/// Base of every test that draws: a headless 320x480 view installed in the director, content
/// scale 1, the 2D projection and a running scene; all of it is torn down after the test, and
/// the texture and sprite-frame caches are emptied so that nothing of this context survives
/// into the next test.
class GLTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    engine::EngineHeadlessGLView* view() const { return view_; }
    /// The running scene; nodes added to it are drawn by drawFrame().
    engine::EngineScene* scene() const { return scene_; }
    /// Adds the node to the scene and returns it.
    engine::EngineNode* add(engine::EngineNode* node);
    /// One frame: the director's drawScene with a zero delta, then a GL finish.
    void drawFrame();

    /// The pixel at (x, y) in GL coordinates (origin at the lower left).
    engine::EngineColor4B readPixel(int x, int y) const;
    /// Every component within tolerance of the expected colour.
    ::testing::AssertionResult pixelNear(int x, int y, const engine::EngineColor4B& expected,
                                         int tolerance = 2) const;
    void expectPixelNear(int x, int y, const engine::EngineColor4B& expected,
                         int tolerance = 2) const {
        EXPECT_TRUE(pixelNear(x, y, expected, tolerance));
    }
    /// The same for red, green and blue only (the frame's alpha depends on the blend function).
    ::testing::AssertionResult rgbNear(int x, int y, const engine::EngineColor4B& expected,
                                       int tolerance = 2) const;

#ifdef ZR_TEST_SOURCE_DIR
    /// A file of the engine tests' data folder (ZR_TEST_SOURCE_DIR is set for test programs).
    static std::string dataPath(const std::string& name) {
        return std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/" + name;
    }
#endif
    /// A fresh folder for files a test writes (removed at tear-down).
    std::string scratchDir();

  private:
    engine::EngineHeadlessGLView* view_ = nullptr;  // owned by the director
    engine::EngineScene* scene_ = nullptr;
    std::unique_ptr<ScratchDir> scratch_;
};

/// Colour literals for pixel checks.
inline engine::EngineColor4B rgba(int r, int g, int b, int a = 255) {
    return engine::EngineColor4B{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

std::string toString(const engine::EngineColor4B& c);

/// An RGBA8888 data texture of one colour, autoreleased; premultiplied when asked (the caller
/// then gives premultiplied components).
engine::EngineTexture* solidTexture(int width, int height, const engine::EngineColor4B& color,
                                    bool premultiplied = false);
/// An RGBA8888 data texture whose left half has one colour and right half another.
engine::EngineTexture* twoColourTexture(int width, int height, const engine::EngineColor4B& left,
                                        const engine::EngineColor4B& right);

}  // namespace zrtest
