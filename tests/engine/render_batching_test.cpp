// Sprite batching against the unbatched draw of the same scenes: the pixels may differ by the
// rounding of transforming on the CPU (at most 2 levels of a channel), the draw order never,
// and the draw calls fall to what the runs of texture and blend function predict.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLView.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineLabelBMFont.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineParticleConfig.h"
#include "engine/EngineParticleSystemQuad.h"
#include "engine/EngineRenderTexture.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTMXTiledMap.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

// ZR_TEST_SPRITE_BATCHING=1 runs every other test of this program with batching on as well.
bool batchingByDefault() {
    // Batching stays off unless the value is exactly "1"; an unset variable or a word such as
    // "true" does not switch it on.
    const char* value = std::getenv("ZR_TEST_SPRITE_BATCHING");
    return value != nullptr && std::string(value) == "1";
}

// An environment delays the call on the director until googletest starts the run, instead of
// making it during static initialisation.
class BatchingEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        EngineDirector::sharedDirector()->setSpriteBatching(batchingByDefault());
    }
};

// The initialiser is here for its side effect: it registers the environment before main runs.
// Googletest takes ownership of the object, so nothing here deletes it, and the variable itself is
// never read.
[[maybe_unused]] const ::testing::Environment* const kBatchingEnvironment =
    ::testing::AddGlobalTestEnvironment(new BatchingEnvironment);

// A texture whose every pixel differs from its neighbours, so that a shifted or turned sampling
// shows.
EngineTexture* gradientTexture(int size, uint8_t blue) {
    // Red grows with x and green with y. At size 32 the step between neighbours is about 8 levels
    // (255 / 31), well above the 2 levels allowed for rounding. The size must be at least 2,
    // because the divisor is size - 1.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 255 / (size - 1)),
                                         static_cast<uint8_t>(y * 255 / (size - 1)), blue, 255});
        }
    }
    auto* texture = new EngineTexture();
    if (!texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888,
                               static_cast<unsigned int>(size), static_cast<unsigned int>(size),
                               EngineSize(static_cast<float>(size), static_cast<float>(size)))) {
        // Not yet in the pool at this point, so the reference from new has to be given back by
        // hand.
        texture->release();
        return nullptr;
    }
    // The caller gets a reference it does not own and must retain the texture, or give it to
    // something that does, to keep it beyond the next drain.
    texture->autorelease();
    return texture;
}

struct Frame {
    std::vector<uint8_t> rgba;
    unsigned int drawCalls = 0;
};

// Compares only the length both frames share, so an empty frame would count as identical. The
// check on readPixels in drawWith is what reports a failed read.
int maxDifference(const Frame& a, const Frame& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        // The bytes are promoted to int before the subtraction, so a negative difference does not
        // wrap around.
        worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    }
    return worst;
}

// Draws its children clipped to a box, as the widget toolkit's clipping nodes do.
class ClipNode : public EngineNode {
  public:
    static ClipNode* create(const EngineRect& box) {
        auto* node = new ClipNode();
        node->box_ = box;
        node->autorelease();
        return node;
    }
    // The box goes to the view as it is, in view points, so this node's own position or rotation
    // does not move it. Children are visited between the two switches. Quads queued before either
    // switch have to be drawn before it takes effect, or they would be clipped wrongly.
    void visit() override {
        EngineGLView* view = EngineDirector::sharedDirector()->getOpenGLView();
        view->setScissorEnabled(true);
        view->setScissorInPoints(box_.origin.x, box_.origin.y, box_.size.width, box_.size.height);
        EngineNode::visit();
        view->setScissorEnabled(false);
    }

  private:
    EngineRect box_;
};

// Runs a callback in the middle of the draw order.
class HookNode : public EngineNode {
  public:
    // The callable is kept for as long as the node lives and runs on every draw, so anything it
    // captures by reference must outlive the last frame drawn with it.
    template <typename F>
    static HookNode* create(F hook) {
        auto* node = new HookNode();
        node->hook_ = hook;
        node->autorelease();
        return node;
    }
    void draw() override { hook_(); }

  private:
    std::function<void()> hook_;
};

class RenderBatchingTest : public zrtest::GLTest {
  protected:
    // The director is shared by the whole program, so a setting left behind would change how later
    // tests draw. It goes back to the environment's choice, not simply to off.
    void TearDown() override {
        director()->setSpriteBatching(batchingByDefault());
        GLTest::TearDown();
    }
    static EngineDirector* director() { return EngineDirector::sharedDirector(); }

