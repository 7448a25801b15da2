/*
 * Turns elapsed time into frames: mainLoop measures the delta, drawScene ticks the scheduler,
 * carries out a pending scene change, then draws the running scene, the notification node and the
 * statistics before swapping buffers. Scene calls edit the retained stack and set nextScene_; the
 * switch itself waits for setNextScene, between tick and draw. Projection and scale factor are
 * remembered here, so they can be set before a view exists. Blending and depth changes flush
 * pending sprites first, so these are drawn under the state they were queued for.
 */
#include "engine/EngineDirector.h"

#include <GLES/gl.h>

#include <cmath>

#include "engine/EngineActionManager.h"
#include "engine/EngineArray.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLView.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineStatsDisplay_private.h"
#include "engine/EngineTextureReloader.h"

namespace engine {

EngineDirector* EngineDirector::sharedDirector() {
    static auto* director = new EngineDirector();
    return director;
}

EngineDirector::EngineDirector() {
    // The scheduler drives the action manager, so a paused director, which skips the tick, holds
    // actions still as well.
    EngineScheduler::sharedScheduler()->scheduleUpdateForTarget(
        EngineActionManager::sharedManager(), EngineScheduler::kPrioritySystem, false);
}

EngineScheduler* EngineDirector::getScheduler() const {
    return EngineScheduler::sharedScheduler();
}

EngineActionManager* EngineDirector::getActionManager() const {
    return EngineActionManager::sharedManager();
}

// --- view and sizes

void EngineDirector::setOpenGLView(EngineGLView* view) {
    // Resetting a unique_ptr to the pointer it already holds would delete the view and leave it
    // dangling, hence the early return.
    if (view == view_.get()) {
        return;
    }
    view_.reset(view);
    if (view_ != nullptr) {
        view_->setContentScaleFactor(contentScaleFactor_);
        setGLDefaultValues();
    }
}

EngineSize EngineDirector::getWinSize() const {
    return view_ != nullptr ? view_->getDesignResolutionSize() : EngineSize();
}

EngineSize EngineDirector::getWinSizeInPixels() const {
    EngineSize s = getWinSize();
    // 480 x 320 points at a factor of 2 give 960 x 640 pixels.
    return EngineSize(s.width * contentScaleFactor_, s.height * contentScaleFactor_);
}

void EngineDirector::setDesignResolutionSize(float width, float height) {
    if (view_ == nullptr) {
        return;
    }
    view_->setDesignResolutionSize(width, height);
    setGLDefaultValues();
}

void EngineDirector::setContentScaleFactor(float factor) {
    // Zero, negative and NaN factors become 1. Without a view the value is just kept, and
    // setOpenGLView passes it on.
    contentScaleFactor_ = factor > 0 ? factor : 1.0f;
    if (view_ != nullptr) {
        view_->setContentScaleFactor(contentScaleFactor_);
    }
}

EnginePoint EngineDirector::convertToGL(const EnginePoint& viewPoint) const {
    return view_ != nullptr ? view_->convertViewToGL(viewPoint) : viewPoint;
}

EnginePoint EngineDirector::convertToUI(const EnginePoint& glPoint) const {
    return view_ != nullptr ? view_->convertGLToView(glPoint) : glPoint;
}

// --- GL state

void EngineDirector::setGLDefaultValues() {
    if (view_ == nullptr || !view_->isOpenGLReady()) {
        return;
    }
    // Whatever happened to the context before (a reload, a host's own drawing), nothing of the
    // engine's cached state is trusted.
    detail::EngineDrawState::shared().invalidate();
    // Has to follow invalidate(), or the blend function could be dropped as already set and never
    // reach GL.
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(projection_);
    glClearColor(0, 0, 0, 1);
}

void EngineDirector::setAlphaBlending(bool on) {
    if (on) {
        // The draw state is told about blending because its flush switches GL_BLEND off and on
        // again around opaque batches, which it must not do while blending is off.
        detail::flushBatch();
        detail::EngineDrawState::shared().setBlendingEnabled(true);
        glEnable(GL_BLEND);
        detail::applyBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        detail::flushBatch();
        detail::EngineDrawState::shared().setBlendingEnabled(false);
        glDisable(GL_BLEND);
    }
}

void EngineDirector::setDepthTest(bool on) {
    if (on) {
        detail::flushBatch();
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so flat nodes at the same z still cover each other in draw order.
        glDepthFunc(GL_LEQUAL);
    } else {
        detail::flushBatch();
        glDisable(GL_DEPTH_TEST);
    }
}

void EngineDirector::setProjection(Projection projection) {
    // Stored before applying: without a ready view applyProjection returns early, and
    // setGLDefaultValues applies the stored value later.
    projection_ = projection;
    applyProjection();
}

void EngineDirector::applyProjection() {
    if (view_ == nullptr || !view_->isOpenGLReady()) {
        return;
    }
    EngineSize size = getWinSize();
    view_->setViewPortInPoints(0, 0, size.width, size.height);
    // glPopMatrix acts on the current matrix mode, so a pushed node matrix must come off before
    // the switch to GL_PROJECTION.
    detail::EngineDrawState::shared().releaseMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection_ == kProjection2D) {
        glOrthof(0, size.width, 0, size.height, -1024, 1024);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    // Perspective with a 60 degree field of view, the eye placed so that the plane z = 0
    // shows exactly the window: the same picture as 2D for flat scenes.
    const float fovy = 60.0f;
    // The divisor is close to 2 * tan(30 degrees). A height of 320 puts the eye about 276.7 away,
    // where the 30 degree half angle spans about 160 points up and down.
    const float zeye = size.height / 1.1566f;
    const float aspect = size.height > 0 ? size.width / size.height : 1.0f;
    const float zNear = 0.5f, zFar = zeye + 1500.0f;
    const float top = zNear * std::tan(fovy * 3.14159265f / 360.0f);
    glFrustumf(-top * aspect, top * aspect, -top, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Brings the window's centre onto the eye's axis, so that (0, 0) stays the bottom-left corner
    // as in 2D.
    glTranslatef(-size.width / 2, -size.height / 2, -zeye);
}

// --- frame loop

void EngineDirector::startAnimation() {
    invalid_ = false;
    // lastFrame_ may be long past by now; a zero delta keeps the idle time out of the first tick.
    nextDeltaTimeZero_ = true;
}

void EngineDirector::stopAnimation() {
    invalid_ = true;
}

void EngineDirector::pause() {
    // Only the tick is skipped while paused; scene changes and drawing go on, unlike after
    // stopAnimation.
    paused_ = true;
}

void EngineDirector::resume() {
    paused_ = false;
    nextDeltaTimeZero_ = true;
}

void EngineDirector::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (!nextDeltaTimeZero_) {
        dt = std::chrono::duration<float>(now - lastFrame_).count();
    }
    lastFrame_ = now;
    nextDeltaTimeZero_ = false;
    mainLoopWithDelta(dt < 0 ? 0 : dt);
}

void EngineDirector::mainLoopWithDelta(float dt) {
    if (invalid_) {
        return;
    }
    drawScene(dt);
    // Drained after drawing, so objects autoreleased during the tick or the visit last until the
    // frame is done.
    EngineAutoreleasePool::instance()->drain();
}

void EngineDirector::drawScene(float dt) {
    deltaTime_ = dt;
    const auto frameStart = std::chrono::steady_clock::now();
    if (!paused_) {
        EngineScheduler::sharedScheduler()->tick(dt);
    }
    const auto updateEnd = std::chrono::steady_clock::now();
    // Switching after the tick lets a scene requested by an update appear in this same frame, and
    // no scene is replaced while the scheduler is still ticking.
    if (nextScene_ != nullptr) {
        setNextScene();
    }
    if (view_ == nullptr || !view_->isOpenGLReady()) {
        return;
    }
    view_->makeCurrent();
    detail::EngineDrawState& state = detail::EngineDrawState::shared();
    // The host or another context may have changed the GL state since the last frame.
    state.invalidate();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    detail::drawCallCount() = 0;
    glPushMatrix();
    if (runningScene_ != nullptr) {
        runningScene_->visit();
    }
    if (notificationNode_ != nullptr) {
        notificationNode_->visit();
    }
    // The batch has to go out before the matrix is popped and before the count is read;
    // drawCallsLastFrame_ thus covers scene and notification node, but not the overlay.
    state.flush();
    glPopMatrix();
    drawCallsLastFrame_ = detail::drawCallCount();
    ++totalFrames_;
    finishFrameStats(frameStart, updateEnd);
    state.flush();  // the statistics overlay
    view_->swapBuffers();
}

void EngineDirector::setSpriteBatching(bool on) {
    spriteBatching_ = on;
    // The draw state adopts the request at once between visits, otherwise when the next outermost
    // visit begins.
    detail::EngineDrawState::shared().requestBatching(on);
}

// --- frame statistics and the overlay

namespace {
unsigned int countNodes(EngineNode* node) {
    // The node itself counts, so a parent with two leaves gives 3. Every child must be an
    // EngineNode for the cast to hold.
    unsigned int count = 1;
    EngineArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        count += countNodes(static_cast<EngineNode*>(children->objectAtIndex(i)));
    }
    return count;
}
}  // namespace

