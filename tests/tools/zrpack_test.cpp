// zrpack: a package built from the fixture game loads through the core in release mode (the
// resolver finds every file, scripts decrypt to their source); the command line; its errors.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ToolTestSupport.h"
#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineMessageBox.h"

namespace {

namespace fs = std::filesystem;

// Path of the resource library relative to the package root. ErrorsLeaveNothingBehind cuts off the
// first 8 characters, "release/", to get the source file name that would collide with it, so the
// prefix must stay.
const std::string kReslib = "release/FILE36D/keobsucqivz3um5gexczhotaut199rjp4mf00e";

using tooltest::readFile;
using tooltest::ToolRun;
using tooltest::writeFile;

// Rows of a table of the resource library: "type filename url isload", sorted.
std::vector<std::string> reslibRows(const std::string& path, const std::string& table) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing library is an error instead of being created empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The table name goes between double quotes as it is, so a caller must double any quote
        // inside it.
        std::string sql =
            "select type, filename, url, isload from \"" + table + "\" order by type, filename";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < 4; ++c) {
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    // SQLite returns a null pointer for a NULL column, which std::string cannot
                    // take; the marker keeps such a row visible in a failed comparison.
                    row += (c ? " " : "") +
                           std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths. Closing null does nothing.
    sqlite3_close(db);
    return rows;
}

// Gives each test its own scratch folder with a fresh copy of the fixture game, so tests can add,
// damage and delete source files freely.
class ZrpackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game = dir + "/game";
        fs::copy(std::string(ZR_TEST_SOURCE_DIR) + "/tools/fixture/game", game,
                 fs::copy_options::recursive);
        version = BuildConfig::shared().get("packaged_app_version");
        // The version is part of the table name. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_FALSE(version.empty());
    }

    // Runs the real program with the scratch folder as working directory and returns its exit code
    // and both output streams.
    ToolRun zrpack(const std::vector<std::string>& args) {
        return tooltest::runProgram(ZRPACK_PATH, args, dir);
    }

    // Names in the scratch folder that a failed run may have left (its temporary folders).
    std::vector<std::string> leftovers(const std::string& folder) {
        // Looks at direct children only, and matches the marker anywhere in the name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.find(".zrpack-") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Must be declared before dir, which is initialised from it: members are built in order of
    // declaration.
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("zrpack")};
    const std::string dir = scratch.path();
    std::string game;
    std::string version;
};

