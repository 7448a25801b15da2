/*
 * Works in two passes: one computes a cell for each element, the other moves the nodes onto their
 * cells. Changes to the elements mark the positions dirty; refresh then recalculates through
 * callNextPosition and applies the result through renderPosition. The passes meet in cellRects
 * and, when placing by bounds, boundOffsets, both indexed like the elements. Final offsets are
 * added only while rendering, so changing one needs no new calculation.
 */
#include "ui/ZrLayoutBase.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineArray.h"
#include "engine/EngineLog.h"

namespace velk {

namespace {

// A gap or limit that is not a number would turn every position into one.
float finiteOr0(float value, const char* what) {
    // Infinity fails this test too, so an infinite limit becomes 0, and with that each element
    // ends its own row or column.
    if (std::isfinite(value)) {
        return value;
    }
    engine::engineLog("ui: ZrLayoutBase: %s %g is not a number; 0 is used", what,
                      static_cast<double>(value));
    return 0;
}

}  // namespace

ZrLayoutBase* ZrLayoutBase::node(int type, float limit, float horizontalGap, float verticalGap,
                                 int wrapMode, engine::EngineArray* elements) {
    auto* layout = new ZrLayoutBase();
    return engine::autoreleasedOrNull(
        layout, layout->init(type, limit, horizontalGap, verticalGap, wrapMode, elements));
}

ZrLayoutBase::~ZrLayoutBase() {
    // Balances the retain in insertElement; the array stays null if nothing was ever inserted.
    if (elements != nullptr) {
        elements->release();
    }
}

bool ZrLayoutBase::init(int type, float limit, float horizontalGap, float verticalGap, int wrapMode,
                        engine::EngineArray* elements) {
    extensionType = type;
    limit = finiteOr0(limit, "limit");
    // Only the limit for the growing direction is set. Any other type leaves both as they are and
    // is later laid out in rows, because callNextPosition tests for kExtendsH alone.
    if (type == kExtendsH) {
        heightLimit = limit;
    } else if (type == kExtendsV) {
        widthLimit = limit;
    }
    this->horizontalGap = finiteOr0(horizontalGap, "horizontal gap");
    this->verticalGap = finiteOr0(verticalGap, "vertical gap");
    if (this->horizontalGap < 0 || this->verticalGap < 0) {
        engine::engineLog("ui: ZrLayoutBase: gaps %g, %g: neighbouring elements overlap",
                          static_cast<double>(this->horizontalGap),
                          static_cast<double>(this->verticalGap));
    }
    this->wrapMode = wrapMode;
    if (elements != nullptr) {
        // Passes no refresh, so the elements have no cells until refresh or callNextPosition runs.
        insertElementArr(elements, -1, false);
    }
    return true;
}

void ZrLayoutBase::insertElementArr(engine::EngineArray* elements, int index, bool refreshNow) {
    if (elements == nullptr) {
        engine::engineLog("ui: ZrLayoutBase: no array of elements to insert");
        return;
    }
    // A copy: the array may be this layout's own, or change while nodes are inserted.
    const std::vector<engine::EngineObject*> nodes = elements->data();
    // The copied pointers own nothing, so the nodes are held until the last insertion is done.
    for (engine::EngineObject* object : nodes) {
        object->retain();
    }
    for (engine::EngineObject* object : nodes) {
        // An object that is no node becomes null here yet still uses up an index: starting at 2,
        // the third object is inserted with index 4.
        insertElement(dynamic_cast<engine::EngineNode*>(object), index, false);
        if (index >= 0) {
            ++index;
        }
    }
    for (engine::EngineObject* object : nodes) {
        object->release();
    }
    if (refreshNow) {
        refresh();
    }
}

bool ZrLayoutBase::insertElement(engine::EngineNode* node, int index, bool refreshNow) {
    if (node == nullptr) {
        engine::engineLog(
            "ui: ZrLayoutBase: a null element (or an object that is no node) is "
            "not inserted");
        return false;
    }
    if (elements == nullptr) {
        // The retain makes the array outlive the call; the destructor gives it back.
        elements = engine::EngineArray::create();
        elements->retain();
    }
    // A node has one place: inserting an element again moves it.
    node->retain();
    // The retain above keeps the node alive if the array held its last reference. The index counts
    // in the array without this node: moving A to 1 in [A, B, C] first leaves [B, C] and then
    // gives [B, A, C].
    elements->removeObject(node);
    if (index < 0 || static_cast<unsigned int>(index) >= elements->count()) {
        elements->addObject(node);
    } else {
        elements->insertObject(node, static_cast<unsigned int>(index));
    }
    node->release();
    isPosDirty = true;
    if (refreshNow) {
        refresh();
    }
    return true;
}

bool ZrLayoutBase::removeElement(engine::EngineNode* node, bool refreshNow) {
    if (node == nullptr || elements == nullptr || !elements->containsObject(node)) {
        return false;
    }
    // Leaving the parent and leaving the array each give up a reference, so the node is held until
    // both are done.
    node->retain();
    makeNodeRemoveFromStage(node);
    elements->removeObject(node);
    node->release();
    isPosDirty = true;
    if (refreshNow) {
        refresh();
    }
    return true;
}

int ZrLayoutBase::getElementCount() {
    return elements == nullptr ? 0 : static_cast<int>(elements->count());
}

engine::EngineNode* ZrLayoutBase::getElementAtIndex(int index) {
    if (elements == nullptr || index < 0) {
        return nullptr;
    }
    // The static cast relies on insertElement letting only nodes into the array.
    return static_cast<engine::EngineNode*>(elements->objectAtIndex(static_cast<unsigned>(index)));
}

void ZrLayoutBase::setFinalOffsetX(float x, bool renderNow) {
    finalOffsetX = x;
    if (renderNow) {
        renderPosition();
    }
}

void ZrLayoutBase::setFinalOffsetY(float y, bool renderNow) {
    finalOffsetY = y;
    if (renderNow) {
        renderPosition();
    }
}

void ZrLayoutBase::callNextPosition() {
    if (!isPosDirty) {
        return;
    }
    if (extensionType == kExtendsH) {
        calNextPositionForExtendsH(false);
    } else {
        calNextPositionForExtendsV(false);
    }
    // Cleared even when beginRecomputation skipped the work, since the cached cells are then taken
    // as current.
    isPosDirty = false;
}

void ZrLayoutBase::forceCallNextPosition() {
    if (extensionType == kExtendsH) {
        calNextPositionForExtendsH(true);
    } else {
        calNextPositionForExtendsV(true);
    }
    isPosDirty = false;
}

void ZrLayoutBase::refresh() {
    callNextPosition();
    renderPosition();
}

void ZrLayoutBase::renderPosition() {
    const int end = getRenderEndIndex();
    if (end < 1) {
        return;
    }
    // The start is clamped here, while the end is checked per element below, because an overriding
    // range may reach past the cells.
    for (int i = std::max(0, getRenderStartIndex()); i < end; ++i) {
        engine::EngineNode* node = getElementAtIndex(i);
        const auto at = static_cast<std::size_t>(i);
        if (node == nullptr || at >= cellRects.size() ||
            (isAutoOffsetAnchorPoint && at >= boundOffsets.size())) {
            continue;
        }
        // Elements join the tree only here, so one outside the render range is not added by
        // rendering.
        checkElementInLayout(node);
        if (isAutoOffsetAnchorPoint) {
            setPositionForElement(node, cellRects[at], boundOffsets[at]);
        } else {
            setPositionForElement(node, cellRects[at]);
        }
    }
}

void ZrLayoutBase::setIsAutoOffsetAnchorPoint(bool flag, bool refreshNow) {
    if (flag == isAutoOffsetAnchorPoint) {
        return;
    }
    isAutoOffsetAnchorPoint = flag;
    if (!flag) {
        // Bound offsets are neither filled nor read while elements are placed by position.
        boundOffsets.clear();
    }
    isPosDirty = true;
    if (refreshNow) {
        refresh();
    }
}

// The parent may hold the last reference, so a caller that still needs the node must own one
// itself, as removeElement does.
void ZrLayoutBase::makeNodeRemoveFromStage(engine::EngineNode* node) {
    if (node != nullptr && node->getParent() != nullptr) {
        node->getParent()->removeChild(node, true);
    }
}

void ZrLayoutBase::getElementRect(engine::EngineNode* node, engine::EngineRect& out) {
    if (node == nullptr) {
        out = engine::EngineRect();
        return;
    }
    node->getBoundRectInParent(out, true);
    // Makes the result independent of where the node stands now: bounds starting at 90 with the
    // position at 100 give -10, and the same again after the node has been moved.
    out.origin.x -= node->getPositionX();
    out.origin.y -= node->getPositionY();
}

void ZrLayoutBase::setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell) {
    // Takes the cell's top edge down to its bottom. With no final offset, a cell at y 0 with
    // height 30 and an originYOffset of 200 gives y 170, so the cell spans 170 to 200.
    node->setPosition(cell.origin.x + finalOffsetX,
                      cell.origin.y + finalOffsetY - cell.size.height + originYOffset);
}

