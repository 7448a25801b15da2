#pragma once

// A local test server: a Node script that prints its port on stdout and exits when its stdin
// closes, so it never outlives the program that started it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zrtest {

class NodeServer {
  public:
    NodeServer() = default;
    ~NodeServer() { stop(); }
    NodeServer(const NodeServer&) = delete;
    NodeServer& operator=(const NodeServer&) = delete;

    /// Runs `node script` with the caller's environment plus extraEnv ("NAME=value" each) and
    /// waits up to 30 s for the port line. The port, or 0 with *error set.
    int start(const std::string& script, const std::vector<std::string>& extraEnv,
              std::string* error = nullptr);
    /// Ends the server (SIGTERM) and waits for it; nothing when none runs.
    void stop() { end(15); }
    /// Kills the server at once (SIGKILL), as a crash would, and waits for it.
    void kill() { end(9); }
    int port() const { return port_; }
    bool running() const { return pid_ > 0; }

  private:
    void end(int signal);

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

}  // namespace zrtest
