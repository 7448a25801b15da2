/*
 * Passes what a host reports on to the engine's and the game's shared objects, keeping no state of
 * its own. Targets are looked up at the time of the call, so a script call, pause or resume that
 * arrives before its script host or application exists does nothing and reports nothing. The key
 * calls differ: their result tells the host whether the game took the key.
 */
#include "boot/HostEntryPoints.h"

#include "app/AppInformation.h"
#include "app/ZrJavaHost.h"
#include "boot/GameApplication.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineKeypadDispatcher.h"
#include "engine/EngineMessageBox.h"
#include "script/ScriptHost.h"

void HostEntryPoints::setPaths(const std::string& packageRoot, const std::string& writablePath) {
    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    files->setPackageRoot(packageRoot);
    files->setWritablePath(writablePath);
    // The engine must hold both paths by now, because a store that is already built derives its
    // own from them again. One not yet built is left unbuilt here.
    if (AppInformation::hasInstance()) {
        AppInformation::getInstance()->derivePathsFromEngine();
    }
}

void HostEntryPoints::showMessageBoxesThroughHost(bool on) {
    if (!on) {
        engine::EngineMessageBox::setHandler(nullptr);
        return;
    }
    engine::EngineMessageBox::setHandler([](const std::string& text, const std::string& title) {
        // The order turns round: the handler receives text then title, while alert takes title
        // then text.
        ZrJavaHost::instance().alert(title.c_str(), text.c_str());
    });
}

void HostEntryPoints::executeFunctionByHandler(int handler) {
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->executeFunctionByHandler(handler, 0);
    }
}

void HostEntryPoints::executeFunctionByHandlerWithString(int handler, const std::string& text) {
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        // The argument has to be on the Lua stack before the call; the 1 below is the number of
        // arguments waiting there.
        host->pushStringToLuaStack(text.c_str());
        host->executeFunctionByHandler(handler, 1);
    }
}

void HostEntryPoints::executeGlobalFunction(const std::string& name) {
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->executeGlobalFunction(name.c_str());
    }
}

void HostEntryPoints::executeGlobalFunctionWithString(const std::string& name,
                                                      const std::string& text) {
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->executeGlobalFunctionWithString(name.c_str(), text.c_str());
    }
}

void HostEntryPoints::purgeCacheData() {
    engine::EngineDirector::sharedDirector()->purgeCachedData();
}

int HostEntryPoints::networkTypeForStatus(const std::string& status) {
    // A text such as "WIFI" or an empty one fails both tests and ends as APP_NETWORK_NO.
    if (status == "wifi") {
        return APP_NETWORK_WIFI;
    }
    if (status == "mobile") {
        return APP_NETWORK_3G;
    }
    return APP_NETWORK_NO;
}

void HostEntryPoints::updateNetworkStatus(const std::string& status) {
    AppInformation::getInstance()->setNetworkType(networkTypeForStatus(status));
}

void HostEntryPoints::pause() {
    if (GameApplication* app = GameApplication::sharedApplication()) {
        app->onEnterBackground();
    }
}

void HostEntryPoints::resume() {
    if (GameApplication* app = GameApplication::sharedApplication()) {
        app->onEnterForeground();
    }
}

bool HostEntryPoints::backKey() {
    return engine::EngineKeypadDispatcher::sharedDispatcher()->dispatchKeypadMSG(
        engine::kTypeBackClicked);
}

bool HostEntryPoints::menuKey() {
    return engine::EngineKeypadDispatcher::sharedDispatcher()->dispatchKeypadMSG(
        engine::kTypeMenuClicked);
}
