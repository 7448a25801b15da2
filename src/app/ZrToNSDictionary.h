#pragma once

#include <string>

#include "engine/EngineObject.h"

/// The property bag the analytics fronts take. Those do nothing on this platform, so the bag
/// keeps nothing either.
class ZrToNSDictionary : public engine::EngineObject {
  public:
    /// An empty autoreleased bag.
    static ZrToNSDictionary* create();
    void setObject(const std::string& object, const std::string& key);
    void setObject(double object, const std::string& key);
    void setObject(bool object, const std::string& key);

  private:
    ZrToNSDictionary() = default;
};
