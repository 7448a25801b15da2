// Buttons built from the symbols of button_game/buttons.json: the look of every status
// in pixels for the layered and the colour-mask looks, touches through the router, selection,
// disabling with the rendered, the symbol's own and the fallback grey looks, and what cannot
// be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "movieclip_fixture.h"
#include "ui/LoadInfoLib.h"
#include "ui/ZrBaseButton.h"
#include "ui/ZrMovieClipFactory.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrTouchEvent.h"

using engine::EngineColor4B;
using engine::EngineNode;
using uitest::Finger;
using uitest::TouchLog;
using velk::ZrBaseButton;
using velk::ZrBaseNode;
using velk::ZrMovieClipFactory;
using zrtest::rgba;

namespace {

const EngineColor4B kGreen = rgba(0, 255, 0);
const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kWhite = rgba(255, 255, 255);
const EngineColor4B kBlue = rgba(0, 0, 255);
// The mask colour (126 of each, premultiplied by its alpha 126) over green.
const EngineColor4B kMaskedGreen = rgba(62, 191, 62);
// The rendered grey copy of the green normal look: 0.59 x 255, cut.
const EngineColor4B kGreyGreen = rgba(150, 150, 150);

// Buttons are 48x48 points; placed with their lower-left corner at (40, 40) their centre is here.
constexpr int kCentreX = 64;
constexpr int kCentreY = 64;

class ButtonTest : public zrtest::MovieClipTest {
  protected:
    void SetUp() override {
        MovieClipTest::SetUp();
        // The button content instead of the player's.
        velk::LoadInfoLib::clearInfoLib();
        AppInformation::getInstance()->android_dev_res_path_prefix = gameDir();
        // zrclip's index keys leave out the folder and the extension.
        velk::ZrMovieClipInfoLib::animFileUrlPreStr = "content/";
        velk::ZrTextureInfoLib::textureFileUrlPreStr = "content/";
        velk::ZrMovieClipInfoLib::animFileExtensionStr = ".plist";
        velk::ZrTextureInfoLib::textureFileExtensionStr = ".plist";
        velk::LoadInfoLib::loadInfoLib("content/buttons.symbols.plist",
                                       "content/buttons.textures.plist");
        velk::ZrMovieClipInfoLib::animFileUrlPreStr.clear();
        velk::ZrTextureInfoLib::textureFileUrlPreStr.clear();
        velk::ZrMovieClipInfoLib::animFileExtensionStr.clear();
        velk::ZrTextureInfoLib::textureFileExtensionStr.clear();
        log = new TouchLog();
        add(velk::ZrTouchDelegate::instance());
        drawFrame();
    }
    void TearDown() override {
        ZrBaseButton::defaultAutoColorMaskEnable = true;
        ZrBaseNode::isNotUseRenderGrey = false;
        MovieClipTest::TearDown();
        engine::EngineAutoreleasePool::instance()->drain();
        log->release();
    }
    /// The button game as the player runs it: its scripts, and content/ built by zrclip.
    static std::string gameDir() { return std::string(ZR_BUTTON_GAME_DIR) + "/"; }

    /// A button of the symbol on the scene at (40, 40), its touch events logged as "btn:TYPE".
    ZrBaseButton* place(const char* symbol) {
        ZrBaseButton* button = ZrMovieClipFactory::getButtonByName(symbol);
        EXPECT_NE(button, nullptr) << symbol;
        if (button == nullptr) {
            return nullptr;
        }
        button->strData = "btn";
        button->setPosition(40, 40);
        log->listen(button);
        add(button);
        return button;
    }
    ::testing::AssertionResult looks(const EngineColor4B& colour, int tolerance = 2) {
        drawFrame();
        return rgbNear(kCentreX, kCentreY, colour, tolerance);
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const std::string& t : log->of("btn")) {
            n += t == type ? 1 : 0;
        }
        return n;
    }

    TouchLog* log = nullptr;
    Finger finger;
};

