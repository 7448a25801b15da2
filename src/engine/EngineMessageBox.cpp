#include "engine/EngineMessageBox.h"

#include "engine/EngineLog.h"

namespace engine {

EngineMessageBox::Handler& EngineMessageBox::handler() {
    static auto* installed = new Handler();
    return *installed;
}

void EngineMessageBox::show(const std::string& text, const std::string& title) {
    // A copy, so that a handler which replaces itself is not destroyed while it runs.
    Handler current = handler();
    if (current) {
        current(text, title);
        return;
    }
    engineLog("EngineMessageBox: %s: %s", title.c_str(), text.c_str());
}

void EngineMessageBox::setHandler(Handler handler) {
    EngineMessageBox::handler() = std::move(handler);
}

}  // namespace engine
