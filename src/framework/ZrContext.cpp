#include "framework/ZrContext.h"

#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrCommandMap.h"
#include "framework/ZrInjector.h"
#include "framework/ZrMediatorMap.h"
#include "framework/ZrObjectGetter.h"

namespace velk {

ZrContext::ZrContext(IZrEventDispatcher* contextDispatcher)
    : dispatcher(contextDispatcher != nullptr ? contextDispatcher
                                              : ZrBaseEventDispatcher::eventContextDispatcher()) {
    dispatcher->retain();
    setEventDispatcher(dispatcher);
    injector = new ZrInjector();
    objectGetter = new ZrObjectGetter(injector);
    commandMap = new ZrCommandMap(dispatcher, injector);
    mediatorMap = new ZrMediatorMap(injector);
    injector->mapValue("ZrObjectGetter", objectGetter);
    injector->mapValue("IZrEventDispatcher", dispatcher);
    injector->mapValue("IZrInjector", injector);
    injector->mapValue("IZrCommandMap", commandMap);
    injector->mapValue("IZrMediatorMap", mediatorMap);
}

ZrContext::~ZrContext() {
    // Nothing may reach this context's commands or mediators any more, even when the
    // dispatcher outlives it.
    commandMap->unmapEvents();
    mediatorMap->removeAllMediators();
    // The injector holds itself as a mapped value: that reference goes first.
    injector->unmap("IZrInjector");
    mediatorMap->release();
    commandMap->release();
    objectGetter->release();
    injector->release();
    dispatcher->release();
}

ZrContext* ZrContext::create(IZrEventDispatcher* dispatcher) {
    auto* context = new ZrContext(dispatcher);
    context->startup();
    context->autorelease();
    return context;
}

}  // namespace velk
