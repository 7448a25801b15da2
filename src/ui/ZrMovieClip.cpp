/*
 * Plays timeline sprites from one shared clock. The driver node passes each elapsed time to
 * upateAllFrame, which cuts it into steps and gives them to updateFrame of the clips flagged true
 * in updateMovieClipMap. There frameTimeAccumulator collects fractions of frames, and whole ones
 * move the clip: in a single jump without callback dictionaries, otherwise frame by frame through
 * checkAndCallAtFrame. Callbacks may stop, jump or release clips, so the loops hold references and
 * re-read their state after each call. initMovieClipUpdateFrame empties the map, so it has to run
 * before the clips it should drive start playing.
 */
#include "ui/ZrMovieClip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "engine/EngineDictionary.h"
#include "engine/EngineLog.h"
#include "engine/EngineScheduler.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "script/ScriptHost.h"
#include "script/ZrLuaFunctionDelegate.h"
#include "ui/ZrMovieClipFrameCallback_private.h"

namespace velk {

// The keys are plain pointers without a reference, so a clip has to erase its entry before its
// memory goes.
std::map<ZrMovieClip*, bool> ZrMovieClip::updateMovieClipMap;
// Flipping a playing flag is not counted, because it leaves map iterators valid.
unsigned int ZrMovieClip::mapChanges = 0;
ZrMovieClip::JustForZrMovieclipUpdateFrame* ZrMovieClip::pJustForZrMovieclipUpdateFrame = nullptr;
const float ZrMovieClip::minInnerTime = 0.016666668f;

namespace {

// Before ordinary per-frame updates, after the engine's own.
constexpr int kDriverPriority = INT_MIN + 1;
// Callbacks that jump to frames whose callbacks jump again: far past any real use.
constexpr int kMaxCallbackDepth = 32;

// Script handles the clip took but will not keep (the target handle comes even without a
// function).
void releaseHandles(int targetHandle, int functionHandle) {
    ScriptHost* host = ScriptHost::registeredHost();
    // Without a registered host there is nobody to give the handles back to.
    if (host == nullptr) {
        return;
    }
    host->unRegisterZrFunctionTarget(targetHandle);
    if (functionHandle > 0) {
        host->unRegisterZrFunction(functionHandle);
    }
}

}  // namespace

// --- the driver

ZrMovieClip::JustForZrMovieclipUpdateFrame* ZrMovieClip::JustForZrMovieclipUpdateFrame::node() {
    auto* driver = new JustForZrMovieclipUpdateFrame();
    return engine::autoreleasedOrNull(driver, driver->init());
}

void ZrMovieClip::JustForZrMovieclipUpdateFrame::update(float dt) {
    ZrMovieClip::upateAllFrame(dt);
}

void ZrMovieClip::initMovieClipUpdateFrame() {
    updateMovieClipMap.clear();
    // Counted as a change so that a driver loop already under way drops its iterator into the
    // cleared map.
    ++mapChanges;
    engine::EngineScheduler* scheduler = engine::EngineScheduler::sharedScheduler();
    if (pJustForZrMovieclipUpdateFrame != nullptr) {
        // The old driver leaves the scheduler before its reference is dropped, so repeated calls
        // leave one driver running.
        scheduler->unscheduleUpdateForTarget(pJustForZrMovieclipUpdateFrame);
        pJustForZrMovieclipUpdateFrame->release();
    }
    pJustForZrMovieclipUpdateFrame = JustForZrMovieclipUpdateFrame::node();
    // node() returns an autoreleased object; the static pointer needs a reference of its own,
    // given up on the next call.
    pJustForZrMovieclipUpdateFrame->retain();
    scheduler->scheduleUpdateForTarget(pJustForZrMovieclipUpdateFrame, kDriverPriority, false);
}

void ZrMovieClip::upateAllFrame(float seconds) {
    // The negated test also turns away NaN. Infinity would never shrink by subtraction, and the
    // loop below would not end.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    while (seconds > 0) {
        // For example, 0.04 s is played as two full steps and a last one of about 0.0067 s.
        const float step = std::min(seconds, minInnerTime);
        auto it = updateMovieClipMap.begin();
        while (it != updateMovieClipMap.end()) {
            ZrMovieClip* clip = it->first;
            if (!it->second) {
                ++it;
                continue;
            }
            const unsigned int before = mapChanges;
            // A callback may drop the last other reference. The destructor then runs in release()
            // below and erases the entry, so mapChanges is compared only after that, and clip
            // serves merely as a key.
            clip->retain();
            clip->updateFrame(step);
            clip->release();
            // Clips that came or went during the update may have taken the iterator with them:
            // then find the place again by key.
            it = mapChanges == before ? std::next(it) : updateMovieClipMap.upper_bound(clip);
        }
        seconds = seconds > minInnerTime ? seconds - minInnerTime : 0;
    }
}

