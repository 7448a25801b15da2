/*
 * Checks when engine objects die, through the reference count, the autorelease pool, the
 * dispatcher map and the array, and also covers dictionary keys and the number parsing of strings.
 * The lifetime tests give a Probe a local counter and read it after a release, drain or removal.
 * The pool is one shared instance, so a drain also lets go of whatever was autoreleased earlier.
 */
#include <gtest/gtest.h>

#include "engine/EngineArray.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineString.h"

using namespace engine;

namespace {

// Counts its own destruction, so tests can see exactly when the last reference goes.
class Probe : public EngineObject {
  public:
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }

  private:
    // Not owned. It points at a local of the test body, so the probe must be gone before that test
    // returns.
    int* destroyed_;
};

}  // namespace

TEST(EngineObjectTest, ReferenceCountingAndPool) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    EXPECT_EQ(p->retainCount(), 1u);
    p->retain();
    // Queues a release for later and leaves the count alone: 1 from new, 2 after retain, still 2
    // here, and 1 once the pool drains.
    p->autorelease();
    EXPECT_EQ(p->retainCount(), 2u);
    EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->retainCount(), 1u);
    // Gives the last reference to the pool, so this second drain takes the count from 1 to 0.
    p->autorelease();
    EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(destroyed, 1);
}

TEST(EngineObjectTest, UniqueIdsIncreaseAndRecordsStartEmpty) {
    EngineString* a = EngineString::create("a");
    EngineString* b = EngineString::create("b");
    EXPECT_GT(a->uniqueId, 0u);
    EXPECT_EQ(b->uniqueId, a->uniqueId + 1);
    EXPECT_EQ(a->scriptRecordId, 0u);
    EXPECT_FALSE(a->hasEventDispatcher);
}

TEST(EngineObjectTest, DispatcherEntryIsReleasedWithItsOwner) {
    int destroyed = 0;
    auto* owner = new Probe(&destroyed);
    auto* dispatcher = new Probe(&destroyed);  // the map entry owns this reference
    EngineObject::eventDispatcherMap()[owner->uniqueId] = dispatcher;
    owner->hasEventDispatcher = true;
    // Copied first, because the release frees owner and the map lookup still needs its key.
    unsigned int id = owner->uniqueId;
    owner->release();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(EngineObject::eventDispatcherMap().count(id), 0u);
}

TEST(EngineObjectTest, ObjectsAutoreleasedDuringDrainAreDrainedToo) {
    int destroyed = 0;
    // A destructor that autoreleases another object, as owners of children do.
    struct Chain : Probe {
        Chain(int* d, EngineObject* next) : Probe(d), next_(next) {}
        ~Chain() override { next_->autorelease(); }
        EngineObject* next_;
    };
    // The only reference to tail passes to the Chain, whose destructor autoreleases it while the
    // pool is already draining. A drain that handled just the objects present at its start would
    // leave destroyed at 1 and one entry pending.
    auto* tail = new Probe(&destroyed);
    (new Chain(&destroyed, tail))->autorelease();
    EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(EngineAutoreleasePool::instance()->pendingCount(), 0u);
}

TEST(EngineArrayTest, RetainsWhatItHolds) {
    int destroyed = 0;
    EngineArray* array = EngineArray::create();
    auto* p = new Probe(&destroyed);
    array->addObject(p);
    p->release();
    EXPECT_EQ(destroyed, 0);
    array->insertObject(EngineString::create("x"), 0);
    // Inserting at 0 moved the probe from index 0 to 1, which is the slot removed below.
    EXPECT_EQ(array->indexOfObject(p), 1);
    EXPECT_EQ(array->objectAtIndex(7), nullptr);
    array->removeObjectAtIndex(1);
    EXPECT_EQ(destroyed, 1);
}

TEST(EngineDictionaryTest, TextAndIntegerKeys) {
    EngineDictionary* d = EngineDictionary::create();
    d->setObject(EngineString::create("one"), "k");
    d->setObject(EngineString::create("two"), 2L);
    EXPECT_EQ(d->valueForKey("k"), "one");
    EXPECT_EQ(d->valueForKey("missing"), "");
    EXPECT_NE(d->objectForKey(2L), nullptr);
    EXPECT_EQ(d->objectForKey(3L), nullptr);
    EngineString* same = d->stringForKey("k");
    d->setObject(same, "k");  // replacing a value by itself must not free it
    EXPECT_EQ(d->valueForKey("k"), "one");
    d->setObject(nullptr, "k");
    // Setting null removed "k", so the entry under 2 is the one left.
    EXPECT_EQ(d->count(), 1u);
}

TEST(EngineStringTest, NumericViews) {
    EXPECT_EQ(EngineString::create("42abc")->intValue(), 42);
    EXPECT_FLOAT_EQ(EngineString::create("2.5")->floatValue(), 2.5f);
    EXPECT_TRUE(EngineString::create("true")->boolValue());
    EXPECT_FALSE(EngineString::create("0")->boolValue());
}
