// 500 playing clips of 10 tweened bitmaps each (one per layer, every property moving), on a
// running scene. "Tick": the driver's update for one 1/30 s engine frame (two steps of 1/60 s)
// against a bare loop that moves the same 5,000 plain sprites by hand with the same
// interpolation; "ratio" is the clips' time over the loop's. "Playback60": 60 whole frames
// (driver, then the scene drawn headless and finished) against the 30 fps budget of 2 s;
// "budget_share" is the total over the budget.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "app/AppInformation.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTexture.h"
#include "ui/LoadInfoLib.h"
#include "ui/ZrMovieClip.h"

using namespace engine;
using velk::ZrMovieClip;

namespace {

constexpr int kClips = 500;
// Used both as the layers per clip and as the sprites per group in the hand-moved peer; the two
// sides move the same number of objects only while they share it.
constexpr int kElements = 10;
constexpr int kFrames = 30;
constexpr float kTick = 1.0f / 30;

using Clock = std::chrono::steady_clock;

// Element i of the symbol tweens from (i * 8, 0), 1, 0 deg, opaque to (i * 8 + 40, 30), 1.5,
// 90 deg, half transparent over the 30 frames.
std::string element(int i, int end) {
    // Holds one whole element; snprintf would cut a longer one short and leave broken XML, so
    // check the size when adding keys. A nonzero end selects the final pose: element 3 starts at
    // {24,0} and ends at {64,30}.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<dict><key>type</key><integer>2</integer><key>libName</key><string>e%d"
                  "</string><key>sourceName</key><string>bench.png</string><key>position"
                  "</key><string>{%d,%d}</string><key>scaleValue</key><string>{%g,%g}</string>"
                  "<key>rotation</key><real>%d</real><key>alpha</key><integer>%d</integer>"
                  "<key>width</key><real>32</real><key>height</key><real>32</real></dict>",
                  i, i * 8 + (end ? 40 : 0), end ? 30 : 0, end ? 1.5 : 1.0, end ? 1.5 : 1.0,
                  end ? 90 : 0, end ? 50 : 100);
    return text;
}

// Only the key frame at 0 names a motion end, frame 29; the one at 29 just supplies the final
// pose. Any nonzero start therefore counts as the end of the tween.
std::string keyFrame(int i, int start) {
    const std::string tween = start == 0 ? "<key>motionEndFrameIndex</key><integer>" +
                                               std::to_string(kFrames - 1) + "</integer>"
                                         : "";
    return "<dict><key>startFrame</key><integer>" + std::to_string(start) + "</integer>" + tween +
           "<key>elementNum</key><integer>1</integer><key>elementDict</key><dict>" +
           "<key>0</key>" + element(i, start != 0) + "</dict></dict>";
}

// The content in a scratch folder: the symbol library, its index and an empty texture index
// (the bitmap's frame is put straight into the engine's sprite-frame cache).
std::string writeContent() {
    // The process id keeps two runs at the same time out of each other's files. The trailing slash
    // matters, because file names are appended to this string directly.
    std::string dir = "/tmp/zr-movieclip-bench-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    std::string layers;
    // Each layer holds a single element and two key frames, at 0 and 29, so every frame in between
    // is interpolated.
    for (int i = 0; i < kElements; ++i) {
        layers += "<key>" + std::to_string(i) + "</key><dict><key>frameCount</key><integer>" +
                  std::to_string(kFrames) + "</integer><key>keyFrameCount</key><integer>2" +
                  "</integer><key>keyFrameDict</key><dict><key>0</key>" + keyFrame(i, 0) +
                  "<key>1</key>" + keyFrame(i, kFrames - 1) + "</dict></dict>";
    }
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The stream is a temporary that is closed at the end of the statement, so each file is
    // complete on disk before the function returns and the library is loaded.
    std::ofstream(dir + "bench.plist")
        << head << "<dict><key>libItemDict</key><dict><key>Bench</key><dict>"
        << "<key>frameCount</key><integer>" << kFrames << "</integer><key>frameRate</key>"
        << "<integer>30</integer><key>layerCount</key><integer>" << kElements
        << "</integer><key>layerDict</key><dict>" << layers << "</dict></dict></dict></dict>"
        << "</plist>";
    std::ofstream(dir + "index.plist")
        << head << "<dict><key>bench.plist</key><dict><key>libItems</key><array><string>Bench"
        << "</string></array></dict></dict></plist>";
    std::ofstream(dir + "atlas.plist") << head << "<dict></dict></plist>";
    return dir;
}

