/*
 * Exercises the file helpers, from existence checks and folder creation to removal and copying,
 * plus the string splitter, against real files below the fixture's folders. The file tests build
 * their inputs with writeFile, call a helper, and then look at both its return code and what is
 * left on disk. Failure cases matter as much as successes: a refused or broken copy must leave
 * neither a new file nor a damaged old one. Helpers with many input combinations are driven from
 * tables, whose rows show the expected result beside the input.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/AppInformation.h"
#include "app/ZrFileUtils.h"
#include "engine/EngineAutoreleasePool.h"

using apptest::AppShellTest;
using apptest::exists;
using apptest::readFile;
using apptest::writeFile;
using velk::ZrFileUtils;

using FileUtilsTest = AppShellTest;

namespace {
bool isDir(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as one; a path that cannot be read gives
    // false.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST_F(FileUtilsTest, FileExistsCodes) {
    std::string ten = root + "/ten";
    std::string eleven = root + "/eleven";
    writeFile(ten, "0123456789");
    writeFile(eleven, "0123456789A");
    const std::string md5 = "781e5e245d69b566979b86e28d23f2c7";  // MD5("0123456789")
    const std::string upper = "781E5E245D69B566979B86E28D23F2C7";
    struct Case {
        std::string path;
        long size;
        const char* digest;
        int expected;
    };
    // The codes are 1 for a match, -1 for a missing file, -2 for a wrong size and -3 for a wrong
    // digest. An empty or null digest is not compared. The upper-case row pins that the comparison
    // is case-sensitive and expects lower-case hex.
    const Case cases[] = {
        {root + "/missing", -1, nullptr, -1},
        {ten, 10, "", 1},
        {eleven, 10, "", -2},
        {ten, -1, "", 1},
        {ten, -1, "not even a digest", 1},  // -1 skips the digest as well
        {ten, 10, md5.c_str(), 1},
        {ten, 10, nullptr, 1},
        {ten, 10, "00000000000000000000000000000000", -3},
        {ten, 10, upper.c_str(), -3},
        {eleven, 11, md5.c_str(), -3},
        {root, -1, nullptr, 1},  // a folder that can be opened
    };
    for (const Case& c : cases) {
        // A null digest is replaced by a word in the message, because streaming a null char
        // pointer is not allowed.
        EXPECT_EQ(ZrFileUtils::fileExists(c.path.c_str(), c.size, c.digest), c.expected)
            << c.path << " " << c.size << " " << (c.digest ? c.digest : "null");
    }
    // Stands outside the table because Case keeps its path in a std::string, which cannot be built
    // from null.
    EXPECT_EQ(ZrFileUtils::fileExists(nullptr, -1, nullptr), -1);
}

TEST_F(FileUtilsTest, CreateDirectoryMakesEveryLevelAndTreatsRunsOfSlashesAsOne) {
    // None of the three levels exists yet, and the double slash must not count as a level with an
    // empty name.
    std::string path = root + "/a//b/c";
    EXPECT_EQ(ZrFileUtils::createDirectoryIfNotExits(path.c_str()), 0);
    EXPECT_TRUE(isDir(root + "/a"));
    EXPECT_TRUE(isDir(root + "/a/b"));
    EXPECT_TRUE(isDir(root + "/a/b/c"));
}

TEST_F(FileUtilsTest, CreateDirectoryOnExistingPathsAndFailures) {
    std::string folder = root + "/existing";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    // Success on an existing folder is not a plain no-op: the mode set to 0700 above has to end up
    // as 0755.
    EXPECT_EQ(ZrFileUtils::createDirectoryIfNotExits(folder.c_str()), 0);
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // The last level must be made even though a slash and no further name follows it.
    std::string trailing = root + "/t1/t2/";
    EXPECT_EQ(ZrFileUtils::createDirectoryIfNotExits(trailing.c_str()), 0);
    EXPECT_TRUE(isDir(root + "/t1/t2"));

    // An ordinary file at the path is an error and not "already there", and nothing can be created
    // below it. The checks ask only for a nonzero code, so its exact value stays open.
    writeFile(root + "/file", "x");
    EXPECT_NE(ZrFileUtils::createDirectoryIfNotExits((root + "/file").c_str()), 0);
    EXPECT_NE(ZrFileUtils::createDirectoryIfNotExits((root + "/file/below/deeper").c_str()), 0);
    EXPECT_FALSE(exists(root + "/file/below"));
    EXPECT_NE(ZrFileUtils::createDirectoryIfNotExits(""), 0);
    EXPECT_NE(ZrFileUtils::createDirectoryIfNotExits(nullptr), 0);
}

TEST_F(FileUtilsTest, RemoveDirectoryRemovesTreesButNeverFollowsLinks) {
    std::string tree = root + "/tree";
    writeFile(tree + "/a.txt", "a");
    writeFile(tree + "/sub/b.txt", "b");
    writeFile(tree + "/sub/deeper/c.txt", "c");
    std::filesystem::create_directories(tree + "/empty");
    writeFile(root + "/outside/keep.txt", "keep");
    // The link sits inside the tree but points outside it. Removal has to delete the link itself,
    // or the tree could not vanish, without descending into the target and taking keep.txt along.
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (tree + "/sub/link").c_str()), 0);

    EXPECT_EQ(ZrFileUtils::removeDirectory(tree.c_str()), 0);
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ(readFile(root + "/outside/keep.txt"), "keep");

    // A plain file is accepted too, whereas a missing or null path gives -1.
    writeFile(root + "/single", "x");
    EXPECT_EQ(ZrFileUtils::removeDirectory((root + "/single").c_str()), 0);
    EXPECT_FALSE(exists(root + "/single"));
    EXPECT_EQ(ZrFileUtils::removeDirectory((root + "/missing").c_str()), -1);
    EXPECT_EQ(ZrFileUtils::removeDirectory(nullptr), -1);
}

TEST_F(FileUtilsTest, CopyFileCases) {
    // The length 8 is given because the text holds a zero byte after "pkg"; without it the string
    // would end at 3 characters. A copy that treated the content as a C string would fail the
    // comparison below.
    writeFile(package + "pkg/data.bin", std::string("pkg\0data", 8));
    writeFile(root + "/abs.txt", "absolute");
    writeFile(root + "/empty.txt", "");
    writeFile(root + "/existing.txt", "old");
    std::filesystem::create_directories(root + "/folder");

    // Package-relative source, destination folder created.
    EXPECT_EQ(ZrFileUtils::copyFile("pkg/data.bin", (root + "/out/a/copy.bin").c_str(), 0), 0);
    EXPECT_EQ(readFile(root + "/out/a/copy.bin"), std::string("pkg\0data", 8));
    // Absolute source.
    EXPECT_EQ(ZrFileUtils::copyFile((root + "/abs.txt").c_str(), (root + "/abs2.txt").c_str(), 0),
              0);
    EXPECT_EQ(readFile(root + "/abs2.txt"), "absolute");
    // An empty file is copied as an empty file.
    EXPECT_EQ(ZrFileUtils::copyFile((root + "/empty.txt").c_str(), (root + "/empty2").c_str(), 0),
              0);
    EXPECT_TRUE(exists(root + "/empty2"));
    EXPECT_EQ(readFile(root + "/empty2"), "");

    // No overwrite: refused, untouched. With overwrite: replaced (truncated).
    std::string existing = root + "/existing.txt";
    EXPECT_EQ(ZrFileUtils::copyFile((root + "/abs.txt").c_str(), existing.c_str(), 0), -1);
    EXPECT_EQ(readFile(existing), "old");
    // One byte replaces 22. Without truncation the result would read "s much longer old text".
    writeFile(root + "/short", "s");
    writeFile(existing, "a much longer old text");
    EXPECT_EQ(ZrFileUtils::copyFile((root + "/short").c_str(), existing.c_str(), 1), 0);
    EXPECT_EQ(readFile(existing), "s");

    struct Failure {
        const char* what;
        const char* source;
        std::string destination;
    };
    // All rows run with overwrite set to 1, so none can fail merely because its destination
    // exists.
    const Failure failures[] = {
        {"null source", nullptr, root + "/x"},
        {"missing absolute source", "/no/such/file", root + "/x1"},
        {"absolute source is a folder", root.c_str(), root + "/x2"},
        {"destination is a folder", "pkg/data.bin", root + "/folder"},
        {"unreadable package file", "pkg/missing.bin", root + "/x3"},
        {"package folder", "pkg", root + "/x4"},
        {"destination cannot be opened", "pkg/data.bin", root + "/abs.txt/below"},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(ZrFileUtils::copyFile(f.source, f.destination.c_str(), 1), -1) << f.what;
        // This folder was made by the test and is meant to survive; the other destinations must
        // not appear.
        if (f.destination != root + "/folder") {
            EXPECT_FALSE(exists(f.destination)) << f.what;
        }
    }
    EXPECT_EQ(ZrFileUtils::copyFile("pkg/data.bin", nullptr, 1), -1);
}

// A copy that cannot be written whole (here: past the process's file size limit, as on a
// full disk) leaves the old destination as it was and nothing beside it.
TEST_F(FileUtilsTest, CopyThatCannotBeWrittenLeavesTheOldDestination) {
    // The destination gets a folder of its own, so that the listing at the end reveals a leftover
    // partial or temporary file.
    const std::string folder = root + "/limited";
    std::filesystem::create_directories(folder);
    writeFile(root + "/big.bin", std::string(64 * 1024, 'n'));
    writeFile(folder + "/dest.bin", "old destination");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that copyFile can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and signal handler are restored, because
    // a failure message written to a log file would fall under the same limit. The source has
    // 65536 bytes and the limit is 1024, so the copy cannot finish.
    int rc = ZrFileUtils::copyFile((root + "/big.bin").c_str(), (folder + "/dest.bin").c_str(), 1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(readFile(folder + "/dest.bin"), "old destination");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"dest.bin"});
}

TEST_F(FileUtilsTest, CreateFolderAndCopyFileOverwrites) {
    writeFile(package + "lib.db", "library");
    // The folders of this path are for the call to create; the second call then finds the file in
    // place and must replace it without being asked.
    std::string destination = data + "release/FILE36D/deep/name";
    EXPECT_EQ(CreateFolderAndCopyFile("lib.db", destination.c_str()), 0);
    EXPECT_EQ(readFile(destination), "library");
    writeFile(package + "lib.db", "new library");
    EXPECT_EQ(CreateFolderAndCopyFile("lib.db", destination.c_str()), 0);
    EXPECT_EQ(readFile(destination), "new library");
    EXPECT_EQ(CreateFolderAndCopyFile("missing.db", (data + "other/name").c_str()), -1);
    // A missing source must not leave an empty file behind.
    EXPECT_FALSE(exists(data + "other/name"));
}

TEST(StrSplitTest, PiecesBetweenSeparators) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> pieces;
    };
    // Separators are a set of single characters and empty pieces are dropped: "a b,,c d" with " ,"
    // gives four pieces, and "..." gives none. With no separators the whole text is one piece.
    const Case cases[] = {
        {"a..b.", ".", {"a", "b"}}, {"", ".", {}},      {"...", ".", {}},
        {"abc", ".", {"abc"}},      {".a", ".", {"a"}}, {"a b,,c d", " ,", {"a", "b", "c", "d"}},
        {"a.b", "", {"a.b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        velk::strSplit(c.text, c.separators, out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    // Pieces are appended, so a caller that reuses a vector keeps its earlier entries.
    std::vector<std::string> out = {"kept"};
    velk::strSplit("x/y", "/", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}