    Frame drawWith(bool batched) {
        // Set before the frame begins, because a change during a visit takes effect only with the
        // next one.
        director()->setSpriteBatching(batched);
        drawFrame();
        Frame frame;
        // Read straight after drawFrame, since the next frame replaces the number.
        frame.drawCalls = director()->getDrawCallsLastFrame();
        EXPECT_TRUE(view()->readPixels(0, 0, kWidth, kHeight, frame.rgba));
        return frame;
    }

    // The scene unbatched and batched: pixels within 2 levels (the worst is printed, for the
    // record), and the batched frame's draw calls.
    unsigned int batchedCallsWithin2Levels(const char* scene, int* worstOut = nullptr) {
        // The unbatched frame is the reference. Both frames draw the same scene, so it must not
        // change between them; a node that moved by itself would show up as a batching difference.
        const Frame plain = drawWith(false);
        const Frame batched = drawWith(true);
        const int worst = maxDifference(plain, batched);
        std::printf("%s: largest channel difference %d, draw calls %u unbatched, %u batched\n",
                    scene, worst, plain.drawCalls, batched.drawCalls);
        RecordProperty(std::string(scene) + "_max_difference", worst);
        // These are EXPECT checks, so a failure still lets the function return the count and the
        // caller's own comparison is reported too.
        EXPECT_LE(worst, 2) << scene;
        EXPECT_LE(batched.drawCalls, plain.drawCalls) << scene;
        if (worstOut != nullptr) {
            *worstOut = worst;
        }
        return batched.drawCalls;
    }

    // Without a parent the sprite goes to the scene. It is returned so that a caller can chain a
    // setter, while the node it was added to keeps it alive.
    EngineSprite* sprite(EngineTexture* texture, float x, float y, EngineNode* parent = nullptr) {
        EngineSprite* s = EngineSprite::createWithTexture(texture);
        s->setPosition(x, y);
        (parent != nullptr ? parent : static_cast<EngineNode*>(scene()))->addChild(s);
        return s;
    }
};

}  // namespace

TEST_F(RenderBatchingTest, TransformedAndNestedSpritesOfOneTextureAreOneCall) {
    EngineTexture* texture = gradientTexture(32, 128);
    ASSERT_NE(texture, nullptr);
    // Tracks how many sprites are in the scene, 40 from the loop and 3 nested ones, to be compared
    // with the unbatched draw calls at the end.
    int count = 0;
    for (int i = 0; i < 40; ++i, ++count) {
        // The strides 37 and 53 scatter the sprites over x 20 to 299 and y 20 to 459, so that many
        // overlap and a wrong order would change pixels.
        EngineSprite* s = sprite(texture, static_cast<float>(20 + (i * 37) % 280),
                                 static_cast<float>(20 + (i * 53) % 440));
        s->setRotation(static_cast<float>(i * 13));
        s->setScaleX(0.5f + static_cast<float>(i % 5) * 0.4f);
        s->setScaleY(0.75f + static_cast<float>(i % 3) * 0.5f);
        s->setFlipX(i % 2 == 1);
        s->setFlipY(i % 3 == 1);
        s->setSkewX(i % 4 == 0 ? 10.0f : 0.0f);
        // Colour and alpha differ between sprites, yet one call is expected, so they have to
        // travel with the corners and not as GL state. The largest green is 100 + 39 * 3 = 217,
        // which still fits a byte.
        s->setColor(EngineColor3B{255, static_cast<uint8_t>(100 + i * 3), 200});
        s->setAlpha(i % 7 == 0 ? 0.5f : 1.0f);
        // Cycles the anchor through the left edge, the middle and the right edge, as rotation,
        // scale and skew all pivot on it.
        s->setAnchorPoint(EnginePoint(static_cast<float>(i % 3) / 2, 0.5f));
    }
    // Nesting: a turned, scaled parent, a sprite in a sprite, children below the parent's z.
    EngineNode* group = EngineNode::node();
    group->setPosition(160, 240);
    group->setRotation(30);
    group->setScale(1.5f);
    scene()->addChild(group);
    EngineSprite* outer = sprite(texture, 10, 0, group);
    outer->setRotation(-45);
    EngineSprite* inner = EngineSprite::createWithTexture(texture);
    inner->setPosition(40, 40);
    inner->setScale(0.5f);
    // With z -1 the inner sprite is drawn before its parent, so the batch has to take quads in
    // visit order, not in order of creation.
    outer->addChild(inner, -1);
    sprite(texture, -30, 20, group)->setFlipX(true);
    count += 3;

    EXPECT_EQ(batchedCallsWithin2Levels("transformed sprites"), 1u);
    // Switched off again to show that the scene really costs one call for each of its 43 sprites
    // without batching.
    director()->setSpriteBatching(false);
    drawFrame();
    EXPECT_EQ(director()->getDrawCallsLastFrame(), static_cast<unsigned int>(count));
}

