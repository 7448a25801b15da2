// Script decryption beside the least a program does for the same result, in the same process and
// the same iterations: decryptFile of a 1 MB and a 64 MB encrypted script (read, decrypt, cut)
// against opening the file, reading it with one read into a fresh malloc'ed buffer, decrypting
// that in place with OpenSSL's EVP AES-256-CBC and freeing it. Both make the plain text anew
// from the file each time, as a loader must. `openssl speed -evp aes-256-cbc -decrypt` on the
// same byte count is shown beside them as a reference: it decrypts one buffer over and over,
// so it pays neither the read nor the first touch of fresh memory.
// The boot's module loading of the 1 MB script (require through the script host's loader,
// which compiles and runs it too) has as its peer the bare decryption plus a bare
// luaL_loadbuffer and lua_pcall of the plain text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchReport.h"
#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "engine/EngineScriptEngineManager.h"
#include "script/ScriptHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lua source of about `bytes` bytes: many small functions, as a game's scripts are.
std::string scriptText(size_t bytes) {
    std::string text = "local M = {}\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text += "M[" + std::to_string(i) + "] = function(a, b) return a * " + std::to_string(i) +
                " + b end\n";
    }
    return text + "return M\n";
}

const std::string& benchDir() {
    static const std::string dir = "/tmp/zr-decrypt-bench-" + std::to_string(::getpid()) + "/";
    return dir;
}

// The encrypted script file of that size (module "m" plus its size in MB), written once, and
// its plain text.
struct Script {
    std::string module;
    std::string path;
    std::string plain;
};

const Script& script(size_t bytes) {
    static Script scripts[2];
    Script& s = scripts[bytes > (1u << 20) ? 1 : 0];
    if (!s.path.empty()) {
        return s;
    }
    s.plain = scriptText(bytes);
    unsigned char key[32];
    AppInformation::getInstance()->generate_key(key);
    unsigned char* payload = nullptr;
    int length = 0;
    AESEncrypt(reinterpret_cast<const unsigned char*>(s.plain.data()),
               static_cast<int>(s.plain.size()), key, 32, &payload, &length);
    s.module = "m" + std::to_string(bytes >> 20);
    s.path = benchDir() + "script/" + s.module + ".lua";
    std::filesystem::create_directories(benchDir() + "script");
    std::ofstream(s.path, std::ios::binary).write(reinterpret_cast<char*>(payload), length);
    std::free(payload);
    return s;
}

// Seconds openssl takes to decrypt `bytes` bytes, from its own speed test; 0 when it fails.
double opensslSeconds(size_t bytes) {
    const std::string command = "openssl speed -evp aes-256-cbc -decrypt -seconds 1 -bytes " +
                                std::to_string(bytes) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return 0;
    }
    char line[512];
    double kiloBytesPerSecond = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // The result line: "AES-256-CBC   8912896.00k".
        double value = 0;
        if (std::sscanf(line, "AES-256-CBC %lfk", &value) == 1) {
            kiloBytesPerSecond = value;
        }
    }
    ::pclose(pipe);
    return kiloBytesPerSecond > 0 ? static_cast<double>(bytes) / (kiloBytesPerSecond * 1000) : 0;
}

// The peer: one read of the file into a fresh buffer, decrypted in place; the plain text's
// length (pad cut off), 0 on any failure.
size_t bareDecrypt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 16) {
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    const auto size = static_cast<size_t>(info.st_size);
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    const bool read = buffer != nullptr && ::read(fd, buffer, size) == static_cast<ssize_t>(size);
    ::close(fd);
    unsigned char key[32];
    AppInformation::getInstance()->generate_key(key);
    size_t length = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    if (read && ctx != nullptr &&
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, buffer) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
        EVP_DecryptUpdate(ctx, buffer + 16, &written, buffer + 16, static_cast<int>(size - 16)) ==
            1) {
        length = static_cast<size_t>(written) - buffer[size - 1];
    }
    EVP_CIPHER_CTX_free(ctx);
    std::free(buffer);
    return length;
}

void BM_DecryptFile(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const Script& s = script(bytes);
    AppInformation::getInstance()->need_decrypt = true;
    if (decryptFile(s.path) != s.plain || bareDecrypt(s.path) != s.plain.size()) {
        state.SkipWithError("decryptFile or the bare decryption does not give the script back");
        return;
    }
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(decryptFile(s.path).size());
        ours += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(bareDecrypt(s.path));
        peer += secondsSince(start);
    }
    // The goal is at least half the bare decryption's throughput: at most twice its time.
    zrbench::setComparison(state, ours, peer, 1, 2.0);
}

// The same decryptFile beside openssl's own speed test, for reference.
void BM_DecryptFileVersusOpensslSpeed(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const Script& s = script(bytes);
    AppInformation::getInstance()->need_decrypt = true;
    double ours = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(decryptFile(s.path).size());
        ours += secondsSince(start);
    }
    const double peer = opensslSeconds(bytes) * static_cast<double>(state.iterations());
    zrbench::setComparison(state, ours, peer, 1, 0);
}

void BM_RequireModule(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const Script& s = script(bytes);
    AppInformation* info = AppInformation::getInstance();
    info->need_decrypt = true;
    info->enable_custom_lua_loader = true;
    ScriptHost* host = ScriptHost::create();
    if (host == nullptr) {
        state.SkipWithError("no script host");
        return;
    }
    engine::EngineScriptEngineManager::sharedManager()->setScriptEngine(host);
    lua_State* L = host->getLuaState();
    const std::string& name = s.module;
    if (info->getRealFileName(name, "script") != s.path) {
        state.SkipWithError(
            ("the module resolves to " + info->getRealFileName(name, "script") + ", not " + s.path)
                .c_str());
        engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
        return;
    }
    const std::string chunk = "package.loaded['" + name + "'] = nil require '" + name + "'";
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (host->executeString(chunk.c_str()) != 0) {
            state.SkipWithError("the module does not load");
            break;
        }
        auto middle = Clock::now();
        benchmark::DoNotOptimize(bareDecrypt(s.path));
        if (luaL_loadbuffer(L, s.plain.data(), s.plain.size(), "peer") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError("the bare chunk does not run");
            break;
        }
        lua_pop(L, 1);
        ours += std::chrono::duration<double>(middle - start).count();
        peer += secondsSince(middle);
    }
    zrbench::setComparison(state, ours, peer, 1, 0);
    engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
}

BENCHMARK(BM_DecryptFile)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptFile)->Arg(64)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptFileVersusOpensslSpeed)->Arg(64)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequireModule)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    AppInformation* app = AppInformation::getInstance();
    app->search_file_from_reslib = false;
    app->android_dev_res_path_prefix = benchDir();
    zrbench::runAndSummarize();
    std::error_code ec;
    std::filesystem::remove_all(benchDir(), ec);
    return 0;
}
