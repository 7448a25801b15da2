/*
 * Tests particle systems as nodes of a running scene, from creation through update to the pixels
 * on screen. A test creates a system, adds it to the scene, advances the shared scheduler with
 * tick so that particles are born and age, and then draws a frame and reads pixels or counts back.
 * The order matters: a system outside the running scene is not updated, and a draw before the
 * first tick has no particle to show.
 */
#include <gtest/gtest.h>

#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineParticleSimulation.h"
#include "engine/EngineParticleSystemPoint.h"
#include "engine/EngineParticleSystemQuad.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class ParticleSystemTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        zrtest::GLTest::SetUp();
        drawFrame();  // the scene runs from its first frame on
    }

    // Many small steps instead of one large one, as a game would deliver them.
    static void tick(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) {
            EngineScheduler::sharedScheduler()->tick(dt);
        }
    }

    // One still particle of 20 points that lives long: what a draw test needs.
    static EngineParticleConfig still(const EngineColor4F& color, bool textured) {
        EngineParticleConfig c;
        c.totalParticles = 1;
        // One tick of 0.05 s is worth 5 particles at this rate, but capacity holds it to one, so a
        // single short tick is enough to fill the system.
        c.emissionRate = 100;
        c.life = 100;
        c.startSize = 20;
        c.startColor = color;
        // Equal start and end colours keep the expected pixel the same whatever the particle's
        // age.
        c.endColor = color;
        if (textured) {
            c.texturePath = dataPath("particle_dot.png");
        }
        return c;
    }
};

}  // namespace

