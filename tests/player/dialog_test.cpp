// Dialogs of a headless run: answered by --dialog-answer or by the replay, their handlers run
// between frames as on the device.
#include "PlayerFixture.h"

namespace {

// The tests here run whole games in the player and judge them by the lines their handlers print.
// linesWith picks the lines with the given prefix and returns them without it, so "dialog: no at
// 2" is compared as "no at 2".
class DialogTest : public zrtest::PlayerFixture {
  protected:
    /// At frame 2 the game opens a two-button alert; its handlers print "dialog: ..." lines.
    /// The first button then opens an input box whose buttons print what they get.
    std::string dialogGame() {
        // The counter goes up at the start of each scheduled call, and every handler prints it, so
        // a line shows between which frames its handler ran. The input box is opened from inside
        // the alert's own handler, which also covers a dialog opened while another is being
        // answered.
        return game("dialogs",
                    "local frames = 0\n"
                    "local function say(text) print('dialog: ' .. text .. ' at ' .. frames) end\n"
                    "local function ask()\n"
                    "    local box = ZrInputBox:new()\n"
                    "    box:setTitle('Name')\n"
                    "    box:setText('Ann')\n"
                    "    box:addButton('OK', function(text) say('name ' .. text) end)\n"
                    "    box:addButton('Cancel', function(text) say('cancel ' .. text) end)\n"
                    "    box:show()\n"
                    "end\n"
                    "EngineScheduler:getInstance():scheduleScriptFunc(function()\n"
                    "    frames = frames + 1\n"
                    "    if frames == 2 then\n"
                    "        ZrAlertView:alertWithTwoButton('Quit?', 'Really', 'Ask', function()\n"
                    "            say('ask') ask() end, 'No', function() say('no') end)\n"
                    "    end\n"
                    "end, 0, false)\n"
                    "local scene = EngineScene:node()\n"
                    "EngineDirector:getInstance():runWithScene(scene)\n");
    }
};

TEST_F(DialogTest, AnAnswerByOptionRunsTheHandlerOfThatButtonOnTheNextFrame) {
    const std::string folder = dialogGame();
    // The alert opens while the counter is 2 and its handler runs before the next frame raises it,
    // hence "at 2". The input box opened by that handler gets its answer one frame later, hence
    // "at 3". Text after the colon in the option replaces the box's "Ann"; an alert's handler has
    // no use for it.
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {}},  // nobody answers: the alert stays open, no handler runs
        {{"--dialog-answer", "2"}, {"no at 2"}},
        // The first button of both dialogs; the input box keeps its own text.
        {{"--dialog-answer", "1"}, {"ask at 2", "name Ann at 3"}},
        {{"--dialog-answer", "1:Bob Smith"}, {"ask at 2", "name Bob Smith at 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "unanswered" : c.options[1]);
        // Six frames leave room for both dialogs to be answered, and for an unwanted extra handler
        // call to show up in the output.
        std::vector<std::string> options{"--frames", "6"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(runDev(folder, options), 0) << output;
        EXPECT_EQ(linesWith("dialog: "), c.lines) << output;
    }
}

TEST_F(DialogTest, TheReplayCarriesTheAnswersAndARecordingKeepsThem) {
    const std::string folder = dialogGame();
    const std::string session = root + "/answers.txt";
    // Frame 1 has no dialog yet; frame 3 answers the alert, frame 5 the input box.
    zrtest::writeFile(session, "1 dialog 1\n3 dialog 1\n5 dialog 2 typed here\n");
    // The alert has been open since frame 2 but waits for the answer of frame 3. Its handler opens
    // the input box, which waits in turn until frame 5, where button 2 is Cancel. Everything after
    // the button number is the text, spaces included.
    const std::vector<std::string> expected = {"ask at 3", "cancel typed here at 5"};
    const std::string recorded = root + "/recorded.txt";
    ASSERT_EQ(runDev(folder, {"--frames", "8", "--replay", session, "--record", recorded}), 0)
        << output;
    EXPECT_EQ(linesWith("dialog: "), expected) << output;
    EXPECT_NE(output.find("zrplayer: replay: frame 1: no dialog is open"), std::string::npos)
        << output;
    // Both answers must stand in the recording as adjacent lines, with the frames they were given
    // on and the typed text whole.
    EXPECT_NE(zrtest::readFile(recorded).find("3 dialog 1\n5 dialog 2 typed here\n"),
              std::string::npos)
        << zrtest::readFile(recorded);

    // The recording is now the only source of answers, so equal lines mean that it holds all the
    // handlers need.
    ASSERT_EQ(runDev(folder, {"--frames", "8", "--replay", recorded}), 0) << output;
    EXPECT_EQ(linesWith("dialog: "), expected) << "the recording replays the same";
}

TEST_F(DialogTest, AWindowDrawsTheOpenDialogOverTheDimmedGameAndHeadlessDoesNot) {
    const std::string folder = game("drawn",
                                    "local scene = EngineScene:node()\n"
                                    "scene:addChild(EngineLayerColor:create("
                                    "EngineColor4B:create(10, 200, 30, 255)))\n"
                                    "EngineDirector:getInstance():runWithScene(scene)\n"
                                    "ZrAlertView:alertWithOneButton('Saved', 'Your game is safe.',"
                                    " 'OK', function() end)\n");
    const std::string window = root + "/window.png";
    const std::string headless = root + "/headless.png";
    // The dummy audio driver lets the windowed run do without a sound device.
    ASSERT_EQ(
        runDevWindow(folder, {"--frames", "3", "--screenshot", window}, {"SDL_AUDIODRIVER=dummy"}),
        0)
        << output;
    ASSERT_EQ(runDev(folder, {"--frames", "3", "--screenshot", headless}), 0) << output;
    zrtest::Picture drawn = zrtest::Picture::load(window);
    zrtest::Picture plain = zrtest::Picture::load(headless);
    // The columns sampled below are fixed pixels that only make sense at this width: 240 is the
    // middle of the picture.
    ASSERT_EQ(drawn.width, 480);
    // The headless picture keeps the layer's exact colour although the same alert is open there,
    // so the darker green of the other picture comes from the dialog's dimming.
    EXPECT_EQ(rgbAt(plain, 10, 10), (std::vector<int>{10, 200, 30}));
    std::vector<int> dimmed = rgbAt(drawn, 10, 10);
    EXPECT_LT(dimmed[1], 120) << "the game is dimmed behind the dialog";
    EXPECT_GT(dimmed[1], 40) << "but still there";
    // The panel and its button across the middle.
    int panel = 0, button = 0;
    // Each loop step looks at one row in two columns. Column 60 lies well left of the middle,
    // where the button's centred title does not cover its colour. More than 20 matching rows out
    // of 400 are enough, so the test does not depend on the exact layout.
    for (int y = 200; y < 600; ++y) {
        panel += rgbAt(drawn, 240, y) == std::vector<int>{44, 48, 58} ? 1 : 0;
        button += rgbAt(drawn, 60, y) == std::vector<int>{64, 110, 210} ? 1 : 0;
    }
    EXPECT_GT(panel, 20);
    EXPECT_GT(button, 20);
}

TEST_F(DialogTest, AButtonTheDialogLacksIsReportedOnceAndTheDialogStays) {
    // The alert has two buttons, so answer 3 fits none of them. It stays open for the remaining
    // frames with the option still in force, which is why the message could come again and the
    // count matters.
    ASSERT_EQ(runDev(dialogGame(), {"--frames", "6", "--dialog-answer", "3"}), 0) << output;
    EXPECT_TRUE(linesWith("dialog: ").empty()) << output;
    const std::string message =
        "zrplayer: --dialog-answer: dialog \"Quit?\" has no button 3 (it has 2); it stays open";
    size_t first = output.find(message);
    ASSERT_NE(first, std::string::npos) << output;
    // The second search starts one character past the first hit, so it finds only a repetition.
    EXPECT_EQ(output.find(message, first + 1), std::string::npos) << "said once";
    // Usage errors name the option.
    for (const char* bad : {"0", "x", "-1", ":text"}) {
        EXPECT_EQ(player({"--dialog-answer", bad, hello}), 2) << bad;
        EXPECT_NE(output.find("--dialog-answer wants a button number"), std::string::npos);
    }
}

}  // namespace
