// Frame time of a scene of N sprites drawn headless (Mesa llvmpipe), as N grows. Each frame
// is the director's draw plus glFinish, so the rasteriser's work is counted too; the time is
// wall-clock, since the rasteriser runs on threads of its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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
constexpr int kHeight = 320;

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

void BM_DrawSprites(benchmark::State& state) {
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
    EngineTexture* texture = spriteTexture();
    EngineScene* scene = EngineScene::node();
    for (int i = 0; texture != nullptr && i < count; ++i) {
        EngineSprite* sprite = EngineSprite::createWithTexture(texture);
        // Spread over the frame on a fixed pattern, a few of them turned, as in a busy scene.
        sprite->setPosition(static_cast<float>((i * 37) % kWidth),
                            static_cast<float>((i * 53) % kHeight));
        if (i % 4 == 0) {
            sprite->setRotation(static_cast<float>(i % 360));
        }
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    EngineAutoreleasePool::instance()->drain();
    for (auto _ : state) {
        director->drawScene(0);
        view->finish();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["sprites"] = count;
    director->end();
    EngineAutoreleasePool::instance()->drain();
    EngineTextureCache::sharedTextureCache()->removeAllTextures();
}

}  // namespace

BENCHMARK(BM_DrawSprites)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
