// Round trips of a small event through the local socket.io 0.9 server: the channel in threaded
// mode, polled by the GL thread as a script polls it, against a bare libwebsockets client that
// services its own connection and sends the next event from its receive callback, in the same
// run; the ratio is printed at the end. Then the GL-thread cost of one getFirstMessageInLua
// poll, with an empty queue and with a message waiting (the message object made, handed over
// and released at the end of the frame).
//
// Reading the figures: both sides wait on the same single-threaded Node server, whose event
// parsing dominates; the channel adds a thread hand-over each way (queue and wake-up on send,
// message queue on receive). The poller spins between empty polls, as a fast frame loop would
// only with nothing else to do; at 60 frames a second a script would see at most 60 round
// trips a second whatever the transport.
//
// Run: socket_bench [--benchmark_...] ; $ZR_BENCH_ROUND_TRIPS sets the round trips per run
// (2000). Needs node on PATH and the npm packages of tests/servers/socketio (scripts/setup).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libwebsockets.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "net/SocketMessage.h"
#include "net/ZrSocketClient.h"
#include "support/NodeServer.h"

namespace {

const char kEvent[] = "5:::{\"name\":\"echo\",\"args\":[{\"seq\":1,\"cmd\":\"ping\"}]}";

int roundTrips() {
    const char* text = std::getenv("ZR_BENCH_ROUND_TRIPS");
    int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 2000;
}

zrtest::NodeServer g_server;
std::map<std::string, double> g_rates;

std::string handshakeUrl() {
    return "http://127.0.0.1:" + std::to_string(g_server.port()) + "/socket.io/1/";
}

// The next message, polled without pause; null after ten seconds.
SocketMessage* poll(ZrSocketClient* client) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (SocketMessage* m = client->getFirstMessageInLua()) {
            return m;
        }
    }
    return nullptr;
}

// Closes the channel and drops what the session left queued ("active closed" among it).
void endSession(ZrSocketClient* client) {
    client->close();
    ZrSocketClient::shutdown();
    while (client->getFirstMessageInLua() != nullptr) {
    }
    engine::EngineAutoreleasePool::instance()->drain();
}

void BM_ChannelThreaded(benchmark::State& state) {
    ZrSocketClient* client = ZrSocketClient::getInstance();
    client->init(handshakeUrl().c_str(), "127.0.0.1", g_server.port(), "/socket.io/1/websocket/");
    client->connectByThread(1000);
    SocketMessage* first = poll(client);
    if (first == nullptr || first->type != 1) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    const int n = roundTrips();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            client->sendData(kEvent);
            SocketMessage* echo = poll(client);
            if (echo == nullptr || echo->type != 5) {
                state.SkipWithError("no echo");
                break;
            }
            engine::EngineAutoreleasePool::instance()->drain();
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["round_trips/s"] = n / seconds;
        g_rates["channel, threaded"] = std::max(g_rates["channel, threaded"], n / seconds);
    }
    endSession(client);
}

// The peer: the handshake by libcurl, then one connection serviced on this thread, each echo
// answered by the next event from the receive callback.
struct BareClient {
    lws* wsi = nullptr;
    int remaining = 0;
    bool connected = false;
    bool failed = false;
    bool pendingSend = false;
    std::vector<std::string> heartbeats;

    static int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
        auto* self = static_cast<BareClient*>(lws_context_user(lws_get_context(wsi)));
        switch (reason) {
            case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            case LWS_CALLBACK_CLIENT_CLOSED:
                self->failed = true;
                self->wsi = nullptr;
                break;
            case LWS_CALLBACK_CLIENT_RECEIVE: {
                const char* text = static_cast<const char*>(in);
                if (length >= 1 && text[0] == '1') {
                    self->connected = true;
                } else if (length >= 1 && text[0] == '2') {
                    self->heartbeats.emplace_back(text, length);
                    lws_callback_on_writable(wsi);
                } else if (length >= 1 && text[0] == '5' && self->remaining > 0) {
                    --self->remaining;
                    if (self->remaining > 0) {
                        self->pendingSend = true;
                        lws_callback_on_writable(wsi);
                    }
                }
                break;
            }
            case LWS_CALLBACK_CLIENT_WRITEABLE: {
                std::string out;
                if (!self->heartbeats.empty()) {
                    out = self->heartbeats.back();
                    self->heartbeats.pop_back();
                } else if (self->pendingSend) {
                    out = kEvent;
                    self->pendingSend = false;
                }
                if (!out.empty()) {
                    std::vector<unsigned char> buffer(LWS_PRE + out.size());
                    std::memcpy(buffer.data() + LWS_PRE, out.data(), out.size());
                    lws_write(wsi, buffer.data() + LWS_PRE, out.size(), LWS_WRITE_TEXT);
                }
                if (!self->heartbeats.empty() || self->pendingSend) {
                    lws_callback_on_writable(wsi);
                }
                break;
            }
            default:
                break;
        }
        return 0;
    }
};

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string handshakeSid() {
    std::string reply;
    CURL* curl = curl_easy_init();
    std::string url = handshakeUrl();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "name=testfromcurl");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return reply.substr(0, reply.find(':'));
}

