// ZrInputTextNode: the input method opened by a touch-down on its own dispatcher, the
// placeholder, typed text against shown text, and whole UTF-8 characters deleted (in pixels).
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <string>
#include <vector>

#include "TouchTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineIMEDispatcher.h"
#include "engine/EngineScene.h"
#include "engine/EngineTextFieldDelegate.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEvent.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "movieclip/InitStaticInt.h"
#include "text_fixture.h"
#include "ui/ZrInputTextNode.h"
#include "ui/ZrTextNode.h"
#include "ui/ZrTouchDelegate.h"

using engine::EngineIMEDispatcher;
using engine::EnginePoint;
using engine::EngineSize;
using velk::ZrInputTextNode;
using velk::ZrTextNode;

namespace {

// Drives an input field through the shared input method dispatcher and compares the text it holds
// with the text it shows. A touch-down attaches the field, typed text then goes to whichever field
// is attached, and the keyboard hook records each opening and closing. For checks in pixels, the
// field and a plain text node with the expected text are drawn in turn at the same place and their
// frames compared. The dispatcher is shared between tests, so the fixture installs its hook before
// each one and removes it afterwards.
class InputTextTest : public zrtest::TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        // The hook captures this fixture, so it must not stay installed longer than the fixture
        // lives.
        EngineIMEDispatcher::sharedDispatcher()->setKeyboardHook(
            [this](bool open) { keyboard.push_back(open); });
    }
    void TearDown() override {
        EngineIMEDispatcher::sharedDispatcher()->setKeyboardHook(nullptr);
        TextTest::TearDown();
    }

    // Sends the event to the node's own dispatcher, so the node needs no place in the scene and no
    // touch router.
    static void touchDown(engine::EngineObject* node) {
        const int type = velk::InitStaticInt::getEventTypeFromStr("TOUCH_EVENT_DOWN");
        velk::ZrObjectEventDispathcerCenter::instance()
            ->createOrGetEventDispatcherByNode(node)
            ->dispatchEvent(velk::ZrEvent::gerZrEvent(type));
    }
    // Names no receiver: the text goes to the attached field, and to nobody if none is attached.
    static void type(const std::string& text) {
        EngineIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
    }
    static bool attached(ZrInputTextNode* node) {
        return EngineIMEDispatcher::sharedDispatcher()->getAttachedDelegate() == node;
    }

    // The frame's pixels where a label of the given text is drawn, at the one place every
    // label of these tests takes.
    std::vector<unsigned char> drawn(engine::EngineNode* node) {
        // The scene gives up what it showed before, so a node that is to be drawn more than once
        // needs a reference held by the test.
        scene()->removeAllChildrenWithCleanup(true);
        node->setAnchorPoint(EnginePoint(0, 0));
        node->setPosition(10, 10);
        add(node);
        drawFrame();
        std::vector<unsigned char> pixels(200 * 60 * 4);
        // Rows are packed without padding, so the buffer needs exactly 200 x 60 x 4 = 48000 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 200, 60, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<unsigned char> reference(const std::string& text) {
        // The font and size must equal those of the field under test, or the frames would differ
        // even for equal text.
        return drawn(ZrTextNode::node(text, kSans, 20));
    }

    // The keyboard calls in order, true for opening and false for closing.
    std::vector<bool> keyboard;
};

// Refuses every deletion.
class KeepEverything : public engine::EngineTextFieldDelegate {
  public:
    bool onTextFieldDeleteBackward(engine::EngineTextField*, const char* text,
                                   std::size_t length) override {
        // Copies exactly the given number of bytes, so the test sees how much one deletion would
        // remove. Returning true refuses it.
        offered.assign(text, length);
        return true;
    }
    std::string offered;
};

}  // namespace

