/*
 * Starts a Node script as a child process and learns its port from the first line it prints. Two
 * pipes join the processes: one is the child's stdin, held open for as long as the server should
 * live, the other its stdout, read only until the port arrives. Each way of ending the server goes
 * through one function that also reaps the child.
 */
#include "support/NodeServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace zrtest {

int NodeServer::start(const std::string& script, const std::vector<std::string>& extraEnv,
                      std::string* error) {
    // One object holds one server; without this a second start would overwrite the process id of
    // the first.
    stop();
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        // Pointers are taken only once the list is complete, since a growing vector may move its
        // strings.
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int in[2];
    int out[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made onto 0 and 1
    // stay open. A child holding the write end of its own stdin would never see it close.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        if (error != nullptr) {
            *error = "pipe failed";
        }
        return 0;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        if (error != nullptr) {
            *error = "pipe failed";
        }
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string path = script;
    char node[] = "node";
    std::vector<char*> argv = {node, path.data(), nullptr};
    int rc = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdinFd_ = in[1];
    if (rc != 0) {
        pid_ = -1;
        ::close(out[0]);
        ::close(stdinFd_);
        stdinFd_ = -1;
        if (error != nullptr) {
            *error = "cannot start node (is it on PATH?)";
        }
        return 0;
    }

    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The short poll lets the loop look at the deadline again about every 100 ms while the
        // server is silent.
        if (::poll(&p, 1, 100) > 0) {
            char buffer[64];
            ssize_t got = ::read(out[0], buffer, sizeof buffer);
            // Zero means the server closed its stdout, usually by exiting; waiting out the
            // deadline would bring nothing more.
            if (got <= 0) {
                break;
            }
            line.append(buffer, static_cast<size_t>(got));
        }
    }
    // The server's stdout stays drained by nobody; it writes only its port.
    ::close(out[0]);
    if (line.find('\n') == std::string::npos) {
        if (error != nullptr) {
            *error = script + " did not report its port";
        }
        stop();
        return 0;
    }
    // Conversion stops at the newline, so "8080\n" gives 8080.
    port_ = std::stoi(line);
    return port_;
}

// Closes the child's stdin, signals it and waits, so no zombie remains. The cleared process id
// makes a repeated call, such as the destructor's after kill(), do nothing.
void NodeServer::end(int signal) {
    if (pid_ <= 0) {
        return;
    }
    ::close(stdinFd_);
    stdinFd_ = -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
}

}  // namespace zrtest