// The boot's view of a fresh install of the package: release mode, the library copied out
// of the package, every name resolved by the core and every script decrypted by it.
TEST_F(ZrpackTest, PackageLoadsThroughTheCoreInReleaseMode) {
    std::string tile;
    // 1024 bytes run through all 256 byte values four times, zero included, so a copy that treats
    // assets as text would show.
    for (int i = 0; i < 1024; ++i) {
        tile += static_cast<char>(i & 255);
    }
    writeFile(game + "/img/tile.png", tile);
    // This file and the dotted folder on the next line must be left out, while the readme under
    // script/ must be packed as an asset because it is no .lua file.
    writeFile(game + "/.DS_Store", "finder");
    writeFile(game + "/script/.cache/old.lua", "return 0\n");
    writeFile(game + "/script/ui/readme.txt", "not a script\n");
    const std::string package = dir + "/package";

    ToolRun run = zrpack({game, package});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("3 scripts, 5 assets, version " + version), std::string::npos)
        << run.out;

    // A module's name is its path below script/ without .lua and with dots for slashes:
    // script/ui/hud.lua is ui.hud.
    const std::map<std::string, std::string> scripts = {
        {"main", "script/main.lua"},
        {"ui.hud", "script/ui/hud.lua"},
        // 16 bytes: a whole block of padding follows it.
        {"ui.sixteen", "script/ui/sixteen.lua"},
    };
    // Kept in sorted order, because the rows are compared as a list. data/notes.lua counts as an
    // asset since it lies outside script/.
    const std::vector<std::string> assets = {"asset/particle/fire.plist", "data/levels.json",
                                             "data/notes.lua", "img/tile.png",
                                             "script/ui/readme.txt"};
    std::vector<std::string> expectedRows;
    for (const std::string& asset : assets) {
        expectedRows.push_back("asset " + asset + " " + asset + " 2");
    }
    // Scripts follow the assets because "asset" sorts before "script", and the map yields its
    // modules in sorted order.
    for (const auto& [module, path] : scripts) {
        expectedRows.push_back("script " + module + " " + path + " 2");
    }
    EXPECT_EQ(reslibRows(package + "/" + kReslib, "version_" + version), expectedRows);

    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    // The file utilities are shared by the whole process, so the old paths are kept and put back
    // at the end of the test.
    const std::string oldPackage = files->getPackageRoot();
    const std::string oldWritable = files->getWritablePath();
    std::vector<std::string> alerts;
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    engine::EngineMessageBox::setHandler(
        [&alerts](const std::string& text, const std::string&) { alerts.push_back(text); });
    files->setPackageRoot(package);
    // A folder of this test's own, so no library from an earlier start is found there.
    files->setWritablePath(dir + "/data");
    // Drops the shared instance so that init starts from a fresh one; the same call at the end
    // keeps this test's settings from reaching later tests.
    AppInformation::resetInstanceForTests();
    AppInformation* info = AppInformation::getInstance();
    // Version and alert settings are in place before init runs.
    info->setValue("packaged_app_version", version);
    info->setValue("packaged_bundle_version", version);
    info->setValue("disable_asset_alert", "true");
    EXPECT_EQ(info->init(APP_RELEASE_MODE), 0);
    EXPECT_EQ(info->mode, APP_RELEASE_MODE);
    EXPECT_EQ(info->currentVersion, version);
    EXPECT_TRUE(info->need_decrypt);
    EXPECT_TRUE(info->search_file_from_reslib);

    for (const auto& [module, source] : scripts) {
        SCOPED_TRACE(module);
        std::string path = info->getRealFileName(module, "script");
        // The resolver answers with a path relative to the package root, which getFileData and
        // decryptFile take as it is.
        EXPECT_EQ(path, "release/" + source);
        std::string original = readFile(game + "/" + source);
        std::string stored;
        ASSERT_TRUE(files->getFileData(path, stored));
        EXPECT_NE(stored, original);
        EXPECT_EQ(stored.size() % 16, 0u);
        // 16 extra bytes plus the text padded to whole blocks. Padding is always added: 16 bytes
        // of source give 16 + 2 * 16 = 48, and 20 bytes give 48 as well.
        EXPECT_EQ(stored.size(), 16 + (original.size() / 16 + 1) * 16);
        EXPECT_EQ(decryptFile(path), original);
    }
    for (const std::string& asset : assets) {
        SCOPED_TRACE(asset);
        std::string path = info->getRealFileName(asset, "asset");
        EXPECT_EQ(path, "release/" + asset);
        std::string bytes;
        ASSERT_TRUE(files->getFileData(path, bytes));
        // Compared inside EXPECT_TRUE, so a failure does not print the binary contents.
        EXPECT_TRUE(bytes == readFile(game + "/" + asset));
    }
    // Left out: names starting with "."; a .lua outside script/ is no module.
    EXPECT_EQ(info->getRealFileName(".DS_Store", "asset"), "");
    // Found under script/.cache: a dotted folder takes everything below it out of the package.
    EXPECT_EQ(info->getRealFileName("old", "script"), "");
    EXPECT_EQ(info->getRealFileName("data.notes", "script"), "");
    EXPECT_FALSE(fs::exists(package + "/release/.DS_Store"));
    // Covers the three lookups above that found nothing as well: they return an empty name without
    // raising an alert.
    EXPECT_TRUE(alerts.empty());

    engine::EngineMessageBox::setHandler(nullptr);
    files->setPackageRoot(oldPackage);
    files->setWritablePath(oldWritable);
    AppInformation::resetInstanceForTests();
}

