/*
 * Builds menus from plain coloured blocks and drives them with touches sent through the shared
 * dispatcher, as a finger would. The colour drawn at a point tells which state an item is in, and
 * the fixture's taps list records which items were activated. Frames are drawn before the first
 * touch so that the menu is running, and again before colours are read. The tests cover sliding
 * between items, cancelled and missed touches, hidden or disabled menus, and items that wrap a
 * label.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineArray.h"
#include "engine/EngineMenu.h"
#include "engine/EngineMenuItemImage.h"
#include "engine/EngineMenuItemLabel.h"
#include "engine/EngineMenuItemSprite.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTouchDispatcher.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class MenuTest : public zrtest::GLTest {
  protected:
    EngineSprite* block(int w, int h, const EngineColor4B& color) {
        return EngineSprite::createWithTexture(zrtest::solidTexture(w, h, color));
    }
    // The three blocks are the same 40x20 size, so a change of state alters the colour but not the
    // area that can be hit. The callback captures the fixture, which the test framework keeps
    // alive until the test has ended.
    EngineMenuItemSprite* item(const EngineColor4B& normal, const EngineColor4B& selected,
                               const EngineColor4B& disabled) {
        EngineMenuItemSprite* made = EngineMenuItemSprite::create(
            block(40, 20, normal), block(40, 20, selected), block(40, 20, disabled));
        made->setCallback([this](EngineMenuItem* tapped) { taps.push_back(tapped); });
        return made;
    }
    // A touch at (x, y) in GL points; the dispatcher takes view coordinates (y down).
    void touch(const char* phase, float x, float glY) {
        // One fixed id makes the calls for began, moved and ended phases of the same touch.
        int id = 1;
        float y = kHeight - glY;
        auto* d = EngineTouchDispatcher::sharedDispatcher();
        // The first letter alone picks the phase, and anything other than b, m or e counts as a
        // cancel.
        if (phase[0] == 'b') {
            d->handleTouchesBegin(1, &id, &x, &y);
        } else if (phase[0] == 'm') {
            d->handleTouchesMove(1, &id, &x, &y);
        } else if (phase[0] == 'e') {
            d->handleTouchesEnd(1, &id, &x, &y);
        } else {
            d->handleTouchesCancel(1, &id, &x, &y);
        }
    }

    // Activated items in order of activation. The pointers hold no reference and serve for
    // counting and comparing.
    std::vector<EngineMenuItem*> taps;
    const EngineColor4B kRed = rgba(255, 0, 0);
    const EngineColor4B kGreen = rgba(0, 255, 0);
    const EngineColor4B kBlue = rgba(0, 0, 255);
    const EngineColor4B kBlack = rgba(0, 0, 0);
};

}  // namespace

TEST_F(MenuTest, ItemsShowTheirStateAndActivateOnlyWhenLiftedOnThem) {
    EngineMenuItemSprite* play = item(kRed, kGreen, kBlue);
    EngineMenuItemSprite* quit = item(kRed, kGreen, kBlue);
    EngineArray* items = EngineArray::create();
    items->addObject(play);
    items->addObject(quit);
    EngineMenu* menu = EngineMenu::createWithArray(items);
    ASSERT_NE(menu, nullptr);
    menu->setPosition(100, 100);
    // Two items of 20 and a padding of 10 are 50 high together, centred on y 100: play covers 105
    // to 125, the gap 95 to 105 and quit 75 to 95.
    menu->alignItemsVertically(10);  // play centred at (100, 115), quit at (100, 85)
    add(menu);
    drawFrame();
    expectPixelNear(100, 115, kRed);
    expectPixelNear(100, 85, kRed);
    expectPixelNear(100, 100, kBlack);  // the padding

    touch("began", 100, 115);
    drawFrame();
    expectPixelNear(100, 115, kGreen);  // selected while the finger is on it
    touch("moved", 100, 85);
    drawFrame();
    expectPixelNear(100, 115, kRed);
    expectPixelNear(100, 85, kGreen);
    touch("ended", 100, 85);
    drawFrame();
    expectPixelNear(100, 85, kRed);
    ASSERT_EQ(taps.size(), 1u);
    // The item under the finger at the end is activated, not the one where the touch began.
    EXPECT_EQ(taps[0], quit);

    touch("began", 100, 115);
    touch("moved", 300, 300);  // off every item: nothing selected, nothing activated
    touch("ended", 300, 300);
    EXPECT_EQ(taps.size(), 1u);
    touch("began", 100, 115);
    // The finger is still on the item, so it is the cancel itself that prevents the activation and
    // clears the selection.
    touch("cancelled", 100, 115);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_FALSE(play->isSelected());

    quit->setEnabled(false);
    drawFrame();
    expectPixelNear(100, 85, kBlue);
    touch("began", 100, 85);
    touch("ended", 100, 85);
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MenuTest, AMenuTakesNoTouchWhenHiddenDisabledOrMissed) {
    EngineMenuItemSprite* only = item(kRed, kGreen, kBlue);
    EngineMenu* menu = EngineMenu::createWithItem(only);
    EngineNode* holder = add(EngineNode::node());
    holder->addChild(menu);
    // The item is 40 wide and centred here, so it covers x 30 to 70 and the touch at x 75 in the
    // second case misses it.
    only->setPosition(50, 50);
    drawFrame();  // the scene starts running
    struct Case {
        const char* what;
        bool holderVisible, menuEnabled;
        float x, y;
        size_t taps;
    } cases[] = {
        {"on the item", true, true, 50, 50, 1},
        {"beside the item", true, true, 75, 50, 0},
        {"an ancestor hidden", false, true, 50, 50, 0},
        {"the menu disabled", true, false, 50, 50, 0},
    };
    for (const Case& c : cases) {
        // Clearing the list and setting both flags on each pass keeps one case from affecting the
        // next.
        taps.clear();
        holder->setVisible(c.holderVisible);
        menu->setEnabled(c.menuEnabled);
        touch("began", c.x, c.y);
        touch("ended", c.x, c.y);
        EXPECT_EQ(taps.size(), c.taps) << c.what;
    }
}

TEST_F(MenuTest, LabelAndImageItemsTakeTheSizeOfWhatTheyShow) {
    EngineSprite* label = block(30, 12, kRed);
    EngineMenuItemLabel* text = EngineMenuItemLabel::create(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSize(), EngineSize(30, 12));
    EXPECT_EQ(text->getLabel(), label);
    // With nothing to show there is no size to take, so create returns null for a null label, a
    // null sprite and an image that cannot be loaded.
    EXPECT_EQ(EngineMenuItemLabel::create(nullptr), nullptr);
    EXPECT_EQ(EngineMenuItemSprite::create(nullptr), nullptr);
    EXPECT_EQ(EngineMenuItemImage::create("no/such/image.png"), nullptr);

    EngineMenu* menu = EngineMenu::createWithItem(text);
    text->setPosition(60, 40);
    add(menu);
    drawFrame();
    expectPixelNear(60, 40, kRed);
    touch("began", 60, 40);
    touch("ended", 60, 40);
    // A label item has no native callback here: it activates without one.
    EXPECT_TRUE(taps.empty());
}