// --- construction

ZrMovieClip* ZrMovieClip::node(int symbolId) {
    auto* clip = new ZrMovieClip(symbolId);
    return engine::autoreleasedOrNull(clip, clip->init());
}

ZrMovieClip* ZrMovieClip::node(const char* symbolName) {
    auto* clip = new ZrMovieClip(symbolName);
    return engine::autoreleasedOrNull(clip, clip->init());
}

ZrMovieClip* ZrMovieClip::node(const std::string& symbolName) {
    return node(symbolName.c_str());
}

ZrMovieClip::ZrMovieClip(int symbolId) : ZrSimpleSprite(symbolId) {}
ZrMovieClip::ZrMovieClip(const char* symbolName) : ZrSimpleSprite(symbolName) {}
ZrMovieClip::ZrMovieClip(const std::string& symbolName) : ZrSimpleSprite(symbolName) {}

ZrMovieClip::~ZrMovieClip() {
    // mapChanges moves only when an entry really went, since a clip that never played has none.
    if (updateMovieClipMap.erase(this) != 0) {
        ++mapChanges;
    }
    engine::assignRetained(frameCallbacks, static_cast<engine::EngineDictionary*>(nullptr));
    engine::assignRetained(luaFrameCallbacks, static_cast<engine::EngineDictionary*>(nullptr));
}

bool ZrMovieClip::init() {
    if (!ZrSimpleSprite::init()) {
        return false;
    }
    // play() returns early on a true flag and would not enter the clip in the map.
    isPlaying = false;
    setContentSize(engine::EngineSize(symbolInfo->width * 0.5f, symbolInfo->height * 0.5f));
    // currentFrameIndex starts at -1, so going to frame 0 counts as a change and builds it. A clip
    // of a single frame never enters the driver's map.
    if (symbolInfo->frameCount < 2) {
        gotoAndStop(0);
    } else {
        gotoAndPlay(0);
    }
    return true;
}

void ZrMovieClip::resetToFrame(int frame) {
    // Calls updateToFrame directly, so even the current frame is rebuilt, which
    // setCurrentFrameIndex would skip.
    if (isFrameInRange(frame)) {
        updateToFrame(frame);
    }
}

// --- stage

void ZrMovieClip::onEnter() {
    ZrSimpleSprite::onEnter();
    isOnStage = true;
}

void ZrMovieClip::onExit() {
    // Cleared before the base class leaves the stage, so updateFrame does nothing while that runs.
    isOnStage = false;
    ZrSimpleSprite::onExit();
}

void ZrMovieClip::draw() {
    ZrSimpleSprite::draw();
}

void ZrMovieClip::visit() {
    ZrSimpleSprite::visit();
}

// --- playback

int ZrMovieClip::getFrameLength() {
    ZrMovieClipSymbolInfo* symbol = getSymbolInfo();
    return symbol != nullptr ? symbol->frameCount : 0;
}

bool ZrMovieClip::isFrameInRange(int frame) {
    return frame >= 0 && frame < getFrameLength();
}

void ZrMovieClip::setSelfInstanceFrameRate(int rate) {
    if (rate < 0) {
        engine::engineLog("movieclip: symbol %d: frame rate %d refused, it stays %d", symbolId,
                          rate, selfInstanceFrameRate);
        return;
    }
    if (rate > kMaxFrameRate) {
        engine::engineLog("movieclip: symbol %d: frame rate %d capped at %d", symbolId, rate,
                          kMaxFrameRate);
        rate = kMaxFrameRate;
    }
    selfInstanceFrameRate = rate;
}