TEST_F(ButtonTest, TheLayeredLookShowsOneLayerPerStatus) {
    struct Case {
        const char* symbol;
        int status;
        EngineColor4B look;
    };
    const Case cases[] = {
        {"LayeredBtn", 1, kGreen},  {"LayeredBtn", 3, kRed},  {"LayeredBtn", 2, kGreen},
        {"LayeredBtn", 0, kGreen},  // 0 and below change nothing
        {"LayeredBtn", -4, kGreen}, {"LayeredBtn", 3, kRed},  {"LayeredBtn", 7, kRed},
        {"DownOnlyBtn", 1, kWhite}, {"DownOnlyBtn", 3, kRed}, {"DownOnlyBtn", 2, kWhite},
    };
    ZrBaseButton* button = nullptr;
    std::string symbol;
    for (const Case& c : cases) {
        if (symbol != c.symbol) {
            if (button != nullptr) {
                button->removeFromParentAndCleanup(true);
            }
            symbol = c.symbol;
            button = place(c.symbol);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getButtonStatus(), 1);
            EXPECT_TRUE(button->getIsButtonEnable());
        }
        button->setButtonStatus(c.status);
        EXPECT_EQ(button->getButtonStatus(), c.status);
        EXPECT_TRUE(looks(c.look)) << c.symbol << " status " << c.status;
    }
    // The same status again does not run the look changer.
    button->setButtonStatus(3);
    button->getDownChild()->setVisible(false);
    button->setButtonStatus(3);
    EXPECT_FALSE(button->getDownChild()->isVisible());
}

