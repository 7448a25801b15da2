/*
 * Puts the view at currentShowIndex of a list into a container node, holding a reference on both
 * the list and the container. Changes to the index or to the list's elements adjust
 * currentShowIndex first and then go through refreshContainer, which empties the container and
 * adds one view. setViews alone only swaps the list, so the container shows the old view until the
 * next refresh.
 */
#include "ui/ZrStackView.h"

#include "engine/EngineArray.h"
#include "engine/EngineLog.h"
#include "engine/EngineNode.h"

namespace velk {

ZrStackView* ZrStackView::node(engine::EngineNode* container, engine::EngineArray* views,
                               int showIndex) {
    auto* view = new ZrStackView();
    return engine::autoreleasedOrNull(view, view->init(container, views, showIndex));
}

ZrStackView::~ZrStackView() {
    if (views != nullptr) {
        views->release();
    }
    if (container != nullptr) {
        container->release();
    }
}

bool ZrStackView::init(engine::EngineNode* container, engine::EngineArray* views, int showIndex) {
    if (container == nullptr) {
        engine::engineLog("ui: ZrStackView: no container to show the views in");
        return false;
    }
    // Held, so that a container taken out of the tree before the stack view is not used
    // after it is gone.
    container->retain();
    this->container = container;
    setViews(views);
    // Stored unchecked; refreshContainer tests the range, and an index outside it leaves the
    // container empty while init still succeeds.
    currentShowIndex = showIndex;
    refreshContainer();
    return true;
}

void ZrStackView::setViews(engine::EngineArray* newViews) {
    // The new list is retained before the old one is released, so passing the list already held
    // cannot free it in between.
    if (newViews != nullptr) {
        newViews->retain();
    }
    if (views != nullptr) {
        views->release();
    }
    views = newViews;
}

void ZrStackView::refreshContainer() {
    if (container == nullptr) {
        engine::engineLog("ui: ZrStackView: no container to show the views in");
        return;
    }
    container->removeAllChildrenWithCleanup(false);
    const int n = views == nullptr ? 0 : static_cast<int>(views->count());
    if (currentShowIndex < 0 || currentShowIndex >= n) {
        if (n > 0) {
            engine::engineLog("ui: ZrStackView: show index %d is outside the %d views; none shown",
                              currentShowIndex, n);
        }
        return;
    }
    auto* view = dynamic_cast<engine::EngineNode*>(views->objectAtIndex(currentShowIndex));
    if (view == nullptr) {
        engine::engineLog("ui: ZrStackView: view %d is no node; none shown", currentShowIndex);
        return;
    }
    // The container was just emptied, so a parent here is some other node. The extra reference
    // keeps the view alive between leaving that parent and joining the container.
    if (view->getParent() != nullptr) {
        view->retain();
        view->removeFromParentAndCleanup(false);
        container->addChild(view);
        view->release();
        return;
    }
    container->addChild(view);
}

void ZrStackView::setCurrentShowIndex(int index) {
    const int n = views == nullptr ? 0 : static_cast<int>(views->count());
    if (index < 0 || index >= n) {
        engine::engineLog("ui: ZrStackView: index %d is outside the %d views; the shown view stays",
                          index, n);
        return;
    }
    // The shown index again changes nothing while its view has a parent; a view that was detached
    // meanwhile falls through and is added back.
    if (index == currentShowIndex) {
        auto* view = static_cast<engine::EngineNode*>(views->objectAtIndex(index));
        if (view->getParent() != nullptr) {
            return;
        }
    }
    currentShowIndex = index;
    refreshContainer();
}

void ZrStackView::setCurrentShowView(engine::EngineNode* view) {
    const int index = views == nullptr || view == nullptr ? -1 : views->indexOfObject(view);
    if (index < 0) {
        engine::engineLog("ui: ZrStackView: the node is none of the views; the shown view stays");
        return;
    }
    setCurrentShowIndex(index);
}

int ZrStackView::addElement(engine::EngineNode* view, int index) {
    if (view == nullptr) {
        engine::engineLog("ui: ZrStackView: a null view is not added");
        return -1;
    }
    if (views == nullptr) {
        setViews(engine::EngineArray::create());
    }
    const int n = static_cast<int>(views->count());
    if (index < -1 || index > n) {
        engine::engineLog("ui: ZrStackView: index %d is outside 0 to %d; the view is not added",
                          index, n);
        return -1;
    }
    if (index == -1) {
        index = n;
        views->addObject(view);
    } else {
        views->insertObject(view, static_cast<unsigned>(index));
    }
    // With view 2 shown, an insertion at 1 moves that view to 3, and the index goes with it.
    if (currentShowIndex >= index && currentShowIndex > 0) {
        ++currentShowIndex;
    }
    refreshContainer();
    return index;
}

bool ZrStackView::removeElement(engine::EngineNode* view) {
    if (view == nullptr || views == nullptr || !views->containsObject(view)) {
        return false;
    }
    views->removeObject(view);
    // With 3 views and the last one, 2, shown, the removal leaves a count of 2, so the index steps
    // back to 1.
    if (currentShowIndex == static_cast<int>(views->count())) {
        --currentShowIndex;
    }
    refreshContainer();
    return true;
}

bool ZrStackView::removeElement(int index) {
    const int n = views == nullptr ? 0 : static_cast<int>(views->count());
    // On an empty list this gives -1 again, which the range check below refuses.
    if (index == -1) {
        index = n - 1;
    }
    if (index < 0 || index >= n) {
        engine::engineLog("ui: ZrStackView: no view %d of %d to remove", index, n);
        return false;
    }
    views->removeObjectAtIndex(static_cast<unsigned>(index));
    // With 3 shown, removing 1 makes it 2, the same view. Removing the shown view 2 itself shows
    // view 1, and removing view 0 while it is shown keeps index 0, now the view that followed it.
    if (index <= currentShowIndex && currentShowIndex > 0) {
        --currentShowIndex;
    }
    refreshContainer();
    return true;
}

}  // namespace velk