int ZrMovieClip::effectiveFrameRate() {
    int rate = selfInstanceFrameRate;
    if (rate == 0 && symbolInfo != nullptr) {
        rate = symbolInfo->frameRate;
    }
    // The symbol's own rate is bounded here too. At 1000 frames per second a full step adds about
    // 16.7 frames, so with the leftover fraction at most 17 frames pass in one step.
    return std::clamp(rate, 0, kMaxFrameRate);
}

void ZrMovieClip::play() {
    if (isPlaying) {
        return;
    }
    isPlaying = true;
    frameTimeAccumulator = 0;
    // emplace leaves an existing entry as it is, so a clip that was stopped before gets its flag
    // set by hand.
    auto inserted = updateMovieClipMap.emplace(this, true);
    if (inserted.second) {
        ++mapChanges;
    } else {
        inserted.first->second = true;
    }
}

void ZrMovieClip::stop() {
    if (!isPlaying) {
        return;
    }
    isPlaying = false;
    frameTimeAccumulator = -1;
    // The entry stays with a false flag instead of being erased, which keeps the driver's iterator
    // valid when a callback stops a clip.
    auto it = updateMovieClipMap.find(this);
    if (it != updateMovieClipMap.end()) {
        it->second = false;
    }
}

void ZrMovieClip::gotoAndPlay(int frame) {
    setCurrentFrameIndexWithCheckCall(frame);
    // Matters only for a clip already playing: play() then returns at once, and counting from -1
    // the frame needs two frames' worth of time before the next. For a stopped clip play() resets
    // this to 0.
    frameTimeAccumulator = -1;
    play();
}

void ZrMovieClip::gotoAndStop(int frame) {
    // The frame's callback runs before stop(), so a play() inside it does not last.
    setCurrentFrameIndexWithCheckCall(frame);
    stop();
}

void ZrMovieClip::setCurrentFrameIndex(int frame) {
    if (!isFrameInRange(frame) || frame == currentFrameIndex) {
        return;
    }
    currentFrameIndex = frame;
    updateToFrame(frame);
}

void ZrMovieClip::setCurrentFrameIndexWithCheckCall(int frame) {
    if (!isFrameInRange(frame) || frame == currentFrameIndex) {
        return;
    }
    // After a callback the frame has been shown and the callback may have jumped elsewhere;
    // setting the frame again would undo that jump.
    if (!checkAndCallAtFrame(frame)) {
        setCurrentFrameIndex(frame);
    }
}

void ZrMovieClip::updateFrame(float dt) {
    if (!isOnStage) {
        // Also covers a clip held by the autorelease pool alone: it has no parent.
        return;
    }
    const int frameCount = getFrameLength();  // first: it notices a cleared library
    const int rate = effectiveFrameRate();
    if (rate <= 0 || frameCount <= 0) {
        return;
    }
    // Counted in frames, not seconds: at 24 frames per second a full step adds 0.4, so the third
    // step reaches 1.2, moves one frame and keeps 0.2.
    frameTimeAccumulator += rate * dt;
    if (frameTimeAccumulator < 1) {
        return;
    }
    if (frameCallbacks == nullptr && luaFrameCallbacks == nullptr) {
        const int steps = static_cast<int>(frameTimeAccumulator);
        frameTimeAccumulator -= steps;
        // Frames in between are not built. From frame 8 of 10, 5 steps give (8 + 5) % 10 = 3.
        setCurrentFrameIndex((currentFrameIndex + steps % frameCount) % frameCount);
        return;
    }
    advanceWithCallbacks(frameCount);
}

void ZrMovieClip::advanceWithCallbacks(int frameCount) {
    retain();
    // Frames without a callback are passed over unseen unless they come last. With 3 frames due
    // from frame 4 and a callback at 6, frame 5 is skipped, 6 is shown and called, and 7 is shown
    // at the end.
    int frame = currentFrameIndex;
    bool called = false;
    while (frameTimeAccumulator >= 1) {
        frameTimeAccumulator -= 1;
        frame = (frame + 1) % frameCount;
        called = checkAndCallAtFrame(frame);
        if (called) {
            // Goes on from wherever the callback left the clip. A stop() in the callback sets the
            // accumulator to -1, which also ends this loop.
            frame = currentFrameIndex;
            // The callback may have taken the clip off the stage or cleared the library.
            frameCount = getFrameLength();
            if (!isOnStage || frameCount <= 0 || frame < 0) {
                break;
            }
        }
    }
    // When the last frame ran a callback, the clip already shows what the callback chose.
    if (!called) {
        setCurrentFrameIndex(frame);
    }
    release();
}

