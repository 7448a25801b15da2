#pragma once

#include <map>
#include <string>

#include "engine/EngineSelectors.h"
#include "ui/ZrSimpleSprite.h"

namespace engine {
class EngineDictionary;
}

namespace velk {

/// A simple sprite with a timeline: it advances at its symbol's frame rate (or its own),
/// plays, stops and jumps, interpolates motion tweens, and calls native or script callbacks
/// at chosen frames, after the frame is shown.
///
/// One driver node advances every playing clip from the engine's per-frame update, in steps
/// of at most minInnerTime. A clip advances only while playing and on stage.
class ZrMovieClip : public ZrSimpleSprite {
  public:
    /// The hidden node whose per-frame update drives every playing clip.
    class JustForZrMovieclipUpdateFrame : public ZrBaseNode {
      public:
        static JustForZrMovieclipUpdateFrame* node();
        /// Advances every playing clip by the frame's elapsed time.
        void update(float dt) override;
    };

    /// Autoreleased, or null when the symbol cannot be found or loaded.
    static ZrMovieClip* node(int symbolId);
    static ZrMovieClip* node(const char* symbolName);
    static ZrMovieClip* node(const std::string& symbolName);

    explicit ZrMovieClip(int symbolId);
    explicit ZrMovieClip(const char* symbolName);
    explicit ZrMovieClip(const std::string& symbolName);
    /// Leaves the driver's map and drops the callbacks (and their script handles).
    ~ZrMovieClip() override;

    /// Builds frame 0; content size is half the symbol's size; plays when it has 2 frames
    /// or more, otherwise stays stopped at frame 0.
    bool init() override;
    /// Builds the frame without changing the current frame index or forcing resets.
    void resetToFrame(int frame) override;

    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;

    // --- playback; frame indexes outside 0 .. getFrameLength() - 1 are ignored
    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    int getCurrentFrameIndex() const { return currentFrameIndex; }
    /// The symbol's frame count (0 without a symbol).
    int getFrameLength();
    /// 0 means the symbol's rate.
    int getSelfInstanceFrameRate() const { return selfInstanceFrameRate; }
    /// A negative rate is refused; rates above kMaxFrameRate are capped.
    void setSelfInstanceFrameRate(int rate);
    bool getIsPlaying() const { return isPlaying; }
    bool getIsOnStage() const { return isOnStage; }
    float getFrameTimeAccumulator() const { return frameTimeAccumulator; }

    /// Shows the frame (no callback runs).
    void setCurrentFrameIndex(int frame);
    /// Runs the frame's callback, which shows the frame first, or shows it when it has none.
    void setCurrentFrameIndexWithCheckCall(int frame);
    /// Runs the frame's callback after showing the frame; false when the frame has none.
    bool checkAndCallAtFrame(int frame);
    /// One step of the timeline (the driver calls it).
    void updateFrame(float dt);

    // --- frame callbacks: one per frame; setting one replaces the native or script one there
    /// A null target only removes. The target is retained (unless it is the clip itself).
    void setPlayCallbackAtFrame(int frame, engine::EngineObject* target,
                                engine::EngineSelectorCallFuncN selector);
    void setPlayEndCallback(engine::EngineObject* target, engine::EngineSelectorCallFuncN selector);
    /// The clip owns the handles from here on; a function handle of 0 only removes.
    void setLuaCallbackAtFrame(int frame, int targetHandle, int functionHandle);
    void setLuaEndCallback(int targetHandle, int functionHandle);

    // --- the driver
    /// (Re)creates the driver node and an empty map of driven clips.
    static void initMovieClipUpdateFrame();
    /// Advances every playing clip by seconds, in steps of at most minInnerTime.
    static void upateAllFrame(float seconds);

    /// Clips the driver drives, with their playing flags.
    static std::map<ZrMovieClip*, bool> updateMovieClipMap;
    static JustForZrMovieclipUpdateFrame* pJustForZrMovieclipUpdateFrame;
    static const float minInnerTime;
    /// Frames per second above which rates are capped, so a step stays bounded.
    static constexpr int kMaxFrameRate = 1000;

  protected:
    int selfInstanceFrameRate = 0;
    int currentFrameIndex = -1;
    float frameTimeAccumulator = 0;
    bool isPlaying = false;
    bool isOnStage = false;
    /// frame -> native delegate; created on first use.
    engine::EngineDictionary* frameCallbacks = nullptr;
    /// frame -> ZrLuaFunctionDelegate; created on first use.
    engine::EngineDictionary* luaFrameCallbacks = nullptr;

  private:
    /// Counts insertions into and removals from updateMovieClipMap.
    static unsigned int mapChanges;
    /// The rate in force, capped; 0 when the clip does not advance.
    int effectiveFrameRate();
    void removeCallbackAt(int frame);
    bool isFrameInRange(int frame);
    void advanceWithCallbacks(int frameCount);
    /// Nesting of callbacks running inside callbacks (a jump from one runs the next).
    int callbackDepth = 0;
};

}  // namespace velk