struct World {
    World() {
        view = EngineHeadlessGLView::create(480, 800);
        EngineDirector* director = EngineDirector::sharedDirector();
        director->setContentScaleFactor(1.0f);
        director->setOpenGLView(view);
        director->setProjection(EngineDirector::kProjection2D);
        scene = EngineScene::node();
        director->runWithScene(scene);
        // Draws one frame of zero time, so that the first draw is over before anything is
        // measured.
        director->drawScene(0);

        // A uniform 32 by 32 RGBA image, 4096 bytes; the sprite frame below uses a 16 by 16 part
        // of it.
        std::vector<uint8_t> pixels(32 * 32 * 4, 200);
        auto* texture = new EngineTexture();
        texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888, 32, 32,
                              EngineSize(32, 32));
        // The name must match the sourceName written by element() and the name the hand-moved
        // sprites are created with, so that both sides show the same frame.
        EngineSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            EngineSpriteFrame::create(texture, EngineRect(0, 0, 16, 16)), "bench.png");
        // Gives up the reference held since new, now that the frame has been built from the
        // texture.
        texture->release();

        dir = writeContent();
        AppInformation* info = AppInformation::getInstance();
        info->search_file_from_reslib = false;
        // Set before the load below, which is given bare file names without the folder.
        info->android_dev_res_path_prefix = dir;
        velk::LoadInfoLib::loadInfoLib("index.plist", "atlas.plist");
    }
    ~World() {
        EngineDirector::sharedDirector()->end();
        EngineAutoreleasePool::instance()->drain();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    /// 500 clips spread over the frame, each on stage and playing.
    std::vector<ZrMovieClip*> clips() {
        std::vector<ZrMovieClip*> made;
        for (int i = 0; i < kClips; ++i) {
            // The name is the library item that writeContent() puts in both bench.plist and
            // index.plist.
            ZrMovieClip* clip = ZrMovieClip::node("Bench");
            clip->setPosition(static_cast<float>((i * 37) % 400),
                              static_cast<float>((i * 53) % 760));
            // The rates cycle from 30 to 36: clip 6 gets 36 and clip 7 is back at 30.
            clip->setSelfInstanceFrameRate(30 + i % 7);  // not all in step
            scene->addChild(clip);
            made.push_back(clip);
        }
        // The vector holds plain pointers and takes no reference of its own, so the clips rely on
        // being children of the scene from here on. Don't use the pointers after removeClips().
        EngineAutoreleasePool::instance()->drain();
        return made;
    }
    // Empties the whole scene, so hand-moved sprites still on it go too. Those stay valid until
    // their owner is destroyed, because HandMoved retains each one.
    void removeClips() {
        scene->removeAllChildrenWithCleanup(true);
        EngineAutoreleasePool::instance()->drain();
    }

    EngineHeadlessGLView* view = nullptr;
    EngineScene* scene = nullptr;
    std::string dir;
};

// Built at the first call, which comes from inside a benchmark, and kept for the rest of the
// process. Both benchmarks share its scene, so each has to remove its clips before it ends or the
// next one would carry their load.
World& world() {
    static World* w = new World();
    return *w;
}

