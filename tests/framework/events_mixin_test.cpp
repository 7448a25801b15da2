// Raising events through ZrHaveEventDispatcher (no event is built without a listener), the
// per-object dispatcher centre with its null-object lines, and event maps.
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEventMap.h"
#include "framework/ZrHaveEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"

using fwtest::onEvent;
using fwtest::onOther;
using fwtest::Recorder;
using velk::ZrBaseEventDispatcher;
using velk::ZrEvent;

namespace {

using Log = std::vector<std::string>;

class Raiser : public velk::ZrHaveEventDispatcher {};

// Ids are handed out in construction order, so the gap between two probes counts the engine
// objects made in between.
unsigned int objectsMadeDuring(const std::function<void()>& body) {
    engine::EngineObject before;
    body();
    engine::EngineObject after;
    return after.uniqueId - before.uniqueId - 1;
}

}  // namespace

TEST(HaveEventDispatcher, BuildsNoEventWithoutAListener) {
    Raiser raiser;
    EXPECT_EQ(raiser.dispatch(5), 0);  // no dispatcher at all
    ZrBaseEventDispatcher dispatcher;
    raiser.setEventDispatcher(&dispatcher);
    engine::EngineObject payload;
    unsigned int made = objectsMadeDuring([&] {
        EXPECT_EQ(raiser.dispatch(5), 0);
        EXPECT_EQ(raiser.dispatch(5, 7), 0);
        EXPECT_EQ(raiser.dispatch(5, std::string("text")), 0);
        EXPECT_EQ(raiser.dispatch(5, "text"), 0);
        EXPECT_EQ(raiser.dispatch(5, &payload), 0);
        EXPECT_EQ(raiser.dispatch(nullptr), 0);
    });
    EXPECT_EQ(made, 0u);
}

TEST(HaveEventDispatcher, BuildsTheMatchingEventWhenSomeoneListens) {
    Log log;
    Recorder listener("l", &log);
    ZrBaseEventDispatcher dispatcher;
    dispatcher.addEventListener(5, &listener, onEvent(), 0);
    Raiser raiser;
    raiser.setEventDispatcher(&dispatcher);
    engine::EngineObject payload;

    EXPECT_EQ(raiser.dispatch(5, 7), 1);
    auto* intEvent = dynamic_cast<velk::ZrEventInt*>(listener.lastEvent);
    ASSERT_NE(intEvent, nullptr);
    EXPECT_EQ(intEvent->intData, 7);
    EXPECT_STREQ(intEvent->scriptTypeName(), "ZrEventInt");

    EXPECT_EQ(raiser.dispatch(5, "text"), 1);
    auto* textEvent = dynamic_cast<velk::ZrEventString*>(listener.lastEvent);
    ASSERT_NE(textEvent, nullptr);
    EXPECT_EQ(textEvent->stringData, "text");
    EXPECT_STREQ(textEvent->scriptTypeName(), "ZrEventString");

    EXPECT_EQ(raiser.dispatch(5, &payload), 1);
    auto* objectEvent = dynamic_cast<velk::ZrEventZrCObject*>(listener.lastEvent);
    ASSERT_NE(objectEvent, nullptr);
    EXPECT_EQ(objectEvent->pObject, &payload);
    EXPECT_EQ(objectEvent->pTargert, &dispatcher);

    EXPECT_EQ(raiser.dispatch(5), 1);
    EXPECT_STREQ(listener.lastEvent->scriptTypeName(), "ZrEvent");
    ZrEvent* event = ZrEvent::gerZrEvent(5);
    EXPECT_EQ(raiser.dispatch(event), 1);
    EXPECT_EQ(listener.lastEvent, event);
    EXPECT_EQ(log.size(), 5u);
}

TEST(EventFactories, StartCleanAndReturnThemselvesFromTheStopCalls) {
    ZrEvent* event = ZrEvent::gerZrEvent(3);
    EXPECT_EQ(event->eventType, 3);
    EXPECT_EQ(event->pTargert, nullptr);
    EXPECT_EQ(event->luaEventIndex, 0);
    EXPECT_FALSE(event->isStopAnotherEvent || event->isStopstopPropagation ||
                 event->isStopImmediatePropagation);
    EXPECT_EQ(event->stopAnotherEvent(), event);
    EXPECT_EQ(event->stopstopPropagation(), event);
    EXPECT_FALSE(event->isStopImmediatePropagation);
    EXPECT_EQ(ZrEvent::gerZrEvent(3, static_cast<const char*>(nullptr))->stringData, "");
    // Without a script host a script event handle is simply dropped with the event.
    EXPECT_EQ(ZrEvent::gerZrEventLuaEvent(3, 12)->luaEventIndex, 12);
}

