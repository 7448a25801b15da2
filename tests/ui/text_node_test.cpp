// ZrTextNode: the nine-way alignment in pixels, no re-render for the same text, no texture for
// an empty one, and what it does with a null or malformed text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/EngineScene.h"
#include "engine/EngineTexture.h"
#include "engine/text_ink_box.h"
#include "text_fixture.h"
#include "ui/ZrInputTextNode.h"
#include "ui/ZrTextNode.h"
#include "ui/ZrTouchEvent.h"

using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrTextNode;
using zrtest::InkBox;

namespace {

// Checks a text node through its getters and through the ink it leaves on screen. Alignment is
// measured by drawing text in a known box and reading back the bounds of its ink, while reuse of
// the rendered text is seen by comparing texture pointers. The remaining tests cover malformed
// text, failing factories and the node as the target of a touch event.
class TextNodeTest : public zrtest::TextTest {};

struct AlignCase {
    int align;
    // The high digit is the vertical place (1 top, 2 bottom, 3 middle) and the low digit the
    // horizontal one (1 left, 2 right, 3 centre), so 0x12 is top right.
    int imageAlign;
    char horizontal;  // 'L', 'C', 'R'
    char vertical;    // 'T', 'M', 'B'
};

}  // namespace

TEST_F(TextNodeTest, AlignmentCodesPlaceTheTextInItsBox) {
    // Several codes share one placement. The last four rows are bare numbers, one of them
    // negative, and all expect the centred 0x33.
    const AlignCase cases[] = {
        {velk::ZrTextAlignmentLeftTop, 0x11, 'L', 'T'},
        {velk::CTextAlignmentCenterMid, 0x33, 'C', 'M'},
        {velk::ZrTextAlignmentRight, 0x32, 'R', 'M'},
        {velk::ZrAlignTopLeft, 0x11, 'L', 'T'},
        {velk::ZrAlignTopRight, 0x12, 'R', 'T'},
        {velk::ZrAlignTop, 0x13, 'C', 'T'},
        {velk::ZrAlignBottomLeft, 0x21, 'L', 'B'},
        {velk::ZrAlignBottomRight, 0x22, 'R', 'B'},
        {velk::ZrAlignBottom, 0x23, 'C', 'B'},
        {velk::ZrAlignLeft, 0x31, 'L', 'M'},
        {velk::ZrAlignRight, 0x32, 'R', 'M'},
        {velk::ZrAlignCenter, 0x33, 'C', 'M'},
        {5, 0x33, 'C', 'M'},
        {20, 0x33, 'C', 'M'},
        {34, 0x33, 'C', 'M'},
        {-1, 0x33, 'C', 'M'},
    };
    // The box covers x 60 to 259 and y 100 to 199. Its sides differ, so a mix-up of width and
    // height would show.
    const int boxX = 60, boxY = 100, boxW = 200, boxH = 100;
    for (const AlignCase& c : cases) {
        SCOPED_TRACE("align " + std::to_string(c.align));
        scene()->removeAllChildrenWithCleanup(true);
        ZrTextNode* node = ZrTextNode::node("HH", EngineSize(boxW, boxH), c.align, kSans, 20);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTextAlignment(), c.align);
        EXPECT_EQ(node->getImageAlignment(), c.imageAlign);
        node->setAnchorPoint(EnginePoint(0, 0));
        node->setPosition(boxX, boxY);
        add(node);
        drawFrame();
        // The first text is placed by the code already, and so is every later one.
        for (const char* text : {"HH", "HHH"}) {
            SCOPED_TRACE(text);
            // "HH" repeats the text the node was made with, while "HHH" forces a new rendering
            // that must keep the alignment.
            node->setString(text);
            drawFrame();
            const InkBox ink = InkBox::read(boxX, boxY, boxW, boxH);
            // Without ink the bounds compared below would mean nothing.
            ASSERT_TRUE(ink.any);
            switch (c.horizontal) {
                case 'L':
                    EXPECT_LT(ink.minX - boxX, 6);
                    break;
                case 'R':
                    // The last column of the box is 259, so the ink has to reach beyond x = 253.
                    EXPECT_LT(boxX + boxW - 1 - ink.maxX, 6);
                    break;
                default:
                    EXPECT_NEAR(ink.centerX(), boxX + boxW / 2.0, 3);
            }
            switch (c.vertical) {
                case 'T':
                    // GL's y grows upward, so the top is the largest y: the ink must reach above
                    // 189. The vertical limits are wider than the horizontal ones, as a line of
                    // text is taller than its ink.
                    EXPECT_LT(boxY + boxH - 1 - ink.maxY, 10);
                    break;
                case 'B':
                    EXPECT_LT(ink.minY - boxY, 10);
                    break;
                default:
                    EXPECT_NEAR(ink.centerY(), boxY + boxH / 2.0, 6);
            }
        }
    }
}

