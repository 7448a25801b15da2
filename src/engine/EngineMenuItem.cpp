/*
 * Runs an item's native callback and Lua tap handler, and manages the lifetime of the Lua handler
 * id. Whoever detects the tap, such as EngineMenu, calls activate().
 */
#include "engine/EngineMenuItem.h"

#include "engine/EngineScriptEngineManager.h"

namespace engine {

namespace {

void releaseHandler(int handler) {
    if (handler == 0) {
        return;
    }
    if (EngineScriptEngineProtocol* script =
            EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
        script->removeLuaHandler(handler);
    }
}

}  // namespace

EngineMenuItem::~EngineMenuItem() {
    releaseHandler(scriptTapHandler_);
}

bool EngineMenuItem::init() {
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    return true;
}

void EngineMenuItem::activate() {
    if (!enabled_) {
        return;
    }
    // The handlers may drop the last other reference to the item.
    retain();
    // The enabled check is not repeated after this call, but scriptTapHandler_ is read afterwards,
    // so a callback that replaces the handler affects this same activation.
    if (callback_) {
        callback_(this);
    }
    if (scriptTapHandler_ != 0) {
        if (EngineScriptEngineProtocol* script =
                EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
            script->executeFunctionWithObject(scriptTapHandler_, this, "EngineMenuItem");
        }
    }
    release();
}

EngineRect EngineMenuItem::rect() const {
    return boundingBox();
}

void EngineMenuItem::registerScriptTapHandler(int handler) {
    // Without this check, registering the current id again would release the handler and then keep
    // its dead id.
    if (handler == scriptTapHandler_) {
        return;
    }
    releaseHandler(scriptTapHandler_);
    scriptTapHandler_ = handler;
}

}  // namespace engine
