#pragma once

#include "ui/ZrBaseNumberTextNode.h"

namespace velk {

/// A number node that can roll the shown number towards a new value.
///
/// An animated change moves the shown value linearly from what is on screen to the new value
/// over maxRollDuration seconds, one step per scheduler update; the roll ends showing the new
/// value exactly. Every other change, and removal with cleanup, ends a running roll at once.
class ZrNumberTextNode : public ZrBaseNumberTextNode {
  public:
    static ZrNumberTextNode* node(float number, const std::string& fontName, float fontSize);
    static ZrNumberTextNode* node(float number, const engine::EngineSize& dimensions,
                                  ZrTextAlign align, const std::string& fontName, float fontSize);
    static ZrNumberTextNode* node(float number, const engine::EngineSize& dimensions,
                                  ZrTextAlign align, const std::string& fntFile, float fontSize,
                                  float fntFontSize);

    bool initWithStringZr(float number, const std::string& fontName, float fontSize) override;
    bool initWithStringZr(float number, const engine::EngineSize& dimensions, ZrTextAlign align,
                          const std::string& fontName, float fontSize) override;
    bool initWithStringZr(float number, const engine::EngineSize& dimensions, ZrTextAlign align,
                          const std::string& fntFile, float fontSize, float fntFontSize) override;

    /// The number the node stands for: the target of a running roll, else the one shown.
    float getTheNum() override { return finalNum; }
    /// A change without animation.
    void setTheNum(float number, int decimals = -1) override { setTheNum(number, false, decimals); }
    /// Animated: rolls from the value on screen (also in the middle of another roll), after
    /// switching to `decimals` when >= 0. Without a positive roll duration it shows at once.
    void setTheNum(float number, bool animated, int decimals = -1);
    /// setTheNum with zero decimals.
    void setTheInt(int number, bool animated);
    float getFinalNum() const { return finalNum; }
    float getMaxRollDuration() const { return maxRollDuration; }
    void setMaxRollDuration(float seconds) { maxRollDuration = seconds; }
    bool isRolling() const { return rolling; }

    /// Ends a running roll, showing the final number.
    void unscheduleUpdate();
    void update(float dt) override;
    void cleanup() override;

  protected:
    /// One step of the roll.
    void setCurrentRollNum(float dt);

    float maxRollDuration = 0.3f;
    float elapsed = 0;
    float rollSpeed = 0;
    float finalNum = 0;

  private:
    void stopRolling();

    bool rolling = false;
};

}  // namespace velk
