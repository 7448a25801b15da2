// The texture reloader after a context loss: the short path, the stepped path on the
// scheduler, and the flag that switches one to the other.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "app/ZrDesktopJavaHost.h"
#include "app/ZrTextureReloader.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureReloader.h"
#include "support/GLTestContext.h"

namespace {

class TextureReloaderTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        zrtest::GLTest::SetUp();
        AppInformation::resetInstanceForTests();
        host.setEcho(false);
        ZrJavaHost::setInstance(&host);
        texture = new engine::EngineTexture();
        engine::EngineTextureReloader::sharedReloader()->registerCustomTexture(
            texture, "counting", [this](engine::EngineTexture*) {
                ++reloads;
                return true;
            });
    }
    void TearDown() override {
        texture->release();
        ZrJavaHost::setInstance(nullptr);
        AppInformation::resetInstanceForTests();
        zrtest::GLTest::TearDown();
    }

    // The loading-screen styles sent so far, in order.
    std::vector<std::string> loadingStyles() const {
        std::vector<std::string> styles;
        const std::string prefix = "{\"action\":\"BasePlatformToolShowLoading\",\"style\":";
        for (const auto& call : host.calls()) {
            if (call.name == "doPlatformAction" && call.args.size() == 1 &&
                call.args[0]->compare(0, prefix.size(), prefix) == 0) {
                styles.push_back(call.args[0]->substr(prefix.size()));
            }
        }
        return styles;
    }

    static void tick(float dt) {
        engine::EngineScheduler::sharedScheduler()->tick(dt);
        engine::EngineAutoreleasePool::instance()->drain();
    }

    ZrDesktopJavaHost host;
    engine::EngineTexture* texture = nullptr;
    int reloads = 0;
};

TEST_F(TextureReloaderTest, ShortReloadSwitchesToTheSteppedOneNextTime) {
    AppInformation* info = AppInformation::getInstance();
    info->texture_step_reload = false;
    glDisable(GL_BLEND);
    ZrTextureReloader::run();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));  // the director's default state is back
    EXPECT_EQ(loadingStyles(), (std::vector<std::string>{"1}", "0}"}));
    EXPECT_TRUE(info->texture_step_reload);

    // The next context loss takes the stepped path.
    host.clearCalls();
    ZrTextureReloader::run();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(loadingStyles(), (std::vector<std::string>{"2}"}));
    tick(1.0f);
    tick(1.0f);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(loadingStyles(), (std::vector<std::string>{"2}", "0}"}));
}

TEST_F(TextureReloaderTest, SteppedReloadWaitsASecondBeforeAndAfter) {
    ASSERT_TRUE(AppInformation::getInstance()->texture_step_reload);
    ZrTextureReloader::run();
    EXPECT_EQ(loadingStyles(), (std::vector<std::string>{"2}"}));
    tick(0.5f);
    EXPECT_EQ(reloads, 0);
    tick(0.5f);  // one second: the textures come back
    EXPECT_EQ(reloads, 1);
    glDisable(GL_BLEND);
    tick(0.75f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(loadingStyles().size(), 1u);
    tick(0.25f);  // another second: GL state restored, loading screen down
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(loadingStyles(), (std::vector<std::string>{"2}", "0}"}));
    // Done for good: nothing more happens and the reloader is gone.
    tick(5.0f);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(loadingStyles().size(), 2u);
    EXPECT_TRUE(AppInformation::getInstance()->texture_step_reload);
}

}  // namespace
