#pragma once

#include "engine/EngineObject.h"
#include "engine/EngineSelectors.h"

namespace velk {

class ZrMovieClip;

/// A native frame callback of a movie clip: a target and a member function taking the clip.
///
/// The target is retained so that it outlives the callback, except when it is the clip
/// itself: the clip owns its callbacks, and holding itself would keep it alive forever.
class ZrMovieClipFrameCallback : public engine::EngineObject {
  public:
    ZrMovieClipFrameCallback(ZrMovieClip* clip, engine::EngineObject* target,
                             engine::EngineSelectorCallFuncN selector);
    ~ZrMovieClipFrameCallback() override;
    /// Autoreleased.
    static ZrMovieClipFrameCallback* create(ZrMovieClip* clip, engine::EngineObject* target,
                                            engine::EngineSelectorCallFuncN selector);
    void call(ZrMovieClip* clip);

  private:
    engine::EngineObject* target;
    engine::EngineSelectorCallFuncN selector;
    bool holdsTarget;
};

}  // namespace velk
