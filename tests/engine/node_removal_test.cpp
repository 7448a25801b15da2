// Life-cycle handlers may change the tree they are notified from: remove themselves again, remove
// or add siblings, or drop the last reference to their parent. Every node must still be entered
// and left exactly once, and nothing may touch a node or an array that has gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"

using namespace engine;

namespace {

// Counts its notifications and runs each hook once, after the base class has done its part.
class Probe : public EngineNode {
  public:
    using Hook = std::function<void(Probe*)>;

    Probe() { ++alive; }
    ~Probe() override { --alive; }

    void onEnter() override {
        ++enters;
        EngineNode::onEnter();
        runOnce(enterHook);
    }
    void onEnterTransitionDidFinish() override {
        ++finishes;
        EngineNode::onEnterTransitionDidFinish();
    }
    void onExit() override {
        ++exits;
        EngineNode::onExit();
        runOnce(exitHook);
    }
    void cleanup() override {
        ++cleanups;
        EngineNode::cleanup();
        runOnce(cleanupHook);
    }

    Hook enterHook, exitHook, cleanupHook;
    int enters = 0, finishes = 0, exits = 0, cleanups = 0;
    static int alive;

  private:
    void runOnce(Hook& hook) {
        if (hook) {
            Hook once;
            once.swap(hook);
            once(this);
        }
    }
};
int Probe::alive = 0;

class NodeRemoval : public ::testing::Test {
  protected:
    void SetUp() override {
        parent = new Probe();
        parent->onEnter();
    }
    void TearDown() override {
        for (Probe* n : owned) {
            n->release();
        }
        if (parent != nullptr) {
            parent->release();
        }
        EngineAutoreleasePool::instance()->drain();
        EXPECT_EQ(Probe::alive, 0);
    }
    // A child of the running parent; the test keeps one reference of its own.
    Probe* addProbe(int tag) {
        auto* p = new Probe();
        owned.push_back(p);
        parent->addChild(p, 0, tag);
        return p;
    }
    static void expectLeftOnce(Probe* p, int cleanups = 1) {
        EXPECT_EQ(p->enters, 1);
        EXPECT_EQ(p->exits, 1);
        EXPECT_EQ(p->cleanups, cleanups);
        EXPECT_FALSE(p->isRunning());
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_EQ(p->retainCount(), 1u);  // only the test's own reference is left
    }

    Probe* parent = nullptr;
    std::vector<Probe*> owned;
};

struct Route {
    const char* name;
    std::function<void(EngineNode* parent, EngineNode* child)> remove;
};

const Route kRoutes[] = {
    {"removeChild", [](EngineNode* p, EngineNode* c) { p->removeChild(c, true); }},
    {"removeChildByTag", [](EngineNode* p, EngineNode* c) { p->removeChildByTag(c->getTag()); }},
    {"removeFromParentAndCleanup",
     [](EngineNode*, EngineNode* c) { c->removeFromParentAndCleanup(true); }},
    {"removeAllChildrenWithCleanup",
     [](EngineNode* p, EngineNode*) { p->removeAllChildrenWithCleanup(true); }},
};

}  // namespace

TEST_F(NodeRemoval, ANodeThatRemovesItselfAgainWhileLeavingLeavesOnce) {
    const Probe::Hook again[] = {
        [](Probe* self) { self->removeFromParentAndCleanup(true); },
        [this](Probe* self) { parent->removeChild(self, true); },
        [this](Probe*) { parent->removeAllChildrenWithCleanup(true); },
    };
    for (const Route& route : kRoutes) {
        for (std::size_t h = 0; h < 3; ++h) {
            SCOPED_TRACE(std::string(route.name) + ", hook " + std::to_string(h));
            Probe* child = addProbe(7);
            Probe* sibling = addProbe(8);
            bool seenDetached = false;
            child->exitHook = [&, h](Probe* self) {
                // Already out of the tree: a nested removal finds nothing to do.
                seenDetached = self->getParent() == nullptr && parent->getChildByTag(7) == nullptr;
                again[h](self);
            };
            child->cleanupHook = again[h];
            route.remove(parent, child);
            expectLeftOnce(child);
            EXPECT_TRUE(seenDetached);
            // Only a clear of all children takes the sibling along.
            if (sibling->getParent() != nullptr) {
                parent->removeChild(sibling, true);
            }
            expectLeftOnce(sibling);
            EXPECT_EQ(parent->getChildrenCount(), 0u);
        }
    }
}

