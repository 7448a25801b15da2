#pragma once

// Shared support of the HTTP tests: the local game server (started on first use, once per
// test program, stopped at the end), a small independent HTTP client for the server's
// control paths, the server's request records, and a fixture that collects finished tasks.

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppInformation.h"
#include "app/PlatformTool.h"
#include "net/CommunicationManager.h"
#include "net/CommunicationTask.h"
#include "net/JsonCommunicationTask.h"
#include "support/NodeServer.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

extern char** environ;

namespace nettest {

using zrtest::hexOf;

/// A local test server process of this test program (tests/servers/<name>/server.js).
class GameServer {
  public:
    static GameServer& shared() {
        static GameServer server;
        return server;
    }

    /// A second server that speaks HTTPS with the given certificate and key (PEM files).
    /// Started on first use like the first one; stopped at the end of the program.
    static GameServer& tls(const std::string& certFile, const std::string& keyFile) {
        static GameServer server({"ZR_TLS_CERT=" + certFile, "ZR_TLS_KEY=" + keyFile}, "https");
        return server;
    }

    /// The hostile server (tests/servers/hostile): replies that never end, decompress into
    /// gigabytes or drip. Started on first use; stopped at the end of the program.
    static GameServer& hostile() {
        static GameServer server({}, "http", "hostile");
        return server;
    }

    /// The server's port; starts it on first use. 0 (with a test failure) when it cannot start.
    int port() {
        if (port_ == 0 && !failed_) {
            start();
        }
        return port_;
    }

    std::string url(const std::string& pathAndQuery) {
        return scheme_ + "://127.0.0.1:" + std::to_string(port()) + pathAndQuery;
    }

    void stop() {
        process_.stop();
        port_ = 0;
    }

  private:
    void start() {
        failed_ = true;
        // The server encrypts and decrypts with the keys the core derives itself.
        unsigned char request[32];
        unsigned char response[32];
        AppInformation* info = AppInformation::getInstance();
        info->getKeyTableRowKey(0, request);
        info->getKeyTableRowKey(1, response);
        std::vector<std::string> env = {"ZR_REQUEST_KEY=" + hexOf(request, 32),
                                        "ZR_RESPONSE_KEY=" + hexOf(response, 32)};
        env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
        std::string error;
        port_ = process_.start(std::string(ZR_TEST_SOURCE_DIR) + "/servers/" + name_ + "/server.js",
                               env, &error);
        ASSERT_NE(port_, 0) << error;
        failed_ = false;
    }

    GameServer() = default;
    GameServer(std::vector<std::string> extraEnv, std::string scheme, std::string name = "game")
        : extraEnv_(std::move(extraEnv)), scheme_(std::move(scheme)), name_(std::move(name)) {}
    ~GameServer() { stop(); }

    std::vector<std::string> extraEnv_;
    std::string scheme_ = "http";
    std::string name_ = "game";
    zrtest::NodeServer process_;
    int port_ = 0;
    bool failed_ = false;
};

class GameServerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Workers and libcurl's global state exist before this program's own client is used.
        CommunicationManager::instance();
    }
    void TearDown() override { GameServer::shared().stop(); }
};

inline ::testing::Environment* const kGameServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new GameServerEnvironment);

/// A plain GET through libcurl, independent of the code under test. The body, or "" after
/// a failure (with the status in *code when given).
/// caFile names a PEM file of trusted certificates for an HTTPS url.
inline std::string httpGet(const std::string& url, long* code = nullptr,
                           const std::string& caFile = "") {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (!caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != nullptr) {
        *code = rc == CURLE_OK ? status : -1;
    }
    return rc == CURLE_OK ? body : std::string();
}

/// What the server received for one request.
struct Record {
    bool found = false;
    int seq = 0;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string raw;
    std::string body;
    std::string decrypted;
    struct Part {
        std::string name;
        bool hasFilename = false;
        std::string filename;
        std::string content;
    };
    std::vector<Part> parts;

    /// Every value of a header, compared case-insensitively by name.
    std::vector<std::string> header(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& h : headers) {
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
                values.push_back(h.second);
            }
        }
        return values;
    }
    /// The header lines as sent, "name: value", in order.
    std::vector<std::string> headerLines() const {
        std::vector<std::string> lines;
        for (const auto& h : headers) {
            lines.push_back(h.first + ": " + h.second);
        }
        return lines;
    }
};

inline std::string unb64(const std::string& field) {
    return field == "-" ? std::string() : PlatformTool::base64_decode(field);
}