TEST_F(RenderBatchingTest, ARunBeyondSixteenBitIndicesIsSplit) {
    // 4 corners a sprite: 16,384 sprites fill one draw, the next one starts another.
    EngineTexture* texture = zrtest::solidTexture(4, 4, rgba(200, 100, 50));
    // Sixteen-bit indices reach 65,535, and 16,384 sprites use exactly 65,536 corners, numbered
    // from 0. The 10 extra sprites therefore need a second draw, although texture and blend
    // function never change.
    for (int i = 0; i < 16384 + 10; ++i) {
        // Rows of 316 sprites, 4 points apart. The 16,394 sprites fill 52 rows, the last at y 206,
        // so the second draw's sprites are on screen and take part in the pixel comparison.
        sprite(texture, static_cast<float>(2 + i % 316), static_cast<float>(2 + (i / 316) * 4));
    }
    EXPECT_EQ(batchedCallsWithin2Levels("long run"), 2u);
}

TEST_F(RenderBatchingTest, SpritesUnderThePerspectiveProjectionStayClose) {
    director()->setProjection(EngineDirector::kProjection3D);
    EngineTexture* texture = gradientTexture(32, 40);
    for (int i = 0; i < 20; ++i) {
        sprite(texture, static_cast<float>(30 + i * 13), static_cast<float>(40 + i * 19))
            ->setRotation(static_cast<float>(i * 17));
    }
    // Texture and blend function are the same throughout, so the projection by itself must not
    // split the run.
    EXPECT_EQ(batchedCallsWithin2Levels("perspective"), 1u);
}

