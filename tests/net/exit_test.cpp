// A process that ends while the workers are mid-transfer: returning from main, exit() and the
// explicit shutdown must all end it cleanly, with its own exit status and nothing on stderr
// but its own lines (no crash, no sanitizer report). The host runs as a child process
// (exit_child.cpp) so that its end can be watched from outside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "support/ProgramRun.h"

using nettest::GameServer;
using nettest::NetTest;

namespace {

struct Ending {
    const char* how;
    int status;
    const char* lastLine;
};

class ExitTest : public NetTest {
  protected:
    // Runs the child to its end; its exit status, or -1 when it did not exit (killed after a
    // generous deadline, or by a signal).
    int runChild(const std::string& how, const std::string& gate) {
        const std::string dir = scratchDir();
        const std::string outFile = dir + "/" + how + ".out";
        const std::string errFile = dir + "/" + how + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::string program = ZR_NET_EXIT_CHILD;
        std::string base = GameServer::shared().url("");
        std::vector<std::string> args = zrtest::programCommand(program, {base, gate, dir, how});
        std::vector<char*> argv = zrtest::execPointers(args);
        pid_t pid = 0;
        int rc = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return -1;
        }
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << how << ": the child did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stdout_ = nettest::readFile(outFile);
        stderr_ = nettest::readFile(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string stdout_;
    std::string stderr_;
};

TEST_F(ExitTest, EndingWithTransfersInFlightIsClean) {
    static int runs = 0;
    const Ending endings[] = {
        {"return", 0, "net_exit_child: in flight, ending by return\n"},
        {"exit", 3, "net_exit_child: in flight, ending by exit\n"},
        {"shutdown", 0, "net_exit_child: shut down\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        const std::string gate = std::string("exit.") + ending.how + "." + std::to_string(++runs);
        EXPECT_EQ(runChild(ending.how, gate), ending.status) << stderr_;
        // Nothing but the child's own lines and the manager's drop notice: no crash, no
        // sanitizer report.
        std::string rest = stderr_;
        for (const char* own : {"net_exit_child: in flight, ending by ",
                                "net_exit_child: shut down", ": dropped, no HTTP workers"}) {
            for (size_t at = rest.find(own); at != std::string::npos; at = rest.find(own)) {
                size_t start = rest.rfind('\n', at);
                start = start == std::string::npos ? 0 : start + 1;
                rest.erase(start, rest.find('\n', at) + 1 - start);
            }
        }
        EXPECT_EQ(rest, "") << stderr_;
        size_t last = stderr_.rfind('\n', stderr_.size() >= 2 ? stderr_.size() - 2 : 0);
        EXPECT_EQ(stderr_.substr(last == std::string::npos ? 0 : last + 1), ending.lastLine)
            << stderr_;
        // Every worker had started its transfer.
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_NE(stdout_.find("worker[" + std::to_string(slot) + "] task["), std::string::npos)
                << stdout_;
        }
        // The cut-off download left no temporary file behind.
        for (const std::string& name : nettest::listDir(scratchDir())) {
            EXPECT_NE(name.rfind("download", 0), 0u) << name;
        }
        // The held requests' connections went with the child.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (nettest::httpGet(GameServer::shared().url("/held?gate=" + gate)) != "0\n") {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the server still holds requests of the child";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        nettest::releaseGate(gate);
    }
}

}  // namespace
