/*
 * Forwards the three dialog calls, arguments untouched, to whichever host ZrJavaHost::instance()
 * returns at that moment. Nothing is kept here between calls, so after another host is installed
 * the next dialog goes to that one without any change to callers.
 */
#include "app/ZrAlertView.h"

#include "app/ZrJavaHost.h"

// The null-message rules belong to the host calls themselves, so every host applies them.
void ZrAlertView::alert(const char* title, const char* message) {
    ZrJavaHost::instance().alert(title, message);
}

void ZrAlertView::alertWithOneButton(const char* title, const char* message, const char* button,
                                     int handle) {
    ZrJavaHost::instance().alertWithOneButton(title, message, button, handle);
}

void ZrAlertView::alertWithTwoButton(const char* title, const char* message, const char* first,
                                     int firstHandle, const char* second, int secondHandle) {
    ZrJavaHost::instance().alertWithTwoButton(title, message, first, firstHandle, second,
                                              secondHandle);
}
