#pragma once

#include <vector>

#include "engine/EngineObject.h"

namespace engine {

/// An ordered list of retained engine objects.
class EngineArray : public EngineObject {
  public:
    static EngineArray* create();
    ~EngineArray() override;

    unsigned int count() const { return static_cast<unsigned int>(items_.size()); }
    /// Null when the index is out of range.
    EngineObject* objectAtIndex(unsigned int index) const;
    EngineObject* lastObject() const { return items_.empty() ? nullptr : items_.back(); }
    bool containsObject(const EngineObject* object) const;
    /// -1 when absent.
    int indexOfObject(const EngineObject* object) const;

    void addObject(EngineObject* object);
    /// Appends at the end when index is past it.
    void insertObject(EngineObject* object, unsigned int index);
    /// Removes the first occurrence.
    void removeObject(EngineObject* object);
    void removeObjectAtIndex(unsigned int index);
    void removeAllObjects();
    void exchangeObjectsAtIndex(unsigned int i, unsigned int j);

    const std::vector<EngineObject*>& data() const { return items_; }
    std::vector<EngineObject*>::const_iterator begin() const { return items_.begin(); }
    std::vector<EngineObject*>::const_iterator end() const { return items_.end(); }

  private:
    std::vector<EngineObject*> items_;
};

}  // namespace engine
