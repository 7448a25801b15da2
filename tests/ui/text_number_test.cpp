// ZrBaseNumberTextNode and ZrNumberTextNode: number formatting, the scale and size factor, and
// the rolling number stepped by the scheduler, read back from the pixels of the bar font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineDirector.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "engine/text_ink_box.h"
#include "text_fixture.h"
#include "ui/ZrNumberTextNode.h"

using engine::EnginePoint;
using engine::EngineSize;
using velk::ZrBaseNumberTextNode;
using velk::ZrNumberTextNode;

namespace {

// The tests put number nodes in the running scene, change their number or settings, and compare
// the node's own string, or the text decoded from the drawn pixels, with what is expected. A node
// is placed and drawn once first, then time is moved on by hand through the shared scheduler, and
// a new frame is drawn before the bars are read. That order matters: a roll advances only when the
// scheduler ticks, and a changed string reaches the pixels only with the next frame. Tests of
// creation and of plain strings read the getters and need no drawing.
class NumberTextTest : public zrtest::TextTest {
  protected:
    // Shown at a whole-pixel corner so that the bars are sampled exactly; after one frame the
    // scene runs, so the node's updates are not paused.
    template <typename Node>
    Node* show(Node* node) {
        // A null node is passed straight back, so that a failed creation is reported by the
        // caller's ASSERT_NE and not by a crash here.
        if (node != nullptr) {
            node->setAnchorPoint(EnginePoint(0, 0));
            node->setPosition(8, 8);
            add(node);
            drawFrame();
        }
        return node;
    }

    std::string onScreen() {
        // The pixels still hold the previous frame, so a fresh one must be drawn before reading.
        drawFrame();
        return readBars(0, 0, kWidth, 60);
    }

    // Expected roll values count only the time given here; the frames drawn between two steps must
    // not move a roll on.
    static void step(float dt) { engine::EngineScheduler::sharedScheduler()->tick(dt); }
};

}  // namespace