inline Record parseRecord(const std::string& text) {
    Record record;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "seq") {
            record.found = true;
            record.seq = std::stoi(value);
        } else if (key == "method") {
            record.method = value;
        } else if (key == "path") {
            record.path = value;
        } else if (key == "header") {
            size_t colon = value.find(": ");
            record.headers.emplace_back(value.substr(0, colon),
                                        colon == std::string::npos ? "" : value.substr(colon + 2));
        } else if (key == "raw") {
            record.raw = unb64(value);
        } else if (key == "body") {
            record.body = unb64(value);
        } else if (key == "decrypted") {
            record.decrypted = value;
        } else if (key == "part") {
            std::istringstream fields(value);
            std::string name, filename, content;
            fields >> name >> filename >> content;
            Record::Part part;
            part.name = unb64(name);
            part.hasFilename = filename != "-";
            part.filename = unb64(filename);
            part.content = unb64(content);
            record.parts.push_back(part);
        }
    }
    return record;
}

inline Record fetchRecord(const std::string& tag) {
    return parseRecord(httpGet(GameServer::shared().url("/record?tag=" + tag)));
}

/// TCP connections the game server has accepted so far, the one of this query included.
inline int serverConnections() {
    std::string stats = httpGet(GameServer::shared().url("/stats"));
    size_t at = stats.find("connections ");
    return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + 12);
}

inline void releaseGate(const std::string& gate) {
    httpGet(GameServer::shared().url("/release?gate=" + gate));
}

/// A loopback port bound by this object but not listening: connecting is refused.
class RefusedPort {
  public:
    RefusedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusedPort() { ::close(fd_); }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

/// What a task left behind.
struct Result {
    bool finished = false;
    int status = -1;
    bool hasResponse = false;
    std::string response;
    std::string message;
};

/// Fixture of the HTTP tests: default settings flags, a known agent, and polling helpers
/// that keep identifiers handed out while waiting for another task.
class NetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        info = AppInformation::getInstance();
        info->zr_zip_support = true;
        info->zr_enc_support = true;
        info->epush = true;
        info->setValue("zr-agent", "zr-test-agent/1");
        manager = CommunicationManager::instance();
        ASSERT_NE(manager->getWorker(0), nullptr);
    }

    void TearDown() override {
        for (int id : seen()) {
            manager->removeFinishedTask(id);
        }
        seen().clear();
    }

    static std::set<int>& seen() {
        static std::set<int> ids;
        return ids;
    }

    static std::string url(const std::string& pathAndQuery) {
        return GameServer::shared().url(pathAndQuery);
    }

    /// Polls until the manager hands out id; false after the deadline.
    bool waitFor(int id, std::chrono::seconds limit = std::chrono::seconds(90)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (seen().count(id) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            int next = manager->getFinishedTaskID();
            if (next == -1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                seen().insert(next);
            }
        }
        return true;
    }

    /// Waits for the task, reads what it left and removes it.
    Result finish(int id) {
        Result result;
        result.finished = waitFor(id);
        if (!result.finished) {
            ADD_FAILURE() << "task " << id << " did not finish";
            return result;
        }
        result.status = manager->getFinishedTaskStatus(id);
        CommunicationTask* task = manager->getTask(id);
        const char* response = manager->getJsonTaskResponse(id);
        result.hasResponse = response != nullptr;
        if (response != nullptr) {
            auto* json = dynamic_cast<JsonCommunicationTask*>(task);
            result.response.assign(
                response, json != nullptr ? json->getResponseLength() : std::strlen(response));
        }
        const char* message = manager->getTaskCURLErrorMessage(id);
        result.message = message != nullptr ? message : "<null>";
        manager->removeFinishedTask(id);
        seen().erase(id);
        return result;
    }

    /// A fresh folder for files of one test, made on first use.
    std::string scratchDir() {
        if (!scratch_) {
            scratch_ =
                std::make_unique<zrtest::ScratchDir>(zrtest::ScratchDir::inBinaryDir("nettest"));
        }
        return scratch_->path();
    }

    AppInformation* info = nullptr;
    CommunicationManager* manager = nullptr;

  private:
    std::unique_ptr<zrtest::ScratchDir> scratch_;
};

using zrtest::readFile;
using zrtest::writeFile;

/// The names in a folder, sorted.
inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The bytes the server's /file?size=N&seed=S sends.
inline std::string serverFileBytes(size_t size, int seed) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7 + (i >> 8)) & 255);
    }
    return out;
}

}  // namespace nettest