TEST_F(TextNodeTest, TheSameTextIsNotRenderedAgainAndAnEmptyOneHoldsNoTexture) {
    ZrTextNode* node = ZrTextNode::node("score", kSans, 16);
    ASSERT_NE(node, nullptr);
    engine::EngineTexture* first = node->getTexture();
    ASSERT_NE(first, nullptr);
    node->setString("score");
    EXPECT_EQ(node->getTexture(), first) << "same text, same texture";
    node->setString(static_cast<const char*>(nullptr));
    EXPECT_EQ(node->getTexture(), first) << "a null text changes nothing";
    EXPECT_EQ(node->getString(), "score");

    node->setString("");
    EXPECT_EQ(node->getTexture(), nullptr);
    // The rectangle is emptied along with the texture, so nothing of the old text can be drawn.
    EXPECT_EQ(node->getTextureRect(), EngineRect());
    EXPECT_EQ(node->getString(), "");
    node->setAnchorPoint(EnginePoint(0, 0));
    node->setPosition(10, 10);
    add(node);
    drawFrame();
    EXPECT_FALSE(InkBox::read(0, 0, 200, 60).any);

    node->setString("again");
    ASSERT_NE(node->getTexture(), nullptr);
    // The rectangle again covers the whole new texture, whatever size the new text has.
    EXPECT_EQ(node->getTextureRect(),
              EngineRect(EnginePoint(), node->getTexture()->getContentSize()));
    drawFrame();
    EXPECT_TRUE(InkBox::read(0, 0, 200, 60).any);
}

TEST_F(TextNodeTest, MalformedUtf8IsLoggedAndStillShown) {
    testing::internal::CaptureStderr();
    // "ok " takes bytes 0 to 2, so the incomplete sequence is reported at byte 3 of 5.
    ZrTextNode* node = ZrTextNode::node("ok \xE2\x82", kSans, 16);  // a truncated euro sign
    ASSERT_NE(node, nullptr);
    // The literal is split because a hex escape takes in every hex digit after it and would
    // swallow the "b".
    node->setString(
        "a\xFF"
        "b\xC0\xAF");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ui: ZrTextNode: text of 5 bytes is not valid UTF-8 at byte 3"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("text of 5 bytes is not valid UTF-8 at byte 1"), std::string::npos) << log;
    // The string is kept byte for byte; malformed parts are neither removed nor replaced.
    EXPECT_EQ(node->getString(),
              "a\xFF"
              "b\xC0\xAF");
    ASSERT_NE(node->getTexture(), nullptr);

    testing::internal::CaptureStderr();
    node->setString("caf\xC3\xA9 \xE2\x82\xAC");
    // Valid characters of two and three bytes must not raise the message.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("not valid UTF-8"), std::string::npos);
}

TEST_F(TextNodeTest, FactoriesReturnNullWhenTheLabelCannotBeMade) {
    // A font size of zero or below makes the label fail, and the caller gets null instead of a
    // half-made node.
    EXPECT_EQ(ZrTextNode::node("x", kSans, 0), nullptr);
    EXPECT_EQ(ZrTextNode::node("x", EngineSize(50, 20), velk::ZrAlignLeft, kSans, -3), nullptr);
}

TEST_F(TextNodeTest, TouchEventsOnATextNodeSeeItAsTheirTextTarget) {
    ZrTextNode* node = ZrTextNode::node("tap", kSans, 16);
    ASSERT_NE(node, nullptr);
    velk::ZrTouchEvent* event = velk::ZrTouchEvent::create(1, nullptr, nullptr, node);
    // The text target is worked out from this field at each call, so the same event can be tried
    // with a text node, an input field and null.
    event->pTargert = node;
    EXPECT_EQ(event->getTextTarget(), node);
    event->pTargert = velk::ZrInputTextNode::node("x", kSans, 16);
    EXPECT_EQ(event->getTextTarget(), nullptr) << "an input field is no static text";
    event->pTargert = nullptr;
    EXPECT_EQ(event->getTextTarget(), nullptr);
}
