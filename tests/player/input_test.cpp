// The device's keys reach the game's scripts: the back key (Escape) and the menu key, through
// the layers that enable the keypad.
#include "PlayerFixture.h"

namespace {

class InputTest : public zrtest::PlayerFixture {
  protected:
    /// A game whose layer prints every key it gets ("keys: ..."); the second back key turns
    /// the layer's keypad off.
    std::string keypadGame() {
        return game("keypad",
                    "local scene = EngineScene:node()\n"
                    "local layer = EngineLayer:node()\n"
                    "local backs = 0\n"
                    "layer:registerScriptKeypadHandler(function(key)\n"
                    "    print('keys: ' .. key .. ' at ' .. EngineDirector:getInstance():"
                    "getTotalFrames())\n"
                    "    if key == 'backClicked' then\n"
                    "        backs = backs + 1\n"
                    "        if backs == 2 then layer:setKeypadEnabled(false) end\n"
                    "    end\n"
                    "end)\n"
                    "layer:setKeypadEnabled(true)\n"
                    "print('keys: enabled ' .. tostring(layer:isKeypadEnabled()))\n"
                    "scene:addChild(layer)\n"
                    "EngineDirector:getInstance():runWithScene(scene)\n");
    }
};

TEST_F(InputTest, BackAndMenuKeysReachTheScriptListenerAndAreRecorded) {
    const std::string folder = keypadGame();
    const std::string session = root + "/keys.txt";
    zrtest::writeFile(session, "2 key back\n3 key menu\n5 key back\n6 key back\n");
    const std::vector<std::string> expected = {
        "enabled true",
        "backClicked at 2",
        "menuClicked at 3",
        "backClicked at 5",
    };
    const std::string recorded = root + "/recorded.txt";
    ASSERT_EQ(runDev(folder, {"--frames", "8", "--replay", session, "--record", recorded}), 0)
        << output;
    EXPECT_EQ(linesWith("keys: "), expected) << output;
    // The last back key found no layer: the player says so, as the device would leave the app.
    EXPECT_NE(output.find("zrplayer: back key: nothing in the game took it"), std::string::npos)
        << output;
    EXPECT_NE(zrtest::readFile(recorded).find("2 key back\n3 key menu\n5 key back\n6 key back\n"),
              std::string::npos);

    ASSERT_EQ(runDev(folder, {"--frames", "8", "--replay", recorded}), 0) << output;
    EXPECT_EQ(linesWith("keys: "), expected) << "the recording replays the same";
}

}  // namespace
