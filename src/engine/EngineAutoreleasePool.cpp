/*
 * Collects references whose release is put off, then gives them up in batches, oldest first, when
 * drained.
 */
#include "engine/EngineAutoreleasePool.h"

#include "engine/EngineObject.h"

namespace engine {

EngineAutoreleasePool* EngineAutoreleasePool::instance() {
    static auto* pool = new EngineAutoreleasePool();
    return pool;
}

void EngineAutoreleasePool::addObject(EngineObject* object) {
    if (object != nullptr) {
        objects_.push_back(object);
    }
}

void EngineAutoreleasePool::drain() {
    if (draining_) {
        return;  // a destructor drained again; the outer loop picks up what it added
    }
    draining_ = true;
    std::vector<EngineObject*> batch;
    while (!objects_.empty()) {
        // Releasing can run destructors that append to objects_, so the loop walks a separate
        // batch whose iterators stay valid.
        batch.swap(objects_);
        for (EngineObject* object : batch) {
            object->release();
        }
        batch.clear();
    }
    draining_ = false;
}

}  // namespace engine
