#pragma once

#include "engine/EngineObject.h"

namespace engine {
class EngineArray;
}

namespace velk {

class ZrBaseButton;

/// "EVT_TABCONTROL_CHANGE_SELECT" (ZrEventInt, the new index), numbered by name at load time.
extern int kEvtTabControlChangeSelect;

/// A radio group over buttons: one button is selected (or none), an invalid selection falls
/// back to the default index, and a change of selection raises "EVT_TABCONTROL_CHANGE_SELECT"
/// on the tab control's own dispatcher once something has listened there (none is raised at
/// construction, when it has no dispatcher yet).
///
/// Current index: a button index, -1 for none (replaced by the default at the next refresh),
/// -2 for all buttons unselected on request.
class ZrTabControl : public engine::EngineObject {
  public:
    static constexpr int kNone = -1;
    static constexpr int kAllUnselected = -2;

    /// Autoreleased, without buttons.
    static ZrTabControl* node();
    /// Autoreleased; the selection is shown (with the fallback) at once. `buttons` may be null.
    static ZrTabControl* node(engine::EngineArray* buttons, int currentIndex, int defaultIndex);

    ZrTabControl() = default;
    ~ZrTabControl() override;

    /// Selects the button of the index; raises the event when it changes the selection.
    /// Nothing (with a log line) for an index outside the buttons.
    void changeSelected(int index);
    void changeSelected(ZrBaseButton* button);
    /// Without the event (a fallback it leads to raises one).
    void setCurrentIndex(int index);
    int getCurrentIndex() const { return currentIndex; }
    void unselectAll();
    /// Each button selected when it is the current one; the default index when none is.
    void refreshStatus();
    void setDefaultIndex(int index) { defaultIndex = index; }
    int getDefaultIndex() const { return defaultIndex; }
    /// Null outside the buttons.
    ZrBaseButton* getBtnByIndex(int index) const;
    /// Retains the new list and releases the old one; non-buttons in it are skipped.
    void setButtons(engine::EngineArray* buttons);
    engine::EngineArray* getButtons() const { return buttons; }
    int getButtonCount() const;

    /// At the index (appended for -1); returns the index used, -1 when refused.
    int addElement(ZrBaseButton* button, int index);
    bool removeElement(ZrBaseButton* button);
    /// -1 means the last button.
    bool removeElement(int index);
    /// Empties the list; the current index stays.
    void removeAllElements();
    /// The two swap places and the selection follows its button; no refresh.
    bool exchangeElements(int a, int b);

  private:
    void removeAt(int index);

    engine::EngineArray* buttons = nullptr;
    int currentIndex = kNone;
    int defaultIndex = kNone;
};

}  // namespace velk