void ZrLayoutBase::setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell,
                                         const engine::EnginePoint& boundOffset) {
    // Subtracting the offset puts the bounds, not the anchor, on the cell: an offset of -10 places
    // the node 10 to the right, and its left edge lands on the cell's.
    node->setPosition(
        cell.origin.x + finalOffsetX - boundOffset.x,
        cell.origin.y + finalOffsetY - boundOffset.y - cell.size.height + originYOffset);
}

bool ZrLayoutBase::beginRecomputation(bool force) {
    const int n = getElementCount();
    if (n <= 0) {
        return false;
    }
    // Treats the count as the only thing that can change the cells; force is for the cases where
    // something else did.
    if (!force && isElementWithFixedSize && static_cast<std::size_t>(n) == cellRects.size()) {
        return false;
    }
    cellRects.clear();
    boundOffsets.clear();
    cellRects.reserve(static_cast<std::size_t>(n));
    if (isAutoOffsetAnchorPoint) {
        boundOffsets.reserve(static_cast<std::size_t>(n));
    }
    return true;
}

engine::EngineRect ZrLayoutBase::measure(int index) {
    engine::EngineRect r;
    getElementRect(getElementAtIndex(index), r);
    if (isAutoOffsetAnchorPoint) {
        // Appending makes the place in boundOffsets equal the element index, so measure must run
        // once per index, in ascending order.
        boundOffsets.push_back(r.origin);
    }
    return r;
}

