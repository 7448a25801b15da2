/*
 * Lays out numbered slots, some of which may have no node yet. actualElements maps an index to a
 * retained node, while elementMaxCount counts the slots, filled or empty, and stays above every
 * mapped index. An empty slot is measured with the default size, so it can take up room without a
 * node. Changes to nodes, count or sizes mark the positions dirty, and the inherited refresh does
 * the placing. Nodes that are replaced or removed leave the map first and then go through
 * dropNode.
 */
#include "ui/ZrLayoutWithDelayInit.h"

#include <climits>
#include <utility>
#include <vector>

#include "engine/EngineLog.h"

namespace velk {

ZrLayoutWithDelayInit* ZrLayoutWithDelayInit::node(int type, float limit, float horizontalGap,
                                                   float verticalGap, float defaultElementWidth,
                                                   float defaultElementHeight, int wrapMode,
                                                   int elementMaxCount) {
    auto* layout = new ZrLayoutWithDelayInit();
    return engine::autoreleasedOrNull(
        layout, layout->init(type, limit, horizontalGap, verticalGap, defaultElementWidth,
                             defaultElementHeight, wrapMode, elementMaxCount));
}

ZrLayoutWithDelayInit::~ZrLayoutWithDelayInit() {
    for (auto& entry : actualElements) {
        // Gives back the reference taken in insertElement; the nodes' place in the tree is not
        // touched here.
        entry.second->release();
    }
}

bool ZrLayoutWithDelayInit::init(int type, float limit, float horizontalGap, float verticalGap,
                                 float defaultElementWidth, float defaultElementHeight,
                                 int wrapMode, int elementMaxCount) {
    // Null is passed because this class keeps its nodes in the map, not in the base's array.
    if (!ZrLayoutBase::init(type, limit, horizontalGap, verticalGap, wrapMode, nullptr)) {
        return false;
    }
    this->defaultElementWidth = defaultElementWidth;
    this->defaultElementHeight = defaultElementHeight;
    // A negative count becomes 0, so the first appended node gets index 0.
    this->elementMaxCount = elementMaxCount > 0 ? elementMaxCount : 0;
    return true;
}

// The map's reference keeps the node alive while it leaves its parent, so the release comes last.
// Callers erase the map entry beforehand and must not use the node afterwards unless they hold a
// reference of their own.
void ZrLayoutWithDelayInit::dropNode(engine::EngineNode* node) {
    makeNodeRemoveFromStage(node);
    node->release();
}

bool ZrLayoutWithDelayInit::insertElement(engine::EngineNode* node, int index, bool refreshNow) {
    if (node == nullptr && index < 0) {
        engine::engineLog("ui: ZrLayoutWithDelayInit: a null element is not appended");
        return false;
    }
    // Protects the additions below: index + 1 and elementMaxCount++ would overflow at INT_MAX,
    // which is undefined for an int.
    if (index == INT_MAX || (index < 0 && elementMaxCount == INT_MAX)) {
        engine::engineLog("ui: ZrLayoutWithDelayInit: index %d: the count cannot grow past it",
                          index);
        return false;
    }
    if (index >= 0) {
        auto found = actualElements.find(index);
        if (found != actualElements.end()) {
            // The node already has this slot, so false means that nothing changed; the refresh is
            // skipped as well.
            if (found->second == node) {
                return false;
            }
            // An occupied slot is replaced, and the nodes after it keep their indices.
            engine::EngineNode* old = found->second;
            actualElements.erase(found);
            dropNode(old);
        }
    }
    // A null node gets this far only with an index of 0 or more. Its slot is now empty and the
    // count stays as it was.
    if (node != nullptr) {
        // This is the map's reference. It is taken before the search below, whose release could
        // otherwise free the node.
        node->retain();
        if (index < 0) {
            index = elementMaxCount++;
        } else if (index >= elementMaxCount) {
            // Inserting at 9 with a count of 5 makes the count 10 and leaves slots 5 to 8 empty.
            elementMaxCount = index + 1;
        }
        // Taken out first: the node may sit at another index of this layout.
        for (auto it = actualElements.begin(); it != actualElements.end(); ++it) {
            if (it->second == node) {
                // Released but not dropped: the node keeps its parent and only changes slots, and
                // its old slot stays in the count. A node is mapped at most once, so the first
                // match ends the search.
                it->second->release();
                actualElements.erase(it);
                break;
            }
        }
        actualElements[index] = node;
        // A node supplies the default size while either side is 0, and both sides are overwritten:
        // defaults of 0 and 50 become 80 and 60 with an 80 by 60 node. If a fixed size is set,
        // getElementRect reports that instead.
        if (defaultElementHeight == 0 || defaultElementWidth == 0) {
            engine::EngineRect r;
            getElementRect(node, r);
            defaultElementWidth = r.size.width;
            defaultElementHeight = r.size.height;
        }
    }
    isPosDirty = true;
    if (refreshNow) {
        refresh();
    }
    return true;
}

bool ZrLayoutWithDelayInit::removeElement(engine::EngineNode* node, bool refreshNow,
                                          bool shiftFollowing) {
    if (node == nullptr) {
        return false;
    }
    for (auto it = actualElements.begin(); it != actualElements.end(); ++it) {
        if (it->second == node) {
            // Returns straight away because the call erases the entry behind the iterator; the key
            // is passed by value and outlives it.
            return removeElementByIndex(it->first, refreshNow, shiftFollowing);
        }
    }
    return false;
}

bool ZrLayoutWithDelayInit::removeElementByIndex(int index, bool refreshNow, bool shiftFollowing) {
    if (index < 0 || index >= elementMaxCount) {
        return false;
    }
    auto found = actualElements.find(index);
    // An empty slot can be removed too: there is nothing to drop, but the following slots still
    // shift when asked.
    if (found != actualElements.end()) {
        engine::EngineNode* node = found->second;
        actualElements.erase(found);
        dropNode(node);
    }
    // Without the shift the slot remains, empty but still counted.
    if (shiftFollowing) {
        shiftDownAbove(index);
    }
    isPosDirty = true;
    if (refreshNow) {
        refresh();
    }
    return true;
}

// The slot at index must already be empty, or its key would clash with the one moving down from
// index + 1. Removing slot 2 with nodes at 1, 4 and 5 leaves them at 1, 3 and 4. The map is
// rebuilt because its keys cannot be changed in place.
void ZrLayoutWithDelayInit::shiftDownAbove(int index) {
    std::map<int, engine::EngineNode*> shifted;
    for (auto& entry : actualElements) {
        shifted.emplace_hint(shifted.end(), entry.first > index ? entry.first - 1 : entry.first,
                             entry.second);
    }
    actualElements = std::move(shifted);
    --elementMaxCount;
}

bool ZrLayoutWithDelayInit::removeAllExistElement(bool resetCount) {
    // Out of the map first: removal callbacks may look at the layout.
    std::map<int, engine::EngineNode*> nodes = std::move(actualElements);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    actualElements.clear();
    for (auto& entry : nodes) {
        dropNode(entry.second);
    }
    // Without the reset all slots stay in the count and are measured as empty ones.
    if (resetCount) {
        elementMaxCount = 0;
    }
    isPosDirty = true;
    return true;
}

void ZrLayoutWithDelayInit::setElementMaxCount(int count) {
    if (count < 0) {
        count = 0;
    }
    std::vector<engine::EngineNode*> beyond;
    // A count of 3 takes out the nodes at 3 and above; raising the count finds none and just adds
    // empty slots.
    for (auto it = actualElements.lower_bound(count); it != actualElements.end();) {
        beyond.push_back(it->second);
        it = actualElements.erase(it);
    }
    elementMaxCount = count;
    // Dropped only now, so that code run by the removal sees the map and the count in agreement.
    for (engine::EngineNode* node : beyond) {
        dropNode(node);
    }
    isPosDirty = true;
}

engine::EngineNode* ZrLayoutWithDelayInit::getActualElement(int index) {
    // Uses find because operator[] would add a null entry for an empty slot, and the other methods
    // rely on mapped nodes not being null.
    auto found = actualElements.find(index);
    return found == actualElements.end() ? nullptr : found->second;
}

void ZrLayoutWithDelayInit::setIgnoreActualElmentSize(bool flag) {
    if (flag != ignoreActualElmentSize) {
        ignoreActualElmentSize = flag;
        isPosDirty = true;
    }
}

void ZrLayoutWithDelayInit::setSize(float& field, float value) {
    // An equal value leaves the cells valid, so setting the same size repeatedly causes no new
    // calculation.
    if (value != field) {
        field = value;
        isPosDirty = true;
    }
}

void ZrLayoutWithDelayInit::setFixedWidth(float width) {
    setSize(fixedWidth, width);
}

void ZrLayoutWithDelayInit::setFixedHeight(float height) {
    setSize(fixedHeight, height);
}

void ZrLayoutWithDelayInit::setDefaultElementWidth(float width) {
    setSize(defaultElementWidth, width);
}

void ZrLayoutWithDelayInit::setDefaultElementHeight(float height) {
    setSize(defaultElementHeight, height);
}

void ZrLayoutWithDelayInit::getElementRect(engine::EngineNode* node, engine::EngineRect& out) {
    // A fixed size wins over the node's own, and one side above 0 is enough to select it. The
    // origin of (0, 0) means no bound offset, so the node's position lands on the cell's
    // bottom-left corner.
    if (fixedWidth > 0 || fixedHeight > 0) {
        out = engine::EngineRect(0, 0, fixedWidth, fixedHeight);
    } else if (node != nullptr) {
        ZrLayoutBase::getElementRect(node, out);
    } else {
        out = engine::EngineRect(0, 0, defaultElementWidth, defaultElementHeight);
    }
}

void ZrLayoutWithDelayInit::setPositionForElement(engine::EngineNode* node,
                                                  const engine::EngineRect& cell) {
    // Null is accepted because a slot can have a cell before it has a node.
    if (node != nullptr) {
        ZrLayoutBase::setPositionForElement(node, cell);
    }
}

void ZrLayoutWithDelayInit::setPositionForElement(engine::EngineNode* node,
                                                  const engine::EngineRect& cell,
                                                  const engine::EnginePoint& boundOffset) {
    if (node != nullptr) {
        ZrLayoutBase::setPositionForElement(node, cell, boundOffset);
    }
}

}  // namespace velk
