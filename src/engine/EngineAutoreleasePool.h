#pragma once

#include <vector>

namespace engine {

class EngineObject;

/// The pool that autoreleased objects wait in until the end of the frame.
class EngineAutoreleasePool {
  public:
    static EngineAutoreleasePool* instance();

    void addObject(EngineObject* object);
    /// Releases every pooled reference. Objects autoreleased while draining (by destructors)
    /// are released in the same drain, so nothing waits a frame longer than it must.
    void drain();
    std::size_t pendingCount() const { return objects_.size(); }
    bool isDraining() const { return draining_; }

  private:
    std::vector<EngineObject*> objects_;
    bool draining_ = false;
};

}  // namespace engine