TEST_F(RenderBatchingTest, SheetFramesRotatedAndTrimmedShareTheSheetsCall) {
    EngineSpriteFrameCache* frames = EngineSpriteFrameCache::sharedSpriteFrameCache();
    ASSERT_TRUE(frames->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    const char* names[] = {"red.png", "quad.png", "trimmed.png"};
    // Frame names repeat every 3 sprites and the flip every 2, so each frame appears both flipped
    // and unflipped. All come from one sheet texture, which is why nine sprites can share a call.
    for (int i = 0; i < 9; ++i) {
        EngineSprite* s = EngineSprite::createWithSpriteFrameName(names[i % 3]);
        ASSERT_NE(s, nullptr);
        s->setPosition(static_cast<float>(40 + i * 30), static_cast<float>(60 + i * 25));
        s->setScale(2.0f);
        s->setRotation(static_cast<float>(i * 20));
        s->setFlipY(i % 2 == 0);
        add(s);
    }
    EXPECT_EQ(batchedCallsWithin2Levels("sheet frames"), 1u);
}

TEST_F(RenderBatchingTest, EveryChangeOfTextureOrBlendStartsACall) {
    EngineTexture* a = zrtest::solidTexture(16, 16, rgba(255, 0, 0));
    EngineTexture* b = zrtest::solidTexture(16, 16, rgba(0, 0, 255));
    // Interleaved: a b a b ... is one call each, in batches as unbatched.
    for (int i = 0; i < 10; ++i) {
        // The sprites are 16 wide and 20 apart, so none overlap and sorting by texture would look
        // the same. The expected 10 calls show that a batch never reorders, even where it could.
        sprite(i % 2 == 0 ? a : b, static_cast<float>(20 + i * 20), 100);
    }
    EXPECT_EQ(batchedCallsWithin2Levels("interleaved"), 10u);

    // Grouped by texture: two runs.
    scene()->removeAllChildrenWithCleanup(true);
    // Same two textures and positions as before; only the order differs, and the calls fall from
    // 10 to 2. The scene was emptied first, as leftover sprites would add their own runs.
    for (int i = 0; i < 10; ++i) {
        sprite(i < 5 ? a : b, static_cast<float>(20 + i * 20), 100);
    }
    EXPECT_EQ(batchedCallsWithin2Levels("grouped"), 2u);

    // Same texture, another blend function in the middle: three runs.
    scene()->removeAllChildrenWithCleanup(true);
    for (int i = 0; i < 9; ++i) {
        EngineSprite* s = sprite(a, static_cast<float>(20 + i * 20), 100);
        // Sprites 0 to 2, 3 to 5 and 6 to 8 form the runs. The third has the same state as the
        // first but cannot join it, because the second is drawn between them.
        if (i >= 3 && i < 6) {
            s->setBlendFunc(EngineBlendFunc{GL_SRC_ALPHA, GL_ONE});
        }
    }
    EXPECT_EQ(batchedCallsWithin2Levels("blend runs"), 3u);
}

TEST_F(RenderBatchingTest, OverlappingTexturesKeepTheirOrderToThePixel) {
    EngineTexture* red = zrtest::solidTexture(40, 40, rgba(255, 0, 0));
    EngineTexture* blue = zrtest::solidTexture(40, 40, rgba(0, 0, 255));
    EngineTexture* half = zrtest::solidTexture(40, 40, rgba(0, 255, 0, 128));
    // Axis-aligned at whole points: the CPU transform is exact, so the pixels must be too.
    const float at[][2] = {{50, 50}, {70, 70}, {90, 90}, {60, 95}};
    EngineTexture* textures[] = {red, blue, red, half};
    for (int i = 0; i < 4; ++i) {
        // With the anchor at the corner, positions are lower left corners: the first red covers 50
        // to 90 on both axes, blue 70 to 110 and the second red 90 to 130. The half green spans x
        // 60 to 100 and y 95 to 135.
        sprite(textures[i], at[i][0], at[i][1])->setAnchorPoint(EnginePoint(0, 0));
    }
    // A difference is never negative, so -1 cannot be mistaken for a result from the helper.
    int worst = -1;
    // Red is used twice but needs two calls: joined with the first, the second red would end up
    // under the blue.
    EXPECT_EQ(batchedCallsWithin2Levels("overlap order", &worst), 4u);
    EXPECT_EQ(worst, 0);
    expectPixelNear(80, 80, rgba(0, 0, 255), 0);          // blue over the first red
    expectPixelNear(100, 100, rgba(255, 0, 0), 0);        // the second red over blue
    EXPECT_TRUE(rgbNear(95, 120, rgba(127, 128, 0), 1));  // half green over the second red
}

TEST_F(RenderBatchingTest, NodesThatDoNotBatchFlushAndDrawInPlace) {
    EngineTexture* texture = gradientTexture(32, 200);
    // This sprite and the one at (80, 80) share a texture and overlap the half transparent layer
    // between them. Drawing the first late, or the second early, would swap it with the layer and
    // change the blended pixels.
    sprite(texture, 60, 60)->setRotation(10);
    EngineLayerColor* layer = EngineLayerColor::create(rgba(0, 128, 0, 128), 100, 100);
    layer->setPosition(40, 40);
    layer->setRotation(5);
    add(layer);
    sprite(texture, 80, 80)->setRotation(20);
    EngineLabelBMFont* label = EngineLabelBMFont::create("ABCAB", dataPath("fnt_test.fnt"));
    ASSERT_NE(label, nullptr);
    label->setPosition(150, 300);
    label->setRotation(15);
    label->setScale(2);
    add(label);
    EngineTMXTiledMap* map = EngineTMXTiledMap::create(dataPath("tmx_ortho_csv.tmx"));
    ASSERT_NE(map, nullptr);
    map->setPosition(20, 330);
    map->setScale(1.5f);
    add(map);
    EngineParticleConfig config;
    config.totalParticles = 1;
    config.emissionRate = 100;
    config.life = 100;
    config.startSize = 20;
    config.startColor = config.endColor = EngineColor4F{1, 0.5f, 0, 1};
    config.texturePath = dataPath("particle_dot.png");
    EngineParticleSystemQuad* particles = EngineParticleSystemQuad::create(config);
    ASSERT_NE(particles, nullptr);
    particles->setPosition(250, 100);
    particles->setRotation(30);
    add(particles);
    sprite(texture, 250, 150)->setScale(1.3f);
    // Ticked once before the comparison, and the life of 100 s keeps the particle there for both
    // frames.
    EngineScheduler::sharedScheduler()->tick(0.1f);  // the particle is born
    // The returned count is not checked here. The helper itself still demands matching pixels and
    // no more calls than without batching.
    batchedCallsWithin2Levels("mixed nodes");
}

TEST_F(RenderBatchingTest, GlyphsTilesAndParticlesJoinTheRunOfTheirTexture) {
    // Three labels of one font page: one call.
    for (int i = 0; i < 3; ++i) {
        EngineLabelBMFont* label = EngineLabelBMFont::create("ABC", dataPath("fnt_test.fnt"));
        ASSERT_NE(label, nullptr);
        label->setPosition(60, static_cast<float>(40 + i * 30));
        label->setRotation(static_cast<float>(i * 20));
        label->setScale(1.5f);
        // The labels differ in colour and rotation, so this also shows that neither one ends a
        // run.
        label->setColor(EngineColor3B{255, static_cast<uint8_t>(i * 100), 0});
        add(label);
    }
    // The three labels have nine glyphs between them, all taken from the same font page.
    EXPECT_EQ(batchedCallsWithin2Levels("labels"), 1u);

    // Two maps of one tileset: one call.
    scene()->removeAllChildrenWithCleanup(true);
    for (int i = 0; i < 2; ++i) {
        EngineTMXTiledMap* map = EngineTMXTiledMap::create(dataPath("tmx_ortho_csv.tmx"));
        ASSERT_NE(map, nullptr);
        map->setPosition(static_cast<float>(30 + i * 60), 100);
        // The second map is turned by 30 degrees, so the tiles need the transform of their own map
        // although they share a call.
        map->setRotation(static_cast<float>(i * 30));
        map->setScale(2);
        add(map);
    }
    EXPECT_EQ(batchedCallsWithin2Levels("maps"), 1u);

    // Particles between sprites of their own texture and blend function: one call.
    scene()->removeAllChildrenWithCleanup(true);
    EngineParticleConfig config;
    config.totalParticles = 1;
    config.emissionRate = 100;
    config.life = 100;
    config.startSize = 20;
    config.startColor = config.endColor = EngineColor4F{0.2f, 0.8f, 1, 1};
    config.texturePath = dataPath("particle_dot.png");
    EngineParticleSystemQuad* particles = EngineParticleSystemQuad::create(config);
    ASSERT_NE(particles, nullptr);
    // Taken from the system itself, so that sprites and particles use the very same texture object
    // and not a second copy with another GL name.
    EngineTexture* dot = particles->getTexture();
    ASSERT_NE(dot, nullptr);
    // Placed before and after the particle system in draw order. If the particles did not join,
    // the two sprites would be cut apart and the count would be above 1.
    sprite(dot, 100, 200)->setScale(3);
    particles->setPosition(120, 210);
    particles->setRotation(40);
    add(particles);
    sprite(dot, 140, 220)->setScale(2);
    EngineScheduler::sharedScheduler()->tick(0.1f);  // the particle is born
    EXPECT_EQ(batchedCallsWithin2Levels("particles"), 1u);
}

TEST_F(RenderBatchingTest, AScissoredSubtreeFlushesAtBothEnds) {
    EngineTexture* texture = gradientTexture(32, 90);
    sprite(texture, 100, 100);
    ClipNode* clip = ClipNode::create(EngineRect(90, 150, 60, 40));
    add(clip);
    // Turned by 30 degrees, this 32 point sprite reaches about 22 points from its centre, down to
    // y 138. That is below the box's edge at 150, so the clipping really cuts something.
    sprite(texture, 110, 160, clip)->setRotation(30);
    sprite(texture, 130, 170, clip)->setRotation(60);
    sprite(texture, 120, 300);
    // All four sprites share a texture, so only the scissor splits them: one call before the box,
    // one for the two sprites inside it and one after.
    EXPECT_EQ(batchedCallsWithin2Levels("scissor"), 3u);
    // Inside the box only.
    expectPixelNear(110, 200, rgba(0, 0, 0), 0);
}

TEST_F(RenderBatchingTest, ARenderTextureInTheMiddleOfTheFrameGetsItsOwnSpace) {
    EngineTexture* texture = gradientTexture(32, 60);
    EngineRenderTexture* target = EngineRenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    // The hook captures target and content as raw pointers. Content is never added to the scene,
    // so without its own retain nothing here would keep it alive until the hook runs. Both retains
    // are paired with the releases at the end.
    target->retain();
    EngineSprite* content = EngineSprite::createWithTexture(texture);
    content->setPosition(32, 32);
    content->setRotation(25);
    content->retain();
    sprite(texture, 40, 40)->setRotation(5);
    EngineNode* group = EngineNode::node();
    group->setPosition(100, 100);
    group->setRotation(10);
    add(group);
    // The hook runs below group, which is moved to (100, 100) and turned by 10 degrees. Sprites
    // queued earlier must reach the screen before drawing is redirected, content must not inherit
    // the group's transform, and the sprite after the hook needs that transform back.
    group->addChild(HookNode::create([target, content] {
        target->beginWithClear(0, 0, 0.5f, 1);
        content->visit();
        target->end();
    }));
    sprite(texture, 60, 60, group)->setScale(0.5f);
    target->setPosition(200, 300);
    add(target);
    sprite(texture, 200, 300)->setScale(0.5f);
    batchedCallsWithin2Levels("render texture");
    target->release();
    content->release();
}

TEST_F(RenderBatchingTest, ATextureUploadedMidFrameDrawsOldPixelsFirst) {
    EngineTexture* texture = zrtest::solidTexture(20, 20, rgba(255, 0, 0));
    std::vector<uint8_t> red(20 * 20 * 4), blue(20 * 20 * 4);
    // The buffers start zeroed and a pixel takes 4 bytes, so only the one colour channel and alpha
    // have to be set.
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255, red[i + 3] = 255;
        blue[i + 2] = 255, blue[i + 3] = 255;
    }
    sprite(texture, 50, 50);
    // A new upload deletes the old GL texture, whose name GL may hand out again at once.
    auto upload = [texture](const std::vector<uint8_t>& pixels) {
        texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888, 20, 20,
                              EngineSize(20, 20));
    };
    // Sits between two sprites of the same texture object. By object alone they look like one run,
    // but the first has to be drawn with the red pixels and the second with the blue, so the
    // upload must end the batch.
    add(HookNode::create([&upload, &blue] { upload(blue); }));
    sprite(texture, 100, 50);
    // Puts the red pixels back at the end of each frame, so the batched pass starts from the same
    // state as the unbatched one.
    add(HookNode::create([&upload, &red] { upload(red); }));
    for (bool batched : {false, true}) {
        director()->setSpriteBatching(batched);
        drawFrame();
        expectPixelNear(50, 50, rgba(255, 0, 0), 0);
        expectPixelNear(100, 50, rgba(0, 0, 255), 0);
    }
}

