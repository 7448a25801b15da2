#pragma once

#include "engine/EngineObject.h"

namespace velk {

/// A data record that travels with framework requests. Every record gets the next id of a
/// process-wide counter (the first is 0) and autoreleases itself when it is made: whoever
/// keeps one retains it.
class BaseEventData : public engine::EngineObject {
  public:
    /// Tells the class factory that a new record is already autoreleased.
    static constexpr bool kSelfAutoreleasing = true;

    BaseEventData();

    int getId() const { return id; }

    /// The id the next record will get.
    static int eventDataIdCache;

  private:
    int id;
};

}  // namespace velk