// The peer: what a tween does to each sprite, written out by hand.
struct HandMoved {
    std::vector<EngineSprite*> sprites;
    std::vector<float> time;
    HandMoved() {
        for (int i = 0; i < kClips * kElements; ++i) {
            EngineSprite* sprite = EngineSprite::createWithSpriteFrameName("bench.png");
            // This reference is released in the destructor; BM_Tick empties the scene before that
            // destructor runs and the sprites must survive until then.
            sprite->retain();
            world().scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        time.assign(sprites.size(), 0);
    }
    ~HandMoved() {
        for (EngineSprite* sprite : sprites) {
            sprite->removeFromParentAndCleanup(true);
            sprite->release();
        }
    }
    void tick(float dt) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Time is counted in frames and wraps at 29, so the whole frame shown runs from 0 to
            // 28 and t stays below 1. A tick of 1/30 s adds one frame: after 15 ticks t is 15/29,
            // about 0.52, which gives a rotation near 47 degrees and a scale near 1.26.
            time[i] = std::fmod(time[i] + dt * 30, kFrames - 1);
            const float t = std::floor(time[i]) / (kFrames - 1);
            const float s = 1 - t;
            // Sprites are stored in groups of ten, so the remainder is the element's place in its
            // group: sprite 23 acts as element 3 and moves from x 24 to 64.
            const float x0 = static_cast<float>((i % kElements) * 8);
            EngineSprite* sprite = sprites[i];
            sprite->setRotation(90 * t);
            // The skew never changes, but setting it on every tick makes the peer pay for those
            // two calls as well.
            sprite->setSkewX(0);
            sprite->setSkewY(0);
            sprite->setScaleX(s + 1.5f * t);
            sprite->setScaleY(s + 1.5f * t);
            sprite->setAlpha(s + 0.5f * t);
            sprite->setPosition(x0 * s + (x0 + 40) * t, 30 * t);
        }
    }
};

// Both sides live on the same scene and are timed back to back in each iteration, sharing the
// middle time stamp, so a slow spell of the machine tends to touch both. Nothing is drawn here;
// only the updates count.
void BM_Tick(benchmark::State& state) {
    std::vector<ZrMovieClip*> clips = world().clips();
    HandMoved peer;
    double clipNs = 0, peerNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // A static call that is handed no clips, which is why the vector is not used in the loop.
        ZrMovieClip::upateAllFrame(kTick);
        auto middle = Clock::now();
        peer.tick(kTick);
        auto end = Clock::now();
        clipNs += std::chrono::duration<double, std::nano>(middle - start).count();
        peerNs += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    benchmark::DoNotOptimize(clips.data());
    const double n = static_cast<double>(state.iterations());
    state.counters["clips_us"] = clipNs / n / 1000;
    state.counters["by_hand_us"] = peerNs / n / 1000;
    // One operation is a whole engine frame for all 500 clips or all 5,000 sprites, in
    // microseconds, not the cost of a single object.
    zrbench::setComparisonPerOperation(state, clipNs / n / 1000, peerNs / n / 1000, 0);
    world().removeClips();
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond)->UseRealTime();

// No hand-moved sprites are created here, so the scene holds just the clips.
void BM_Playback60(benchmark::State& state) {
    std::vector<ZrMovieClip*> clips = world().clips();
    EngineDirector* director = EngineDirector::sharedDirector();
    double totalMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int frame = 0; frame < 60; ++frame) {
            director->drawScene(kTick);
            // Kept inside the timed region so that the drawing is finished, and paid for, before
            // the next frame starts.
            world().view->finish();
        }
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    benchmark::DoNotOptimize(clips.data());
    const double n = static_cast<double>(state.iterations());
    // 60 frames at 30 per second make 2000 ms, so a total of 500 ms would be reported as a share
    // of 0.25.
    const double budgetMs = 60 * 1000.0 / 30;
    state.counters["total_ms"] = totalMs / n;
    state.counters["budget_ms"] = budgetMs;
    state.counters["budget_share"] = totalMs / n / budgetMs;
    world().removeClips();
}
// The count is fixed at three because one iteration is already 60 frames; a repetition thus plays
// 180.
BENCHMARK(BM_Playback60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv, 3)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
