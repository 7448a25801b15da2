/*
 * Keeps an ordered list in which each slot owns one reference: adding retains, removing releases,
 * and the destructor empties the list. An object added twice fills two slots and is retained
 * twice.
 */
#include "engine/EngineArray.h"

#include <algorithm>
#include <utility>

namespace engine {

EngineArray* EngineArray::create() {
    auto* array = new EngineArray();
    array->autorelease();
    return array;
}

EngineArray::~EngineArray() {
    removeAllObjects();
}

EngineObject* EngineArray::objectAtIndex(unsigned int index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

bool EngineArray::containsObject(const EngineObject* object) const {
    return indexOfObject(object) >= 0;
}

// Compares addresses, not contents, and gives the lowest matching index.
int EngineArray::indexOfObject(const EngineObject* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void EngineArray::addObject(EngineObject* object) {
    // Null is not stored here or in insertObject(), so a null from objectAtIndex() means a bad
    // index.
    if (object == nullptr) {
        return;
    }
    object->retain();
    items_.push_back(object);
}

void EngineArray::insertObject(EngineObject* object, unsigned int index) {
    if (object == nullptr) {
        return;
    }
    object->retain();
    items_.insert(items_.begin() + std::min<std::size_t>(index, items_.size()), object);
}

void EngineArray::removeObject(EngineObject* object) {
    int index = indexOfObject(object);
    if (index >= 0) {
        removeObjectAtIndex(static_cast<unsigned int>(index));
    }
}

void EngineArray::removeObjectAtIndex(unsigned int index) {
    if (index >= items_.size()) {
        return;
    }
    // The slot is erased before the release, so a destructor run by it does not find the dying
    // object in that slot.
    EngineObject* object = items_[index];
    items_.erase(items_.begin() + index);
    object->release();
}

void EngineArray::removeAllObjects() {
    // Releasing may run destructors that look at this array: empty it first.
    std::vector<EngineObject*> old;
    old.swap(items_);
    for (EngineObject* object : old) {
        object->release();
    }
}

void EngineArray::exchangeObjectsAtIndex(unsigned int i, unsigned int j) {
    if (i < items_.size() && j < items_.size()) {
        // Both objects stay in the list, so no reference changes hands. One index out of range
        // leaves the order as it was.
        std::swap(items_[i], items_[j]);
    }
}

}  // namespace engine
