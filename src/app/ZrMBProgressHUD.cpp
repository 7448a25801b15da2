/*
 * Counts nested shows in one static shared by all instances and turns them into host calls.
 */
#include "app/ZrMBProgressHUD.h"

#include "app/ZrJavaHost.h"

int ZrMBProgressHUD::showCount_ = 0;

namespace {

ZrMBProgressHUD* g_shared = nullptr;

}  // namespace

ZrMBProgressHUD* ZrMBProgressHUD::getInstance() {
    if (g_shared == nullptr) {
        g_shared = initWithWindow();
        // initWithWindow returns an autoreleased object; without this extra reference the pool
        // would free it and leave g_shared dangling.
        g_shared->retain();
    }
    return g_shared;
}

ZrMBProgressHUD* ZrMBProgressHUD::initWithWindow() {
    ZrMBProgressHUD* hud = new ZrMBProgressHUD();
    hud->autorelease();
    return hud;
}

ZrMBProgressHUD* ZrMBProgressHUD::initWithView() {
    return initWithWindow();
}

void ZrMBProgressHUD::show(bool) {
    ++showCount_;
    if (showCount_ > 0) {
        ZrJavaHost::instance().showProgress(isShowBackgroundImage_ ? 2 : 1);
    }
}

void ZrMBProgressHUD::hide(bool) {
    if (showCount_ > 0) {
        --showCount_;
    }
    // Two shows and two hides take the count through 1, 2, 1, 0, and only the last hide sends 0. A
    // hide at zero stays there and sends 0 again.
    if (showCount_ == 0) {
        ZrJavaHost::instance().showProgress(0);
    }
}

void ZrMBProgressHUD::hide(bool animated, float) {
    hide(animated);
}

void ZrMBProgressHUD::setIsDimBackground(bool) {}

void ZrMBProgressHUD::setBgColor(float, float, float, float) {}