TEST_F(ButtonTest, WithoutLayersTheColourMaskShowsThePress) {
    ZrBaseButton* button = place("MaskBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getDownChild(), nullptr);
    EXPECT_EQ(button->getNormalChild(), nullptr);
    EXPECT_TRUE(looks(kGreen));
    // Never played: its second, blue frame does not come.
    advance(0.5f);
    EXPECT_EQ(button->getCurrentFrameIndex(), 0);
    EXPECT_TRUE(looks(kGreen));

    button->setButtonStatus(3);
    EXPECT_TRUE(button->getIsColorMasked());
    EXPECT_TRUE(looks(kMaskedGreen, 3));
    engine::EngineLayerColor* mask = button->getColorMaskLayer();
    EXPECT_EQ(mask->getParent(), button);
    EXPECT_EQ(mask->getZOrder(), 2147483646);
    EXPECT_FALSE(mask->isTouchEnable);
    EXPECT_FALSE(mask->isTouchChildren);
    EXPECT_EQ(mask->getContentSize().width, 48);
    EXPECT_EQ(mask->getContentSize().height, 48);
    EXPECT_TRUE(rgbNear(41, 41, kMaskedGreen, 3));
    EXPECT_TRUE(rgbNear(38, 64, rgba(0, 0, 0)));

    button->setButtonStatus(2);
    EXPECT_TRUE(looks(kGreen));
    // A colour stored later is for a layer made later.
    button->setMaskColor(rgba(255, 0, 0, 255));
    button->setButtonStatus(3);
    EXPECT_TRUE(looks(kMaskedGreen, 3));

    // The auto colour mask off: no press feedback at all.
    button->setButtonStatus(1);
    button->setIsAutoColorMaskEnable(false);
    button->setButtonStatus(3);
    EXPECT_FALSE(button->getIsColorMasked());
    EXPECT_TRUE(looks(kGreen));
}

TEST_F(ButtonTest, TheClassDefaultReachesOnlyButtonsMadeAfterwards) {
    ZrBaseButton* before = place("MaskBtn");
    ZrBaseButton::defaultAutoColorMaskEnable = false;
    ZrBaseButton* after = ZrMovieClipFactory::getButtonByName("MaskBtn");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(before->getIsAutoColorMaskEnable());
    EXPECT_FALSE(after->getIsAutoColorMaskEnable());
    before->setButtonStatus(3);
    EXPECT_TRUE(looks(kMaskedGreen, 3));
}

TEST_F(ButtonTest, TouchesDriveTheStatusAndTheClickComesOnce) {
    ZrBaseButton* button = place("LayeredBtn");
    ASSERT_NE(button, nullptr);
    ZrBaseButton* target = nullptr;
    log->reaction = [&](ZrBaseNode*, const std::string& type, velk::ZrEvent* event) {
        if (type == "CLICK") {
            target = static_cast<velk::ZrTouchEvent*>(event)->getButtonTarget();
        }
    };
    finger.down(kCentreX, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 3);
    EXPECT_TRUE(looks(kRed));
    finger.up(kCentreX + 2, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 1);
    EXPECT_TRUE(looks(kGreen));
    EXPECT_EQ(count("CLICK"), 1);
    EXPECT_EQ(count("CLICK_ACCURATE"), 1);
    EXPECT_EQ(target, button);

    // Slid off in steps of 10 points: rolled out (normal look while still held), then released
    // without the accurate click.
    log->entries.clear();
    finger.down(kCentreX, kCentreY);
    for (int x = kCentreX + 10; x <= kCentreX + 40; x += 10) {
        finger.move(static_cast<float>(x), kCentreY);
    }
    EXPECT_EQ(button->getButtonStatus(), 2);
    EXPECT_TRUE(looks(kGreen));
    finger.up(kCentreX + 40, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 1);
    EXPECT_EQ(count("MOVE_ROLL_OUT"), 1);
    EXPECT_EQ(count("CLICK_ACCURATE"), 0);

    // A cancelled touch leaves the pressed look, as the router sends nothing.
    finger.down(kCentreX, kCentreY);
    finger.cancel(kCentreX, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 3);
}

TEST_F(ButtonTest, UnderACapturingContainerOnlyTheRollOutReleasesTheLook) {
    ZrBaseNode* box = log->node("box", 0, 0, 320, 480);
    add(box);
    ZrBaseButton* button = place("LayeredBtn");
    ASSERT_NE(button, nullptr);
    button->retain();
    button->removeFromParentAndCleanup(false);
    box->addChild(button);
    button->release();
    log->reaction = [box](ZrBaseNode* node, const std::string& type, velk::ZrEvent*) {
        if (node == box && type == "MOVE") {
            box->isTouchChildren = false;  // a drag starts: the box takes the touch
        }
    };
    finger.down(kCentreX, kCentreY);
    finger.move(kCentreX + 10, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 3);
    finger.move(kCentreX + 20, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 2);
    finger.up(kCentreX + 20, kCentreY);
    EXPECT_EQ(count("UP_ANYWAY"), 0);
    EXPECT_EQ(count("CLICK"), 0);
    EXPECT_EQ(button->getButtonStatus(), 2);
    EXPECT_TRUE(looks(kGreen));
}

TEST_F(ButtonTest, SelectionHoldsThePressedLookThroughTouches) {
    ZrBaseButton* button = place("LayeredBtn");
    ASSERT_NE(button, nullptr);
    button->setIsSelected(true);
    EXPECT_EQ(button->getButtonStatus(), 3);
    finger.down(kCentreX, kCentreY);
    finger.move(kCentreX + 10, kCentreY);
    finger.move(kCentreX + 50, kCentreY);
    finger.up(kCentreX + 50, kCentreY);
    EXPECT_EQ(button->getButtonStatus(), 3);
    EXPECT_TRUE(looks(kRed));
    EXPECT_EQ(count("CLICK"), 1);  // scripts still hear the touches
    button->setIsSelected(false);
    EXPECT_EQ(button->getButtonStatus(), 1);
    EXPECT_TRUE(looks(kGreen));
}

TEST_F(ButtonTest, ADisabledButtonIsGreySilentAndKeepsItsStatus) {
    ZrBaseNode* under = log->node("under", 0, 0, 320, 480);
    scene()->addChild(under, -1);
    ZrBaseButton* button = place("LayeredBtn");
    ASSERT_NE(button, nullptr);

    button->setIsButtonDisable(true);
    EXPECT_TRUE(button->getIsButtonDisable());
    EXPECT_FALSE(button->getIsButtonEnable());
    EXPECT_TRUE(button->getIsGrey());
    EXPECT_FALSE(button->getDownChild()->isVisible());
    EXPECT_FALSE(button->getNormalChild()->isVisible());
    EXPECT_TRUE(looks(kGreyGreen));
    finger.down(kCentreX, kCentreY);
    finger.up(kCentreX, kCentreY);
    EXPECT_TRUE(log->of("btn").empty());
    EXPECT_EQ(log->of("under").size(), 5u);  // the tap went to what lies under it
    EXPECT_EQ(button->getButtonStatus(), 1);
    EXPECT_TRUE(looks(kGreyGreen));

    button->setIsButtonDisable(false);
    EXPECT_TRUE(button->getIsButtonEnable());
    EXPECT_FALSE(button->getIsGrey());
    EXPECT_TRUE(button->getNormalChild()->isVisible());
    EXPECT_TRUE(looks(kGreen));
    finger.down(kCentreX, kCentreY);
    EXPECT_TRUE(looks(kRed));
    finger.up(kCentreX, kCentreY);
    EXPECT_EQ(count("CLICK"), 1);

    // A script's own choice of hit testing survives a disable and enable.
    button->isTouchEnable = false;
    button->setIsButtonDisable(true);
    button->setIsButtonDisable(false);
    EXPECT_FALSE(button->isTouchEnable);
}

TEST_F(ButtonTest, TheSymbolsOwnGreyOrTheFallbackPictureStandsInForTheCopy) {
    ZrBaseButton* own = place("OwnGreyBtn");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getHasOwnGreyChild());
    EXPECT_TRUE(looks(kGreen));
    own->setIsButtonDisable(true);
    EXPECT_TRUE(looks(kBlue));
    own->setIsButtonDisable(false);
    EXPECT_TRUE(looks(kGreen));
    own->removeFromParentAndCleanup(true);

    // Without rendering: the 8x8 grey picture at half alpha, stretched over the button, with
    // the normal look under it.
    ZrBaseNode::isNotUseRenderGrey = true;
    ZrBaseButton* button = place("LayeredBtn");
    ASSERT_NE(button, nullptr);
    button->setIsButtonDisable(true);
    EXPECT_TRUE(button->getNormalChild()->isVisible());
    const EngineColor4B halfGreyOverGreen = rgba(63, 191, 63);
    EXPECT_TRUE(looks(halfGreyOverGreen, 3));
    EXPECT_TRUE(rgbNear(47, 47, halfGreyOverGreen, 3));  // a texel in: the edges are filtered
    EXPECT_TRUE(rgbNear(81, 81, halfGreyOverGreen, 3));
    EXPECT_TRUE(rgbNear(90, 64, rgba(0, 0, 0)));
}

TEST_F(ButtonTest, ButtonsInsideSymbolsAndWhatCannotBeMade) {
    velk::ZrMovieClip* panel = ZrMovieClipFactory::getMovieClipByName("ButtonPanel");
    ASSERT_NE(panel, nullptr);
    ZrBaseButton* ok = panel->getChildButtonByLongTagStr("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getButtonStatus(), 1);
    EXPECT_TRUE(ok->getIsButtonEnable());
    EXPECT_NE(ok->getNormalChild(), nullptr);
    EXPECT_EQ(panel->getChildButtonByLongTagStr("nothing"), nullptr);

    EXPECT_EQ(ZrMovieClipFactory::getButtonByName("Nowhere"), nullptr);
    EXPECT_EQ(ZrMovieClipFactory::getButtonByName(nullptr), nullptr);
    ZrBaseButton* loose = ZrBaseButton::node("Nowhere");
    EXPECT_EQ(loose->getButtonStatus(), -1);
    EXPECT_FALSE(loose->init());
    EXPECT_FALSE(loose->getIsButtonEnable());
    loose->setButtonStatus(3);  // no look yet: only stored
    EXPECT_EQ(loose->getButtonStatus(), 3);
}

}  // namespace
