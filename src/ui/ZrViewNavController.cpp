/*
 * Keeps a set of tab buttons and a stack of views on the same index. A click reaches onBtnClick
 * through the button's event dispatcher, changeNav turns the button into its index, and
 * changeSelectIndex moves both controls, so clicks, direct calls and the initial selection share
 * one path. When remembering is on, that last step also saves the container position of the
 * outgoing view and restores that of the incoming one. Both controls are retained in init and
 * released in the destructor, which first takes the click listeners off.
 */
#include "ui/ZrViewNavController.h"

#include "engine/EngineArray.h"
#include "engine/EngineLog.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/ZrBaseButton.h"
#include "ui/ZrScroller.h"
#include "ui/ZrStackView.h"
#include "ui/ZrTabControl.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

ZrViewNavController* ZrViewNavController::node(engine::EngineNode* container,
                                               engine::EngineArray* buttons,
                                               engine::EngineArray* views, int initialIndex,
                                               bool rememberPositions) {
    auto* nav = new ZrViewNavController();
    return engine::autoreleasedOrNull(
        nav, nav->init(container, buttons, views, initialIndex, rememberPositions));
}

ZrViewNavController::~ZrViewNavController() {
    if (tabControl != nullptr) {
        if (engine::EngineArray* buttons = tabControl->getButtons()) {
            for (engine::EngineObject* button : buttons->data()) {
                // The listeners were registered with this object's address, so they must go before
                // it does. The plain lookup is used here because a button without a dispatcher has
                // nothing to remove and needs none created.
                if (ZrBaseEventDispatcher* dispatcher =
                        ZrObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(
                            button)) {
                    dispatcher->removeEventListener(
                        kTouchEventClick, this, zr_event_selector(ZrViewNavController::onBtnClick));
                }
            }
        }
        tabControl->release();
    }
    if (stackView != nullptr) {
        stackView->release();
    }
}

bool ZrViewNavController::init(engine::EngineNode* container, engine::EngineArray* buttons,
                               engine::EngineArray* views, int initialIndex,
                               bool rememberPositions) {
    if (container == nullptr) {
        engine::engineLog("ui: ZrViewNavController: no container to show the views in");
        return false;
    }
    this->rememberPositions = rememberPositions;
    tabControl = ZrTabControl::node(buttons, ZrTabControl::kNone, ZrTabControl::kNone);
    // Balanced by the release in the destructor, so the member stays usable for as long as this
    // object lives.
    tabControl->retain();
    stackView = ZrStackView::node(container, views, 0);
    stackView->retain();
    if (engine::EngineArray* tabs = tabControl->getButtons()) {
        for (engine::EngineObject* button : tabs->data()) {
            ZrObjectEventDispathcerCenter::instance()
                ->createOrGetEventDispatcherByNode(button)
                ->addEventListener(kTouchEventClick, this,
                                   zr_event_selector(ZrViewNavController::onBtnClick));
        }
    }
    // An index outside the views is only logged, so init still succeeds when this call selects
    // nothing.
    changeSelectIndex(initialIndex);
    return true;
}

int ZrViewNavController::getCurrentSelectIndex() const {
    return stackView == nullptr ? -1 : stackView->getCurrentShowIndex();
}

void ZrViewNavController::onBtnClick(ZrEvent* event) {
    changeNav(dynamic_cast<ZrBaseButton*>(event->pTargert));
}

void ZrViewNavController::changeNav(ZrBaseButton* button) {
    engine::EngineArray* buttons = tabControl == nullptr ? nullptr : tabControl->getButtons();
    // A click target that is no ZrBaseButton arrives as null from the cast in onBtnClick and maps
    // to -1, so it is logged and selects nothing.
    const int index = button == nullptr || buttons == nullptr ? -1 : buttons->indexOfObject(button);
    if (index < 0) {
        engine::engineLog("ui: ZrViewNavController: the button is none of the tabs");
        return;
    }
    changeSelectIndex(index);
}

void ZrViewNavController::changeSelectIndex(int index) {
    if (stackView == nullptr) {
        engine::engineLog("ui: ZrViewNavController: made without node(); it has no views");
        return;
    }
    engine::EngineArray* views = stackView->getViews();
    const int n = views == nullptr ? 0 : static_cast<int>(views->count());
    // The limit is the number of views, not of buttons: with 4 buttons and 3 views, the last
    // button gives index 3, which is refused before this method moves either control.
    if (index < 0 || index >= n) {
        engine::engineLog("ui: ZrViewNavController: index %d is outside the %d views; not shown",
                          index, n);
        return;
    }
    tabControl->setCurrentIndex(index);
    // Has to be read before the next line replaces it, as it is the key the old position is saved
    // under.
    const int old = stackView->getCurrentShowIndex();
    stackView->setCurrentShowIndex(index);
    if (!rememberPositions) {
        return;
    }
    // Only grid scrollers have a position to remember.
    auto scrollerAt = [views, n](int i) -> ZrScroller* {
        return i >= 0 && i < n ? dynamic_cast<ZrScroller*>(views->objectAtIndex(i)) : nullptr;
    };
    // Saving comes before restoring, so selecting the shown index again puts back the position
    // just read. Going from view 0 to 2 and back to 0 saves view 0 on leaving and restores it on
    // return.
    if (ZrScroller* before = scrollerAt(old)) {
        savedPositions[old] = before->getContainerPosition();
    } else if (old != index && old >= 0 && old < n) {
        engine::engineLog(
            "ui: ZrViewNavController: view %d is no ZrScroller; its position is not "
            "remembered",
            old);
    }
    // Without a saved entry the view stays wherever it is.
    auto saved = savedPositions.find(index);
    if (saved != savedPositions.end()) {
        if (ZrScroller* now = scrollerAt(index)) {
            now->setContainerPosition(saved->second);
        }
    }
}

}  // namespace velk