TEST(DispatcherCenter, NullObjectsAreLoggedAndAnsweredWithNothing) {
    auto* center = velk::ZrObjectEventDispathcerCenter::instance();
    EXPECT_EQ(center, velk::ZrObjectEventDispathcerCenter::instance());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(center->haveEventDispatcherByNode(nullptr));
    EXPECT_EQ(center->getEventDispatcherByNode(nullptr), nullptr);
    EXPECT_EQ(center->createOrGetEventDispatcherByNode(nullptr), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("panic panic: node is null at ZrTouchEventCenter::haveEventDispatcherByNode\n"),
        std::string::npos)
        << err;
    EXPECT_NE(
        err.find("panic panic: node is null at ZrTouchEventCenter::getEventDispatcherByNode\n"),
        std::string::npos);
    EXPECT_NE(
        err.find(
            "panic panic: node is null at ZrTouchEventCenter::createOrGetEventDispatcherByNode\n"),
        std::string::npos);
}

TEST(DispatcherCenter, GivesEachObjectOneDispatcherThatLivesAsLongAsTheObject) {
    auto* center = velk::ZrObjectEventDispathcerCenter::instance();
    auto* owner = new engine::EngineObject();
    EXPECT_FALSE(center->haveEventDispatcherByNode(owner));
    EXPECT_EQ(center->getEventDispatcherByNode(owner), nullptr);
    ZrBaseEventDispatcher* d = center->createOrGetEventDispatcherByNode(owner);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(owner->hasEventDispatcher);
    EXPECT_EQ(center->createOrGetEventDispatcherByNode(owner), d);
    EXPECT_EQ(center->getEventDispatcherByNode(owner), d);
    EXPECT_EQ(d->retainCount(), 1u);  // the map entry's reference
    unsigned int id = owner->uniqueId;
    owner->release();
    EXPECT_EQ(engine::EngineObject::eventDispatcherMap().count(id), 0u);
}

TEST(EventMap, AddsOnceAndRemovesEverythingItAdded) {
    Log log;
    Recorder a("a", &log), b("b", &log);
    auto* first = new ZrBaseEventDispatcher();
    auto* second = new ZrBaseEventDispatcher();
    {
        velk::ZrEventMap map(first);
        EXPECT_EQ(map.getDefaultDispatcher(), first);
        EXPECT_EQ(first->retainCount(), 2u);
        map.mapListener(first, 5, &a, onEvent(), 2);
        map.mapListener(first, 5, &a, onEvent(), 1);  // already mapped
        map.mapListener(first, 5, &b, onEvent(), 1);
        map.mapListener(second, 5, &a, onOther(), 0);
        map.mapListener(nullptr, 5, &a, onEvent(), 0);  // ignored
        first->dispatchEvent(ZrEvent::gerZrEvent(5));
        second->dispatchEvent(ZrEvent::gerZrEvent(5));
        EXPECT_EQ(log, (Log{"b", "a", "a/other"}));

        map.unmapListener(first, 5, &b, onEvent());
        map.unmapListener(nullptr, 5, &a, onEvent());
        map.unmapListener(first, 6, &a, onEvent());  // no such type
        log.clear();
        first->dispatchEvent(ZrEvent::gerZrEvent(5));
        EXPECT_EQ(log, (Log{"a"}));
        // The map keeps the other dispatcher alive for as long as it has a listener there.
        second->release();
        EXPECT_TRUE(second->hasEventListener(5));
    }
    EXPECT_FALSE(first->hasEventListener(5));
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
}

TEST(EventMap, UnmapListenersEmptiesTheMapAndItCanBeUsedAgain) {
    Log log;
    Recorder a("a", &log);
    ZrBaseEventDispatcher d;
    velk::ZrEventMap* map = velk::ZrEventMap::create();
    EXPECT_EQ(map->getDefaultDispatcher(), nullptr);
    EXPECT_EQ(map->getClassName(), "velk::ZrEventMap");
    map->mapListener(&d, 5, &a, onEvent(), 0);
    map->mapListener(&d, 6, &a, onEvent(), 0);
    map->unmapListeners();
    EXPECT_FALSE(d.hasEventListener(5));
    EXPECT_FALSE(d.hasEventListener(6));
    map->mapListener(&d, 5, &a, onEvent(), 0);
    EXPECT_TRUE(d.hasEventListener(5));
    map->unmapListeners();
}
