/*
 * Shows a script error as a panel over the game and counts those that follow while it is up.
 * report() and dismiss() change only the stored state and mark it dirty; update() then takes the
 * old panel down and builds a new one if an error is still shown.
 */
#include "ErrorOverlay.h"

#include "PlayerOverlays.h"
#include "engine/EngineDirector.h"
#include "engine/EngineLabelTTF.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineTextRasterizer.h"

namespace {
const char kFont[] = "DejaVu Sans Mono";
const float kTitleSize = 11;
const float kTextSize = 8;
const float kMargin = 6;
const int kMaxLines = 48;
}  // namespace

ErrorOverlay::~ErrorOverlay() {
    detach();
}

void ErrorOverlay::report(const std::string& title, const std::string& text) {
    // The first error stays until dismissed, as later ones may just follow from it: after three
    // reports the heading names the first "(and 2 more)".
    if (shown_) {
        ++more_;
    } else {
        title_ = title;
        text_ = text;
        more_ = 0;
        shown_ = true;
    }
    dirty_ = true;
}

void ErrorOverlay::dismiss() {
    if (shown_) {
        shown_ = false;
        dirty_ = true;
    }
}

std::string ErrorOverlay::clipped(const std::string& text, int maxLines) {
    size_t at = 0;
    for (int line = 0; line < maxLines; ++line) {
        at = text.find('\n', at);
        if (at == std::string::npos) {
            return text;
        }
        ++at;
    }
    // The text ends exactly at the limit, so nothing is left out.
    if (at >= text.size()) {
        return text;
    }
    // Starts at 1 for the last line, and the loop skips the final character so that a closing line
    // feed adds no line. With maxLines 2, "a\nb\nc\nd\n" leaves 2 more lines.
    int rest = 1;
    for (size_t i = at; i + 1 < text.size(); ++i) {
        rest += text[i] == '\n' ? 1 : 0;
    }
    return text.substr(0, at) + "... " + std::to_string(rest) +
           (rest == 1 ? " more line" : " more lines") + " on the terminal";
}

engine::EngineNode* ErrorOverlay::build() const {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    const engine::EngineSize size = director->getWinSize();
    engine::EngineLayerColor* panel =
        engine::EngineLayerColor::create(engine::EngineColor4B{70, 0, 0, 215});
    if (panel == nullptr) {
        return nullptr;
    }
    std::string heading = "Script error in " + title_;
    if (more_ > 0) {
        heading += " (and " + std::to_string(more_) + " more)";
    }
    heading += " - tap or press a key to dismiss";
    const float width = size.width - 2 * kMargin;
    const float titleHeight = kTitleSize * 3;
    engine::EngineLabelTTF* title = engine::EngineLabelTTF::create(
        heading, engine::EngineSize(width, titleHeight),
        engine::EngineTextRasterizer::kAlignTopLeft, kFont, kTitleSize);
    if (title != nullptr) {
        title->setColor(engine::EngineColor3B{255, 220, 120});
        // Anchored at its top left corner, so positions are measured down from the window's top.
        title->setAnchorPoint(engine::EnginePoint(0, 1));
        title->setPosition(kMargin, size.height - kMargin);
        panel->addChild(title);
    }
    // Three margins: above the title, between the labels and below the body. A height of 320
    // leaves 320 - 33 - 18 = 269.
    const float textHeight = size.height - titleHeight - 3 * kMargin;
    engine::EngineLabelTTF* body = engine::EngineLabelTTF::create(
        clipped(text_, kMaxLines), engine::EngineSize(width, textHeight),
        engine::EngineTextRasterizer::kAlignTopLeft, kFont, kTextSize);
    if (body != nullptr) {
        body->setAnchorPoint(engine::EnginePoint(0, 1));
        body->setPosition(kMargin, size.height - titleHeight - 2 * kMargin);
        panel->addChild(body);
    }
    return panel;
}

void ErrorOverlay::update() {
    if (!dirty_) {
        return;
    }
    // Cleared before building, so a failed build is not retried until the next report or
    // dismissal.
    dirty_ = false;
    detach();
    if (!shown_) {
        return;
    }
    node_ = build();
    if (node_ != nullptr) {
        node_->retain();
        PlayerOverlays::show(node_, PlayerOverlays::kErrors);
    }
}

void ErrorOverlay::detach() {
    // Makes repeated calls harmless: the session detaches in its destructor, and this class's
    // destructor does so again.
    if (node_ == nullptr) {
        return;
    }
    PlayerOverlays::hide(node_);
    node_->release();
    node_ = nullptr;
}
