/*
 * Exercises a text field as typed text, placeholder, delegate and input method act on it together.
 * Input reaches the field through the shared dispatcher, and only while the field is attached; the
 * field then changes its string and the label it draws. The fixture hooks the dispatcher's
 * keyboard requests and records them, so tests can check that opening and closing happen exactly
 * when attachment changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineIMEDispatcher.h"
#include "engine/EngineTextField.h"
#include "engine/EngineTextFieldDelegate.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

const char* const kSans = "DejaVu Sans";

class TextFieldTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        zrtest::GLTest::SetUp();
        // The hook captures this fixture, which is why TearDown has to remove it before the
        // fixture is destroyed.
        EngineIMEDispatcher::sharedDispatcher()->setKeyboardHook(
            [this](bool open) { keyboard.push_back(open); });
    }
    void TearDown() override {
        EngineIMEDispatcher* ime = EngineIMEDispatcher::sharedDispatcher();
        // Done first, so that a field left attached by a failed test doesn't stay the input target
        // of the next one.
        ime->detachDelegate(ime->getAttachedDelegate());
        ime->setKeyboardHook(nullptr);
        zrtest::GLTest::TearDown();
    }

    EngineTextField* field(const char* placeHolder = "Name") {
        EngineTextField* f = EngineTextField::create(placeHolder, kSans, 16);
        // This doesn't stop the test, so callers check the result for null before using it.
        EXPECT_NE(f, nullptr);
        return f;
    }
    // The qualified call skips the field's own getString, which returns only typed text. With
    // nothing typed the field reports an empty string while the label shows the placeholder.
    static std::string shown(EngineTextField* f) { return f->EngineLabelTTF::getString(); }

    std::vector<bool> keyboard;  // every open (true) and close (false) asked of the host
};

// Refuses what its flags say and records the deletions it was told about.
class Watcher : public EngineTextFieldDelegate {
  public:
    bool refuseDelete = false;
    bool refuseAttach = false;
    std::vector<std::string> deleted;

    // Returning true refuses; the same holds for deletion below.
    bool onTextFieldAttachWithIME(EngineTextField*) override { return refuseAttach; }
    bool onTextFieldDeleteBackward(EngineTextField*, const char* text,
                                   std::size_t length) override {
        // Copied by pointer and length, before the answer is given, so refused deletions are
        // recorded too.
        deleted.emplace_back(text, length);
        return refuseDelete;
    }
};

}  // namespace

TEST_F(TextFieldTest, ShowsThePlaceholderUntilSomethingIsTyped) {
    EngineTextField* f = field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(f->getPlaceHolder(), "Name");
    EXPECT_EQ(shown(f), "Name");
    ASSERT_NE(f->getTexture(), nullptr);
    const float placeholderWidth = f->getContentSize().width;

    f->setString("Jo");
    EXPECT_EQ(f->getString(), "Jo");
    EXPECT_EQ(shown(f), "Jo");
    EXPECT_EQ(f->getCharCount(), 2u);
    // "Jo" is narrower than "Name", which shows that the label was really rendered again.
    EXPECT_LT(f->getContentSize().width, placeholderWidth);

    f->setPlaceHolder("Other");  // not shown while there is text
    EXPECT_EQ(shown(f), "Jo");
    f->setString("");
    // The placeholder set while text was showing must have been kept for this moment.
    EXPECT_EQ(shown(f), "Other");
    EXPECT_EQ(f->getCharCount(), 0u);

    // No placeholder and no text: nothing to show, no texture.
    EngineTextField* bare = field("");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    EXPECT_EQ(EngineTextField::create("x", "fonts/none.ttf", 16), nullptr);
}

TEST_F(TextFieldTest, DeleteBackwardRemovesWholeUtf8Characters) {
    EngineTextField* f = field();
    ASSERT_NE(f, nullptr);
    f->setString("a\xC3\xA9\xE6\x97\xA5");  // a, e acute (2 bytes), a CJK sign (3 bytes)
    EXPECT_EQ(f->getCharCount(), 3u);
    // Takes off the last three bytes as one character; removing a single byte would leave a broken
    // sequence.
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "a\xC3\xA9");
    EXPECT_EQ(f->getCharCount(), 2u);
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "a");
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(f->getCharCount(), 0u);
    EXPECT_EQ(shown(f), "Name");
    f->deleteBackward();  // nothing left: nothing happens
    EXPECT_EQ(f->getString(), "");

    // Broken text (continuation bytes only) neither fails nor reads outside it.
    f->setString("\x80\x80");
    f->deleteBackward();
    // Removing one byte or both is accepted; only a deletion that does nothing fails here.
    EXPECT_LT(f->getString().size(), 2u);
}

TEST_F(TextFieldTest, TheDelegateSeesTheDeletedBytesAndMayRefuse) {
    EngineTextField* f = field();
    ASSERT_NE(f, nullptr);
    Watcher watcher;
    f->setDelegate(&watcher);
    f->setString("x\xC3\xA9");
    watcher.refuseDelete = true;
    f->deleteBackward();
    // A refusal leaves the text whole, though the watcher has been told which bytes were meant to
    // go.
    EXPECT_EQ(f->getString(), "x\xC3\xA9");
    ASSERT_EQ(watcher.deleted.size(), 1u);
    EXPECT_EQ(watcher.deleted[0], "\xC3\xA9");
    watcher.refuseDelete = false;
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "x");

    watcher.refuseAttach = true;
    EXPECT_FALSE(f->attachWithIME());
    EXPECT_FALSE(f->isAttachedWithIME());
    // The delegate is asked before the host, so a refused attach must not make the keyboard flash
    // open.
    EXPECT_TRUE(keyboard.empty());
    // The watcher is a local variable, so the field must not keep a pointer to it past this body.
    f->setDelegate(nullptr);
}

TEST_F(TextFieldTest, InputMethodTextIsAppendedAndANewlineEndsInput) {
    EngineTextField* f = field();
    ASSERT_NE(f, nullptr);
    EngineIMEDispatcher* ime = EngineIMEDispatcher::sharedDispatcher();
    ime->dispatchInsertText("lost", 4);  // not attached: dropped
    EXPECT_EQ(f->getString(), "");

    ASSERT_TRUE(f->attachWithIME());
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    ime->dispatchInsertText("ab", 2);
    ime->dispatchInsertText("\xC3\xA9", 2);
    EXPECT_EQ(f->getString(), "ab\xC3\xA9");
    EXPECT_EQ(f->getCharCount(), 3u);
    ime->dispatchDeleteBackward();
    EXPECT_EQ(f->getString(), "ab");

    ime->dispatchInsertText("c\nd", 3);  // the newline ends input; what follows is dropped
    EXPECT_EQ(f->getString(), "abc");
    EXPECT_FALSE(f->isAttachedWithIME());
    // The newline detached the field, which asked the host to close the keyboard; the insert that
    // follows therefore finds no target.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    ime->dispatchInsertText("e", 1);
    EXPECT_EQ(f->getString(), "abc");
    EXPECT_FALSE(f->detachWithIME());  // not attached
}

TEST_F(TextFieldTest, AppendsGoThroughAnOverriddenSetStringAndDestructionDetaches) {
    // Logs each setString call, then forwards it so that the field still works.
    struct Upper : EngineTextField {
        std::vector<std::string> seen;
        void setString(const std::string& text) override {
            seen.push_back(text);
            EngineTextField::setString(text);
        }
    };
    auto* f = new Upper();
    ASSERT_TRUE(f->initWithPlaceHolder("", kSans, 16));
    ASSERT_TRUE(f->attachWithIME());
    EngineIMEDispatcher::sharedDispatcher()->dispatchInsertText("hi", 2);
    // A single entry proves two things: typed text went through the virtual setString, and
    // initialising with an empty placeholder did not call it.
    EXPECT_EQ(f->seen, std::vector<std::string>{"hi"});
    // Drops the last reference. The destructor has to detach, or the dispatcher would go on
    // pointing at freed memory.
    f->release();  // still attached: it lets the input method go
    EXPECT_EQ(EngineIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}