TEST_F(NumberTextTest, FormatsWholeNumbersWithoutDecimalsAndOthersWithTheFormat) {
    ZrBaseNumberTextNode* node = show(ZrBaseNumberTextNode::node(0, "Arial", 20));
    ASSERT_NE(node, nullptr);
    // The name "Arial" resolves to the bar font of the test data, which is what makes the pixels
    // readable as text.
    EXPECT_EQ(node->getFntFile(),
              std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/asset/fnt/testBFG.fnt");
    EXPECT_EQ(node->getTextAlign(), velk::ZrAlignTop);
    const struct {
        float number;
        const char* shown;
    } cases[] = {
        {0.0f, "0"},          {1e-8f, "0"},           {-1e-8f, "0"},     {5.0f, "5"},
        {-3.0f, "-3"},        {2.5f, "2.50"},         {-0.25f, "-0.25"}, {1234.5678f, "1234.57"},
        {3e9f, "3000000000"}, {-3e9f, "-3000000000"},  // whole, beyond int
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // One node takes all the cases in turn, so 2.5 after -3 also shows that a whole number
        // does not switch later ones to zero decimals.
        node->setTheNum(c.number);
        EXPECT_EQ(node->getString(), c.shown);
        // The number is kept unrounded: 1234.5678f is shown as 1234.57 but must still compare
        // equal to the float that was set.
        EXPECT_EQ(node->getTheNum(), c.number);
    }
    // One number with a point and one with a minus sign are also read from the screen, as the loop
    // above checks strings only.
    node->setTheNum(2.5f);
    EXPECT_EQ(onScreen(), "2.50");
    node->setTheNum(-3.0f);
    EXPECT_EQ(onScreen(), "-3");
}

TEST_F(NumberTextTest, DecimalsGivenOnceStayForLaterNumbers) {
    ZrBaseNumberTextNode* node = show(ZrBaseNumberTextNode::node(1.5f, "Arial", 20));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getString(), "1.50");
    // With no decimals the format is "%.0f", so 2.7 is rounded to 3. The next call gives no count
    // and keeps that format, which turns 1.25 into 1.
    node->setTheNum(2.7f, 0);
    EXPECT_EQ(node->getString(), "3");
    EXPECT_EQ(node->getFormat(), "%.0f");
    node->setTheNum(1.25f);
    EXPECT_EQ(node->getString(), "1");
    node->setTheNum(1.25f, 3);
    EXPECT_EQ(onScreen(), "1.250");

    testing::internal::CaptureStderr();
    node->setTheNum(1.5f);
    // A negative count is refused with a log line, and the format keeps the three decimals set
    // before.
    node->setFormatByRemainnDigit(-2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(node->getFormat(), "%.3f");
    EXPECT_NE(log.find("-2 decimals refused"), std::string::npos) << log;
}

TEST_F(NumberTextTest, TheInitialisersTakeTheirBoxAlignmentAndSizeFactor) {
    ZrBaseNumberTextNode* boxed =
        ZrBaseNumberTextNode::node(7, EngineSize(120, 40), velk::ZrAlignRight, "Arial", 20);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getLineWidth(), 120);
    EXPECT_EQ(boxed->getAlignment(), 2);
    EXPECT_EQ(boxed->getString(), "7");

    // The doubled scale is wanted only while the node is created. It is put back before the
    // assertions, because a failing ASSERT_NE leaves the test at once.
    engine::EngineDirector::sharedDirector()->setContentScaleFactor(2.0f);
    const std::string file = std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/asset/fnt/testBFG.fnt";
    ZrBaseNumberTextNode* scaled =
        ZrBaseNumberTextNode::node(12, EngineSize(100, 30), velk::ZrAlignLeft, file, 20, 40);
    engine::EngineDirector::sharedDirector()->setContentScaleFactor(1.0f);
    ASSERT_NE(scaled, nullptr);
    // The factor is 20 / 40 = 0.5. The box is divided by it, so 100 x 30 becomes 200 x 60, and the
    // line width is 200 x 2 = 400.
    EXPECT_FLOAT_EQ(scaled->getSizeFactor(), 0.5f);
    EXPECT_EQ(scaled->getDimensions(), EngineSize(200, 60));
    EXPECT_EQ(scaled->getLineWidth(), 400) << "width x the content scale factor";
    EXPECT_EQ(scaled->getAlignment(), 0);
    // The factor reaches the engine scale only through setScale.
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 1.0f);
    scaled->setScale(3.0f);
    EXPECT_FLOAT_EQ(scaled->getScale(), 3.0f);
    // The engine scale is 3 x 0.5 = 1.5, while getScale gives back the 3 that was set, also when
    // called through the base type below.
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<engine::EngineNode*>(scaled)->getScale(), 3.0f);

    // A font size of 0 would make the factor 0 and divide the box by it.
    testing::internal::CaptureStderr();
    ZrBaseNumberTextNode* zero =
        ZrBaseNumberTextNode::node(1, EngineSize(100, 30), velk::ZrAlignLeft, file, 0, 40);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("font size 0 is not valid"),
              std::string::npos);
    ASSERT_NE(zero, nullptr);
    // The refused size leaves a factor of 1, so the box stays at 100 x 30.
    EXPECT_FLOAT_EQ(zero->getSizeFactor(), 1.0f);
    EXPECT_EQ(zero->getDimensions(), EngineSize(100, 30));

    // A font file that cannot be loaded yields a null node from both classes, not a node without a
    // font.
    EXPECT_EQ(ZrBaseNumberTextNode::node(1, EngineSize(), 33, "/no/such.fnt", 20, 20), nullptr);
    EXPECT_EQ(ZrNumberTextNode::node(1, EngineSize(), 33, "/no/such.fnt", 20, 20), nullptr);
}

TEST_F(NumberTextTest, ARollShowsEachStepOnScreenAndEndsOnTheFinalNumber) {
    ZrNumberTextNode* node = show(ZrNumberTextNode::node(0, "Arial", 20));
    ASSERT_NE(node, nullptr);
    node->setMaxRollDuration(0.5f);
    // Each step of 0.125 is a quarter of the 0.5 duration, so the number grows by 2.5 a step.
    // Whole values on the way, such as 5, are shown without decimals.
    node->setTheNum(10, true);
    EXPECT_TRUE(node->isRolling());
    EXPECT_EQ(node->getFinalNum(), 10);
    EXPECT_EQ(node->getTheNum(), 10) << "the number it stands for";
    const char* steps[] = {"2.50", "5", "7.50", "10"};
    for (const char* expected : steps) {
        SCOPED_TRACE(expected);
        step(0.125f);
        EXPECT_EQ(onScreen(), expected);
    }
    EXPECT_FALSE(node->isRolling());
    step(0.125f);
    EXPECT_EQ(onScreen(), "10") << "stopped updating";

    // From 0 to 100 with the default duration: about 50 half-way, exactly 100 at the end.
    node->setTheNum(0);
    node->setMaxRollDuration(0.3f);
    node->setTheNum(100, true);
    step(0.15f);
    // The half-way value is compared with a tolerance, since 0.15 and 0.3 have no exact float
    // form. Doubling 0.15f does give 0.3f, so the second step completes the roll and must show
    // exactly 100.
    EXPECT_NEAR(std::stof(node->getString()), 50.0f, 0.01f);
    EXPECT_EQ(onScreen(), node->getString());
    step(0.15f);
    EXPECT_EQ(onScreen(), "100");
    EXPECT_FALSE(node->isRolling());
}

