// No task kind lets libcurl write a reply to the process's standard output: with fd 1
// captured, a task of each kind leaves nothing there but the workers' own begin and finished
// lines. The replies are the server's records of the requests, so a leak would show them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/FileCommunicationTask.h"
#include "net/PostCommunicationTask.h"
#include "net/UploadCommunicationTask.h"

using nettest::NetTest;
using nettest::Result;

namespace {

/// Points fd 1 at a file until release(), which answers what was written meanwhile.
class StdoutCapture {
  public:
    explicit StdoutCapture(const std::string& path) : path_(path) {
        std::fflush(stdout);
        saved_ = ::dup(1);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ok_ = saved_ >= 0 && fd >= 0 && ::dup2(fd, 1) == 1;
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~StdoutCapture() { release(); }

    bool ok() const { return ok_; }

    std::string release() {
        if (saved_ < 0) {
            return text_;
        }
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
        text_ = nettest::readFile(path_);
        return text_;
    }

  private:
    std::string path_;
    std::string text_;
    int saved_ = -1;
    bool ok_ = false;
};

/// The lines of text that are not a worker's begin or finished line.
std::vector<std::string> foreignLines(const std::string& text) {
    static const std::regex kWorkerLine(R"(worker\[\d\] task\[\d+\] (begin|finished))");
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!std::regex_match(line, kWorkerLine)) {
            lines.push_back(line);
        }
    }
    return lines;
}

using ReplyOutputTest = NetTest;

TEST_F(ReplyOutputTest, NoKindWritesTheReplyToStandardOutput) {
    std::string dir = scratchDir();
    std::string upload = dir + "/upload.txt";
    nettest::writeFile(upload, "uploaded bytes\n");

    std::vector<int> ids;
    std::vector<Result> results;
    std::string captured;
    {
        StdoutCapture capture(dir + "/stdout.txt");
        ASSERT_TRUE(capture.ok());
        auto* post = new PostCommunicationTask(url("/form?tag=stdout-form").c_str());
        post->addField("report", "script error");
        ids.push_back(post->getTaskID());
        manager->addTask(post);
        auto* send = new UploadCommunicationTask(upload.c_str(), url("/upload?tag=stdout").c_str());
        ids.push_back(send->getTaskID());
        manager->addTask(send);
        ids.push_back(manager->addJsonTask("{}", url("/json?tag=stdout-json").c_str()));
        ids.push_back(manager->addFileTask((dir + "/download.bin").c_str(),
                                           url("/file?size=100&seed=1").c_str()));
        for (int id : ids) {
            results.push_back(finish(id));
        }
        captured = capture.release();
    }
    ASSERT_EQ(results.size(), 4u);
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].status, 0) << results[i].message;
    }
    EXPECT_FALSE(results[0].hasResponse);
    EXPECT_NE(results[2].response.find("method POST"), std::string::npos);
    EXPECT_EQ(foreignLines(captured), std::vector<std::string>{}) << captured;
    // The workers' own lines did reach the captured output, so the capture worked.
    EXPECT_NE(captured.find("task[" + std::to_string(ids[0]) + "] finished"), std::string::npos)
        << captured;
}

}  // namespace
