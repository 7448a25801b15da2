/*
 * Gives drawing tests a running scene on a headless view, and textures made from plain pixel
 * arrays. SetUp connects view, director and scene; a test adds nodes, draws a frame and compares
 * single pixels read back from the view. The comparisons return assertion results, so the caller
 * decides how a mismatch counts. The view and scene pointers are shared by these steps and are
 * valid only between SetUp and TearDown.
 */
#include "support/GLTestContext.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineScene.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"
#include "support/TestFiles.h"

using namespace engine;

namespace zrtest {

void GLTest::SetUp() {
    // Set here and again in TearDown, so that an override made by one test does not reach the
    // next.
    EngineGLInfo::setMaxTextureSizeOverride(0);
    view_ = EngineHeadlessGLView::create(kWidth, kHeight);
    // A fatal failure in SetUp makes gtest skip the test body, though TearDown still runs.
    ASSERT_NE(view_, nullptr) << "no headless GL context";
    EngineDirector* director = EngineDirector::sharedDirector();
    director->setContentScaleFactor(1.0f);
    director->setOpenGLView(view_);
    director->setProjection(EngineDirector::kProjection2D);
    scene_ = EngineScene::node();
    director->runWithScene(scene_);
}

void GLTest::TearDown() {
    // The director goes first, then the pool, then the caches. The raw pointers are merely cleared
    // afterwards, as this class does not own the view.
    EngineDirector::sharedDirector()->end();
    // What the pool still holds may hold textures of the context that just went away.
    EngineAutoreleasePool::instance()->drain();
    EngineSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    EngineTextureCache::sharedTextureCache()->removeAllTextures();
    EngineGLInfo::setMaxTextureSizeOverride(0);
    view_ = nullptr;
    scene_ = nullptr;
    scratch_.reset();
}

EngineNode* GLTest::add(EngineNode* node) {
    scene_->addChild(node);
    return node;
}

void GLTest::drawFrame() {
    EngineDirector::sharedDirector()->drawScene(0);
    // Waits for the GL commands to complete before a test looks at the pixels.
    view_->finish();
}

EngineColor4B GLTest::readPixel(int x, int y) const {
    std::vector<uint8_t> px;
    // ADD_FAILURE does not stop the test, so a colour must still be returned; transparent black
    // stands for the unread pixel. The null check comes first and guards the call on the view.
    if (view_ == nullptr || !view_->readPixels(x, y, 1, 1, px)) {
        ADD_FAILURE() << "cannot read pixel (" << x << ", " << y << ")";
        return EngineColor4B{0, 0, 0, 0};
    }
    return EngineColor4B{px[0], px[1], px[2], px[3]};
}

::testing::AssertionResult GLTest::pixelNear(int x, int y, const EngineColor4B& expected,
                                             int tolerance) const {
    EngineColor4B got = readPixel(x, y);
    // The difference is taken in signed int, so 0 against 2 gives 2 and passes with a tolerance of
    // 2; the limit itself is included.
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(got.r, expected.r) && near(got.g, expected.g) && near(got.b, expected.b) &&
        near(got.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << toString(got) << ", expected "
           << toString(expected) << " +-" << tolerance;
}

::testing::AssertionResult GLTest::rgbNear(int x, int y, const EngineColor4B& expected,
                                           int tolerance) const {
    EngineColor4B got = readPixel(x, y);
    // The alpha just read is passed as the expected one, so that component agrees and only the
    // colour decides. The pixel is read a second time by pixelNear, so nothing may draw in
    // between.
    return pixelNear(x, y, EngineColor4B{expected.r, expected.g, expected.b, got.a}, tolerance);
}

std::string GLTest::scratchDir() {
    // Made on first use, so tests that write no files create no folder; later calls in the same
    // test return the same one.
    if (!scratch_) {
        scratch_ = std::make_unique<ScratchDir>(
            (std::filesystem::temp_directory_path() / "zr-render-").string());
    }
    return scratch_->path() + "/";
}

std::string toString(const EngineColor4B& c) {
    // std::to_string takes the components as integers, so opaque red reads (255, 0, 0, 255) and
    // not as raw characters.
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

namespace {

// Expects width * height * 4 bytes, row by row. Returns null when the texture cannot be
// initialised; otherwise the creating reference goes to the autorelease pool, so a caller that
// keeps the texture past a drain must hold its own.
EngineTexture* textureOf(int width, int height, const std::vector<uint8_t>& pixels,
                         bool premultiplied) {
    auto* texture = new EngineTexture();
    EngineSize content(static_cast<float>(width), static_cast<float>(height));
    if (!texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888,
                               static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                               content)) {
        texture->release();
        return nullptr;
    }
    // Only records how the colours are to be understood; the bytes given are not multiplied here.
    texture->setHasPremultipliedAlpha(premultiplied);
    texture->autorelease();
    return texture;
}

}  // namespace

EngineTexture* solidTexture(int width, int height, const EngineColor4B& color, bool premultiplied) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    }
    return textureOf(width, height, pixels, premultiplied);
}

EngineTexture* twoColourTexture(int width, int height, const EngineColor4B& left,
                                const EngineColor4B& right) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division puts the middle column of an odd width on the right: width 5 gives
            // columns 0 and 1 the left colour and 2 to 4 the right.
            const EngineColor4B& c = x < width / 2 ? left : right;
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return textureOf(width, height, pixels, false);
}

}  // namespace zrtest