void EngineDirector::finishFrameStats(std::chrono::steady_clock::time_point frameStart,
                                      std::chrono::steady_clock::time_point updateEnd) {
    using Ms = std::chrono::duration<double, std::milli>;
    EngineFrameStats& s = frameStats_;
    s.frame = totalFrames_;
    s.updateMs = Ms(updateEnd - frameStart).count();
    // Spans the scene switch and the drawing, but neither the overlay nor swapBuffers, which come
    // later.
    s.drawMs = Ms(std::chrono::steady_clock::now() - updateEnd).count();
    s.drawCalls = drawCallsLastFrame_;
    const bool detailed = displayStats_ || countNodes_;
    s.nodes = detailed && runningScene_ != nullptr ? countNodes(runningScene_) : 0;
    s.textureBytes = detailed ? EngineTextureReloader::sharedReloader()->textureBytes() : 0;
    // Frames per second over at least half a second of wall time; the first frames show the
    // rate of their own interval until then.
    if (fpsFrames_ == 0) {
        fpsSince_ = frameStart;
    } else {
        const double elapsed = std::chrono::duration<double>(frameStart - fpsSince_).count();
        if (elapsed >= 0.5) {
            // 30 frames in 0.5 s give 60. The count restarts at 0 and the increment below makes
            // this frame the first of the new span, so the branch above runs just for the very
            // first frame.
            s.fps = fpsFrames_ / elapsed;
            fpsSince_ = frameStart;
            fpsFrames_ = 0;
        } else if (s.fps == 0 && elapsed > 0) {
            s.fps = fpsFrames_ / elapsed;
        }
    }
    ++fpsFrames_;
    if (displayStats_) {
        if (statsDisplay_ == nullptr) {
            statsDisplay_ = new EngineStatsDisplay();
        }
        statsDisplay_->draw(s);
    }
}