// --- callbacks

void ZrMovieClip::removeCallbackAt(int frame) {
    // Both dictionaries are cleared so that a frame never has a native and a script callback at
    // once. An emptied dictionary stays, and the clip keeps advancing frame by frame.
    if (frameCallbacks != nullptr) {
        frameCallbacks->removeObjectForKey(static_cast<long>(frame));
    }
    if (luaFrameCallbacks != nullptr) {
        luaFrameCallbacks->removeObjectForKey(static_cast<long>(frame));
    }
}

void ZrMovieClip::setPlayCallbackAtFrame(int frame, engine::EngineObject* target,
                                         engine::EngineSelectorCallFuncN selector) {
    if (!isFrameInRange(frame)) {
        return;
    }
    // Removal comes before the null check, which is how a null target clears the frame.
    removeCallbackAt(frame);
    if (target == nullptr) {
        return;
    }
    if (frameCallbacks == nullptr) {
        frameCallbacks = engine::EngineDictionary::create();
        frameCallbacks->retain();
    }
    frameCallbacks->setObject(ZrMovieClipFrameCallback::create(this, target, selector),
                              static_cast<long>(frame));
}

void ZrMovieClip::setPlayEndCallback(engine::EngineObject* target,
                                     engine::EngineSelectorCallFuncN selector) {
    // A clip without frames yields index -1, which the range check ignores.
    setPlayCallbackAtFrame(getFrameLength() - 1, target, selector);
}

void ZrMovieClip::setLuaCallbackAtFrame(int frame, int targetHandle, int functionHandle) {
    if (!isFrameInRange(frame)) {
        // The clip owns the handles from the call on, so a refused frame has to give them back
        // too.
        releaseHandles(targetHandle, functionHandle);
        return;
    }
    removeCallbackAt(frame);
    if (functionHandle <= 0) {
        releaseHandles(targetHandle, functionHandle);
        return;
    }
    if (luaFrameCallbacks == nullptr) {
        luaFrameCallbacks = engine::EngineDictionary::create();
        luaFrameCallbacks->retain();
    }
    luaFrameCallbacks->setObject(ZrLuaFunctionDelegate::create(targetHandle, functionHandle),
                                 static_cast<long>(frame));
}

void ZrMovieClip::setLuaEndCallback(int targetHandle, int functionHandle) {
    setLuaCallbackAtFrame(getFrameLength() - 1, targetHandle, functionHandle);
}

bool ZrMovieClip::checkAndCallAtFrame(int frame) {
    engine::EngineObject* script = luaFrameCallbacks != nullptr
                                       ? luaFrameCallbacks->objectForKey(static_cast<long>(frame))
                                       : nullptr;
    engine::EngineObject* native = script == nullptr && frameCallbacks != nullptr
                                       ? frameCallbacks->objectForKey(static_cast<long>(frame))
                                       : nullptr;
    if (script == nullptr && native == nullptr) {
        return false;
    }
    if (callbackDepth >= kMaxCallbackDepth) {
        engine::engineLog(
            "movieclip: symbol %d: frame %d: callbacks jumping to callbacks %d deep; this one is "
            "skipped",
            symbolId, frame, callbackDepth);
        // False makes the callers treat the frame as one without a callback: it is still shown.
        return false;
    }
    // The callback may replace itself or release the clip: both stay alive until it returns.
    retain();
    engine::EngineObject* holder = script != nullptr ? script : native;
    holder->retain();
    ++callbackDepth;
    // The frame is shown first, so the callback sees it as current and a jump made inside it is
    // not overwritten.
    setCurrentFrameIndex(frame);
    if (script != nullptr) {
        auto* delegate = static_cast<ZrLuaFunctionDelegate*>(script);
        // Without a host the script is not run, yet the frame counts as handled because it is
        // already shown.
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->executeZrMovieclipCallback(delegate->getTargetHandle(),
                                             delegate->getFunctionHandle(), this);
        }
    } else {
        static_cast<ZrMovieClipFrameCallback*>(native)->call(this);
    }
    --callbackDepth;
    holder->release();
    // Comes last because it may destroy the clip; no member is touched afterwards.
    release();
    return true;
}

}  // namespace velk
