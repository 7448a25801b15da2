#pragma once

#include <map>

namespace engine {

/// Reference-counted base of every engine object.
///
/// Creators hand out objects autoreleased; owners retain what they keep. Every object also
/// carries the additions the upper layers rely on: a process-unique id, the id of its script
/// record and whether it owns an entry in the per-object dispatcher map.
class EngineObject {
  public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    void retain();
    /// Drops one reference; the object is destroyed when none is left.
    void release();
    /// Hands one reference to the autorelease pool, which drops it at the next drain.
    EngineObject* autorelease();
    unsigned int retainCount() const { return refCount_; }
    bool isSingleReference() const { return refCount_ == 1; }
    /// Per-frame callback of objects scheduled for updates.
    virtual void update(float dt) { (void)dt; }

    /// Process-unique, taken from a counter at construction; the first object gets 1.
    const unsigned int uniqueId;
    /// 0 until the object is first pushed to scripts, then its uniqueId.
    unsigned int scriptRecordId = 0;
    /// Set while eventDispatcherMap holds a dispatcher for this object.
    bool hasEventDispatcher = false;

    /// Per-object dispatchers by the owner's uniqueId; every entry owns one reference.
    static std::map<unsigned int, EngineObject*>& eventDispatcherMap();

  private:
    unsigned int refCount_ = 1;
};

/// The end of every create(): the freshly made object autoreleased, or released and null when
/// its init failed.
template <typename T>
T* autoreleasedOrNull(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// Points slot at value, holding a reference to it and dropping the one to the previous object.
/// The slot changes before the old object is released, so that its destruction sees the new
/// value.
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (value != nullptr) {
        value->retain();
    }
    T* old = slot;
    slot = value;
    if (old != nullptr) {
        old->release();
    }
}

}  // namespace engine
