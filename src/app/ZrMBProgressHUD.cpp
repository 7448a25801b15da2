#include "app/ZrMBProgressHUD.h"

#include "app/ZrJavaHost.h"

int ZrMBProgressHUD::s_showCount = 0;

namespace {

ZrMBProgressHUD* g_shared = nullptr;

}  // namespace

ZrMBProgressHUD* ZrMBProgressHUD::getInstance() {
    if (g_shared == nullptr) {
        g_shared = initWithWindow();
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
    ++s_showCount;
    if (s_showCount > 0) {
        ZrJavaHost::instance().showProgress(m_isShowBackgroundImage ? 2 : 1);
    }
}

void ZrMBProgressHUD::hide(bool) {
    if (s_showCount > 0) {
        --s_showCount;
    }
    if (s_showCount == 0) {
        ZrJavaHost::instance().showProgress(0);
    }
}

void ZrMBProgressHUD::hide(bool animated, float) {
    hide(animated);
}

void ZrMBProgressHUD::setIsDimBackground(bool) {}

void ZrMBProgressHUD::setBgColor(float, float, float, float) {}