void BM_BareLibwebsockets(benchmark::State& state) {
    BareClient bare;
    lws_protocols protocols[2] = {};
    protocols[0].name = "socketio";
    protocols[0].callback = BareClient::callback;
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = &bare;
    lws_context* context = lws_create_context(&info);
    std::string path = "/socket.io/1/websocket/" + handshakeSid();
    lws_client_connect_info connect{};
    connect.context = context;
    connect.address = "127.0.0.1";
    connect.port = g_server.port();
    connect.path = path.c_str();
    connect.host = "127.0.0.1";
    connect.origin = "127.0.0.1";
    connect.ietf_version_or_minus_one = -1;
    connect.pwsi = &bare.wsi;
    lws_client_connect_via_info(&connect);
    while (!bare.connected && !bare.failed) {
        lws_service(context, 0);
    }
    const int n = roundTrips();
    for (auto _ : state) {
        if (bare.failed) {
            state.SkipWithError("the bare client did not connect");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        bare.remaining = n;
        bare.pendingSend = true;
        lws_callback_on_writable(bare.wsi);
        while (bare.remaining > 0 && !bare.failed) {
            lws_service(context, 0);
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["round_trips/s"] = n / seconds;
        g_rates["bare libwebsockets"] = std::max(g_rates["bare libwebsockets"], n / seconds);
    }
    lws_context_destroy(context);
}

void BM_PollEmptyQueue(benchmark::State& state) {
    ZrSocketClient* client = ZrSocketClient::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(client->getFirstMessageInLua());
    }
}

// One poll that hands over a message, and the end of the frame that releases it. The queue is
// refilled by server events outside the timing.
void BM_PollOneMessage(benchmark::State& state) {
    ZrSocketClient* client = ZrSocketClient::getInstance();
    client->init(handshakeUrl().c_str(), "127.0.0.1", g_server.port(), "/socket.io/1/websocket/");
    client->connectByThread(1000);
    SocketMessage* first = poll(client);
    if (first == nullptr || first->type != 1) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    const size_t batch = 20000;
    std::string burst =
        "5:::{\"name\":\"burst\",\"args\":[{\"count\":" + std::to_string(batch) + "}]}";
    for (auto _ : state) {
        if (client->getMessageCount() == 0) {
            state.PauseTiming();
            client->sendData(burst.c_str());
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (client->getMessageCount() < batch &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(client->getFirstMessageInLua());
        engine::EngineAutoreleasePool::instance()->drain();
    }
    endSession(client);
}

}  // namespace

BENCHMARK(BM_ChannelThreaded)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibwebsockets)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollEmptyQueue);
BENCHMARK(BM_PollOneMessage)->Iterations(100000);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string source = __FILE__;
    std::string script =
        source.substr(0, source.rfind('/')) + "/../tests/servers/socketio/server.js";
    std::string error;
    // Heartbeats every 25 s, as a production server sends them: none during a run.
    if (g_server.start(script, {"ZR_SIO_HEARTBEAT=25", "ZR_SIO_HEARTBEAT_TIMEOUT=60"}, &error) ==
        0) {
        std::fprintf(stderr, "socket_bench: %s\n", error.c_str());
        return 1;
    }
    lws_set_log_level(LLL_ERR, nullptr);
    curl_global_init(CURL_GLOBAL_ALL);
    // The channel prints its fixed lines to stderr; the table goes there too, the summary
    // to stdout.
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("%d round trips of a small event, best of three runs\n", roundTrips());
    for (const auto& [name, rate] : g_rates) {
        std::printf("%-40s %10.0f round trips/s\n", (name + ":").c_str(), rate);
    }
    auto channel = g_rates.find("channel, threaded");
    auto bare = g_rates.find("bare libwebsockets");
    if (channel != g_rates.end() && bare != g_rates.end() && bare->second > 0) {
        std::printf("%-40s %10.2f\n", "ratio channel / bare:", channel->second / bare->second);
        // The table compares time per round trip, the best run of each side.
        if (channel->second > 0) {
            zrbench::printComparison("socket round trip, channel vs bare libwebsockets",
                                     1e6 / channel->second, 1e6 / bare->second,
                                     bare->second / channel->second, 0);
        }
    }
    return 0;
}
