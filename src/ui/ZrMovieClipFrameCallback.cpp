/*
 * Binds a target to a member function and invokes it with the clip passed to call(). The clip
 * given at construction is only compared with the target and not kept.
 */
#include "ui/ZrMovieClipFrameCallback_private.h"

#include "ui/ZrMovieClip.h"

namespace velk {

ZrMovieClipFrameCallback::ZrMovieClipFrameCallback(ZrMovieClip* clip, engine::EngineObject* target,
                                                   engine::EngineSelectorCallFuncN selector)
    : target(target), selector(selector), holdsTarget(target != clip) {
    if (holdsTarget) {
        target->retain();
    }
}

// Uses the choice stored at construction, so the release matches the retain exactly; the clip is
// no longer at hand to compare.
ZrMovieClipFrameCallback::~ZrMovieClipFrameCallback() {
    if (holdsTarget) {
        target->release();
    }
}

ZrMovieClipFrameCallback* ZrMovieClipFrameCallback::create(
    ZrMovieClip* clip, engine::EngineObject* target, engine::EngineSelectorCallFuncN selector) {
    auto* callback = new ZrMovieClipFrameCallback(clip, target, selector);
    callback->autorelease();
    return callback;
}

void ZrMovieClipFrameCallback::call(ZrMovieClip* clip) {
    // A null selector makes the call do nothing.
    if (selector != nullptr) {
        (target->*selector)(clip);
    }
}

}  // namespace velk
