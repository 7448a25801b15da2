// The factory's creators by name and the one-call loading of the two indexes.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineParticleSystemPoint.h"
#include "engine/EngineParticleSystemQuad.h"
#include "engine/EngineSprite.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "movieclip_fixture.h"
#include "ui/ZrMovieClipBitmapElement.h"
#include "ui/ZrMovieClipFactory.h"
#include "ui/ZrMovieClipParticleElement.h"

using velk::LoadInfoLib;
using velk::ZrMovieClipFactory;
using velk::ZrMovieClipInfoLib;

namespace {

// Adds nothing to the base: each test begins with the indexes loaded and no clip made, which the
// tests of first-time loading depend on.
class Factory : public zrtest::MovieClipTest {};

TEST_F(Factory, InitPreparesThePlayer) {
    // Compares the dictionary pointers, not their contents: sprites and the registry must share
    // one object, or the same instance name could get two different ids.
    EXPECT_EQ(velk::ZrSimpleSprite::instanceNameStringToInt,
              ZrMovieClipInfoLib::instance()->getInstanceNameStringToInt());
    // The elements reach the factory through these static function pointers, so they must be set
    // before a clip with bitmaps or particles is built.
    EXPECT_EQ(velk::ZrMovieClipBitmapElement::createBitmapFunc,
              &ZrMovieClipFactory::getBimapDisplayByName);
    EXPECT_EQ(velk::ZrMovieClipParticleElement::createParticleFunc,
              &ZrMovieClipFactory::getParticleByName);
    EXPECT_NE(velk::ZrMovieClip::pJustForZrMovieclipUpdateFrame, nullptr);
}

TEST_F(Factory, SymbolsLoadTheFirstTimeOneIsAskedFor) {
    ZrMovieClipInfoLib* registry = ZrMovieClipInfoLib::instance();
    // SetUp has read the index, which names the symbol, but the file describing it is not read
    // until a clip is asked for.
    EXPECT_FALSE(registry->isSymbolInfoExist("Tween"));
    velk::ZrMovieClip* clip = ZrMovieClipFactory::getMovieClipByName("Tween");
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->getSymbolLibNameStr(), "Tween");
    EXPECT_TRUE(registry->isSymbolInfoExist("Tween"));
    // Nothing asked for "Single"; it is present because loading a file registers the other symbols
    // in it as well.
    EXPECT_TRUE(registry->isSymbolInfoExist("Single"));  // the same file
    velk::ZrSimpleSprite* sprite = ZrMovieClipFactory::getSimpleSpriteByName("Panel");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(dynamic_cast<velk::ZrMovieClip*>(sprite), nullptr);
    // A node made from the id instead of the name has no name string to return, so callers must
    // allow for null.
    EXPECT_EQ(velk::ZrSimpleSprite::node(libId("Panel"))->getSymbolLibNameStr(), nullptr);
    EXPECT_EQ(ZrMovieClipFactory::getSimpleSpriteByName("Nope"), nullptr);
}

TEST_F(Factory, NamesAreKnownAsSymbolsElementNamesOrFrames) {
    struct Case {
        const char* name;
        bool known;
    } cases[] = {
        {"Tween", true},     // a symbol of the index
        {"blue.png", true},  // a frame of the texture index only
        {"nothing", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZrMovieClipFactory::checkExistByName(c.name), c.known) << c.name;
    }
    EXPECT_FALSE(ZrMovieClipFactory::checkExistByName(nullptr));
    // The loop has already asked about "Tween", yet "dot" is unknown: checking a name does not
    // load the symbol's file. This line must stay ahead of the getMovieClipByName call below,
    // which does.
    EXPECT_FALSE(ZrMovieClipFactory::checkExistByName("dot"));
    ASSERT_NE(ZrMovieClipFactory::getMovieClipByName("Tween"), nullptr);
    EXPECT_TRUE(ZrMovieClipFactory::checkExistByName("dot"));  // a "libName" read since
}

TEST_F(Factory, BitmapsByFrameName) {
    engine::EngineSprite* sprite = ZrMovieClipFactory::getBimapDisplayByName("blue.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect(), frameRect("blue.png"));
    EXPECT_EQ(sprite->getTextureRect().size, engine::EngineSize(16, 16));
    EXPECT_EQ(ZrMovieClipFactory::getBimapDisplayByName("nope.png"), nullptr);
    EXPECT_EQ(ZrMovieClipFactory::getBimapDisplayByName(nullptr), nullptr);
}

TEST_F(Factory, ParticlesAreQuadsForTypeOneAndPointsOtherwise) {
    EXPECT_NE(dynamic_cast<engine::EngineParticleSystemQuad*>(
                  ZrMovieClipFactory::getParticleByName("spark", 1)),
              nullptr);
    // Values below, above and next to 1 show that the choice is a test for exactly 1, with points
    // as the fallback rather than an error.
    for (int type : {0, 2, -1}) {
        EXPECT_NE(dynamic_cast<engine::EngineParticleSystemPoint*>(
                      ZrMovieClipFactory::getParticleByName("spark", type)),
                  nullptr)
            << type;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZrMovieClipFactory::getParticleByName("nofile", 1), nullptr);
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // for the call. A name of 2000 characters must fail like any missing file.
    EXPECT_EQ(ZrMovieClipFactory::getParticleByName(std::string(2000, 'x').c_str(), 1), nullptr);
    EXPECT_EQ(ZrMovieClipFactory::getParticleByName(nullptr, 1), nullptr);
    testing::internal::GetCapturedStderr();
}

TEST_F(Factory, ClearingAndLoadingAgainKeepsTheIds) {
    ASSERT_NE(ZrMovieClipFactory::getMovieClipByName("Tween"), nullptr);
    // The ids are taken after the clip is made, since "dot" is interned only when the symbol's
    // file is read.
    const int tween = libId("Tween");
    const int dot = libId("dot");
    LoadInfoLib::clearInfoLib();
    EXPECT_FALSE(ZrMovieClipInfoLib::instance()->isSymbolInfoExist("Tween"));
    EXPECT_FALSE(velk::ZrTextureInfoLib::instance()->haveFrame("red.png"));
    EXPECT_EQ(ZrMovieClipFactory::getMovieClipByName("Tween"), nullptr);
    loadContent();
    velk::ZrMovieClip* clip = ZrMovieClipFactory::getMovieClipByName("Tween");
    ASSERT_NE(clip, nullptr);
    // Equal ids mean that an id saved before the clearing still finds the same symbol after the
    // reload.
    EXPECT_EQ(clip->getSymbolId(), tween);
    EXPECT_EQ(libId("dot"), dot);
    EXPECT_NE(instanceNode(clip, "dot"), nullptr);
}

TEST_F(Factory, MissingIndexFilesLoadNothing) {
    // Without this clearing, the content loaded by SetUp would satisfy both lookups and hide what
    // the missing file does.
    LoadInfoLib::clearInfoLib();
    LoadInfoLib::loadInfoLib("no_such_index.plist", nullptr);
    EXPECT_EQ(ZrMovieClipFactory::getMovieClipByName("Tween"), nullptr);
    EXPECT_FALSE(ZrMovieClipFactory::checkExistByName("red.png"));
}

}  // namespace
