/*
 * Reloads the cached textures and then restores the GL defaults, between showing and hiding the
 * host's loading screen. run() chooses by texture_step_reload: either everything in one call, or
 * two scheduler callbacks, reloadStep and then finishStep, on a heap object that gives up its own
 * reference at the end.
 */
#include "app/ZrTextureReloader.h"

#include "app/AppInformation.h"
#include "app/PlatformTool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSelectors.h"
#include "engine/EngineTextureCache.h"

namespace {

const float kStepDelay = 1.0f;

void showLoading(int style) {
    PlatformTool::doAction(
        "{\"action\":\"BasePlatformToolShowLoading\",\"style\":" + std::to_string(style) + "}");
}

}  // namespace

void ZrTextureReloader::run() {
    AppInformation* info = AppInformation::getInstance();
    if (info->texture_step_reload) {
        showLoading(2);
        // Holds its own reference until the last step.
        ZrTextureReloader* reloader = new ZrTextureReloader();
        engine::EngineScheduler::sharedScheduler()->scheduleSelector(
            engine_schedule_selector(ZrTextureReloader::reloadStep), reloader, kStepDelay, false);
        return;
    }
    showLoading(1);
    engine::EngineTextureCache::sharedTextureCache()->reloadAllTextures();
    engine::EngineDirector::sharedDirector()->setGLDefaultValues();
    info->texture_step_reload = true;
    showLoading(0);
}

void ZrTextureReloader::reloadStep(float) {
    engine::EngineScheduler* scheduler = engine::EngineScheduler::sharedScheduler();
    // Unscheduling makes this a single step; a repeating timer would reload everything again each
    // second.
    scheduler->unscheduleSelector(engine_schedule_selector(ZrTextureReloader::reloadStep), this);
    engine::EngineTextureCache::sharedTextureCache()->reloadAllTextures();
    // With a delay of 1.0, the reload comes about one second after run() and the loading screen
    // goes about one second after the reload.
    scheduler->scheduleSelector(engine_schedule_selector(ZrTextureReloader::finishStep), this,
                                kStepDelay, false);
}

void ZrTextureReloader::finishStep(float) {
    // The timer must be gone before autorelease() below, or it could fire on a freed object.
    engine::EngineScheduler::sharedScheduler()->unscheduleSelector(
        engine_schedule_selector(ZrTextureReloader::finishStep), this);
    engine::EngineDirector::sharedDirector()->setGLDefaultValues();
    showLoading(0);
    // The scheduler is still inside this call: let the pool drop the last reference.
    autorelease();
}
