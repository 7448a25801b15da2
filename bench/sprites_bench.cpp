// Frame time of a scene of N rotated 32x32 sprites at 480x800 drawn headless on Mesa, beside
// LÖVE (Debian's `love`) drawing the same scene in the same run, at 1,000 and 5,000 sprites
// for the comparison and at fewer for the trend. Our scene runs twice: as every game draws it by
// default (one GL draw per sprite, GL doing the transforms) and with the director's sprite
// batching (one draw for the run of sprites, transforms on the CPU); the goal is on the batched
// rows. Each of our frames is the director's draw
// plus glFinish, so the rasteriser's work is counted; each of LÖVE's ends with its present,
// which on Mesa's software rasteriser waits for the frame too. Both figures are medians of
// per-frame wall-clock times. LÖVE needs a display: under `make bench` the program runs in
// Xvfb; without one (or without love) the peer is left out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

using namespace engine;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;
constexpr int kWarmUpFrames = 5;

EngineTexture* spriteTexture() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128, 255});
        }
    }
    auto* texture = new EngineTexture();
    if (!texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888, 32, 32,
                               EngineSize(32, 32))) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// The scene both sides draw: sprite i at a fixed spread over the frame, turned i degrees.
const char* const kLoveMain = R"(
function love.run()
    local args = love.arg.parseGameArguments(arg)
    local count, frames, warmUp = tonumber(args[1]), tonumber(args[2]), tonumber(args[3])
    local W, H = 480, 800
    local data = love.image.newImageData(32, 32)
    data:mapPixel(function(x, y) return x * 8 / 255, y * 8 / 255, 128 / 255, 1 end)
    local image = love.graphics.newImage(data)
    local times = {}
    return function()
        for f = 1, frames + warmUp do
            love.event.pump()
            local start = love.timer.getTime()
            love.graphics.origin()
            love.graphics.clear(0, 0, 0, 1)
            for i = 0, count - 1 do
                love.graphics.draw(image, (i * 37) % W, (i * 53) % H, math.rad(i % 360), 1, 1,
                                   16, 16)
            end
            love.graphics.present()
            if f > warmUp then times[#times + 1] = love.timer.getTime() - start end
        end
        table.sort(times)
        print(string.format("love-frame-us %.3f", times[math.floor(#times / 2) + 1] * 1e6))
        return 0
    end
end
)";

const char* const kLoveConf = R"(
function love.conf(t)
    t.window.width, t.window.height, t.window.vsync = 480, 800, 0
    t.modules.audio, t.modules.sound, t.modules.joystick, t.modules.physics = false, false, false, false
end
)";

const std::string& loveGame() {
    static const std::string dir = [] {
        std::string d = "/tmp/zr-sprites-love-" + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        std::ofstream(d + "/main.lua") << kLoveMain;
        std::ofstream(d + "/conf.lua") << kLoveConf;
        return d;
    }();
    return dir;
}

// LÖVE's median frame time in microseconds for the scene; 0 when it cannot run here.
double loveFrameUs(int count, int frames) {
    if (std::getenv("DISPLAY") == nullptr) {
        return 0;
    }
    const std::string command = "love " + loveGame() + " " + std::to_string(count) + " " +
                                std::to_string(frames) + " " + std::to_string(kWarmUpFrames) +
                                " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return 0;
    }
    char line[256];
    double us = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::sscanf(line, "love-frame-us %lf", &us);
    }
    ::pclose(pipe);
    return us;
}

void drawSprites(benchmark::State& state, bool batched) {
    const int count = static_cast<int>(state.range(0));
    EngineHeadlessGLView* view = EngineHeadlessGLView::create(kWidth, kHeight);
    if (view == nullptr) {
        state.SkipWithError("no headless GL context");
        return;
    }
    EngineDirector* director = EngineDirector::sharedDirector();
    director->setContentScaleFactor(1.0f);
    director->setOpenGLView(view);
    director->setProjection(EngineDirector::kProjection2D);
    director->setSpriteBatching(batched);
    EngineTexture* texture = spriteTexture();
    EngineScene* scene = EngineScene::node();
    for (int i = 0; texture != nullptr && i < count; ++i) {
        EngineSprite* sprite = EngineSprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>((i * 37) % kWidth),
                            static_cast<float>((i * 53) % kHeight));
        sprite->setRotation(static_cast<float>(i % 360));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    EngineAutoreleasePool::instance()->drain();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        director->drawScene(0);
        view->finish();
    }
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        director->drawScene(0);
        view->finish();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["sprites"] = count;
    state.counters["draw_calls"] = director->getDrawCallsLastFrame();
    director->end();
    director->setSpriteBatching(false);
    EngineAutoreleasePool::instance()->drain();
    EngineTextureCache::sharedTextureCache()->removeAllTextures();
    if (count >= 1000) {
        const double peer = loveFrameUs(count, static_cast<int>(state.iterations()));
        if (peer > 0) {
            zrbench::setComparisonPerOperation(state, zrbench::median(frames), peer,
                                               batched ? 0.8 : 0);
        }
    }
}

void BM_DrawSprites(benchmark::State& state) {
    drawSprites(state, false);
}

void BM_DrawSpritesBatched(benchmark::State& state) {
    drawSprites(state, true);
}

}  // namespace

// Fixed frame counts: every repetition is one run of each side.
#define ZR_SPRITE_BENCHMARKS(function)                                                            \
    BENCHMARK(function)->Arg(10)->Arg(100)->Iterations(100)->UseRealTime()->Unit(                 \
        benchmark::kMicrosecond);                                                                 \
    BENCHMARK(function)->Arg(1000)->Iterations(60)->UseRealTime()->Unit(benchmark::kMicrosecond); \
    BENCHMARK(function)->Arg(5000)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond)
ZR_SPRITE_BENCHMARKS(BM_DrawSprites);
ZR_SPRITE_BENCHMARKS(BM_DrawSpritesBatched);

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    zrbench::runAndSummarize();
    std::error_code ec;
    std::filesystem::remove_all(loveGame(), ec);
    return 0;
}
