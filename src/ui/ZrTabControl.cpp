/*
 * Marks the button at currentIndex as selected and the others as not, and tells listeners when the
 * choice changes. changeSelected dispatches the event, stores the index and lets refreshStatus set
 * the button states; setCurrentIndex and unselectAll go straight to refreshStatus. When
 * currentIndex names no button, refreshStatus may fall back to defaultIndex, which leads back
 * through changeSelected. Adding, removing or exchanging buttons adjusts currentIndex so that it
 * follows the selected button when its position changes.
 */
#include "ui/ZrTabControl.h"

#include "engine/EngineArray.h"
#include "engine/EngineLog.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "movieclip/InitStaticInt.h"
#include "ui/ZrBaseButton.h"

namespace velk {

int kEvtTabControlChangeSelect;

namespace {
const InitStaticInt kEvtTabControlChangeSelectInit("EVT_TABCONTROL_CHANGE_SELECT",
                                                   &kEvtTabControlChangeSelect);
}  // namespace

ZrTabControl* ZrTabControl::node() {
    auto* tabs = new ZrTabControl();
    tabs->autorelease();
    return tabs;
}

ZrTabControl* ZrTabControl::node(engine::EngineArray* buttons, int currentIndex, int defaultIndex) {
    auto* tabs = new ZrTabControl();
    tabs->setButtons(buttons);
    if (tabs->getButtonCount() == 0) {
        engine::engineLog("ui: ZrTabControl: made without buttons; nothing is selected");
    }
    // Both indices have to be in place before refreshStatus, which reads them to pick the button
    // or the fallback.
    tabs->currentIndex = currentIndex;
    tabs->defaultIndex = defaultIndex;
    tabs->refreshStatus();
    tabs->autorelease();
    return tabs;
}

ZrTabControl::~ZrTabControl() {
    if (buttons != nullptr) {
        buttons->release();
    }
}

int ZrTabControl::getButtonCount() const {
    return buttons == nullptr ? 0 : static_cast<int>(buttons->count());
}

ZrBaseButton* ZrTabControl::getBtnByIndex(int index) const {
    if (index < 0 || index >= getButtonCount()) {
        return nullptr;
    }
    // The unchecked cast relies on setButtons, which leaves out objects of other classes, and on
    // addElement, which takes only buttons.
    return static_cast<ZrBaseButton*>(buttons->objectAtIndex(static_cast<unsigned>(index)));
}

void ZrTabControl::setButtons(engine::EngineArray* newButtons) {
    engine::EngineArray* kept = nullptr;
    if (newButtons != nullptr) {
        // Only buttons can be selected; anything else would be taken for one.
        bool allButtons = true;
        for (engine::EngineObject* object : newButtons->data()) {
            allButtons = allButtons && dynamic_cast<ZrBaseButton*>(object) != nullptr;
        }
        kept = newButtons;
        if (!allButtons) {
            engine::engineLog("ui: ZrTabControl: objects that are no buttons are left out");
            kept = engine::EngineArray::create();
            for (engine::EngineObject* object : newButtons->data()) {
                if (dynamic_cast<ZrBaseButton*>(object) != nullptr) {
                    kept->addObject(object);
                }
            }
        }
        // Retained before the old array is released, so passing the array already held cannot free
        // it. When all objects are buttons this is the caller's own array, not a copy.
        kept->retain();
    }
    if (buttons != nullptr) {
        buttons->release();
    }
    buttons = kept;
}

void ZrTabControl::refreshStatus() {
    const int n = getButtonCount();
    if (n == 0) {
        return;
    }
    bool matched = false;
    for (int i = 0; i < n; ++i) {
        getBtnByIndex(i)->setIsSelected(i == currentIndex);
        matched = matched || i == currentIndex;
    }
    // Reached with an index such as 7 in a group of 3; kAllUnselected is exempt, so unselectAll
    // really leaves no button selected. With defaultIndex 0, changeSelected sends the event for 0,
    // stores it and calls back here, where button 0 now matches and the recursion ends.
    if (!matched && currentIndex != kAllUnselected && defaultIndex >= 0 && defaultIndex < n) {
        changeSelected(defaultIndex);
    }
}

void ZrTabControl::changeSelected(int index) {
    if (index < 0 || index >= getButtonCount()) {
        engine::engineLog("ui: ZrTabControl: index %d is outside the %d buttons; not selected",
                          index, getButtonCount());
        return;
    }
    retain();  // a listener may let go of the tab control
    // Listeners run before the new index is stored: the event carries the new one while
    // currentIndex still holds the old. Selecting the current tab again sends no event but still
    // refreshes the button states.
    if (index != currentIndex &&
        ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(this)) {
        ZrObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(this)->dispatchEvent(
            ZrEvent::gerZrEvent(kEvtTabControlChangeSelect, index));
    }
    currentIndex = index;
    refreshStatus();
    release();
}

void ZrTabControl::changeSelected(ZrBaseButton* button) {
    const int index = button == nullptr || buttons == nullptr ? -1 : buttons->indexOfObject(button);
    if (index < 0) {
        engine::engineLog("ui: ZrTabControl: the button is none of the tabs; not selected");
        return;
    }
    changeSelected(index);
}

void ZrTabControl::setCurrentIndex(int index) {
    currentIndex = index;
    refreshStatus();
}

void ZrTabControl::unselectAll() {
    currentIndex = kAllUnselected;
    refreshStatus();
}

int ZrTabControl::addElement(ZrBaseButton* button, int index) {
    if (button == nullptr) {
        engine::engineLog("ui: ZrTabControl: a null button is not added");
        return -1;
    }
    if (buttons == nullptr) {
        setButtons(engine::EngineArray::create());
    }
    const int n = getButtonCount();
    if (index < -1 || index > n) {
        engine::engineLog("ui: ZrTabControl: index %d is outside 0 to %d; the button is not added",
                          index, n);
        return -1;
    }
    if (index == -1) {
        index = n;
        buttons->addObject(button);
    } else {
        buttons->insertObject(button, static_cast<unsigned>(index));
    }
    // An insertion at or before the selected button pushes it back one place: with 2 selected, a
    // button added at 1 makes it 3. The refresh then sets the state of the added button too.
    if (currentIndex >= index) {
        ++currentIndex;
        refreshStatus();
    }
    return index;
}

// The callers have checked the index, so the button exists. Its state is changed before the
// removal, while the array still holds it.
void ZrTabControl::removeAt(int index) {
    const bool wasCurrent = index == currentIndex;
    // A button that leaves the group is no longer held selected.
    getBtnByIndex(index)->setIsSelected(false);
    buttons->removeObjectAtIndex(static_cast<unsigned>(index));
    if (wasCurrent) {
        // If the selected button was not at defaultIndex, kNone makes refreshStatus fall back to
        // the default. If it was, the index stays and the button that moved into its place is
        // selected: with both indices at 0, removing button 0 selects the former button 1, without
        // an event.
        if (currentIndex != defaultIndex) {
            currentIndex = kNone;
        }
        refreshStatus();
    } else if (index < currentIndex) {
        // The index keeps naming the button that is shown selected.
        --currentIndex;
    }
}

bool ZrTabControl::removeElement(ZrBaseButton* button) {
    const int index = button == nullptr || buttons == nullptr ? -1 : buttons->indexOfObject(button);
    if (index < 0) {
        return false;
    }
    removeAt(index);
    return true;
}

bool ZrTabControl::removeElement(int index) {
    const int n = getButtonCount();
    // In an empty group this gives -1 again, which the range check below refuses.
    if (index == -1) {
        index = n - 1;
    }
    if (index < 0 || index >= n) {
        engine::engineLog("ui: ZrTabControl: no button %d of %d to remove", index, n);
        return false;
    }
    removeAt(index);
    return true;
}

void ZrTabControl::removeAllElements() {
    if (buttons != nullptr) {
        buttons->removeAllObjects();
    }
}

bool ZrTabControl::exchangeElements(int a, int b) {
    const int n = getButtonCount();
    if (a < 0 || b < 0 || a >= n || b >= n) {
        engine::engineLog("ui: ZrTabControl: buttons %d and %d: not both of the %d buttons", a, b,
                          n);
        return false;
    }
    buttons->exchangeObjectsAtIndex(static_cast<unsigned>(a), static_cast<unsigned>(b));
    // The selection follows the button: with 1 selected, exchanging 1 and 3 makes currentIndex 3.
    // The buttons carry their selected state with them, so no refresh is needed.
    if (currentIndex == a) {
        currentIndex = b;
    } else if (currentIndex == b) {
        currentIndex = a;
    }
    return true;
}

}  // namespace velk
