/*
 * Tests particle configuration parsing and the particle simulation without a scene or any drawing.
 * Configurations come from a property list file, from dictionaries of text or from plainConfig,
 * and a simulation built from one is advanced by explicit time steps. The expected counts are rate
 * times elapsed time, limited by capacity and duration, so each number can be worked out by hand.
 * Random spread is left out except in the last test, which checks ranges and seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineDictionary.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineParticleConfig.h"
#include "engine/EngineParticleSimulation.h"
#include "engine/EngineString.h"

using namespace engine;

namespace {

const std::string kData = std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/";

// Numbers go in as text too, so the parser's own conversion and range checks are what the cases
// exercise.
EngineDictionary* dictOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    EngineDictionary* dict = EngineDictionary::create();
    for (const auto& e : entries) {
        dict->setObject(EngineString::create(e.second), e.first);
    }
    return dict;
}

// A system with no randomness unless a test adds it.
EngineParticleConfig plainConfig(int total, float rate, float life) {
    EngineParticleConfig c;
    c.totalParticles = total;
    c.emissionRate = rate;
    c.life = life;
    return c;
}

// At file scope because the hook is passed as a plain function pointer and cannot capture. A test
// sets it before installing the hook.
std::string mappedTexture;
std::string hook(const std::string& name, const std::string& type) {
    // Other names come back unchanged, so the property list's own path still resolves while the
    // hook is installed.
    return name == "particle_dot.png" && type == "asset" ? mappedTexture : name;
}

}  // namespace

TEST(ParticleConfig, ReadsTheFixture) {
    EngineParticleConfig c;
    ASSERT_TRUE(c.initWithFile(kData + "particle_burst.plist"));
    EXPECT_EQ(c.totalParticles, 50);
    EXPECT_FLOAT_EQ(c.emissionRate, 20);
    EXPECT_FLOAT_EQ(c.duration, 1.5f);
    EXPECT_FLOAT_EQ(c.life, 2);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.5f);
    EXPECT_FLOAT_EQ(c.angleVariance, 30);
    EXPECT_FLOAT_EQ(c.speed, 40);
    EXPECT_EQ(c.gravity, EnginePoint(0, -20));
    EXPECT_EQ(c.sourceVariance, EnginePoint(4, 0));
    EXPECT_FLOAT_EQ(c.startSize, 6);
    EXPECT_FLOAT_EQ(c.endSize, 1);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.2f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_TRUE(c.blendAdditive);
    EXPECT_EQ(c.textureFileName, "particle_dot.png");
    // No hook maps the name to a file, so the image next to the property list is taken.
    EXPECT_EQ(c.texturePath, kData + "particle_dot.png");

    // The path hook has the first word.
    mappedTexture = kData + "fnt_test.png";
    EngineFileUtils::sharedFileUtils()->setPathConversionFunc(&hook);
    ASSERT_TRUE(c.initWithFile(kData + "particle_burst.plist"));
    // The file utilities are a shared instance, so the hook is taken out again before later loads
    // can meet it.
    EngineFileUtils::sharedFileUtils()->setPathConversionFunc(nullptr);
    EXPECT_EQ(c.texturePath, kData + "fnt_test.png");
}

TEST(ParticleConfig, FillsDefaultsAndRefusesBadValues) {
    EngineParticleConfig c;
    ASSERT_TRUE(c.initWithDictionary(
        dictOf({{"totalParticles", "10"}, {"life", "2"}, {"startColor", "{0.5, 0.25, 1, 1}"}}), "",
        "inline"));
    EXPECT_FLOAT_EQ(c.emissionRate, 5);  // total / life
    EXPECT_FLOAT_EQ(c.duration, EngineParticleConfig::kDurationInfinity);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.endSize, EngineParticleConfig::kSizeEqualToStart);
    EXPECT_FLOAT_EQ(c.endColor.r, 0.5f);  // end colour defaults to the start colour
    EXPECT_FLOAT_EQ(c.endColor.g, 0.25f);
    EXPECT_TRUE(c.texturePath.empty());
    EXPECT_FALSE(c.blendAdditive);

    // The first two rows each lack a required key. The others have both keys and one unusable
    // value: a count of zero, too large or fractional, a life of zero, a speed that is not a
    // finite number, a negative rate or size, or a colour with three channels.
    const std::initializer_list<std::pair<const char*, const char*>> bad[] = {
        {{"life", "1"}},
        {{"totalParticles", "10"}},
        {{"totalParticles", "0"}, {"life", "1"}},
        {{"totalParticles", "100001"}, {"life", "1"}},
        {{"totalParticles", "2.5"}, {"life", "1"}},
        {{"totalParticles", "10"}, {"life", "0"}},
        {{"totalParticles", "10"}, {"life", "1"}, {"speed", "fast"}},
        {{"totalParticles", "10"}, {"life", "1"}, {"speed", "inf"}},
        {{"totalParticles", "10"}, {"life", "1"}, {"emissionRate", "-1"}},
        {{"totalParticles", "10"}, {"life", "1"}, {"startSize", "-2"}},
        {{"totalParticles", "10"}, {"life", "1"}, {"endColor", "{1,1,1}"}},
    };
    for (const auto& entries : bad) {
        EXPECT_FALSE(c.initWithDictionary(dictOf(entries), "", "inline"));
    }
    EXPECT_FALSE(c.initWithFile(kData + "particle_missing.plist"));
}

TEST(ParticleConfig, ParsesColours) {
    EngineColor4F c;
    EXPECT_TRUE(EngineParticleConfig::colorFromString("{1,0.5,0,0.25}", c));
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    // Covers empty text, missing braces, too few and too many channels, a channel that is not a
    // number, and text after the closing brace.
    for (const char* text : {"", "1,1,1,1", "{1,1,1}", "{1,1,1,1,1}", "{1,1,x,1}", "{1,1,1,1}z"}) {
        EXPECT_FALSE(EngineParticleConfig::colorFromString(text, c)) << text;
    }
}

TEST(ParticleSimulation, EmitsAtTheRateWhateverTheSteps) {
    // One second at 10 per second must give 10 particles however it is cut up. With steps of 1/60
    // s each step is worth a sixth of a particle, so the fraction has to be carried over; dropping
    // it would emit nothing at all.
    for (float step : {1.0f, 0.1f, 0.05f, 1.0f / 60}) {
        EngineParticleSimulation sim(plainConfig(100, 10, 100));
        // Rounded, since truncating a quotient just below a whole number would lose a step.
        const int steps = static_cast<int>(std::lround(1.0f / step));
        for (int i = 0; i < steps; ++i) {
            sim.update(step);
        }
        EXPECT_EQ(sim.getParticleCount(), 10u) << step;
        EXPECT_TRUE(sim.isActive());
    }
    EngineParticleSimulation sim(plainConfig(100, 10, 100));
    // A negative, NaN or infinite step must be ignored; otherwise it could spoil the carried
    // fraction or emit without bound.
    for (float dt : {-1.0f, NAN, INFINITY}) {
        sim.update(dt);
    }
    EXPECT_EQ(sim.getParticleCount(), 0u);
}

TEST(ParticleSimulation, CapacityDropsEmissionInsteadOfSavingItUp) {
    EngineParticleSimulation sim(plainConfig(5, 100, 1));
    // Half a second at 100 per second is worth 50 particles, but only 5 fit, and the other 45 must
    // not be kept as a debt.
    sim.update(0.5f);
    EXPECT_EQ(sim.getParticleCount(), 5u);
    EXPECT_TRUE(sim.isFull());
    sim.update(1.0f);  // all five die, five new ones take their place, no burst of 95
    EXPECT_EQ(sim.getParticleCount(), 5u);
    EXPECT_EQ(sim.getEmittedCount(), 10u);
}

TEST(ParticleSimulation, DurationStopAndReset) {
    EngineParticleConfig config = plainConfig(100, 10, 2);
    config.duration = 1;
    EngineParticleSimulation sim(config);
    // Four steps of 0.3 s reach 1.2 s, so the last one crosses the duration of 1 s. Counting that
    // step whole would give 12 particles instead of 10.
    for (int i = 0; i < 4; ++i) {
        sim.update(0.3f);
    }
    // Only the emission within the duration counts.
    EXPECT_EQ(sim.getEmittedCount(), 10u);
    EXPECT_FALSE(sim.isActive());
    EXPECT_EQ(sim.getParticleCount(), 10u);  // still alive, fading out over their lives
    // The youngest particle was born by 1 s and the clock now reads 3.2 s, so all are past their
    // life of 2 s. Being done needs both an end to emission and no particle left alive.
    sim.update(2);
    EXPECT_TRUE(sim.isDone());

    sim.reset();
    EXPECT_TRUE(sim.isActive());
    sim.update(0.5f);
    EXPECT_EQ(sim.getParticleCount(), 5u);
    sim.stop();
    sim.update(0.5f);
    EXPECT_EQ(sim.getParticleCount(), 5u);  // no new ones, the old ones live on
    EXPECT_FALSE(sim.isDone());
    // The particles were born by 0.5 s, so after steps of 0.5 and 1.6 s even the youngest is 2.1 s
    // old, just over its life of 2.
    sim.update(1.6f);
    EXPECT_TRUE(sim.isDone());
    // Reset drops what is alive and starts again.
    sim.reset();
    sim.update(0.2f);
    EXPECT_EQ(sim.getParticleCount(), 2u);
    sim.reset();
    EXPECT_EQ(sim.getParticleCount(), 0u);
}

TEST(ParticleSimulation, MovesAndInterpolatesTowardsTheEndState) {
    EngineParticleConfig config = plainConfig(1, 1, 2);
    config.angle = 0;
    config.speed = 10;
    config.gravity = EnginePoint(0, -10);
    config.startSize = 10;
    config.endSize = 0;
    config.startColor = EngineColor4F{1, 1, 1, 1};
    config.endColor = EngineColor4F{0, 0.5f, 1, 0};
    EngineParticleSimulation sim(config);
    sim.setEmitterPosition(EnginePoint(3, 4));
    sim.update(1);  // born at the end of this step
    ASSERT_EQ(sim.getParticleCount(), 1u);
    EXPECT_EQ(sim.getParticles()[0].position, EnginePoint(3, 4));
    // Velocity is updated before position: y speed goes from 0 to -10, and that new speed moves y
    // from 4 to -6. Moving with the old speed would leave y at 4, and the exact parabola would
    // give -1.
    sim.update(1);
    const EngineParticle& p = sim.getParticles()[0];
    EXPECT_NEAR(p.velocity.x, 10, 1e-4);
    EXPECT_NEAR(p.velocity.y, -10, 1e-4);
    EXPECT_NEAR(p.position.x, 13, 1e-4);
    EXPECT_NEAR(p.position.y, -6, 1e-4);
    // One of two seconds has passed, so each value is halfway: size from 10 to 0 gives 5, and
    // green from 1 to 0.5 gives 0.75.
    EXPECT_NEAR(p.size, 5, 1e-4);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.g, 0.75f, 1e-5);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5);
    EXPECT_NEAR(p.timeToLive, 1, 1e-5);
}

TEST(ParticleSimulation, VariancesStayInRangeAndSeedsRepeat) {
    // 200 per second fills the capacity of 200 in the single step below, and no life is short
    // enough to end within it.
    EngineParticleConfig config = plainConfig(200, 200, 10);
    config.lifeVariance = 2;
    config.speed = 50;
    config.speedVariance = 10;
    config.angleVariance = 180;
    config.startSize = 4;
    config.startSizeVariance = 8;  // would go negative; sizes are clamped at 0
    config.startColorVariance = EngineColor4F{0.5f, 0.5f, 0.5f, 0.5f};
    config.sourceVariance = EnginePoint(5, 1);
    // Equal seeds must give equal particles, and c differs from a and b in its seed alone.
    EngineParticleSimulation a(config, 7), b(config, 7), c(config, 8);
    a.update(1);
    b.update(1);
    c.update(1);
    ASSERT_EQ(a.getParticleCount(), 200u);
    bool differs = false;
    for (std::size_t i = 0; i < a.getParticleCount(); ++i) {
        const EngineParticle& p = a.getParticles()[i];
        EXPECT_EQ(p.position, b.getParticles()[i].position);
        // One differing position is enough, as two seeds may agree on a single particle by chance.
        differs |= p.position != c.getParticles()[i].position;
        // Life is 10 plus or minus 2. The lower bound holds at 8 because particles are born at the
        // end of the step and have not aged yet.
        EXPECT_GE(p.timeToLive, 8);
        EXPECT_LE(p.timeToLive, 12);
        float speed = std::hypot(p.velocity.x, p.velocity.y);
        // The small slack absorbs the rounding of splitting a speed into x and y and joining it
        // again.
        EXPECT_GE(speed, 40 - 1e-3);
        EXPECT_LE(speed, 60 + 1e-3);
        EXPECT_GE(p.size, 0);
        // A size of 4 plus or minus 8 spans -4 to 12, and the part below 0 is clamped.
        EXPECT_LE(p.size, 12);
        EXPECT_LE(std::fabs(p.position.x), 5);
        EXPECT_LE(std::fabs(p.position.y), 1);
        EXPECT_GE(p.color.a, 0.5f);
        EXPECT_LE(p.color.a, 1);
    }
    EXPECT_TRUE(differs);
}
