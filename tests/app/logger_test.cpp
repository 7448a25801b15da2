/*
 * Exercises file logging by writing lines at chosen levels and reading the file back from disk.
 * Some tests drive a ZrFileLogger directly; others go through AppInformation, which hands out one
 * logger per name and sends its own log calls to the one named "debug". A logger has nowhere to
 * write until it is given a file name, so naming the file comes first. Reading a line back right
 * after writing it also needs fast flush; otherwise the file has to be closed before the text can
 * be relied on.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "AppTestFixture.h"
#include "app/AppInformation.h"
#include "app/ZrFileLogger.h"

using apptest::AppShellTest;
using apptest::readFile;

using LoggerTest = AppShellTest;

TEST_F(LoggerTest, LinesCarryTimeAndLevelNameAndRespectTheThreshold) {
    ZrFileLogger logger;
    std::string path = root + "/levels.log";
    logger.setFileName(path.c_str());
    EXPECT_EQ(logger.getFileName(), path);
    logger.setFastFlush(true);
    // Level 0 falls below the default threshold and leaves no line, while 7, above the highest
    // named level, is written as ERROR.
    for (int level : {0, 1, 2, 3, 4, 7}) {
        logger.emit(level, ("line " + std::to_string(level)).c_str());
    }
    std::string text = readFile(path);
    std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[(\w+)\]line (\d)\n)");
    std::string seen;
    // The iterator passes over text that does not match, so a malformed line shows up as a missing
    // entry in seen.
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        seen += (*it)[1].str() + (*it)[2].str() + " ";
    }
    EXPECT_EQ(seen, "DEBUG1 INFO2 WARNING3 ERROR4 ERROR7 ") << text;

    // The threshold is inclusive: at 3, level 2 is dropped and level 3 is written.
    logger.setLevel(3);
    logger.emit(2, "dropped");
    logger.emit(3, "kept");
    std::string after = readFile(path);
    EXPECT_EQ(after.find("dropped"), std::string::npos);
    EXPECT_NE(after.find("[WARNING]kept\n"), std::string::npos);
}

TEST_F(LoggerTest, WithoutFastFlushLinesWaitForTheBufferOrTheClose) {
    std::string path = root + "/slow.log";
    {
        // The inner scope ends the logger's life, and its destructor closes the file, which writes
        // out the buffered line.
        ZrFileLogger logger;
        logger.setFileName(path.c_str());
        logger.emit(1, "buffered");
        EXPECT_EQ(readFile(path), "");
    }
    EXPECT_NE(readFile(path).find("[DEBUG]buffered\n"), std::string::npos);

    // Naming the file again closes it (flushing) and starts it afresh.
    ZrFileLogger logger;
    logger.setFileName(path.c_str());
    // Opening truncates: the "buffered" line from the earlier logger is gone.
    EXPECT_EQ(readFile(path), "");
    logger.emit(1, "first");
    logger.setFileName((root + "/other.log").c_str());
    EXPECT_NE(readFile(path).find("first"), std::string::npos);
}

TEST_F(LoggerTest, LoggerWithoutAWritableFileStaysSilent) {
    ZrFileLogger logger;
    logger.emit(4, "no file yet");
    // The parent folder does not exist, so the open fails and the handle stays null; emit has to
    // check for that.
    logger.setFileName((root + "/missing/dir/x.log").c_str());
    EXPECT_EQ(logger.m_file_handler, nullptr);
    logger.emit(4, "still none");
    logger.setFileName(nullptr);
    EXPECT_EQ(logger.getFileName(), "");
}

TEST_F(LoggerTest, FrontDoorsWriteToTheDebugLoggerOnceItHasAFile) {
    AppInformation* app = info();
    ZrFileLogger* debug = app->getFileLogger("debug");
    EXPECT_EQ(app->getFileLogger("debug"), debug);
    EXPECT_NE(app->getFileLogger("net"), debug);
    app->log(4, "before naming %d", 1);  // nowhere to go
    EXPECT_EQ(debug->m_file_handler, nullptr);

    std::string path = root + "/debug.log";
    debug->setFileName(path.c_str());
    app->setEnableLogFastFlush(true);
    EXPECT_TRUE(debug->m_enable_fast_flush);
    app->log(2, "x=%d s=%s", 5, "five");
    app->fileDebugLog("y=%03d", 7);
    // The std::string overload takes its text literally. Passed on as a format, the "% l" would be
    // read as a conversion.
    app->fileDebugLog(std::string("100% literal"));
    app->log(4, "%s", std::string(20000, 'z').c_str());
    std::string text = readFile(path);
    EXPECT_NE(text.find("[INFO]x=5 s=five\n"), std::string::npos);
    EXPECT_NE(text.find("[DEBUG]y=007\n"), std::string::npos);
    EXPECT_NE(text.find("[DEBUG]100% literal\n"), std::string::npos);
    // Formatted text is cut at 16383 characters, which leaves room for a terminator in 16384
    // bytes. The line still gets its ending, and the remaining 3617 of the 20000 are lost.
    EXPECT_NE(text.find("[ERROR]" + std::string(16383, 'z') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(16384, 'z')), std::string::npos);
}

TEST_F(LoggerTest, FastFlushFollowsTheSettingAndTheMode) {
    AppInformation* app = info();
    ZrFileLogger* early = app->getFileLogger("early");
    app->setEnableLogFastFlush(true);
    EXPECT_TRUE(early->m_enable_fast_flush);
    EXPECT_TRUE(app->getFileLogger("late")->m_enable_fast_flush);
    // Release mode switches fast flush off for existing loggers and for those created later; test
    // and development mode switch it on again.
    app->setCurrentMode(APP_RELEASE_MODE, "224");
    EXPECT_FALSE(early->m_enable_fast_flush);
    EXPECT_FALSE(app->getFileLogger("late")->m_enable_fast_flush);
    app->setCurrentMode(APP_TEST_MODE, "224");
    EXPECT_TRUE(early->m_enable_fast_flush);
    app->setCurrentMode(APP_RELEASE_MODE, "224");
    app->setCurrentMode(APP_DEV_MODE, "224");
    EXPECT_TRUE(app->getFileLogger("new")->m_enable_fast_flush);
}

TEST_F(LoggerTest, InitWritesItsStartLinesOnceTheScriptsNamedAFile) {
    makeReslib(packageReslib(), "224", {});
    AppInformation* app = info();
    app->getFileLogger("debug")->setFileName((root + "/boot.log").c_str());
    setPackagedVersions(app, "224");
    ASSERT_EQ(app->init(APP_RELEASE_MODE), 0);
    // Release mode leaves fast flush off, so the lines can be read reliably only after the reset
    // has closed the file.
    AppInformation::resetInstanceForTests();  // closes the file
    std::string text = readFile(root + "/boot.log");
    const char* expected[] = {
        "[DEBUG]first run after install 1\n",
        "[DEBUG]setting database: ",
        "[DEBUG]APP_VERSION: 224\n",
        "[DEBUG]BUNDLE_VERSION: 224\n",
        "[DEBUG]BUNDLE_VERSION in setting db: _not_exists_\n",
        "[DEBUG]copy reslib\nsrc: release/FILE36D/keobsucqivz3um5gexczhotaut199rjp4mf00e\ndest: ",
        "[DEBUG]APP_VERSION in setting db: 224\n",
        "[DEBUG]mode[3] version[224]\n",
    };
    // Each search starts where the previous piece was found, which enforces the order yet allows
    // other lines in between.
    size_t at = 0;
    for (const char* piece : expected) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << text;
        at = found;
    }
}
