#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineFrameStats.h"
#include "engine/EngineGeometry.h"

namespace engine {

class EngineActionManager;
class EngineGLView;
class EngineNode;
class EngineScene;
class EngineScheduler;
class EngineStatsDisplay;

/// Runs the frame loop: owns the GL view, the scene stack, the projection and the time.
class EngineDirector {
  public:
    enum Projection { kProjection2D = 0, kProjection3D = 1, kProjectionDefault = kProjection3D };

    static EngineDirector* sharedDirector();

    // --- view and sizes
    /// Takes ownership of the view; sets up the GL state and the projection.
    void setOpenGLView(EngineGLView* view);
    EngineGLView* getOpenGLView() const { return view_.get(); }
    /// The design size in points (the frame size while no design size is set).
    EngineSize getWinSize() const;
    EngineSize getWinSizeInPixels() const;
    /// Sets the view's design size and refits the viewport and projection.
    void setDesignResolutionSize(float width, float height);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor);
    /// A location in the view (pixels, y down) as GL points, and back.
    EnginePoint convertToGL(const EnginePoint& viewPoint) const;
    EnginePoint convertToUI(const EnginePoint& glPoint) const;

    // --- GL state
    void setProjection(Projection projection);
    Projection getProjection() const { return projection_; }
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    /// Viewport, projection and blending as the frame loop expects them.
    void setGLDefaultValues();

    // --- frame loop
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return !invalid_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// One frame with the real elapsed time (0 for the first frame after a start).
    void mainLoop();
    /// One frame with a given delta: scheduler tick, draw, pool drain. Does nothing while the
    /// loop is stopped.
    void mainLoopWithDelta(float dt);
    /// Ticks the scheduler by dt (unless paused) and draws the running scene.
    void drawScene(float dt);
    float getDeltaTime() const { return deltaTime_; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    /// GL draw calls the engine made for the last frame drawn.
    unsigned int getDrawCallsLastFrame() const { return drawCallsLastFrame_; }
    /// Sprites (and glyphs, tiles and particle quads) that follow each other in the draw order
    /// and share texture and blend function are drawn as one call, their vertices transformed
    /// on the CPU. The order stays; pixels may differ from the unbatched draw by rounding (a
    /// level or two of a colour channel at edges). Off by default; a change takes effect at the
    /// next visit of a whole scene.
    void setSpriteBatching(bool on);
    bool isSpriteBatching() const { return spriteBatching_; }
    /// The next frame gets a delta of 0 (after a pause, a long load).
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }

    // --- frame statistics and the overlay
    /// What the last drawn frame took. The node count is taken only while the statistics are
    /// shown or setCountNodes(true) asks for it (it walks the scene).
    const EngineFrameStats& getFrameStats() const { return frameStats_; }
    void setCountNodes(bool count) { countNodes_ = count; }
    /// A node drawn over every scene, after it and before the statistics (host dialogs and
    /// notices); retained; null removes it. It is drawn, not run: no enter or exit, no touches.
    void setNotificationNode(EngineNode* node);
    EngineNode* getNotificationNode() const { return notificationNode_; }

    // --- scenes
    EngineScene* getRunningScene() const { return runningScene_; }

    void runWithScene(EngineScene* scene);
    /// The new scene runs from the next frame; the old one is cleaned up.
    void replaceScene(EngineScene* scene);
    void pushScene(EngineScene* scene);
    /// Back to the scene below; with none left, the director ends.
    void popScene();
    unsigned int getSceneCount() const { return static_cast<unsigned int>(sceneStack_.size()); }
    /// Drops every scene, stops the loop and releases the view.
    void end();

    /// Asks every cache to drop what is not in use.
    void purgeCachedData();
    /// Caches register what purgeCachedData should call.
    void addPurgeHandler(std::function<void()> handler) {
        purgeHandlers_.push_back(std::move(handler));
    }

    EngineScheduler* getScheduler() const;
    EngineActionManager* getActionManager() const;

  private:
    EngineDirector();
    void setNextScene();
    void applyProjection();
    void finishFrameStats(std::chrono::steady_clock::time_point frameStart,
                          std::chrono::steady_clock::time_point updateEnd);

    std::unique_ptr<EngineGLView> view_;
    std::vector<EngineScene*> sceneStack_;  // each retained
    EngineScene* runningScene_ = nullptr;
    EngineScene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    Projection projection_ = kProjectionDefault;
    float contentScaleFactor_ = 1.0f;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool invalid_ = false;
    bool paused_ = false;
    bool nextDeltaTimeZero_ = true;
    float deltaTime_ = 0;
    unsigned int totalFrames_ = 0;
    unsigned int drawCallsLastFrame_ = 0;
    bool spriteBatching_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    std::vector<std::function<void()>> purgeHandlers_;

    EngineFrameStats frameStats_;
    bool countNodes_ = false;
    EngineNode* notificationNode_ = nullptr;      // retained
    EngineStatsDisplay* statsDisplay_ = nullptr;  // made when first shown, kept
    std::chrono::steady_clock::time_point fpsSince_;
    unsigned int fpsFrames_ = 0;
};

}  // namespace engine