void ZrLayoutBase::calNextPositionForExtendsV(bool force) {
    if (!beginRecomputation(force)) {
        return;
    }
    const int n = getElementCount();
    const float limit = widthLimit;
    float x = 0, y = 0, rowHeight = 0;
    int inRow = 0;
    for (int i = 0; i < n; ++i) {
        const engine::EngineRect r = measure(i);
        const float w = r.size.width, h = r.size.height;
        // The inRow test lets an element wider than the limit stand alone instead of leaving an
        // empty row before it. With limit 100 and gap 10, widths 40 and 60 would reach 50 + 60 =
        // 110, so the second starts a new row.
        if (wrapMode == kWrapBeforeOverflow && inRow > 0 && x + w > limit) {
            y -= rowHeight + verticalGap;
            x = 0;
            rowHeight = 0;
            inRow = 0;
        }
        cellRects.emplace_back(x, y, w, h);
        ++inRow;
        // Must count this element before the row can end below, because the tallest one decides
        // how far down the next row starts.
        rowHeight = std::max(rowHeight, h);
        // Reaching the limit exactly also ends the row: with limit 100 and gap 10, widths 40 and
        // 50 end at 100, and the next element starts at x 0. In the other wrap modes this is the
        // only place where a row ends.
        if (x + w >= limit) {
            y -= rowHeight + verticalGap;
            x = 0;
            rowHeight = 0;
            inRow = 0;
        } else {
            x += w + horizontalGap;
        }
    }
}

void ZrLayoutBase::calNextPositionForExtendsH(bool force) {
    if (!beginRecomputation(force)) {
        return;
    }
    const int n = getElementCount();
    const float limit = heightLimit;
    float x = 0, y = 0, columnWidth = 0;
    for (int i = 0; i < n; ++i) {
        const engine::EngineRect r = measure(i);
        const float w = r.size.width, h = r.size.height;
        // Heights run into negative y, so the limit is compared with its sign turned. With limit
        // 100 and gap 10, heights 40 and 60 put the second at -50 with its bottom at -110, past
        // -100, so it opens the next column.
        if (wrapMode == kWrapBeforeOverflow && i > 0 && y - h < -limit) {
            x += columnWidth + horizontalGap;
            y = 0;
            columnWidth = 0;
        }
        cellRects.emplace_back(x, y, w, h);
        columnWidth = std::max(columnWidth, w);
        // A bottom edge exactly on the limit ends the column too; the widest element then decides
        // where the next column begins.
        if (y - h <= -limit) {
            x += columnWidth + horizontalGap;
            y = 0;
            columnWidth = 0;
        } else {
            y -= h + verticalGap;
        }
    }
}

void ZrLayoutBase::checkElementInLayout(engine::EngineNode* node) {
    engine::EngineNode* parent = node->getParent();
    if (parent == this) {
        return;
    }
    // Held across the change of parent, as removeChild gives up the old parent's reference before
    // addChild takes a new one.
    node->retain();
    if (parent != nullptr) {
        parent->removeChild(node, true);
    }
    addChild(node);
    node->release();
}

}  // namespace velk