TEST_F(RenderBatchingTest, TheStateCacheDropsRepeatedStateOfUnbatchedSprites) {
    EngineTexture* texture = zrtest::solidTexture(10, 10, rgba(255, 255, 255));
    for (int i = 0; i < 10; ++i) {
        sprite(texture, static_cast<float>(10 + i * 12), 10);
    }
    // Batching has to be off: one batched call would leave no repeated state for the cache to
    // drop.
    director()->setSpriteBatching(false);
    drawFrame();
    // The counter is a running total, so it is read after a first frame and only the growth during
    // the second one is judged.
    const unsigned long long before = detail::EngineDrawState::shared().droppedCalls();
    drawFrame();
    // Texture, its enable, three client states, blend and colour repeat for 9 of the 10.
    EXPECT_GE(detail::EngineDrawState::shared().droppedCalls() - before, 9u * 7u);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 10u);
    expectPixelNear(10, 10, rgba(255, 255, 255), 0);
}

TEST_F(RenderBatchingTest, TheSettingChangesOnlyBetweenWholeVisits) {
    EngineTexture* texture = zrtest::solidTexture(10, 10, rgba(0, 255, 0));
    EngineNode* group = EngineNode::node();
    group->setPosition(50, 50);
    add(group);
    // Switching in the middle of a visit must not mix the two ways of keeping the node space.
    group->addChild(HookNode::create([] { director()->setSpriteBatching(true); }));
    // Added after the hook, so both sprites are visited when the setting has already been switched
    // on in the middle of the frame.
    sprite(texture, 20, 20, group);
    sprite(texture, 40, 20, group);
    director()->setSpriteBatching(false);
    drawFrame();
    // Two calls for two sprites of one texture show that the frame was finished the way it began.
    // The next frame, with the setting in force from its start, needs only one.
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 2u);
    // The group's (50, 50) plus the sprite's (20, 20). A frame that mixed the two ways would lose
    // or double the group's offset and miss this point.
    expectPixelNear(70, 70, rgba(0, 255, 0), 0);
    drawFrame();  // now batched
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    expectPixelNear(70, 70, rgba(0, 255, 0), 0);
    expectPixelNear(90, 70, rgba(0, 255, 0), 0);
}
