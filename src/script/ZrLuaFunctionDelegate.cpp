/*
 * Holds a pair of script handles for as long as the object lives, and its destructor gives both
 * back through the registered host.
 */
#include "script/ZrLuaFunctionDelegate.h"

#include "script/ScriptHost.h"

namespace velk {

ZrLuaFunctionDelegate::ZrLuaFunctionDelegate(int target, int function)
    : targetHandle(target), functionHandle(function) {}

ZrLuaFunctionDelegate* ZrLuaFunctionDelegate::create(int target, int function) {
    auto* delegate = new ZrLuaFunctionDelegate(target, function);
    delegate->autorelease();
    return delegate;
}

ZrLuaFunctionDelegate::~ZrLuaFunctionDelegate() {
    // A function handle of 0 or below releases neither handle, whatever the target is.
    if (functionHandle > 0) {
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->unRegisterZrFunctionTarget(targetHandle);
            host->unRegisterZrFunction(functionHandle);
        }
    }
    targetHandle = -1000;
    functionHandle = -1000;
}

}  // namespace velk
