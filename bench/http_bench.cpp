// Many small JSON posts against the local game server: through the manager's four workers,
// and the same number of posts made by plain libcurl loops, in the same run. Prints the
// requests per second of each, the TCP connections each opened, how busy the server was,
// and the ratio of the workers to their fair peer.
//
// Reading the figures:
// - The server is one Node process, single-threaded, so it caps every side at about the
//   same rate. One plain loop keeps one post in flight and leaves the server idle while the
//   client works; four workers keep four in flight. The fair peer of the four workers is
//   therefore four plain loops on four threads, each reusing its own easy handle (the best
//   plain libcurl does), and the ratio is taken against that. When the server column reads
//   near 100 % both sides are server-bound and a ratio near 1 is the best either can do.
// - Node compiles its hot paths only after some thousands of requests, and the first run
//   measured after its start was slow whichever side it was, with the server near 160 %
//   busy, unless the warm-up ended with a pass between two of the /stats queries that
//   every measurement makes (Node re-optimising once it has seen that route, it seems). The
//   server is warmed up that way before anything is measured; without it the side measured
//   first is the slower whatever it does (this alone made four workers look slower than
//   one plain loop).
// - Every task must build and clean up its own easy handle; the two "handle per post" loops
//   show what that costs, run the way the workers used to (curl_easy_perform, which builds
//   and tears down a private multi handle with a socket pair each time) and the way they
//   run now (one multi handle per worker that also keeps the connection and DNS caches).
// - The poller sleeps 100 us between empty polls, like a fast frame loop; the workers'
//   finished lists are unbounded, so polling less often costs no throughput, and spinning
//   would take a core from the server and the workers.
// - Each side runs three times and the summary shows its best run. "connections" counts the
//   TCP connections a run opened: the workers keep theirs from run to run, so a later run
//   of theirs opens none. On a busy machine the rates stay noisy; callgrind instruction
//   counts of a run with --benchmark_filter=Manager, less one whose filter matches nothing,
//   give the cost per task.
//
// Run: http_bench [--benchmark_...] ; $ZR_BENCH_REQUESTS sets the number of posts per run
// (4000).
// Needs node on PATH.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchReport.h"
#include "app/AppInformation.h"
#include "net/CommunicationManager.h"
#include "support/NodeServer.h"

namespace {

const char kBody[] = "{\"cmd\":\"ping\",\"uid\":12345,\"ts\":1700000000}";
const int kThreads = CommunicationManager::kWorkerCount;
const int kRepetitions = 3;

int requestCount() {
    const char* text = std::getenv("ZR_BENCH_REQUESTS");
    int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 4000;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    if (out != nullptr) {
        static_cast<std::string*>(out)->append(data, size * count);
    }
    return size * count;
}

// The game server of the tests, started once for the whole run.
class Server {
  public:
    bool start() {
        std::string source = __FILE__;
        return process_.start(
                   source.substr(0, source.rfind('/')) + "/../tests/servers/game/server.js", {}) >
               0;
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(process_.port()) + path;
    }

    // The server's counters: connections accepted, requests, CPU microseconds.
    std::map<std::string, double> stats() const {
        std::string text;
        CURL* curl = curl_easy_init();
        std::string address = url("/stats");
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::map<std::string, double> values;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end == std::string::npos ? end : end - at);
            size_t space = line.find(' ');
            if (space != std::string::npos) {
                values[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
            }
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return values;
    }

  private:
    zrtest::NodeServer process_;
};

Server g_server;

struct Figures {
    double rate = 0;
    double connections = 0;
    double serverBusy = 0;  // share of the wall time the server spent on the CPU
};
std::map<std::string, Figures> g_figures;
// Every repetition's rate, for the comparison line.
std::map<std::string, std::vector<double>> g_rates;

// Times one pass of work and reads the server's counters around it.
template <typename Work>
void measure(benchmark::State& state, const std::string& name, int n, Work work) {
    for (auto _ : state) {
        auto before = g_server.stats();
        auto start = std::chrono::steady_clock::now();
        int failures = work();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto after = g_server.stats();
        state.SetIterationTime(seconds);
        Figures f;
        f.rate = n / seconds;
        // The server's own query adds one connection.
        f.connections = after["connections"] - before["connections"] - 1;
        f.serverBusy = (after["cpu_us"] - before["cpu_us"]) / 1e6 / seconds;
        state.counters["requests/s"] = f.rate;
        state.counters["connections"] = f.connections;
        state.counters["server_busy"] = f.serverBusy;
        state.counters["failures"] = failures;
        g_rates[name].push_back(f.rate);
        // The summary keeps each side's best repetition.
        if (f.rate > g_figures[name].rate) {
            g_figures[name] = f;
        }
    }
}

void BM_ManagerFourWorkers(benchmark::State& state) {
    CommunicationManager* manager = CommunicationManager::instance();
    const int n = requestCount();
    const std::string url = g_server.url("/json?reply=ok");
    measure(state, "manager, four workers", n, [&] {
        int failures = 0;
        for (int i = 0; i < n; ++i) {
            manager->addJsonTask(kBody, url.c_str(), i % kThreads);
        }
        for (int done = 0; done < n;) {
            int id = manager->getFinishedTaskID();
            if (id == -1) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            failures += manager->getFinishedTaskStatus(id) != 0;
            manager->removeFinishedTask(id);
            ++done;
        }
        return failures;
    });
}

// How a plain loop runs its posts: on one reused easy handle; on a fresh easy handle per
// post run by curl_easy_perform with a share for the connection and DNS caches (how the
// workers ran their tasks before); on a fresh easy handle per post driven on one multi
// handle that keeps those caches (how they run them now).
enum LoopMode { kReuse = 0, kFreshEasyPerform = 1, kFreshOnMulti = 2 };

const char* modeName(int mode) {
    switch (mode) {
        case kFreshEasyPerform:
            return ", handle per post, easy_perform";
        case kFreshOnMulti:
            return ", handle per post, one multi";
        default:
            return "";
    }
}

CURLcode runOnMulti(CURLM* multi, CURL* handle) {
    curl_multi_add_handle(multi, handle);
    CURLcode code = CURLE_RECV_ERROR;
    for (int running = 1; running != 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            break;
        }
        if (running != 0) {
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) {
            code = msg->data.result;
        }
    }
    curl_multi_remove_handle(multi, handle);
    return code;
}

