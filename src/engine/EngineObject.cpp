/*
 * Counts references and deletes an object when its count reaches zero; the destructor then also
 * drops the object's dispatcher entry and its script record.
 */
#include "engine/EngineObject.h"

#include <atomic>
#include <cassert>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineScriptEngineManager.h"

namespace engine {

namespace {
// Objects may be made on worker threads (HTTP tasks); the id must stay unique there too.
std::atomic<unsigned int> g_nextUniqueId{1};
}  // namespace

EngineObject::EngineObject() : uniqueId(g_nextUniqueId.fetch_add(1)) {}

EngineObject::~EngineObject() {
    if (hasEventDispatcher) {
        hasEventDispatcher = false;
        auto& map = eventDispatcherMap();
        auto it = map.find(uniqueId);
        if (it != map.end()) {
            EngineObject* dispatcher = it->second;
            // The entry goes before the release, so code run by the dispatcher's destruction no
            // longer finds it in the map.
            map.erase(it);
            dispatcher->release();
        }
    }
    if (scriptRecordId != 0) {
        if (EngineScriptEngineProtocol* script =
                EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
            script->removeObjectByID(scriptRecordId);
        }
    }
}

void EngineObject::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void EngineObject::release() {
    assert(refCount_ > 0);
    // Nothing may touch a member after this branch, since the object is gone.
    if (--refCount_ == 0) {
        delete this;
    }
}

EngineObject* EngineObject::autorelease() {
    EngineAutoreleasePool::instance()->addObject(this);
    return this;
}

std::map<unsigned int, EngineObject*>& EngineObject::eventDispatcherMap() {
    // Allocated on first use and never deleted, so objects destroyed during program exit can still
    // look themselves up.
    static auto* map = new std::map<unsigned int, EngineObject*>();
    return *map;
}

}  // namespace engine
