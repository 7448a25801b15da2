#pragma once

#include <map>

#include "engine/EngineLayer.h"

namespace engine {
class EngineEvent;
class EngineTouch;
}  // namespace engine

namespace velk {

class ZrTouchHitList;

/// The one touch router: it receives every single touch before the engine's ordinary
/// handlers, hit-tests the running scene, keeps the tracks of each live touch and delivers
/// touch events along them through the nodes' own dispatchers.
///
/// Scripts add it to the running scene; it takes no part in hit testing itself. It lives for
/// the whole process once made, whatever the scene does with it.
class ZrTouchDelegate : public engine::EngineLayer {
  public:
    static constexpr int kTouchPriority = -128;

    static ZrTouchDelegate* instance();
    bool init() override;
    /// A targeted handler at kTouchPriority that does not swallow.
    void registerWithTouchDispatcher() override;
    /// Leaving the stage also drops the tracks of the touches in progress.
    void onExit() override;

    bool touchBegan(engine::EngineTouch* touch, engine::EngineEvent* event) override;
    void touchMoved(engine::EngineTouch* touch, engine::EngineEvent* event) override;
    void touchEnded(engine::EngineTouch* touch, engine::EngineEvent* event) override;
    void touchCancelled(engine::EngineTouch* touch, engine::EngineEvent* event) override;

    /// The touch's hit list, made (with empty tracks) when it has none.
    ZrTouchHitList* createOrGetZrTouchHitList(engine::EngineTouch* touch);
    /// Drops the touch's hit list, if any.
    void cleanTouchTrackList(engine::EngineTouch* touch);
    /// Touches with a hit list.
    std::size_t getLiveTouchCount() const { return hitLists.size(); }

  private:
    ZrTouchDelegate() = default;
    ~ZrTouchDelegate() override;
    /// The hit list of a touch that the router did not see begin: made, with a log line.
    ZrTouchHitList* hitListOfLateTouch(engine::EngineTouch* touch, const char* phase);
    void dropAllHitLists();

    std::map<engine::EngineTouch*, ZrTouchHitList*> hitLists;  // one reference each
};

}  // namespace velk
