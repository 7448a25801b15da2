/*
 * Shows a number and can roll it to a new one over time. finalNum is the target while theNum is
 * what is on screen; setTheNum() stores the target and starts the scheduler, and update() moves
 * the shown value. Every way of ending a roll passes through stopRolling(), which keeps the
 * rolling flag and the scheduler in step.
 */
#include "ui/ZrNumberTextNode.h"

namespace velk {

ZrNumberTextNode* ZrNumberTextNode::node(float number, const std::string& fontName,
                                         float fontSize) {
    auto* node = new ZrNumberTextNode();
    return engine::autoreleasedOrNull(node, node->initWithStringZr(number, fontName, fontSize));
}

ZrNumberTextNode* ZrNumberTextNode::node(float number, const engine::EngineSize& dimensions,
                                         ZrTextAlign align, const std::string& fontName,
                                         float fontSize) {
    auto* node = new ZrNumberTextNode();
    return engine::autoreleasedOrNull(
        node, node->initWithStringZr(number, dimensions, align, fontName, fontSize));
}

ZrNumberTextNode* ZrNumberTextNode::node(float number, const engine::EngineSize& dimensions,
                                         ZrTextAlign align, const std::string& fntFile,
                                         float fontSize, float fntFontSize) {
    auto* node = new ZrNumberTextNode();
    return engine::autoreleasedOrNull(
        node, node->initWithStringZr(number, dimensions, align, fntFile, fontSize, fntFontSize));
}

bool ZrNumberTextNode::initWithStringZr(float number, const std::string& fontName, float fontSize) {
    finalNum = number;
    return ZrBaseNumberTextNode::initWithStringZr(number, fontName, fontSize);
}

bool ZrNumberTextNode::initWithStringZr(float number, const engine::EngineSize& dimensions,
                                        ZrTextAlign align, const std::string& fontName,
                                        float fontSize) {
    finalNum = number;
    return ZrBaseNumberTextNode::initWithStringZr(number, dimensions, align, fontName, fontSize);
}

bool ZrNumberTextNode::initWithStringZr(float number, const engine::EngineSize& dimensions,
                                        ZrTextAlign align, const std::string& fntFile,
                                        float fontSize, float fntFontSize) {
    finalNum = number;
    return ZrBaseNumberTextNode::initWithStringZr(number, dimensions, align, fntFile, fontSize,
                                                  fntFontSize);
}

void ZrNumberTextNode::setTheNum(float number, bool animated, int decimals) {
    finalNum = number;
    // Written as a negated comparison so that zero, negative and NaN durations all show the number
    // at once and never reach the division below.
    if (!animated || !(maxRollDuration > 0)) {
        // A roll left running would pull the text back towards a stale value.
        stopRolling();
        showNumber(number, decimals);
        return;
    }
    elapsed = 0;
    // Starts from the value on screen, so a roll interrupted by another continues without a jump.
    // From 10 to 40 in 0.3 seconds the speed is 100 per second; rolling down makes it negative.
    rollSpeed = (number - theNum) / maxRollDuration;
    if (decimals >= 0) {
        setFormatByRemainnDigit(decimals);
    }
    rolling = true;
    scheduleUpdate();
}

// Whole numbers up to 16777216 in magnitude convert to float exactly.
void ZrNumberTextNode::setTheInt(int number, bool animated) {
    setTheNum(static_cast<float>(number), animated, 0);
}

void ZrNumberTextNode::update(float dt) {
    setCurrentRollNum(dt);
}

void ZrNumberTextNode::setCurrentRollNum(float dt) {
    elapsed += dt;
    if (elapsed >= maxRollDuration) {
        unscheduleUpdate();
        return;
    }
    // Counts back from the target instead of adding steps, so rounding does not build up. In the
    // roll from 10 to 40, 0.1 seconds in, this shows 40 - 0.2 * 100 = 20. The -1 asks for no
    // change of decimals.
    showNumber(finalNum - (maxRollDuration - elapsed) * rollSpeed, -1);
}

// Hides the engine's method of the same name, so stopping the update through this class also puts
// the target on screen instead of leaving a half-rolled value.
void ZrNumberTextNode::unscheduleUpdate() {
    stopRolling();
    setTheNum(finalNum, false, -1);
}

void ZrNumberTextNode::cleanup() {
    // The engine's cleanup stops the update without telling the roll; finish it first.
    if (rolling) {
        unscheduleUpdate();
    }
    ZrBaseNumberTextNode::cleanup();
}

void ZrNumberTextNode::stopRolling() {
    rolling = false;
    // The qualified name is essential: a plain unscheduleUpdate() would call this class's version,
    // which calls stopRolling() again without end.
    EngineNode::unscheduleUpdate();
}

}  // namespace velk