TEST_F(ParticleSystemTest, EmitsWhileRunningAndStopsEmittingOnStop) {
    EngineParticleSystemQuad* system =
        EngineParticleSystemQuad::create(dataPath("particle_burst.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 50);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_TRUE(system->isBlendAdditive());

    tick(0.1f, 5);  // not in a running scene: not updated
    EXPECT_EQ(system->getParticleCount(), 0u);

    add(system);
    // One second in total, inside the file's duration of 1.5 s. Lives are 2 s plus or minus 0.5,
    // so none of the 20 has died yet and the emitted and living counts agree.
    tick(0.1f, 10);  // 20 per second
    EXPECT_EQ(system->getSimulation()->getEmittedCount(), 20u);
    EXPECT_EQ(system->getParticleCount(), 20u);
    EXPECT_TRUE(system->isActive());
    drawFrame();

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // The sum over all particles is compared, which works whatever alpha each one started with.
    float alphaBefore = 0;
    for (const EngineParticle& p : system->getSimulation()->getParticles()) {
        alphaBefore += p.color.a;
    }
    tick(0.1f, 5);
    EXPECT_EQ(system->getSimulation()->getEmittedCount(), 20u);
    float alphaAfter = 0;
    for (const EngineParticle& p : system->getSimulation()->getParticles()) {
        alphaAfter += p.color.a;
    }
    EXPECT_LT(alphaAfter, alphaBefore);  // fading towards the end colour's zero alpha
    tick(0.1f, 30);                      // longer than the longest life (2.5 s)
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isDone());

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // Two ticks of 0.1 s at 20 per second give 4, so nothing from before the reset is left in the
    // count.
    tick(0.1f, 2);
    EXPECT_EQ(system->getParticleCount(), 4u);
}

TEST_F(ParticleSystemTest, FiniteSystemsCanRemoveThemselvesWhenDone) {
    EngineParticleConfig c = still(EngineColor4F{1, 1, 1, 1}, false);
    // Emission ends inside the first tick, but its particle lives 0.2 s, so the system must still
    // be attached after that tick. Four more ticks add 0.4 s, which outlasts the particle and
    // triggers the removal.
    c.duration = 0.05f;
    c.life = 0.2f;
    EngineParticleSystemQuad* system = EngineParticleSystemQuad::create(c);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    EngineNode* parent = add(EngineNode::node());
    parent->addChild(system);
    tick(0.1f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    tick(0.1f, 4);
    // Asks the parent, not the system, because the removal may have dropped the last reference to
    // the system.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, QuadsAndPointsDrawAtTheEmitterInTheParticleColour) {
    const EngineColor4F red{1, 0, 0, 1};
    struct Case {
        const char* name;
        bool point;
        bool textured;
    };
    const Case cases[] = {{"quad, textured", false, true},
                          {"quad, plain", false, false},
                          {"point, textured", true, true},
                          {"point, plain", true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The two branches have different pointer types, so one is cast to the base class to give
        // the conditional a common type.
        EngineParticleSystem* system =
            k.point ? static_cast<EngineParticleSystem*>(
                          EngineParticleSystemPoint::create(still(red, k.textured)))
                    : EngineParticleSystemQuad::create(still(red, k.textured));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture() != nullptr, k.textured);
        system->setPosition(160, 240);
        add(system);
        tick(0.05f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        drawFrame();
        // 20 points across, centred on the emitter.
        expectPixelNear(160, 240, rgba(255, 0, 0));
        // A square of 20 points around (160, 240) covers 150 to 170 and 230 to 250. These two
        // probes lie just inside opposite corners, and the next two, at 253 and 147, just outside.
        expectPixelNear(151, 231, rgba(255, 0, 0));
        expectPixelNear(168, 248, rgba(255, 0, 0));
        expectPixelNear(160, 253, rgba(0, 0, 0));
        expectPixelNear(147, 240, rgba(0, 0, 0));
        // Each case draws at the same place, so a system left behind would hide a failure of the
        // next one.
        system->removeFromParentAndCleanup(true);
    }
}

TEST_F(ParticleSystemTest, BlendingFollowsTheFileAndTheAlphaCascade) {
    // A blue ground tells the blend modes apart: adding red gives magenta, while covering it gives
    // plain red.
    add(EngineLayerColor::create(rgba(0, 0, 255)));
    EngineNode* parent = add(EngineNode::node());

    EngineParticleConfig c = still(EngineColor4F{1, 0, 0, 1}, true);
    c.blendAdditive = true;
    EngineParticleSystemQuad* additive = EngineParticleSystemQuad::create(c);
    ASSERT_NE(additive, nullptr);
    additive->setPosition(100, 100);
    parent->addChild(additive);

    c.blendAdditive = false;
    EngineParticleSystemQuad* normal = EngineParticleSystemQuad::create(c);
    ASSERT_NE(normal, nullptr);
    normal->setPosition(200, 100);
    parent->addChild(normal);

    tick(0.05f);
    drawFrame();
    expectPixelNear(100, 100, rgba(255, 0, 255));  // red added to the blue
    expectPixelNear(200, 100, rgba(255, 0, 0));    // red over it

    parent->setAlpha(0.5f);
    drawFrame();
    // Half of red over half of blue gives about 128 and 127, which shows that the parent's alpha
    // reaches the particles.
    EXPECT_TRUE(rgbNear(200, 100, rgba(128, 0, 127), 3));
}

TEST_F(ParticleSystemTest, RelativeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
    EngineParticleSystemQuad* relative =
        EngineParticleSystemQuad::create(still(EngineColor4F{0, 1, 0, 1}, false));
    EngineParticleSystemQuad* grouped =
        EngineParticleSystemQuad::create(still(EngineColor4F{1, 0, 0, 1}, false));
    ASSERT_NE(relative, nullptr);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->getPositionType(), EngineParticleSystem::kPositionTypeGrouped);
    relative->setPositionType(EngineParticleSystem::kPositionTypeRelative);
    relative->setPosition(100, 300);
    grouped->setPosition(100, 100);
    add(relative);
    add(grouped);
    // Both particles must be born before the emitters move; born afterwards, they would appear at
    // the new position under either setting.
    tick(0.05f);
    relative->setPosition(200, 300);
    grouped->setPosition(200, 100);
    drawFrame();
    // The relative particle stays at x 100 while its emitter is at 200. The grouped one, checked
    // below, has moved along to 200 and left 100 black.
    expectPixelNear(100, 300, rgba(0, 255, 0));
    expectPixelNear(200, 300, rgba(0, 0, 0));
    expectPixelNear(100, 100, rgba(0, 0, 0));
    expectPixelNear(200, 100, rgba(255, 0, 0));
}

TEST_F(ParticleSystemTest, MissingOrInvalidFilesGiveNoSystem) {
    EXPECT_EQ(EngineParticleSystemQuad::create(dataPath("particle_missing.plist")), nullptr);
    EXPECT_EQ(EngineParticleSystemPoint::create(dataPath("particle_missing.plist")), nullptr);
    // A default configuration is refused in the same way as a missing file, with null instead of
    // an empty system.
    EXPECT_EQ(EngineParticleSystemQuad::create(EngineParticleConfig()), nullptr);
    EngineParticleSystemPoint* point =
        EngineParticleSystemPoint::create(dataPath("particle_burst.plist"));
    ASSERT_NE(point, nullptr);
    EXPECT_NE(point->getTexture(), nullptr);

    // A texture that cannot be loaded leaves the system untextured.
    EngineParticleConfig c = still(EngineColor4F{1, 1, 1, 1}, false);
    // Unlike a missing property list, a missing image is not fatal: the system is created and has
    // no texture.
    c.texturePath = dataPath("particle_none.png");
    EngineParticleSystemQuad* plain = EngineParticleSystemQuad::create(c);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), nullptr);
}