TEST_F(InputTextTest, ATouchDownOpensTheInputMethodAndTypedTextReplacesThePlaceholder) {
    ZrInputTextNode* node = ZrInputTextNode::node("Name", kSans, 20);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getIsInputEnable());
    EXPECT_EQ(node->getString(), "");
    EXPECT_EQ(node->getStringFromLabel(), "Name");
    EXPECT_EQ(node->getTextAlignment(), velk::ZrAlignCenter);
    EXPECT_FALSE(attached(node));

    // A real finger through the router, as on the device.
    add(velk::ZrTouchDelegate::instance());
    node->setAnchorPoint(EnginePoint(0, 0));
    // With its anchor at the lower left corner the field starts at (100, 100), so (110, 110) hits
    // it and (20, 20) misses.
    node->setPosition(100, 100);
    add(node);
    drawFrame();
    uitest::Finger finger;
    finger.down(20, 20);  // beside it
    finger.up(20, 20);
    EXPECT_FALSE(attached(node));
    finger.down(110, 110);
    EXPECT_TRUE(attached(node));
    finger.up(110, 110);
    // One entry only: neither the touch beside the field nor lifting the finger opened the
    // keyboard again.
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    type("ab");
    EXPECT_EQ(node->getString(), "ab");
    EXPECT_EQ(node->getStringFromLabel(), "ab");
    EXPECT_EQ(node->getCharCount(), 2u);

    node->deleteBackward();
    node->deleteBackward();
    EXPECT_EQ(node->getString(), "");
    // The placeholder returns on the label alone, while the field's own string stays empty.
    EXPECT_EQ(node->getStringFromLabel(), "Name");
    EXPECT_EQ(node->getCharCount(), 0u);
    node->deleteBackward();  // nothing left: nothing happens
    EXPECT_EQ(node->getStringFromLabel(), "Name");

    // A newline ends input and closes the keyboard; what came before it is kept.
    type("ok\n");
    EXPECT_EQ(node->getString(), "ok");
    EXPECT_FALSE(attached(node));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(InputTextTest, DeletingRemovesWholeMultiByteCharactersOnScreen) {
    ZrInputTextNode* node = ZrInputTextNode::node("Name", kSans, 20);
    ASSERT_NE(node, nullptr);
    node->retain();
    touchDown(node);
    // Characters of one, two, three and four bytes: ten bytes in all, but a count of 4.
    for (const char* character : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        type(character);
    }
    EXPECT_EQ(node->getCharCount(), 4u);
    const struct {
        const char* left;
        std::size_t count;
    } steps[] = {{"a\xC3\xA9\xE2\x82\xAC", 3}, {"a\xC3\xA9", 2}, {"a", 1}};
    std::vector<unsigned char> before = drawn(node);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.left);
        node->deleteBackward();
        EXPECT_EQ(node->getString(), s.left);
        EXPECT_EQ(node->getCharCount(), s.count);
        // Drawing the reference clears the scene and so takes the field out of it. The field is
        // put back by the next call of drawn().
        const std::vector<unsigned char> expected = reference(s.left);
        // Compared before the old frame is replaced. If the two texts looked alike, the match
        // below would prove nothing.
        EXPECT_FALSE(expected == before) << "each deletion changes the picture";
        before = drawn(node);
        EXPECT_TRUE(before == expected) << "shows exactly the characters left";
    }
    // Removes the remaining "a", so the placeholder must be what is drawn.
    node->deleteBackward();
    const std::vector<unsigned char> placeholder = reference("Name");
    EXPECT_TRUE(drawn(node) == placeholder);
    node->release();
}

