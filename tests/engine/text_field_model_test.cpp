/*
 * Checks the text field's editing model and the input method dispatcher, both without a window.
 * The model tests drive insertText and deleteBackward directly and watch the results through a
 * display callback, an owner callback and a delegate that can refuse. The dispatcher tests attach
 * small delegates to the shared dispatcher, feed it host input and record each request to open or
 * close the keyboard. As that dispatcher outlives a single test, its hook has to be cleared after
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineIMEDelegate.h"
#include "engine/EngineIMEDispatcher.h"
#include "engine/EngineTextFieldDelegate.h"
#include "engine/EngineTextFieldModel.h"

using namespace engine;

namespace {

// Records what the model reports and answers with the matching flag. Returning true means refusal,
// so the default false lets the edit or attachment go ahead.
struct RecordingDelegate : EngineTextFieldDelegate {
    bool refuseDelete = false;
    bool refuseInsert = false;
    bool refuseAttach = false;
    std::vector<std::string> deleted;
    std::vector<std::string> inserted;
    bool onTextFieldDeleteBackward(EngineTextField*, const char* text,
                                   std::size_t length) override {
        // Built from pointer and length, so the bytes need no terminator and the record holds its
        // own copy.
        deleted.emplace_back(text, length);
        return refuseDelete;
    }
    bool onTextFieldInsertText(EngineTextField*, const char* text, std::size_t length) override {
        inserted.emplace_back(text, length);
        return refuseInsert;
    }
    bool onTextFieldAttachWithIME(EngineTextField*) override { return refuseAttach; }
};

// The display callback captures this, so a Field must stay where it was built: a copy or move
// would leave the callback writing into the old object.
struct Field {
    EngineTextFieldModel model;
    std::vector<std::string> shown;
    Field() {
        model.setDisplayFunc([this](const std::string& s) { shown.push_back(s); });
        model.setPlaceHolder("name?");
    }
};

}  // namespace

TEST(TextFieldModel, ShowsTextOrPlaceholderAndCountsCharacters) {
    Field f;
    EXPECT_EQ(f.model.getShownText(), "name?");
    f.model.setString("h\xC3\xA9llo");
    EXPECT_EQ(f.model.getString(), "h\xC3\xA9llo");
    EXPECT_EQ(f.model.getShownText(), "h\xC3\xA9llo");
    // Characters are counted, not bytes: the text is 6 bytes long, but \xC3\xA9 is one character,
    // which gives 5.
    EXPECT_EQ(f.model.getCharCount(), 5u);
    // A new placeholder is not shown over typed text...
    f.model.setPlaceHolder("who?");
    EXPECT_EQ(f.model.getShownText(), "h\xC3\xA9llo");
    // ...but at once when nothing is typed.
    f.model.setString("");
    EXPECT_EQ(f.model.getShownText(), "who?");
    EXPECT_EQ(f.model.getCharCount(), 0u);
    f.model.setPlaceHolder("again?");
    EXPECT_EQ(f.shown.back(), "again?");
}

TEST(TextFieldModel, DeletesWholeCharactersUntilThePlaceholderReturns) {
    Field f;
    f.model.setString("ab");
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "a");
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "");
    EXPECT_EQ(f.model.getShownText(), "name?");
    // With the text empty there is nothing to delete, and the placeholder must not be eaten as if
    // it were typed text.
    EXPECT_FALSE(f.model.deleteBackward());

    // One multi-byte character goes at once.
    f.model.setString("a\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Steps back over the four bytes of the last character, then over three for the next one.
    // Removing single bytes would leave broken UTF-8 behind.
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "a\xE4\xB8\xAD");
    EXPECT_EQ(f.model.getCharCount(), 2u);
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "a");

    // Only continuation bytes: removed as one, nothing read outside the text.
    f.model.setString("\x80\x80");
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "");
}

TEST(TextFieldModel, DelegateSeesTheDeletedBytesAndMayVeto) {
    Field f;
    RecordingDelegate d;
    f.model.setDelegate(&d);
    f.model.setString("x\xC3\xA9");
    d.refuseDelete = true;
    // The delegate is asked before the text changes, so a refusal gives false and leaves the
    // string whole. It receives the full two-byte character, not its last byte.
    EXPECT_FALSE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "x\xC3\xA9");
    ASSERT_EQ(d.deleted.size(), 1u);
    EXPECT_EQ(d.deleted[0], "\xC3\xA9");
    d.refuseDelete = false;
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(f.model.getString(), "x");
}

TEST(TextFieldModel, InsertedTextIsAppendedAndANewlineEndsInput) {
    Field f;
    RecordingDelegate d;
    f.model.setDelegate(&d);
    std::vector<std::string> viaOwner;
    // With this callback set, the model hands the whole new text to its owner and relies on the
    // owner to call setString. Without that call the edit would not be stored. setString must not
    // call back in turn, or the two would recurse.
    f.model.setSetStringFunc([&](const std::string& t) {
        viaOwner.push_back(t);
        f.model.setString(t);
    });
    EXPECT_EQ(f.model.insertText("ab"), EngineTextFieldModel::kInserted);
    EXPECT_EQ(f.model.insertText("\xC3\xA9"), EngineTextFieldModel::kInserted);
    EXPECT_EQ(f.model.getString(), "ab\xC3\xA9");
    EXPECT_EQ(f.model.getCharCount(), 3u);
    // Text before the newline is still appended and the rest is dropped. The lone newline further
    // down also ends input but changes nothing, so the owner is not called for it.
    EXPECT_EQ(f.model.insertText("c\nignored"), EngineTextFieldModel::kEndOfInput);
    // The literal is split because a hex escape takes all hex digits that follow: \xA9c would be
    // read as one escape.
    EXPECT_EQ(f.model.getString(),
              "ab\xC3\xA9"
              "c");
    EXPECT_EQ(f.model.insertText("\n"), EngineTextFieldModel::kEndOfInput);
    EXPECT_EQ(viaOwner, (std::vector<std::string>{"ab", "ab\xC3\xA9",
                                                  "ab\xC3\xA9"
                                                  "c"}));
    EXPECT_TRUE(f.model.deleteBackward());
    EXPECT_EQ(viaOwner.back(), "ab\xC3\xA9");

    d.refuseInsert = true;
    EXPECT_EQ(f.model.insertText("zz"), EngineTextFieldModel::kRefused);
    // The delegate's refusal goes before the end of input, so a refused newline does not close the
    // field.
    EXPECT_EQ(f.model.insertText("\n"), EngineTextFieldModel::kRefused);
    EXPECT_EQ(f.model.getString(), "ab\xC3\xA9");
    EXPECT_EQ(f.model.insertText(""), EngineTextFieldModel::kRefused);

    EXPECT_TRUE(f.model.mayAttach());
    d.refuseAttach = true;
    EXPECT_FALSE(f.model.mayAttach());
    EXPECT_TRUE(f.model.mayDetach());
}

namespace {

// Leaves the attach and detach questions to the base class, so the dispatcher can attach and
// detach it freely.
struct Typist : EngineIMEDelegate {
    std::string text;
    int deletes = 0;
    int detached = 0;
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override { ++deletes; }
    void didDetachWithIME() override { ++detached; }
};

class IMEDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ime->setKeyboardHook([this](bool open) { keyboard.push_back(open); });
    }
    // The hook captures this fixture, which is destroyed after the test while the dispatcher lives
    // on.
    void TearDown() override { ime->setKeyboardHook(nullptr); }
    EngineIMEDispatcher* ime = EngineIMEDispatcher::sharedDispatcher();
    std::vector<bool> keyboard;
};

}  // namespace

TEST_F(IMEDispatcherTest, RoutesHostInputToTheAttachedDelegate) {
    Typist a, b;
    // Input without a delegate is dropped, not kept for later: a.text holds just "hi" further
    // down.
    ime->dispatchInsertText("lost", 4);  // nobody attached
    EXPECT_TRUE(ime->attachDelegate(&a));
    EXPECT_TRUE(a.isAttachedWithIME());
    // Only the given length counts, so the "!" is left out.
    ime->dispatchInsertText("hi!", 2);
    ime->dispatchDeleteBackward();
    EXPECT_EQ(a.text, "hi");
    EXPECT_EQ(a.deletes, 1);

    // Taking the input method over tells the one before.
    EXPECT_TRUE(ime->attachDelegate(&b));
    EXPECT_EQ(a.detached, 1);
    ime->dispatchInsertText("x", 1);
    EXPECT_EQ(b.text, "x");
    EXPECT_EQ(a.text, "hi");

    EXPECT_FALSE(ime->detachDelegate(&a));  // not the attached one
    EXPECT_TRUE(ime->detachDelegate(&b));
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    // The handover from a to b asks for the keyboard again without closing it in between, and the
    // failed detach of a adds no entry.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(ime->attachDelegate(nullptr));
}

TEST_F(IMEDispatcherTest, HostClosingAndDestructionDetach) {
    {
        Typist a;
        ime->attachDelegate(&a);
        ime->dispatchKeyboardDidHide();
        EXPECT_EQ(a.detached, 1);
        EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
        EXPECT_EQ(keyboard, (std::vector<bool>{true}));  // already closed by the host
        // Attached again so that leaving the scope destroys a delegate that is still attached.
        ime->attachDelegate(&a);
    }
    // The destroyed delegate is gone from the dispatcher and the keyboard closed.
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    // The host's own hiding added no entry; the second true is the new attachment and the false
    // comes from the destruction.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
    ime->dispatchInsertText("x", 1);
    ime->dispatchDeleteBackward();

    // Without a hook and without a GL view nothing is asked of a host.
    ime->setKeyboardHook(nullptr);
    Typist b;
    EXPECT_TRUE(ime->attachDelegate(&b));
    EXPECT_TRUE(ime->detachDelegate(&b));
}