void EngineDirector::setNotificationNode(EngineNode* node) {
    if (node == notificationNode_) {
        return;
    }
    if (node != nullptr) {
        node->retain();
    }
    if (notificationNode_ != nullptr) {
        notificationNode_->release();
    }
    notificationNode_ = node;
}

// --- scenes

void EngineDirector::runWithScene(EngineScene* scene) {
    // Starts an idle director only; with a scene running or stacked the call is ignored.
    if (scene == nullptr || runningScene_ != nullptr || !sceneStack_.empty()) {
        return;
    }
    pushScene(scene);
    startAnimation();
}

void EngineDirector::replaceScene(EngineScene* scene) {
    if (scene == nullptr) {
        return;
    }
    if (sceneStack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot destroy it.
    // The old scene lives on through the running reference until the switch.
    scene->retain();
    sceneStack_.back()->release();
    sceneStack_.back() = scene;
    sendCleanupToScene_ = true;
    nextScene_ = scene;
}

void EngineDirector::pushScene(EngineScene* scene) {
    if (scene == nullptr) {
        return;
    }
    scene->retain();
    sceneStack_.push_back(scene);
    // The covered scene stays on the stack to come back later, so it gets onExit but no cleanup.
    sendCleanupToScene_ = false;
    nextScene_ = scene;
}

void EngineDirector::popScene() {
    if (sceneStack_.empty()) {
        return;
    }
    // A running scene keeps the director's second reference until setNextScene switches.
    EngineScene* popped = sceneStack_.back();
    sceneStack_.pop_back();
    popped->release();
    if (sceneStack_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = sceneStack_.back();
}

void EngineDirector::setNextScene() {
    EngineScene* next = nextScene_;
    // Cleared before the callbacks run, so that a scene change requested from onExit or onEnter
    // survives for the next frame.
    nextScene_ = nullptr;
    if (runningScene_ != nullptr) {
        runningScene_->onExit();
        if (sendCleanupToScene_) {
            runningScene_->cleanup();
        }
        runningScene_->release();
    }
    runningScene_ = next;
    // Second reference besides the stack's. It keeps the scene alive after popScene or
    // replaceScene has dropped the stack's one.
    runningScene_->retain();
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void EngineDirector::end() {
    if (runningScene_ != nullptr) {
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    // nextScene_ holds no reference of its own and would dangle once the stack is released.
    nextScene_ = nullptr;
    for (EngineScene* scene : sceneStack_) {
        scene->release();
    }
    sceneStack_.clear();
    stopAnimation();
    purgeCachedData();
    // Released last, so the purge handlers run with the view still there. When the tick leads
    // here, drawScene finds no view and returns before drawing.
    view_.reset();
}

void EngineDirector::purgeCachedData() {
    for (auto& handler : purgeHandlers_) {
        handler();
    }
}

}  // namespace engine
