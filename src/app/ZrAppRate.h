#pragma once

#include <string>

#include "engine/EngineObject.h"

/// The rating prompt. There is no store prompt on this platform: the settings are accepted
/// and ignored, and the prompts show nothing.
class ZrAppRate : public engine::EngineObject {
  public:
    /// The shared instance, made on first use and kept.
    static ZrAppRate* instance();
    void setStringField(const std::string& field, const std::string& value);
    void setIntegerField(const std::string& field, int value);
    void setBooleanField(const std::string& field, bool value);
    void promptForRating();
    void promptIfNetworkAvailable();
    void openRatingsPageInAppStore();

  private:
    ZrAppRate() = default;
};
