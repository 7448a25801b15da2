// The key and dialog lines of the recording file, in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchRecording.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

// These tests use the class behind --record and --replay directly, without starting a player, so
// they can look at the counts and fields it returns.
class RecordingLines : public ::testing::Test {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("recordinglines")};
    // Declared after `scratch`, whose path it needs when it is initialised.
    const std::string path = scratch.path() + "/session.txt";
};

TEST_F(RecordingLines, KeysAndAnswersComeBackAtTheirFramesWithTheirTexts) {
    // No text at all, a text with a space, two answers in one frame with characters that need
    // escaping, and an empty text, which must stay different from no text.
    const std::vector<TouchRecording::DialogAnswer> answers = {
        {1, 2, false, ""},
        {4, 1, true, "two words"},
        {4, 3, true, "line\nbreak and back\\slash"},
        {6, 1, true, ""},
    };
    {
        // The block ends the writer's life before the file is read again.
        TouchRecording out;
        std::string error;
        ASSERT_TRUE(out.openForWriting(path, error)) << error;
        out.write(TouchRecording::KeyPress{0, TouchRecording::kBack});
        for (const auto& a : answers) {
            out.write(a);
        }
        // Written after the answer of frame 6, so the file isn't in frame order across kinds. Keys
        // and answers must each be found in spite of that.
        out.write(TouchRecording::KeyPress{5, TouchRecording::kMenu});
        ASSERT_TRUE(out.close());
    }
    const std::string text = zrtest::readFile(path);
    // Without a text the line ends at the number, while an empty text leaves a space behind it: "1
    // dialog 2" against "6 dialog 1 ". A newline becomes backslash and n, and a backslash is
    // doubled, so an entry stays on one line.
    EXPECT_NE(text.find("0 key back\n1 dialog 2\n4 dialog 1 two words\n"
                        "4 dialog 3 line\\nbreak and back\\\\slash\n6 dialog 1 \n5 key menu\n"),
              std::string::npos)
        << text;

    TouchRecording in;
    std::string error;
    ASSERT_TRUE(in.load(path, error)) << error;
    // Two keys and four answers; comment lines aren't counted.
    EXPECT_EQ(in.remaining(), 6u);
    auto keys = in.takeKeys(0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, TouchRecording::kBack);
    // The next key belongs to frame 5 and must not come early.
    EXPECT_TRUE(in.takeKeys(4).empty());
    std::vector<TouchRecording::DialogAnswer> read;
    // Asks frame by frame as a game would. Frame 4 hands out both its answers, in the order they
    // were written.
    for (long frame = 0; frame <= 6; ++frame) {
        for (const auto& a : in.takeDialogAnswers(frame)) {
            EXPECT_EQ(a.frame, frame);
            read.push_back(a);
        }
    }
    // Has to hold before the loop below uses the same index in both lists.
    ASSERT_EQ(read.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(read[i].button, answers[i].button) << i;
        EXPECT_EQ(read[i].hasText, answers[i].hasText) << i;
        EXPECT_EQ(read[i].text, answers[i].text) << i;
    }
    // The key of frame 5 wasn't asked for at 5, and it is still delivered at 6: entries whose
    // frame has passed are due, not lost.
    keys = in.takeKeys(6);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, TouchRecording::kMenu);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(RecordingLines, MalformedKeyAndDialogLinesNameTheirLine) {
    // Unknown key, missing key, extra word, missing number, a number below 1, a word for a number,
    // an unknown escape, and a number with a letter stuck to it. The doubled backslash is C++
    // spelling; the file holds backslash and t.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"3 key home", "expected FRAME key back or FRAME key menu"},
        {"3 key", "expected FRAME key back or FRAME key menu"},
        {"3 key back now", "expected FRAME key back or FRAME key menu"},
        {"3 dialog", "expected FRAME dialog N [TEXT] with N from 1"},
        {"3 dialog 0", "expected FRAME dialog N [TEXT] with N from 1"},
        {"3 dialog first", "expected FRAME dialog N [TEXT] with N from 1"},
        {"3 dialog 1 bad \\t escape", "TEXT escapes only"},
        {"3 dialog 1x", "expected FRAME dialog N [TEXT]"},
    };
    for (const auto& c : cases) {
        // The comment in front makes the bad line the second one, so the test also shows that
        // comment lines are counted in line numbers.
        zrtest::writeFile(path, std::string("# first line\n") + c.line + "\n");
        TouchRecording in;
        std::string error;
        EXPECT_FALSE(in.load(path, error)) << c.line;
        EXPECT_NE(error.find("session.txt:2: "), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

}  // namespace
