#pragma once
// A zrplayer run as its own process, with a scratch folder per test: what the player tests of
// frames, dialogs, sound and input share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "support/TestPicture.h"

namespace zrtest {

class PlayerFixture : public ::testing::Test {
  protected:
    /// Runs zrplayer with the arguments; its exit status. Both streams are kept in `output`.
    int player(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return runProgram(ZR_PLAYER_EXE, args, root + "/output.txt", output, env);
    }

    /// A source folder run headless with the test's own data folder.
    int runDev(const std::string& game, const std::vector<std::string>& more,
               const std::vector<std::string>& env = {}) {
        std::vector<std::string> args{"--dev", "--headless", "--data", root + "/data"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(game);
        return player(args, env);
    }

    /// The same in a window (SDL's offscreen driver, which every test has).
    int runDevWindow(const std::string& game, const std::vector<std::string>& more,
                     const std::vector<std::string>& env = {}) {
        std::vector<std::string> args{"--dev", "--fixed-dt", "0.03", "--data", root + "/data"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(game);
        return player(args, env);
    }

    /// A game folder whose script/main.lua is the text; its path.
    std::string game(const std::string& name, const std::string& mainLua) {
        const std::string folder = root + "/" + name;
        writeFile(folder + "/script/main.lua", mainLua);
        return folder;
    }

    /// The lines of `output` that start with the prefix, without it, in order.
    std::vector<std::string> linesWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        size_t at = 0;
        while ((at = output.find(prefix, at)) != std::string::npos) {
            if (at == 0 || output[at - 1] == '\n') {
                size_t end = output.find('\n', at);
                lines.push_back(output.substr(at + prefix.size(), end - at - prefix.size()));
            }
            at += prefix.size();
        }
        return lines;
    }

    /// RGB of the pixel at (x, y), y down from the top.
    static std::vector<int> rgbAt(const Picture& picture, int x, int y) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    ScratchDir scratch{ScratchDir::inBinaryDir("playertest")};
    const std::string root = scratch.path();
    const std::string hello = std::string(ZR_EXAMPLES_DIR) + "/hello";
    std::string output;
};

}  // namespace zrtest