// One plain post loop with the options and headers a worker's JSON task sets.
int plainLoop(const std::string& url, int count, int mode) {
    CURLSH* share = nullptr;
    if (mode == kFreshEasyPerform) {
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    CURLM* multi = mode == kFreshOnMulti ? curl_multi_init() : nullptr;
    char error[CURL_ERROR_SIZE];
    CURL* handle = nullptr;
    curl_slist* headers = curl_slist_append(nullptr, "User-Agent: zr-bench");
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (handle == nullptr) {
            handle = curl_easy_init();
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 30000L);
            curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
            curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
            if (share != nullptr) {
                curl_easy_setopt(handle, CURLOPT_SHARE, share);
            }
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, kBody);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(sizeof kBody - 1));
        }
        CURLcode code = multi != nullptr ? runOnMulti(multi, handle) : curl_easy_perform(handle);
        failures += code != CURLE_OK;
        if (mode != kReuse) {
            curl_easy_cleanup(handle);
            handle = nullptr;
        }
    }
    if (handle != nullptr) {
        curl_easy_cleanup(handle);
    }
    curl_slist_free_all(headers);
    if (share != nullptr) {
        curl_share_cleanup(share);
    }
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
    return failures;
}

// count posts on each of four threads, each reusing its handle.
void warmUp(int count) {
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([count] { plainLoop(g_server.url("/json?reply=ok"), count, kReuse); });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
}

// range(0): threads; range(1): the LoopMode.
void BM_PlainLibcurl(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const int n = requestCount();
    const std::string url = g_server.url("/json?reply=ok");
    std::string name = std::string("plain, ") + std::to_string(threads) +
                       (threads == 1 ? " loop" : " loops") + modeName(mode);
    measure(state, name, n, [&] {
        std::atomic<int> failures{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            int share = n / threads + (t < n % threads ? 1 : 0);
            pool.emplace_back([&, share] { failures += plainLoop(url, share, mode); });
        }
        for (std::thread& thread : pool) {
            thread.join();
        }
        return failures.load();
    });
}

BENCHMARK(BM_ManagerFourWorkers)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibcurl)
    ->Args({kThreads, kReuse})
    ->Args({kThreads, kFreshEasyPerform})
    ->Args({kThreads, kFreshOnMulti})
    ->Args({1, kReuse})
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
    // Warm-up of the server (see the top of this file): plain posts, then one shorter pass
    // between two of the queries every measurement makes.
    warmUp(requestCount());
    g_server.stats();
    warmUp(requestCount() / 4);
    g_server.stats();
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
    std::printf("%-48s %19s %8s %12s\n",
                (std::to_string(requestCount()) + " small JSON posts each").c_str(), "",
                "connections", "server busy");
    for (const auto& [name, f] : g_figures) {
        std::printf("%-48s %8.0f requests/s %11.0f %10.0f %%\n", (name + ":").c_str(), f.rate,
                    f.connections, f.serverBusy * 100);
    }
    auto workers = g_figures.find("manager, four workers");
    auto peer = g_figures.find("plain, " + std::to_string(kThreads) + " loops");
    if (workers != g_figures.end() && peer != g_figures.end() && peer->second.rate > 0) {
        std::printf("ratio (workers / %d plain loops): %8.2f\n", kThreads,
                    workers->second.rate / peer->second.rate);
    }
    // Time per post, ours over the peer's, repetition by repetition.
    const std::vector<double>& oursRates = g_rates["manager, four workers"];
    const std::vector<double>& peerRates = g_rates["plain, " + std::to_string(kThreads) + " loops"];
    std::vector<double> ratios;
    for (size_t i = 0; i < oursRates.size() && i < peerRates.size(); ++i) {
        ratios.push_back(peerRates[i] / oursRates[i]);
    }
    if (!ratios.empty()) {
        zrbench::printComparison("http_manager_vs_plain_loops", 1e6 / zrbench::median(oursRates),
                                 1e6 / zrbench::median(peerRates), zrbench::median(ratios), 0);
    }
    return 0;
}
