#pragma once

// Native listeners that record their calls, for the dispatcher tests.

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineObject.h"
#include "framework/ZrEvent.h"

namespace fwtest {

class Recorder : public engine::EngineObject {
  public:
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}

    void onEvent(velk::ZrEvent* event) {
        log_->push_back(name_);
        lastEvent = event;
        if (action) {
            action(event);
        }
    }
    void onOther(velk::ZrEvent* /*event*/) { log_->push_back(name_ + "/other"); }

    /// Runs after the call is logged.
    std::function<void(velk::ZrEvent*)> action;
    velk::ZrEvent* lastEvent = nullptr;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

inline velk::ZrEventSelector onEvent() {
    return zr_event_selector(Recorder::onEvent);
}
inline velk::ZrEventSelector onOther() {
    return zr_event_selector(Recorder::onOther);
}

}  // namespace fwtest