TEST_F(NumberTextTest, ANewRollStartsFromWhatIsShownAndOtherChangesEndIt) {
    ZrNumberTextNode* node = show(ZrNumberTextNode::node(0, "Arial", 20));
    ASSERT_NE(node, nullptr);
    node->setMaxRollDuration(0.5f);
    node->setTheNum(100, true, 0);
    step(0.25f);
    EXPECT_EQ(onScreen(), "50");
    // The new roll gets a full duration of its own: a quarter of the way from 50 to 0 is 50 - 12.5
    // = 37.5.
    node->setTheNum(0, true, 1);  // back down, from 50, with one decimal
    step(0.125f);
    EXPECT_EQ(onScreen(), "37.5");

    // Without animation mid-roll: shown at once, and the roll does not pull it back.
    node->setTheNum(7);
    EXPECT_FALSE(node->isRolling());
    step(0.125f);
    EXPECT_EQ(onScreen(), "7");

    node->setTheNum(40, true);
    step(0.125f);
    // Stopping the updates mid-roll must not leave a number between 7 and 40 on show, so the node
    // jumps to its final number.
    node->unscheduleUpdate();
    EXPECT_EQ(node->getString(), "40");
    EXPECT_FALSE(node->isRolling());

    // Removed with cleanup mid-roll: it ends showing the final number.
    node->setTheNum(60, true);
    step(0.125f);
    // The removal drops the parent's reference, and the node is still read afterwards; the release
    // at the end balances this.
    node->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getString(), "60");
    EXPECT_FALSE(node->isRolling());
    node->release();
}

TEST_F(NumberTextTest, IntegersSwitchToZeroDecimals) {
    ZrNumberTextNode* node = show(ZrNumberTextNode::node(2.5f, "Arial", 20));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getFinalNum(), 2.5f);
    // Setting an integer also sets the decimals to 0, and that lasts: 3.25 set afterwards shows as
    // 3.
    node->setTheInt(7, false);
    EXPECT_EQ(onScreen(), "7");
    EXPECT_EQ(node->getDecimals(), 0);
    node->setTheNum(3.25f);
    EXPECT_EQ(node->getString(), "3");

    node->setTheInt(1, false);
    node->setMaxRollDuration(0.5f);
    node->setTheInt(11, true);
    // Half the duration covers half of the way from 1 to 11, which is 1 + 5 = 6.
    step(0.25f);
    EXPECT_EQ(onScreen(), "6");
    step(0.25f);
    EXPECT_EQ(onScreen(), "11");

    // Without a positive duration an animated change shows at once.
    node->setMaxRollDuration(0);
    node->setTheInt(4, true);
    EXPECT_FALSE(node->isRolling());
    EXPECT_EQ(node->getString(), "4");
}

TEST_F(NumberTextTest, AlignmentCodesPlaceTheNumberInItsLineWidth) {
    const struct {
        int align;
        int labelAlign;  // left 0, centre 1, right 2
    } cases[] = {
        {velk::ZrTextAlignmentLeftTop, 0},
        {velk::CTextAlignmentCenterMid, 1},
        {velk::ZrTextAlignmentRight, 2},
        {velk::ZrAlignTopLeft, 0},
        {velk::ZrAlignTopRight, 2},
        {velk::ZrAlignTop, 1},
        {velk::ZrAlignBottomLeft, 0},
        {velk::ZrAlignBottomRight, 2},
        {velk::ZrAlignBottom, 1},
        {velk::ZrAlignLeft, 0},
        {velk::ZrAlignRight, 2},
        {velk::ZrAlignCenter, 1},
        {5, 1},
        {99, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("align " + std::to_string(c.align));
        // The node of the previous case must go, or its bars would be read together with the new
        // ones.
        scene()->removeAllChildrenWithCleanup(true);
        ZrNumberTextNode* node =
            show(ZrNumberTextNode::node(42, EngineSize(120, 40), c.align, "Arial", 20));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getAlignment(), c.labelAlign);
        drawFrame();
        const zrtest::InkBox ink = zrtest::InkBox::read(0, 0, kWidth, 60);
        ASSERT_TRUE(ink.any);
        EXPECT_EQ(readBars(0, 0, kWidth, 60), "42");
        switch (c.labelAlign) {
            case 0:
                EXPECT_EQ(ink.minX, 8);
                break;
            case 2:  // the last bar's advance leaves 3 empty columns
                // The box covers columns 8 to 127, so with three empty columns at its right end
                // the last ink is in column 124.
                EXPECT_EQ(ink.maxX, 8 + 120 - 4);
                break;
            default:
                EXPECT_NEAR(ink.centerX(), 8 + 60, 3);
        }
    }
}