TEST_F(InputTextTest, TheLabelCanShowAnotherTextAndTheDelegateMayRefuseADeletion) {
    ZrInputTextNode* node =
        ZrInputTextNode::node("Search", EngineSize(160, 30), velk::ZrAlignLeft, kSans, 16);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTextAlignment(), velk::ZrAlignLeft);
    EXPECT_EQ(node->getImageAlignment(), 0x31);
    node->setString("x\xC3\xA9");
    // Changes the label only; the string that deletions work on keeps its value.
    node->setStringToLabel("shown only");
    EXPECT_EQ(node->getString(), "x\xC3\xA9");
    EXPECT_EQ(node->getStringFromLabel(), "shown only");

    KeepEverything keep;
    node->setDelegate(&keep);
    node->deleteBackward();
    EXPECT_EQ(keep.offered, "\xC3\xA9") << "offered the whole last character";
    EXPECT_EQ(node->getString(), "x\xC3\xA9");
    // The delegate lives on the stack, so the field is detached from it before the function ends.
    node->setDelegate(nullptr);

    // A null string counts as empty here and brings back the placeholder, whereas a plain text
    // node ignores null.
    node->setString(static_cast<const char*>(nullptr));
    EXPECT_EQ(node->getString(), "");
    EXPECT_EQ(node->getStringFromLabel(), "Search");
    node->setPlaceHolder(static_cast<const char*>(nullptr));
    EXPECT_EQ(node->getStringFromLabel(), "");
    // With neither text nor placeholder there is nothing to render, so no texture is held.
    EXPECT_EQ(node->getTexture(), nullptr);
    node->setPlaceHolder("Find");
    EXPECT_EQ(node->getStringFromLabel(), "Find");

    // A placeholder given to the initialiser is what shows.
    auto* field = new ZrInputTextNode();
    ASSERT_TRUE(field->initWithPlaceHolder("Hint", kSans, 16));
    EXPECT_EQ(field->getPlaceHolder(), "Hint");
    EXPECT_EQ(field->getStringFromLabel(), "Hint");
    EXPECT_TRUE(field->getIsInputEnable());
    field->release();
}

TEST_F(InputTextTest, DisabledInputIgnoresTouchesAndLeavesTheInputMethod) {
    ZrInputTextNode* node = ZrInputTextNode::node("Name", kSans, 20);
    ASSERT_NE(node, nullptr);
    touchDown(node);
    ASSERT_TRUE(attached(node));
    // Disabling also detaches the field, which is the false in the keyboard record. The touch
    // after it adds no entry.
    node->setIsInputEnable(false);
    EXPECT_FALSE(node->getIsInputEnable());
    EXPECT_FALSE(attached(node));
    touchDown(node);
    EXPECT_FALSE(attached(node));
    node->setIsInputEnable(true);
    node->setIsInputEnable(true);  // once only: one touch attaches once
    touchDown(node);
    EXPECT_TRUE(attached(node));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true}));

    // Destroyed while attached: the input method lets go of it.
    node->retain();
    // Draining gives up the pool's reference, so the release below is the last one and destroys
    // the field while it is still attached.
    engine::EngineAutoreleasePool::instance()->drain();
    node->release();
    EXPECT_EQ(EngineIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    type("dropped");  // nobody to type into
}

TEST_F(InputTextTest, MalformedTextIsLoggedAndDeletedWithoutReadingOutside) {
    ZrInputTextNode* node = ZrInputTextNode::node("Name", kSans, 20);
    ASSERT_NE(node, nullptr);
    testing::internal::CaptureStderr();
    node->setString("\x80\xBF\x80");  // continuation bytes only
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ui: ZrInputTextNode: text of 3 bytes is not valid UTF-8 at byte 0"),
              std::string::npos)
        << log;
    // Continuation bytes start no character, so three bytes count as 0, and one deletion removes
    // them all.
    EXPECT_EQ(node->getCharCount(), 0u);
    node->deleteBackward();
    EXPECT_EQ(node->getString(), "");
    EXPECT_EQ(node->getStringFromLabel(), "Name");

    node->setString("ab\xE2\x82");  // a truncated last character goes as one
    // Four bytes become two: the incomplete sequence is removed whole and the "ab" before it is
    // untouched.
    node->deleteBackward();
    EXPECT_EQ(node->getString(), "ab");
}
