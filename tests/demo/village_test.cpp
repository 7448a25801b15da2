// The village, packaged by zrpack and played headless by zrplayer at fixed steps with the
// recorded session (examples/village/session.txt): what its scripts log and keep, the frames it
// draws against reference pictures, the same frames in development and release mode, and the
// progress and feed through the local game and socket.io servers.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/NodeServer.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "support/TestPicture.h"

namespace {

namespace fs = std::filesystem;

const std::string kSession = std::string(ZR_VILLAGE_SOURCE_DIR) + "/session.txt";
const std::string kGolden = std::string(ZR_DEMO_TEST_DIR) + "/golden";

// The session's last tap is at frame 165; by 200 the walk, the rolls and the sparks are over.
constexpr int kSessionFrames = 200;

/// Frames of the session worth a picture: the title, the open shop, sparkles, the end.
struct Shot {
    const char* name;
    int frames;
};
const Shot kShots[] = {{"title", 11}, {"shop", 70}, {"bought", 80}, {"end", kSessionFrames}};

// Packed by the build (examples/CMakeLists.txt), as the game ships.
std::string packagedVillage() {
    const std::string package = ZR_VILLAGE_PACKAGE_DIR;
    if (!fs::exists(package + "/release")) {
        ADD_FAILURE() << "no package at " << package;
    }
    return fs::exists(package) ? package : "";
}

struct PlayerRun {
    int status = -1;
    std::string output;
    bool has(const std::string& line) const { return output.find(line) != std::string::npos; }
};

/// The village for a number of frames of the session, ending on the first script error.
PlayerRun play(const std::string& game, bool dev, const std::string& data, int frames,
               const std::string& shot) {
    std::vector<std::string> args{"--headless",
                                  "--strict",
                                  "--no-error-report",
                                  "--data",
                                  data,
                                  "--frames",
                                  std::to_string(frames),
                                  "--fixed-dt",
                                  "0.05",
                                  "--replay",
                                  kSession,
                                  "--screenshot",
                                  shot};
    if (dev) {
        args.insert(args.begin(), {"--dev", "--no-watch"});
    }
    args.push_back(game);
    PlayerRun run;
    run.status = zrtest::runProgram(ZR_PLAYER_EXE, args, shot + ".txt", run.output);
    return run;
}

/// No script error, no missing file; a run of the whole session plays every touch of it.
void expectCleanRun(const PlayerRun& run, bool wholeSession = true) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ScriptHost:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("failed to get real filename"), std::string::npos) << run.output;
    if (wholeSession) {
        EXPECT_EQ(run.output.find("not played"), std::string::npos) << run.output;
    }
}

/// Mesa versions round and filter differently by a few levels here and there: a pixel matches
/// within 24 levels on every channel, and up to 0.5% of the pixels may differ more.
void expectLikeGolden(const std::string& shot, const std::string& name) {
    const std::string golden = kGolden + "/" + name + ".png";
    if (std::getenv("ZR_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(kGolden);
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    const zrtest::Picture want = zrtest::Picture::load(golden);
    const zrtest::Picture got = zrtest::Picture::load(shot);
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    size_t off = 0;
    for (size_t i = 0; i < got.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])) > 24) {
                ++off;
                break;
            }
        }
    }
    const size_t pixels = got.rgba.size() / 4;
    EXPECT_LE(off, pixels / 200) << name << ": " << off << " of " << pixels
                                 << " pixels differ from " << golden
                                 << " (ZR_UPDATE_GOLDEN=1 rewrites the references)";
}

