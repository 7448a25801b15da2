#pragma once

// Touch routing tests: nodes that log every touch event they receive, and fingers fed through
// the engine's touch dispatcher in GL points.

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "ui/ZrBaseNode.h"
#include "ui/ZrTouchEventTypes.h"

namespace uitest {

/// "DOWN", "MOVE_ROLL_OUT", ... for the ten touch event types; "?" for any other.
std::string touchTypeName(int type);

/// Logs "name:TYPE" for every touch event that reaches the nodes it listens on (the name is
/// the node's strData) and runs an optional reaction after logging.
class TouchLog : public engine::EngineObject {
  public:
    /// A base node named `name` with this log on its dispatcher for all ten types.
    velk::ZrBaseNode* node(const std::string& name, float x, float y, float w, float h);
    void listen(velk::ZrBaseNode* node);
    void onTouch(velk::ZrEvent* event);

    /// Called after an event is logged, with the node and the type name.
    std::function<void(velk::ZrBaseNode*, const std::string&, velk::ZrEvent*)> reaction;
    std::vector<std::string> entries;
    /// The entries of one node, types only.
    std::vector<std::string> of(const std::string& name) const;
};

/// One finger, in GL points of a frame whose height is frameHeight.
class Finger {
  public:
    explicit Finger(int id = 1, float frameHeight = 480) : id_(id), height_(frameHeight) {}
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);

  private:
    int id_;
    float height_;
};

// --- definitions

namespace detail {

struct TypeName {
    const int* type;
    const char* name;
};

inline const TypeName kTypes[] = {
    {&velk::kTouchEventDown, "DOWN"},
    {&velk::kTouchEventMoveRollOut, "MOVE_ROLL_OUT"},
    {&velk::kTouchEventMoveRollIn, "MOVE_ROLL_IN"},
    {&velk::kTouchEventMoveSensitive, "MOVE_SENSITIVE"},
    {&velk::kTouchEventMoveRoll, "MOVE_ROLL"},
    {&velk::kTouchEventMove, "MOVE"},
    {&velk::kTouchEventUp, "UP"},
    {&velk::kTouchEventUpAnyway, "UP_ANYWAY"},
    {&velk::kTouchEventClickAccurate, "CLICK_ACCURATE"},
    {&velk::kTouchEventClick, "CLICK"},
};

}  // namespace detail

inline std::string touchTypeName(int type) {
    for (const detail::TypeName& t : detail::kTypes) {
        if (*t.type == type) {
            return t.name;
        }
    }
    return "?";
}

inline velk::ZrBaseNode* TouchLog::node(const std::string& name, float x, float y, float w,
                                        float h) {
    velk::ZrBaseNode* n = velk::ZrBaseNode::node();
    n->strData = name;
    n->setPosition(x, y);
    n->setContentSize(engine::EngineSize(w, h));
    listen(n);
    return n;
}

inline void TouchLog::listen(velk::ZrBaseNode* node) {
    for (const detail::TypeName& t : detail::kTypes) {
        node->getEventDispatcher()->addEventListener(*t.type, this,
                                                     zr_event_selector(TouchLog::onTouch));
    }
}

inline void TouchLog::onTouch(velk::ZrEvent* event) {
    auto* node = dynamic_cast<velk::ZrBaseNode*>(event->pTargert);
    std::string type = touchTypeName(event->eventType);
    entries.push_back((node != nullptr ? node->strData : "?") + ":" + type);
    if (reaction && node != nullptr) {
        reaction(node, type, event);
    }
}

inline std::vector<std::string> TouchLog::of(const std::string& name) const {
    std::vector<std::string> out;
    const std::string prefix = name + ":";
    for (const std::string& e : entries) {
        if (e.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(e.substr(prefix.size()));
        }
    }
    return out;
}

inline void Finger::down(float x, float y) {
    float viewY = height_ - y;
    engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesBegin(1, &id_, &x, &viewY);
}

inline void Finger::move(float x, float y) {
    float viewY = height_ - y;
    engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesMove(1, &id_, &x, &viewY);
}

inline void Finger::up(float x, float y) {
    float viewY = height_ - y;
    engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesEnd(1, &id_, &x, &viewY);
}

inline void Finger::cancel(float x, float y) {
    float viewY = height_ - y;
    engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesCancel(1, &id_, &x, &viewY);
}

}  // namespace uitest