TEST_F(NodeRemoval, ClearingChildrenCopesWithHandlersThatRemoveOrAddChildren) {
    Probe* a = addProbe(1);
    Probe* b = addProbe(2);
    Probe* c = addProbe(3);
    Probe* d = addProbe(4);
    // Children leave from the last one: d, then c, whose exit takes a and whose cleanup takes b.
    c->exitHook = [this, a](Probe*) { parent->removeChild(a, true); };
    c->cleanupHook = [this, b](Probe*) { parent->removeChildByTag(b->getTag()); };
    // d's exit adds a new child, and the new child's cleanup adds one more: both enter and leave.
    Probe* late = new Probe();
    Probe* later = new Probe();
    owned.push_back(late);
    owned.push_back(later);
    d->exitHook = [this, late](Probe*) { parent->addChild(late, 10, 5); };
    late->cleanupHook = [this, later](Probe*) { parent->addChild(later, -3, 6); };

    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    for (Probe* p : {a, b, c, d, late, later}) {
        SCOPED_TRACE(p->getTag());
        expectLeftOnce(p);
        EXPECT_EQ(p->finishes, 1);
    }
}

TEST_F(NodeRemoval, AChildThatClearsItsParentWhileLeavingLeavesOnce) {
    Probe* a = addProbe(1);
    Probe* b = addProbe(2);
    Probe* c = addProbe(3);
    b->exitHook = [this](Probe*) { parent->removeAllChildrenWithCleanup(true); };
    parent->removeChild(b, true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    for (Probe* p : {a, b, c}) {
        expectLeftOnce(p);
    }
}

TEST_F(NodeRemoval, ANodeThatRemovesItselfOnEnterIsLeftOnceAndNotFinished) {
    auto* child = new Probe();
    owned.push_back(child);
    child->enterHook = [](Probe* self) { self->removeFromParentAndCleanup(true); };
    parent->addChild(child);
    expectLeftOnce(child);
    EXPECT_EQ(child->finishes, 0);  // it had left before its parent could tell it more
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeRemoval, ASiblingRemovedBeforeItsTurnIsNeitherEnteredNorLeft) {
    auto* idle = new Probe();
    Probe* first = new Probe();
    Probe* second = new Probe();
    owned = {idle, first, second};
    idle->addChild(first);
    idle->addChild(second);
    first->enterHook = [idle, second](Probe*) { idle->removeChild(second, true); };
    idle->onEnter();
    idle->onEnterTransitionDidFinish();
    EXPECT_EQ(second->enters, 0);
    EXPECT_EQ(second->exits, 0);
    EXPECT_EQ(second->cleanups, 1);
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(second->finishes, 0);
    EXPECT_EQ(first->finishes, 1);

    // The same on the way out: a sibling taken out by an earlier one's exit leaves once.
    auto* third = new Probe();
    owned.push_back(third);
    idle->addChild(third);  // entered at once
    first->exitHook = [idle, third](Probe*) { idle->removeChild(third, true); };
    idle->onExit();
    EXPECT_EQ(third->enters, 1);
    EXPECT_EQ(third->exits, 1);
    EXPECT_EQ(first->exits, 1);
    EXPECT_FALSE(third->isRunning());
    idle->removeAllChildrenWithCleanup(true);
}

TEST_F(NodeRemoval, ACleanupThatRemovesItsNodeDoesNotSkipTheNextSibling) {
    auto* box = new Probe();
    owned.push_back(box);
    parent->addChild(box);
    auto* a = new Probe();
    auto* b = new Probe();
    owned.push_back(a);
    owned.push_back(b);
    box->addChild(a);
    box->addChild(b);
    a->cleanupHook = [](Probe* self) { self->removeFromParentAndCleanup(false); };
    box->removeFromParentAndCleanup(true);
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_EQ(b->cleanups, 1);
    EXPECT_EQ(box->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParent(), box);
    box->removeAllChildrenWithCleanup(false);
}

TEST_F(NodeRemoval, AParentReleasedForTheLastTimeByALeavingChildIsDestroyedSafely) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        auto* p = new Probe();  // the only reference is handed to the child's exit
        p->onEnter();
        auto* child = new Probe();
        auto* sibling = new Probe();
        owned.push_back(child);
        owned.push_back(sibling);
        p->addChild(sibling, 0, 1);
        p->addChild(child, 1, 2);
        int aliveBefore = Probe::alive;
        child->exitHook = [p](Probe*) { p->release(); };
        route.remove(p, child);
        EXPECT_EQ(Probe::alive, aliveBefore - 1);
        expectLeftOnce(child);
        // A destroyed parent lets its remaining children go without notifying them.
        EXPECT_EQ(sibling->getParent(), nullptr);
        EXPECT_EQ(sibling->retainCount(), 1u);
    }
}