/// "item:count" rows of the inventory, and the coins of the purse, from the game's database.
std::string inventoryOf(const std::string& data, int* coins) {
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2((data + "/village.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return "no database";
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT item, count FROM inventory ORDER BY item", -1, &statement,
                       nullptr);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        rows += (rows.empty() ? "" : ",") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) +
                ":" + std::to_string(sqlite3_column_int(statement, 1));
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT coins FROM purse", -1, &statement, nullptr);
    *coins = statement != nullptr && sqlite3_step(statement) == SQLITE_ROW
                 ? sqlite3_column_int(statement, 0)
                 : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

/// Reads (value null) or writes an app setting of the settings store in the data folder.
std::string setting(const std::string& data, const std::string& name, const char* value = nullptr) {
    sqlite3* db = nullptr;
    std::string result = "no setting";
    if (sqlite3_open((data + "/setting").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const char* sql = value == nullptr
                              ? "SELECT value FROM app_setting WHERE name = ?1"
                              : "INSERT OR REPLACE INTO app_setting (name, value) VALUES (?1, ?2)";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (value != nullptr) {
                sqlite3_bind_text(statement, 2, value, -1, SQLITE_TRANSIENT);
            }
            const int step = sqlite3_step(statement);
            if (step == SQLITE_ROW) {
                result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            } else if (step == SQLITE_DONE && value != nullptr) {
                result = value;
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string httpGet(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body;
}

std::string base64Decode(const std::string& text) {
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        const size_t d = digits.find(c);
        if (d == std::string::npos) {
            continue;
        }
        // Fewer than 8 bits wait between characters: 14 bits hold them and the next 6.
        value = ((value << 6) | static_cast<unsigned>(d)) & 0x3fffu;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xff);
        }
    }
    return out;
}

/// The line of the record that starts with the key, without it.
std::string recordField(const std::string& record, const std::string& key) {
    const size_t at = record.find("\n" + key + " ");
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + key.size() + 2;
    return record.substr(start, record.find('\n', start) - start);
}

class VillageTest : public ::testing::Test {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("villagetest")};
    const std::string root = scratch.path();
};

TEST_F(VillageTest, TheSessionWalksShopsAndKeepsWhatWasBoughtOffline) {
    const std::string package = packagedVillage();
    ASSERT_FALSE(package.empty());
    const std::string data = root + "/data";
    const PlayerRun run = play(package, false, data, kSessionFrames, root + "/end.png");
    expectCleanRun(run);
    for (const char* line : {
             "village: run 1\n",
             "village: status: Offline: no server, progress stays on this device\n",
             "village: play as Villager\n",
             "village: map ready, depth order 1 2 4 3 5 0\n",
             "village: music playing: true\n",
             // Behind the tree at (3, 5), in front of everything else.
             "village: walk to (3, 4): 3 steps\n",
             "village: arrived at (3, 4), depth order 1 2 4 3 0 5\n",
             "village: category Tools: 10 rows made\n",
             "village: bought Tools 1 for 21, coins 479, inventory rows 1\n",
             "village: bought Tools 23 for 25, coins 454, inventory rows 2\n",
             "village: category Seeds: 10 rows made\n",
             "village: bought Seeds 1 for 32, coins 422, inventory rows 3\n",
             "village: shop closed\n",
             "village: walk to (5, 6): 4 steps\n",
             // In front of everything.
             "village: arrived at (5, 6), depth order 1 2 4 3 5 0\n",
         }) {
        EXPECT_TRUE(run.has(line)) << line << "\n" << run.output;
    }
    int coins = 0;
    EXPECT_EQ(inventoryOf(data, &coins), "Seeds 1:1,Tools 1:1,Tools 23:1");
    EXPECT_EQ(coins, 422);

    // The purse, the name and the run count outlive the run; a tap on Play is all it takes.
    const PlayerRun again = play(package, false, data, 40, root + "/again.png");
    expectCleanRun(again, false);
    EXPECT_TRUE(again.has("village: run 2\n")) << again.output;
    EXPECT_TRUE(again.has("village: scene village: Villager with 422 coins\n")) << again.output;
    EXPECT_EQ(setting(data, "runs"), "2");
    EXPECT_EQ(setting(data, "name"), "Villager");

    // The music follows the setting.
    EXPECT_EQ(setting(data, "music", "off"), "off");
    const PlayerRun quiet = play(package, false, data, 5, root + "/quiet.png");
    expectCleanRun(quiet, false);
    EXPECT_TRUE(quiet.has("village: music playing: false\n")) << quiet.output;
}

TEST_F(VillageTest, TheFramesMatchTheReferencesInBothModes) {
    const std::string package = packagedVillage();
    ASSERT_FALSE(package.empty());
    for (const Shot& shot : kShots) {
        const std::string released = root + "/" + shot.name + "-release.png";
        const std::string developed = root + "/" + shot.name + "-dev.png";
        const bool whole = shot.frames >= kSessionFrames;
        expectCleanRun(play(package, false, root + "/release-" + shot.name, shot.frames, released),
                       whole);
        expectCleanRun(
            play(ZR_VILLAGE_DIR, true, root + "/dev-" + shot.name, shot.frames, developed), whole);
        expectLikeGolden(released, shot.name);
        EXPECT_EQ(zrtest::Picture::load(released).rgba, zrtest::Picture::load(developed).rgba)
            << shot.name << ": development and release mode draw differently";
    }
}

TEST_F(VillageTest, WithTheServersProgressIsSavedAndRestoredAndTheFeedIsLive) {
    const std::string package = packagedVillage();
    ASSERT_FALSE(package.empty());
    zrtest::NodeServer game;
    zrtest::NodeServer sio;
    std::string error;
    ASSERT_NE(game.start(std::string(ZR_TEST_SOURCE_DIR) + "/servers/game/server.js", {}, &error),
              0)
        << error;
    ASSERT_NE(
        sio.start(std::string(ZR_TEST_SOURCE_DIR) + "/servers/socketio/server.js", {}, &error), 0)
        << error;
    const std::string servers =
        "{\"game\":\"http://127.0.0.1:" + std::to_string(game.port()) +
        "\",\"socket\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sio.port()) + "}}";

    const std::string data = root + "/online";
    fs::create_directories(data);
    zrtest::writeFile(data + "/server.json", servers);
    // Longer than offline: the last save and echo have the time to come back. Headless frames
    // run as fast as they can, so the margin is generous for a loaded two-core machine.
    const PlayerRun run = play(package, false, data, kSessionFrames + 600, root + "/online.png");
    expectCleanRun(run);
    for (const char* line : {"village: no progress on the server yet\n",
                             "village: feed connected\n", "village: feed news {\"i\":2}\n",
                             "village: bought Seeds 1 for 32, coins 422, inventory rows 3\n",
                             "village: status: Online: live feed, progress saved\n"}) {
        EXPECT_TRUE(run.has(line)) << line << "\n" << run.output;
    }
    // The walks came back over the feed.
    EXPECT_TRUE(run.has("\"value\":\"3,4\"")) << run.output;
    EXPECT_TRUE(run.has("\"kind\":\"walked\"")) << run.output;
    EXPECT_TRUE(run.has("village: progress saved: {")) << run.output;

    // The server holds the last save, sent encrypted.
    const std::string record =
        httpGet("http://127.0.0.1:" + std::to_string(game.port()) + "/record?tag=village-progress");
    EXPECT_EQ(recordField(record, "decrypted"), "yes") << record;
    const std::string saved = base64Decode(recordField(record, "body"));
    EXPECT_NE(saved.find("\"coins\":422"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Seeds 1\":1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Tools 23\":1"), std::string::npos) << saved;

    // A new device takes the progress from the server (before the session's first purchase).
    const std::string fresh = root + "/fresh";
    fs::create_directories(fresh);
    zrtest::writeFile(fresh + "/server.json", servers);
    const PlayerRun restored = play(package, false, fresh, 70, root + "/fresh.png");
    expectCleanRun(restored, false);
    EXPECT_TRUE(restored.has("village: progress loaded: 422 coins\n")) << restored.output;
    EXPECT_TRUE(restored.has("village: restored from the server: 422 coins, inventory rows 3\n"))
        << restored.output;
    int coins = 0;
    EXPECT_EQ(inventoryOf(fresh, &coins), "Seeds 1:1,Tools 1:1,Tools 23:1");
    EXPECT_EQ(coins, 422);
}

