// Downloads: the file appears only when the transfer completed; every failure leaves an
// existing destination byte for byte and no temporary file behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/FileCommunicationTask.h"

using nettest::listDir;
using nettest::NetTest;
using nettest::readFile;
using nettest::Result;
using nettest::serverFileBytes;
using nettest::writeFile;

namespace {

using FileTaskTest = NetTest;

using namespace std::string_literals;
// The s suffix builds the string from the literal's full length; a plain const char* would end at
// the zero byte and the comparisons would miss the rest.
const std::string kPrecious = "existing destination\n\0with a zero byte"s;
const std::string kPreciousName = "dest.bin";

TEST_F(FileTaskTest, DownloadCreatesAndReplacesTheFile) {
    std::string dir = scratchDir();
    std::string dest = dir + "/" + kPreciousName;
    // The first round creates the file, and the later ones replace it. Size 0 checks that an empty
    // body still produces a file.
    for (size_t size : {size_t(0), size_t(1), size_t(70000)}) {
        SCOPED_TRACE(size);
        int id = manager->addFileTask(
            dest.c_str(), url("/file?size=" + std::to_string(size) + "&seed=3").c_str());
        Result result = finish(id);
        ASSERT_EQ(result.status, 0) << result.message;
        EXPECT_TRUE(readFile(dest) == serverFileBytes(size, 3));
        // The exact listing also proves that no temporary file is left next to the destination.
        EXPECT_EQ(listDir(dir), std::vector<std::string>{kPreciousName});
    }
}

// A killed download leaves its temporary file ("<destination>.<digits>"); the next download
// of the destination removes those, but not the one of a download still running here, nor
// any other file.
TEST_F(FileTaskTest, StaleTemporaryFilesGoWhenTheNextDownloadStarts) {
    const std::string dir = scratchDir();
    const std::string dest = dir + "/" + kPreciousName;
    // Near misses that the clean-up must spare: letters after the dot, digits followed by a
    // letter, nothing after the dot, and digits after another file's name.
    const std::vector<std::string> others = {kPreciousName + ".txt", kPreciousName + ".1a",
                                             kPreciousName + ".", "other.bin.123"};
    for (const std::string& name : others) {
        writeFile(dir + "/" + name, "keep");
    }
    // A download of the same destination, held at the server, has its temporary file open.
    const std::string gate = "stale-temporaries";
    // The second download below finishes while this one is held, so the two must not share a
    // worker slot, where the second would wait behind the first.
    int held = manager->addFileTask(dest.c_str(), url("/api?reply=ok&gate=" + gate).c_str(), 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The listing below is only meaningful once this request has reached the server, so poll until
    // the gate reports one held request.
    while (nettest::httpGet(url("/held?gate=" + gate)) != "1\n") {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the held download never arrived";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The digits of the running download's temporary name are not known here, so it is found by
    // elimination: a name starting with "dest.bin." that is not one of the others. This has to
    // happen before the stale files are written, or they would be counted too.
    std::vector<std::string> live;
    for (const std::string& name : listDir(dir)) {
        if (name.rfind(kPreciousName + ".", 0) == 0 &&
            std::find(others.begin(), others.end(), name) == others.end()) {
            live.push_back(name);
        }
    }
    ASSERT_EQ(live.size(), 1u);
    // Both names have the form of a temporary file, but no running download owns them. They must
    // be gone after the next download.
    writeFile(dir + "/" + kPreciousName + ".12345", "stale");
    writeFile(dir + "/" + kPreciousName + ".7", "stale");

    Result result = finish(manager->addFileTask(dest.c_str(), url("/file?size=9&seed=2").c_str()));
    ASSERT_EQ(result.status, 0) << result.message;
    // What must remain: the four near misses, the finished destination and the held download's
    // temporary file. The two stale names are left out on purpose. Sorted, because the vectors are
    // compared element by element.
    std::vector<std::string> expected = others;
    expected.push_back(kPreciousName);
    expected.push_back(live[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDir(dir), expected);

    // Once released, the held download completes normally, which shows that the clean-up did not
    // take its file away. It finishes last, so its "ok" reply replaces the nine bytes of the
    // second download, and its temporary name disappears.
    nettest::releaseGate(gate);
    EXPECT_EQ(finish(held).status, 0);
    expected.erase(std::find(expected.begin(), expected.end(), live[0]));
    EXPECT_EQ(listDir(dir), expected);
    EXPECT_EQ(readFile(dest), "ok\n");
}

// An HTTP error status is not a transfer failure: the 404 reply arrives whole, so the task reports
// 0 and its page replaces the old contents.
TEST_F(FileTaskTest, ErrorPageBecomesTheFile) {
    std::string dir = scratchDir();
    std::string dest = dir + "/" + kPreciousName;
    writeFile(dest, kPrecious);
    int id = manager->addFileTask(dest.c_str(), url("/missing").c_str());
    Result result = finish(id);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(dest), "<html><body><h1>404 Not Found</h1></body></html>\n");
    EXPECT_EQ(listDir(dir), std::vector<std::string>{kPreciousName});
}

// Cut off anywhere: before the status line, inside it, inside the headers, at their end,
// inside the body and one byte short of the end.
TEST_F(FileTaskTest, CutOffAnywhereLeavesTheDestination) {
    const size_t size = 70000;
    // Has to match the server's reply head byte for byte, since the offsets below are counted from
    // it. Here it is 101 bytes long, which makes the total 70101.
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Length: " +
        std::to_string(size) + "\r\nConnection: close\r\n\r\n";
    const size_t total = head.size() + size;
    // The status line takes 17 bytes with its line end, so 9 cuts just before the "200", 16
    // between CR and LF, and 17 right after the line. 30 falls just after "Content-Type:". The
    // three offsets around 16384 cut the body one byte before, at and one byte after 16 KiB.
    std::vector<size_t> offsets = {0,
                                   1,
                                   9,
                                   16,
                                   17,
                                   30,
                                   head.size() - 2,
                                   head.size() - 1,
                                   head.size(),
                                   head.size() + 1,
                                   head.size() + 16383,
                                   head.size() + 16384,
                                   head.size() + 16385,
                                   total / 2,
                                   total - 2,
                                   total - 1};
    std::string dir = scratchDir();
    std::string dest = dir + "/" + kPreciousName;
    writeFile(dest, kPrecious);
    for (size_t at : offsets) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        int id = manager->addFileTask(
            dest.c_str(),
            url("/cut?size=" + std::to_string(size) + "&at=" + std::to_string(at)).c_str());
        Result result = finish(id);
        // The libcurl error code is added to 3000. It differs with the place of the cut, such as
        // 52 for an empty reply and 18 for a partial one, so only the range is checked.
        EXPECT_GT(result.status, 3000) << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_TRUE(readFile(dest) == kPrecious);
        EXPECT_EQ(listDir(dir), std::vector<std::string>{kPreciousName});
    }
}

TEST_F(FileTaskTest, RefusedOrStalledLeavesTheDestination) {
    nettest::RefusedPort refused;
    std::string dir = scratchDir();
    std::string dest = dir + "/" + kPreciousName;
    writeFile(dest, kPrecious);

    int id = manager->addFileTask(dest.c_str(), refused.url("/file?size=10").c_str());
    Result result = finish(id);
    // 3000 plus libcurl's code 7, could not connect.
    EXPECT_EQ(result.status, 3007);

    for (int at : {0, 5000}) {
        SCOPED_TRACE(at);
        // Built by hand instead of through addFileTask so that the short timeout is set before the
        // task is queued. The stalled transfer then ends after 300 ms with libcurl's code 28,
        // timed out.
        auto* stalled = new FileCommunicationTask(
            dest.c_str(), url("/stall?size=100000&at=" + std::to_string(at)).c_str());
        stalled->setTimeout(300);
        manager->addTask(stalled);
        result = finish(stalled->getTaskID());
        EXPECT_EQ(result.status, 3028);
    }
    // Checked once at the end: neither the refused connection nor the two stalls may have touched
    // the file.
    EXPECT_TRUE(readFile(dest) == kPrecious);
    EXPECT_EQ(listDir(dir), std::vector<std::string>{kPreciousName});
}

TEST_F(FileTaskTest, UnwritableDestinationIsASetUpFailure) {
    std::string dir = scratchDir();
    std::string dest = dir + "/no-such-folder/file.bin";
    int id = manager->addFileTask(dest.c_str(), url("/file?size=10").c_str());
    Result result = finish(id);
    // Status 1 lies below the 3000 range, which tells a failure to set up the task from a libcurl
    // error. The empty listing shows that the missing folder was not created either.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(listDir(dir).empty());
}

}  // namespace
