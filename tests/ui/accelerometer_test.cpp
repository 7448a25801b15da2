// The accelerometer from native code: the engine's sensor switched by opening and closing,
// native and script subscriptions sharing one id counter, delivery order, and subscribers that
// change the subscriptions while a reading is delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineAccelerometer.h"
#include "engine/EngineAutoreleasePool.h"
#include "script/ScriptTestSupport.h"
#include "ui/ZrAcceleration.h"
#include "ui/ZrAccelerometer.h"
#include "ui/ZrAccelerometerDelegate.h"

namespace {

using velk::ZrAcceleration;
using velk::ZrAccelerometer;

void feed(double x, double y, double z, double timestamp) {
    engine::EngineAccelerometer::sharedAccelerometer()->onAcceleration(x, y, z, timestamp);
}

std::vector<double> values(const ZrAcceleration* a) {
    return {a->x, a->y, a->z, a->timestamp};
}

/// A native subscriber that logs its calls; `action` runs inside the call.
class Listener : public engine::EngineObject {
  public:
    Listener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onReading(engine::EngineObject* reading) {
        received = static_cast<ZrAcceleration*>(reading);
        log_->push_back(name_);
        if (action) {
            action();
        }
    }
    int subscribe() {
        return ZrAccelerometer::open(this, engine_callfuncO_selector(Listener::onReading));
    }

    std::function<void()> action;
    ZrAcceleration* received = nullptr;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// The accelerometer is process-wide: every test leaves it closed, with no subscription, the
// distance at 0 and nothing unconsumed.
class Accelerometer : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineAccelerometer::sharedAccelerometer()->setSensorHandler(
            [this](bool on) { sensor.push_back(on); });
    }
    void TearDown() override {
        for (int id : ids) {
            ZrAccelerometer::close(id);
        }
        ZrAccelerometer::close();
        ZrAccelerometer::setDistance(0);
        ZrAccelerometer::setIsNew();
        engine::EngineAccelerometer::sharedAccelerometer()->setSensorHandler(nullptr);
        engine::EngineAutoreleasePool::instance()->drain();
    }
    int track(int id) {
        ids.push_back(id);
        return id;
    }

    std::vector<bool> sensor;
    std::vector<int> ids;
    std::vector<std::string> log;
};

TEST_F(Accelerometer, OpeningAndClosingSwitchTheEngineSensor) {
    auto* engineAccelerometer = engine::EngineAccelerometer::sharedAccelerometer();
    EXPECT_TRUE(ZrAccelerometer::open());
    EXPECT_EQ(engineAccelerometer->getDelegate(), ZrAccelerometer::getDelegate());
    feed(0.25, 0.5, -1, 10);
    EXPECT_FALSE(ZrAccelerometer::open()) << "already open";
    feed(0.25, 0.5, -1, 10);
    EXPECT_EQ(values(ZrAccelerometer::getAllZrAcceleration()),
              (std::vector<double>{0.5, 1, -2, 20}))
        << "a second open keeps the sums; timestamps are summed like the axes";

    ZrAccelerometer::close();
    EXPECT_FALSE(ZrAccelerometer::getIsOpened());
    EXPECT_EQ(engineAccelerometer->getDelegate(), nullptr);
    feed(9, 9, 9, 9);
    EXPECT_EQ(values(ZrAccelerometer::getCurrentZrAcceleration()),
              (std::vector<double>{0.25, 0.5, -1, 10}))
        << "nothing arrives while closed";

    EXPECT_TRUE(ZrAccelerometer::open());
    EXPECT_EQ(values(ZrAccelerometer::getAllZrAcceleration()), (std::vector<double>{0, 0, 0, 0}));
    // An unknown id removes nothing, and with no subscription left the sensor goes off.
    ZrAccelerometer::close(987654);
    EXPECT_FALSE(ZrAccelerometer::getIsOpened());
    EXPECT_EQ(sensor, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Accelerometer, NativeThenScriptSubscriptionsShareOneCounterAndGoInIdOrder) {
    scripttest::ScriptWorld world;
    ASSERT_TRUE(world.run(zrtest::readFile(ZR_TEST_SOURCE_DIR "/lua/support/prelude.lua")).empty());
    ASSERT_TRUE(world
                    .run("calls = {}\n"
                         "scriptHandle = registerZrLuaFunction(function(a)\n"
                         "    calls[#calls + 1] = tolua.type(a) .. ' ' .. a.y\n"
                         "end)\n"
                         "-- A second holder owns a second registration of the same function.\n"
                         "registerZrLuaFunction(functionRegistry.values[scriptHandle])\n")
                    .empty());
    const int function = std::stoi(world.eval("scriptHandle"));

    // Heap objects: the subscriptions hold them until the pool lets go of their holders.
    auto* a = new Listener("a", &log);
    auto* b = new Listener("b", &log);
    const int first = track(a->subscribe());
    const int second = track(ZrAccelerometer::open(1000, function));
    const int third = track(b->subscribe());
    a->release();
    b->release();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    EXPECT_TRUE(ZrAccelerometer::getIsOpened());

    feed(0, -0.75, 0, 1);
    // Natives first, then scripts, each kind by ascending id.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.eval("#calls .. ':' .. calls[1]"), "1:ZrAcceleration -0.75");
    EXPECT_EQ(a->received, ZrAccelerometer::getCurrentZrAcceleration());
    EXPECT_GT(track(ZrAccelerometer::open(1000, function)), third) << "ids are never reused";

    ZrAccelerometer::close(second);
    ZrAccelerometer::close(first);
    ZrAccelerometer::close(third);
    EXPECT_TRUE(ZrAccelerometer::getIsOpened());
    ZrAccelerometer::close(ids.back());
    EXPECT_FALSE(ZrAccelerometer::getIsOpened()) << "the last close(id) closes the sensor";
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(world.eval("functionRegistry.values[scriptHandle]"), "nil")
        << "the script subscriptions released their function";
}

TEST_F(Accelerometer, ASubscriptionKeepsItsObjectUntilItIsClosed) {
    auto* listener = new Listener("held", &log);
    const int id = track(listener->subscribe());
    EXPECT_EQ(listener->retainCount(), 2u);
    feed(1, 0, 0, 1);
    ZrAccelerometer::close(id);
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(listener->retainCount(), 1u);
    listener->release();
    EXPECT_EQ(log, (std::vector<std::string>{"held"}));
}

TEST_F(Accelerometer, SubscribersMayChangeTheSubscriptionsDuringADelivery) {
    // Each listener is owned by its subscription alone, so a removal would destroy it at once
    // if the delivery did not hold it.
    auto* self = new Listener("self", &log);
    auto* next = new Listener("next", &log);
    auto* added = new Listener("added", &log);
    const int selfId = track(self->subscribe());
    const int nextId = track(next->subscribe());
    self->release();
    next->release();
    engine::EngineAutoreleasePool::instance()->drain();
    int addedId = 0;
    self->action = [&] {
        ZrAccelerometer::close(selfId);
        ZrAccelerometer::close(nextId);
        addedId = track(added->subscribe());
        added->release();
        // Removing the very subscription that is running, once more, and closing the sensor
        // mid-delivery are harmless too.
        ZrAccelerometer::close(selfId);
        ZrAccelerometer::close();
        ZrAccelerometer::open();
    };
    feed(1, 0, 0, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"self"}))
        << "a removed subscriber is skipped, an added one waits for the next reading";
    feed(1, 0, 0, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "added"}));
    EXPECT_GT(addedId, nextId);
}

}  // namespace