TEST_F(VillageTest, ServersNamedButNotAnsweringLeaveTheVillageOfflineAndSaySo) {
    const std::string package = packagedVillage();
    ASSERT_FALSE(package.empty());
    // Port 1 on loopback: nothing listens there.
    const std::string data = root + "/unanswered";
    fs::create_directories(data);
    zrtest::writeFile(data + "/server.json",
                      "{\"game\":\"http://127.0.0.1:1\","
                      "\"socket\":{\"host\":\"127.0.0.1\",\"port\":1}}");
    const PlayerRun run = play(package, false, data, 120, root + "/unanswered.png");
    expectCleanRun(run, false);
    EXPECT_TRUE(run.has("village: no progress loaded: status ")) << run.output;
    EXPECT_TRUE(run.has("village: status: Offline: servers not answering\n")) << run.output;
    EXPECT_TRUE(run.has("village: progress not saved: status ")) << run.output;
    EXPECT_TRUE(run.has("village: bought Tools 1 for 21, coins 479, inventory rows 1\n"))
        << run.output;
    EXPECT_FALSE(run.has("village: feed connected")) << run.output;
    // A server description that is not one is no reason to fail either.
    const std::string bad = root + "/bad";
    fs::create_directories(bad);
    zrtest::writeFile(bad + "/server.json", "{\"game\": 12");
    const PlayerRun garbled = play(package, false, bad, 30, root + "/bad.png");
    expectCleanRun(garbled, false);
    EXPECT_TRUE(garbled.has("village: server.json is not a server description: offline\n"))
        << garbled.output;
}

}  // namespace