TEST_F(ZrpackTest, DecryptPrintsTheScriptBack) {
    const std::string package = dir + "/package";
    ASSERT_EQ(zrpack({game, package}).code, 0);
    // The second script fills exactly one block, so its padding is a block of its own that must be
    // removed in full.
    for (const char* script : {"script/ui/hud.lua", "script/ui/sixteen.lua"}) {
        SCOPED_TRACE(script);
        ToolRun run = zrpack({"decrypt", package + "/release/" + script});
        EXPECT_EQ(run.code, 0) << run.err;
        // Exact equality: the program adds no newline or message to the decrypted text.
        EXPECT_EQ(run.out, readFile(game + "/" + script));
        EXPECT_EQ(run.err, "");
    }
    // A packed asset, a missing file and a folder each get their own message.
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {package + "/release/data/levels.json", "not a script encrypted"},
        {package + "/release/no-such.lua", "cannot be read"},
        {package + "/release", "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun run = zrpack({"decrypt", c.file});
        EXPECT_EQ(run.code, 1);
        // A failed decrypt keeps standard output empty, so nothing wrong ends up in a redirected
        // file.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Mistakes in the arguments exit with 2, while failures during the work exit with 1, as the other
// tests expect.
TEST_F(ZrpackTest, CommandLine) {
    ToolRun help = zrpack({"--help"});
    EXPECT_EQ(help.code, 0);
    // rfind with start position 0 can match only at the beginning, so this checks that the help
    // text starts with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: zrpack", 0), 0u);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "SOURCE_DIR and OUTPUT_DIR are needed"},
        {{game}, "SOURCE_DIR and OUTPUT_DIR are needed"},
        {{game, dir + "/a", dir + "/b"}, "SOURCE_DIR and OUTPUT_DIR are needed"},
        {{"--frobnicate", game, dir + "/p"}, "unknown option --frobnicate"},
        {{game, dir + "/p", "--version"}, "--version needs a value"},
        {{"decrypt"}, "decrypt takes one FILE"},
        {{"--version", "5", "decrypt", game + "/script/main.lua"}, "no meaning for decrypt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run = zrpack(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Several cases name this folder as the output; none of them may create it.
        EXPECT_FALSE(fs::exists(dir + "/p"));
    }
}

// Every failure names its cause, exits 1 and leaves no package and no temporary folder.
TEST_F(ZrpackTest, ErrorsLeaveNothingBehind) {
    // Next to game inside the scratch folder, so leftovers(dir) would see temporary folders made
    // beside either of them.
    const std::string out = dir + "/out";
    struct Case {
        const char* name;
        // Called after game and out have been reset, so it describes only what differs from a
        // clean fixture.
        std::function<void()> arrange;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"missing source", [] {}, {dir + "/nowhere", out}, "no such folder"},
        {"source is a file", [] {}, {game + "/script/main.lua", out}, "not a folder"},
        {"output inside source", [] {}, {game, game + "/build/pkg"}, "inside the source folder"},
        {"output is source", [] {}, {game, game + "/"}, "inside the source folder"},
        {"source inside output", [] {}, {game + "/script", game}, "lies inside the output"},
        {"broken link",
         [&] { fs::create_symlink(dir + "/gone.png", game + "/img.png"); },
         {game, out},
         "img.png: cannot be read"},
        {"fifo",
         [&] { ::mkfifo((game + "/pipe").c_str(), 0644); },
         {game, out},
         "not a regular file"},
        {"zero byte in a script",
         [&] { writeFile(game + "/script/bin.lua", std::string("\x1bLua\x51\0\1", 7)); },
         {game, out},
         "zero byte"},
        {"dotted module file",
         [&] { writeFile(game + "/script/ui/a.b.lua", "return 1\n"); },
         {game, out},
         "module path holds no"},
        {"name of the resource library",
         [&] { writeFile(game + "/" + kReslib.substr(8), "x"); },
         {game, out},
         "taken by the resource library"},
        {"version dev", [] {}, {"--version", "dev", game, out}, "development mode"},
        {"empty version", [] {}, {"--version=", game, out}, "version is empty"},
        {"output is a file", [&] { writeFile(out, "x"); }, {game, out}, "not a folder"},
        {"output holds other files",
         [&] { writeFile(out + "/notes.txt", "mine"); },
         {game, out},
         "is not a package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch folder; both paths are removed so that links, pipes and
        // files made for one case do not reach the next.
        fs::remove_all(game);
        fs::remove_all(out);
        fs::copy(std::string(ZR_TEST_SOURCE_DIR) + "/tools/fixture/game", game,
                 fs::copy_options::recursive);
        c.arrange();
        // Looks at the entry itself without following a link, so a broken link would count as
        // existing.
        bool outExisted = fs::exists(fs::symlink_status(out));
        // Kept for the case where the output is a file: its bytes must be the same after the run.
        std::string outBefore = fs::is_regular_file(out) ? readFile(out) : "";
        ToolRun run = zrpack(c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(fs::symlink_status(out)), outExisted);
        if (fs::is_regular_file(out)) {
            EXPECT_EQ(readFile(out), outBefore);
        }
        // Only the case with notes.txt makes a folder here; the file must survive and no package
        // may appear beside it.
        if (fs::is_directory(out)) {
            EXPECT_EQ(readFile(out + "/notes.txt"), "mine");
            EXPECT_FALSE(fs::exists(out + "/release"));
        }
        // The case with the output inside the source names game/build/pkg, so even the parent
        // folder must not be created.
        EXPECT_FALSE(fs::exists(game + "/build"));
        EXPECT_TRUE(leftovers(dir).empty());
        EXPECT_TRUE(leftovers(game).empty());
        // In some cases the game folder is itself the output, so the source is compared with the
        // fixture to show that it was not overwritten.
        EXPECT_EQ(
            readFile(game + "/script/main.lua"),
            readFile(std::string(ZR_TEST_SOURCE_DIR) + "/tools/fixture/game/script/main.lua"));
    }
}

// A second run replaces the whole folder instead of merging into it: neither an extra file nor the
// packed form of a deleted script remains.
TEST_F(ZrpackTest, RepackReplacesAnEarlierPackage) {
    const std::string package = dir + "/package";
    ASSERT_EQ(zrpack({game, package}).code, 0);
    writeFile(package + "/stale.txt", "from before");
    fs::remove(game + "/script/ui/sixteen.lua");
    ToolRun run = zrpack({game, package});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(fs::exists(package + "/stale.txt"));
    EXPECT_FALSE(fs::exists(package + "/release/script/ui/sixteen.lua"));
    // The fixture holds three scripts and three assets; with one script removed, five rows are
    // left.
    EXPECT_EQ(reslibRows(package + "/" + kReslib, "version_" + version).size(), 5u);
    EXPECT_TRUE(leftovers(dir).empty());
    // An empty folder is taken as well.
    fs::create_directories(dir + "/empty");
    EXPECT_EQ(zrpack({game, dir + "/empty"}).code, 0);
    EXPECT_TRUE(fs::exists(dir + "/empty/" + kReslib));
}

// The version names the table; a configuration file brings its own key lists and version.
TEST_F(ZrpackTest, ConfigurationAndVersion) {
    const std::string package = dir + "/package";
    // Each later run into this folder replaces the earlier package, so only the table of the
    // latest version is expected.
    ASSERT_EQ(zrpack({"--version", "225", game, package}).code, 0);
    EXPECT_EQ(reslibRows(package + "/" + kReslib, "version_225").size(), 6u);
    // An empty result here means that the table is missing: the given version replaces the
    // configured one and is not added to it.
    EXPECT_TRUE(reslibRows(package + "/" + kReslib, "version_" + version).empty());
    // A version with a quote stays one table name.
    ASSERT_EQ(zrpack({"--version", "2\"x", game, package}).code, 0);
    // The quote is doubled because reslibRows puts the name between double quotes; SQL reads it as
    // version_2"x.
    EXPECT_EQ(reslibRows(package + "/" + kReslib, "version_2\"\"x").size(), 6u);

    std::string text = readFile(std::string(ZR_TEST_SOURCE_DIR) + "/../config/build.conf");
    BuildConfig shipped;
    // The part below edits the shipped configuration and needs its key_words to match those in the
    // library. In a build with other words the test is skipped here, after the version checks have
    // run.
    if (!shipped.parse(text) || shipped.keyWords() != BuildConfig::shared().keyWords()) {
        GTEST_SKIP() << "the library was built with another configuration";
    }
    auto replaceLine = [](std::string config, const std::string& key, const std::string& line) {
        // The newline in front and " =" behind make the key match only as a whole name at the
        // start of a line.
        size_t at = config.find("\n" + key + " =");
        EXPECT_NE(at, std::string::npos) << key;
        // The whole entry, continuation lines included.
        size_t end = config.find('\n', at + 1);
        // An entry goes on as long as the character before the newline is a backslash, so the end
        // moves to the first newline without one.
        while (end != std::string::npos && end > 0 && config[end - 1] == '\\') {
            end = config.find('\n', end + 1);
        }
        // Keeps the newline before the entry and the one that ends it, so the new line fits in
        // exactly.
        return config.substr(0, at + 1) + line + config.substr(end);
    };
    // Other keys for the scripts, but unchanged key_words, so the library still accepts the
    // configuration.
    std::string other =
        replaceLine(text, "script_key_list_a", "script_key_list_a = 1, 2, 3, 4, 5, 6, 7, 8");
    other = replaceLine(other, "packaged_app_version", "packaged_app_version = 300");
    writeFile(dir + "/other.conf", other);
    const std::string otherPackage = dir + "/other";
    ToolRun run = zrpack({"--config", dir + "/other.conf", game, otherPackage});
    ASSERT_EQ(run.code, 0) << run.err;
    // Without --version the table takes its name from packaged_app_version in the given file.
    EXPECT_EQ(reslibRows(otherPackage + "/" + kReslib, "version_300").size(), 6u);
    const std::string script = otherPackage + "/release/script/ui/hud.lua";
    const std::string original = readFile(game + "/script/ui/hud.lua");
    // The option is written with an equals sign here and with a space above; both forms must work,
    // and decrypt needs the same configuration as the packing run.
    run = zrpack({"--config=" + dir + "/other.conf", "decrypt", script});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, original);
    run = zrpack({"decrypt", script});
    // With the wrong keys decrypting may fail or may give other bytes; both are accepted, and only
    // getting the original text back is not.
    EXPECT_FALSE(run.code == 0 && run.out == original);

    // Each of the three files differs from the shipped configuration in one place, so the message
    // belongs to that change alone.
    writeFile(dir + "/words.conf", replaceLine(text, "key_words", "key_words = 1, 2, 3"));
    writeFile(dir + "/broken.conf", text + "\nthis line has no equals sign\n");
    writeFile(dir + "/short.conf",
              replaceLine(text, "script_key_list_b", "script_key_list_b = 1, 2"));
    struct Case {
        std::string config;
        const char* message;
    } cases[] = {
        {dir + "/words.conf", "key_words differ from the library's"},
        {dir + "/broken.conf", "line"},
        {dir + "/short.conf", "script_key_list_b: eight integers are needed"},
        {dir + "/missing.conf", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        run = zrpack({"--config", c.config, game, dir + "/p"});
        // A configuration that cannot be used exits with 1, not with the 2 of a wrong command
        // line, and stops before the output folder is made.
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir + "/p"));
    }
}

}  // namespace
