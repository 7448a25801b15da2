/*
 * Formats the frame statistics and draws them as a label over a dark plate. The nodes are made on
 * the first draw; if that fails, failed_ stops further attempts and draw returns without output.
 * Each later draw visits both nodes, but text, label and plate size are renewed just when the
 * refresh interval has passed or a first frame rate arrives.
 */
#include "engine/EngineStatsDisplay_private.h"

#include <cstdio>

#include "engine/EngineColor.h"
#include "engine/EngineLabelTTF.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineLog.h"
#include "engine/EngineTextRasterizer.h"

namespace engine {

namespace {
const char kFont[] = "DejaVu Sans Mono";
constexpr float kFontSize = 9;
constexpr float kMargin = 2;
constexpr float kWidth = 110;  // the longest line, so that the plate does not jump
constexpr auto kRefresh = std::chrono::milliseconds(250);
}  // namespace

EngineStatsDisplay::~EngineStatsDisplay() {
    if (label_ != nullptr) {
        label_->release();
    }
    if (plate_ != nullptr) {
        plate_->release();
    }
}

std::string EngineStatsDisplay::text(const EngineFrameStats& stats) {
    char buffer[256];
    // Bytes become units of 1024, printed without decimals: 2048 bytes show as "2 KB".
    const double kb = static_cast<double>(stats.textureBytes) / 1024.0;
    std::snprintf(buffer, sizeof buffer,
                  "FPS %.1f\nupdate %.2f ms\ndraw %.2f ms\ncalls %u  nodes %u\ntextures %.0f KB",
                  stats.fps, stats.updateMs, stats.drawMs, stats.drawCalls, stats.nodes, kb);
    return buffer;
}

bool EngineStatsDisplay::ensureNodes() {
    // The label doubles as the mark that both nodes exist, which is why a failure below clears
    // both pointers.
    if (label_ != nullptr) {
        return true;
    }
    if (failed_) {
        return false;
    }
    if (EngineTextRasterizer::sharedRasterizer()->resolveFontPath(kFont).empty()) {
        engineLog("EngineStatsDisplay: %s: no such font, the statistics are not shown", kFont);
        failed_ = true;
        return false;
    }
    label_ = EngineLabelTTF::create(" ", EngineSize(kWidth, 0), EngineTextRasterizer::kAlignLeft,
                                    kFont, kFontSize);
    plate_ = EngineLayerColor::create(EngineColor4B{0, 0, 0, 170});
    if (label_ == nullptr || plate_ == nullptr) {
        engineLog("EngineStatsDisplay: the statistics cannot be drawn");
        // Nothing has been retained yet, so the pointers must be cleared or the destructor would
        // release references it does not own.
        label_ = nullptr;
        plate_ = nullptr;
        failed_ = true;
        return false;
    }
    label_->retain();
    plate_->retain();
    label_->setAnchorPoint(EnginePoint(0, 0));
    label_->setColor(EngineColor3B{255, 255, 96});
    return true;
}

void EngineStatsDisplay::draw(const EngineFrameStats& stats) {
    if (!ensureNodes()) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // The first frames have no rate yet: they are shown again as soon as one is known.
    if (shown_.empty() || (shownWithoutRate_ && stats.fps > 0) || now - rendered_ >= kRefresh) {
        // Written as a negation so that a NaN rate also counts as no rate.
        shownWithoutRate_ = !(stats.fps > 0);
        shown_ = text(stats);
        label_->setString(shown_);
        rendered_ = now;
        // Measured after setString, so that the plate fits the new text.
        const EngineSize size = label_->getContentSize();
        plate_->setContentSize(EngineSize(size.width + 2 * kMargin, size.height + 2 * kMargin));
        label_->setPosition(kMargin, kMargin);
    }
    // The plate goes first, so that the text lies on top of it.
    plate_->visit();
    label_->visit();
}

}  // namespace engine
