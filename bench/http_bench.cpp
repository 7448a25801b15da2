// Many small JSON posts against the local game server: through the manager's four workers,
// and as the same number of posts made by a plain libcurl loop, in the same run. Prints the
// requests per second of both and their ratio.
//
// Run: http_bench [--benchmark_...] ; $ZR_BENCH_REQUESTS sets the number of posts (2000).
// Needs node on PATH.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppInformation.h"
#include "net/CommunicationManager.h"

extern char** environ;

namespace {

const char kBody[] = "{\"cmd\":\"ping\",\"uid\":12345,\"ts\":1700000000}";

int requestCount() {
    const char* text = std::getenv("ZR_BENCH_REQUESTS");
    int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 2000;
}

// The game server of the tests, started once for the whole run.
class Server {
  public:
    bool start() {
        std::string source = __FILE__;
        std::string script =
            source.substr(0, source.rfind('/')) + "/../tests/servers/game/server.js";
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        char node[] = "node";
        std::vector<char*> argv = {node, script.data(), nullptr};
        int rc = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        if (rc != 0) {
            return false;
        }
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char buffer[64];
            ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            line.append(buffer, static_cast<size_t>(got));
        }
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
        return port_ > 0;
    }
    ~Server() {
        if (pid_ > 0) {
            ::close(stdin_);
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/json?reply=ok";
    }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

Server g_server;
double g_workers_rate = 0;
double g_plain_rate = 0;

void BM_ManagerFourWorkers(benchmark::State& state) {
    CommunicationManager* manager = CommunicationManager::instance();
    const int n = requestCount();
    const std::string url = g_server.url();
    int failures = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            manager->addJsonTask(kBody, url.c_str(), i % CommunicationManager::kWorkerCount);
        }
        for (int done = 0; done < n;) {
            int id = manager->getFinishedTaskID();
            if (id == -1) {
                std::this_thread::yield();
                continue;
            }
            failures += manager->getFinishedTaskStatus(id) != 0;
            manager->removeFinishedTask(id);
            ++done;
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_workers_rate = n / seconds;
    }
    state.counters["requests/s"] = g_workers_rate;
    state.counters["failures"] = failures;
}

// libcurl is reached through the copy the core already loaded, so this program needs no
// link of its own against it.
struct Curl {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    void (*easy_cleanup)(CURL*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);

    bool load() {
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
        if (lib == nullptr) {
            lib = ::dlopen("libcurl.so.4", RTLD_NOW);
        }
        if (lib == nullptr) {
            return false;
        }
        easy_init = reinterpret_cast<decltype(easy_init)>(::dlsym(lib, "curl_easy_init"));
        easy_setopt = reinterpret_cast<decltype(easy_setopt)>(::dlsym(lib, "curl_easy_setopt"));
        easy_perform = reinterpret_cast<decltype(easy_perform)>(::dlsym(lib, "curl_easy_perform"));
        easy_cleanup = reinterpret_cast<decltype(easy_cleanup)>(::dlsym(lib, "curl_easy_cleanup"));
        slist_append = reinterpret_cast<decltype(slist_append)>(::dlsym(lib, "curl_slist_append"));
        slist_free_all =
            reinterpret_cast<decltype(slist_free_all)>(::dlsym(lib, "curl_slist_free_all"));
        return easy_init && easy_setopt && easy_perform && easy_cleanup && slist_append &&
               slist_free_all;
    }
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The same posts, one after another on one easy handle (libcurl's own connection reuse),
// with the same headers.
void BM_PlainLibcurlLoop(benchmark::State& state) {
    Curl curl;
    if (!curl.load()) {
        state.SkipWithError("libcurl not found");
        return;
    }
    const int n = requestCount();
    const std::string url = g_server.url();
    int failures = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CURL* handle = curl.easy_init();
        curl_slist* headers = curl.slist_append(nullptr, "User-Agent: zr-bench");
        curl.easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
        curl.easy_setopt(handle, CURLOPT_POSTFIELDS, kBody);
        curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(sizeof kBody - 1));
        for (int i = 0; i < n; ++i) {
            failures += curl.easy_perform(handle) != CURLE_OK;
        }
        curl.easy_cleanup(handle);
        curl.slist_free_all(headers);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_plain_rate = n / seconds;
    }
    state.counters["requests/s"] = g_plain_rate;
    state.counters["failures"] = failures;
}

BENCHMARK(BM_ManagerFourWorkers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibcurlLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Both sides post the same clear body; the workers' settings flags announce nothing.
    AppInformation* info = AppInformation::getInstance();
    info->zr_zip_support = false;
    info->zr_enc_support = false;
    info->epush = false;
    info->setValue("zr-agent", "zr-bench");
    CommunicationManager::instance();
    if (!g_server.start()) {
        std::fprintf(stderr, "http_bench: the game server did not start (node on PATH?)\n");
        return 1;
    }
    // The workers print two lines per task to stdout: silence it while they run and report
    // the table on stderr, the summary on stdout.
    std::fflush(stdout);
    int saved = ::dup(1);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
    std::printf("%d small JSON posts each\n", requestCount());
    std::printf("manager, four workers:  %10.0f requests/s\n", g_workers_rate);
    std::printf("plain libcurl loop:     %10.0f requests/s\n", g_plain_rate);
    if (g_plain_rate > 0) {
        std::printf("ratio (workers / loop): %10.2f\n", g_workers_rate / g_plain_rate);
    }
    return 0;
}
