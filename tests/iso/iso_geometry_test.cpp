/*
 * Checks the value types and arithmetic behind the isometric view: points, rectangles, grid and
 * screen conversion, and the depth sort. Points and rectangles are tested by themselves first,
 * because the conversions and the sort are expressed in them. Conversion depends on the content
 * scale factor held by the shared director, so those tests use a fixture that restores it. The
 * sort takes rectangles or objects and leaves indexes into its input, front first; the degree
 * count and the topological sort are also driven directly with hand-made graphs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineGeometry.h"
#include "iso/IsoMath.h"
#include "iso/IsoObject.h"
#include "iso/IsoPoint.h"
#include "iso/IsoRect.h"

using engine::EngineDirector;
using engine::EnginePoint;
using engine::EngineRect;

namespace {

// Runs a test at a content scale factor and puts the previous one back.
class IsoGeometryTest : public ::testing::Test {
  protected:
    // The director is shared by the whole process, so a scale left behind would change the results
    // of later tests.
    void SetUp() override { saved_ = EngineDirector::sharedDirector()->getContentScaleFactor(); }
    void TearDown() override { EngineDirector::sharedDirector()->setContentScaleFactor(saved_); }
    static void setScale(float s) { EngineDirector::sharedDirector()->setContentScaleFactor(s); }

  private:
    float saved_ = 1;
};

void expectPoint(const EnginePoint& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

void expectIso(const IsoPoint& p, float x, float y, float z) {
    // The ground coordinates come out of divisions in the inverse projection, so they get an
    // absolute tolerance that also works around zero.
    EXPECT_NEAR(p.x, x, 1e-5);
    EXPECT_NEAR(p.y, y, 1e-5);
    EXPECT_FLOAT_EQ(p.z, z);
}

}  // namespace

TEST(IsoPointTest, Constructors) {
    expectIso(IsoPoint(), 0, 0, 0);
    expectIso(IsoPoint(1.5f, -2, 3), 1.5f, -2, 3);
    EnginePoint screen(3, 4);
    expectIso(IsoPoint(screen), 3, 4, 0);
    expectIso(IsoPoint(&screen), 3, 4, 0);
    // The cast selects the pointer constructor; a null pointer must give the zero point instead of
    // being read.
    expectIso(IsoPoint(static_cast<const EnginePoint*>(nullptr)), 0, 0, 0);
    IsoPoint copy(IsoPoint(7, 8, 9));
    expectIso(copy, 7, 8, 9);
    expectIso(IsoPoint(AStarPoint(5, -6)), 5, -6, 0);
}

TEST(IsoPointTest, SamePointComparesTheGroundOnly) {
    EXPECT_TRUE(IsoPoint(1, 2, 0).isSamePoint(IsoPoint(1, 2, 10)));
    // 1 + 5e-7f is a different float from 1, so this passes through a tolerance and not through
    // exact equality; a difference of 0.001 is already too large.
    EXPECT_TRUE(IsoPoint(1, 2, 0).isSamePoint(IsoPoint(1 + 5e-7f, 2, 0)));
    EXPECT_FALSE(IsoPoint(1, 2, 0).isSamePoint(IsoPoint(1.001f, 2, 0)));
    EXPECT_FALSE(IsoPoint(1, 2, 0).isSamePoint(IsoPoint(1, 2.001f, 0)));
}

TEST(IsoPointTest, RoundTakesTheFloor) {
    struct Case {
        IsoPoint in;
        IsoPoint out;
    };
    // The negative and near-one inputs tell floor from its neighbours: truncation would turn -0.2
    // into 0, and rounding to nearest would turn 0.999 into 1.
    const Case cases[] = {
        {{1.7f, -0.2f, 0}, {1, -1, 0}},
        {{2, 3, 4}, {2, 3, 4}},
        {{-1.5f, 0.999f, 2.5f}, {-2, 0, 2}},
    };
    for (const Case& c : cases) {
        IsoPoint r = c.in.round();
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.z, c.out.z);
    }
}

TEST(IsoRectTest, Constructors) {
    IsoRect empty;
    expectIso(empty.origin, 0, 0, 0);
    EXPECT_EQ(empty.size.width, 0);
    EXPECT_EQ(empty.size.length, 0);
    EXPECT_EQ(empty.size.height, 0);

    IsoRect box(1.5f, 2, 3, 4, 5);
    expectIso(box.origin, 1.5f, 2, 0);
    EXPECT_EQ(box.size.width, 3);
    EXPECT_EQ(box.size.length, 4);
    EXPECT_EQ(box.size.height, 5);

    box.origin.z = 6;
    IsoRect copy(box);  // a copy stands on the ground
    expectIso(copy.origin, 1.5f, 2, 0);
    EXPECT_EQ(copy.size.length, 4);

    // Sizes keep whole units, so 3.9 becomes 3 and 4.2 becomes 4; a screen rectangle has no height
    // to give, which leaves 0.
    IsoRect fromScreen(EngineRect(1, 2, 3.9f, 4.2f));
    expectIso(fromScreen.origin, 1, 2, 0);
    EXPECT_EQ(fromScreen.size.width, 3);
    EXPECT_EQ(fromScreen.size.length, 4);
    EXPECT_EQ(fromScreen.size.height, 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and values beyond the integer range need handling before the cast. The second check asks
    // for a positive length and leaves the exact limit open.
    IsoRect odd(EngineRect(0, 0, nan, 1e30f));  // no undefined conversion
    EXPECT_EQ(odd.size.width, 0);
    EXPECT_GT(odd.size.length, 0);

    IsoSize size;
    EXPECT_EQ(size.width + size.length + size.height, 0);
}

TEST(IsoRectTest, FrontOfComparesTheGroundCentreSum) {
    // Sums: x + y + width / 2 + length / 2.
    IsoRect a(0, 0, 2, 2, 9);  // 2
    IsoRect b(1, 0, 1, 1, 0);  // 2
    IsoRect c(1, 1, 1, 1, 0);  // 3
    // Equal sums put neither rectangle in front, so the relation stays strict; the height of 9 in
    // a has no influence.
    EXPECT_FALSE(a.isFrontOf(b));
    EXPECT_FALSE(b.isFrontOf(a));
    EXPECT_TRUE(c.isFrontOf(a));
    EXPECT_FALSE(a.isFrontOf(c));
}

TEST(IsoRectTest, IntersectionNeedsPositiveArea) {
    struct Case {
        IsoRect a, b;
        bool intersects;
    };
    // Both axes must overlap by more than zero. In the last case x overlaps from 1.5 to 2 and y
    // from 0 to 1, although neither rectangle contains the other.
    const Case cases[] = {
        {{0, 0, 2, 1, 1}, {2, 0, 1, 1, 1}, false},  // touching along x
        {{0, 0, 2, 1, 1}, {1, 0, 1, 1, 1}, true},
        {{0, 0, 1, 2, 1}, {0, 2, 1, 1, 1}, false},  // touching along y
        {{0, 0, 3, 3, 1}, {1, 1, 1, 1, 1}, true},   // inside
        {{0, 0, 1, 1, 1}, {5, 5, 1, 1, 1}, false},
        {{0, 0, 2, 2, 1}, {1.5f, -1, 1, 2, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isIntersects(c.b), c.intersects);
        EXPECT_EQ(c.b.isIntersects(c.a), c.intersects);
    }
    IsoRect r(0, 0, 1, 1, 1);
    EXPECT_FALSE(r.isCovers(IsoRect(0, 0, 1, 1, 1)));
    EXPECT_FALSE(r.isPointBehide(IsoPoint(0, 0, 0)));
}

TEST_F(IsoGeometryTest, GridToScreenAtScaleOne) {
    setScale(1);
    // Screen x is 32 * (x - y) and screen y is 32 * z - 16 * (x + y), with y growing upwards; (2,
    // 2, 0) therefore gives 0 and -64.
    expectPoint(IsoMath::isoToScreenPoint(1, 0, 0), 32, -16);
    expectPoint(IsoMath::isoToScreenPoint(0, 1, 0), -32, -16);
    expectPoint(IsoMath::isoToScreenPoint(0, 0, 1), 0, 32);
    expectPoint(IsoMath::isoToScreenPoint(IsoPoint(2, 2, 0)), 0, -64);
}

TEST_F(IsoGeometryTest, ScreenToGridAtScaleOne) {
    setScale(1);
    expectIso(IsoMath::screenToIsoPoint(32, -16), 1, 0, 0);
    expectIso(IsoMath::screenToIsoPoint(EnginePoint(0, -64)), 2, 2, 0);
    // The inverse takes x - y = 16 / 32 = 0.5 and x + y = 16 / 16 = 1, hence 0.75 and 0.25. Height
    // cannot be recovered from a screen point, so z is 0.
    expectIso(IsoMath::screenToIsoPoint(16, -16), 0.75f, 0.25f, 0);  // fractions are kept
}

TEST_F(IsoGeometryTest, ContentScaleDividesThePoints) {
    setScale(2);
    expectPoint(IsoMath::isoToScreenPoint(1, 0, 0), 16, -8);
    expectIso(IsoMath::screenToIsoPoint(16, -8), 1, 0, 0);
}

TEST_F(IsoGeometryTest, ConversionsRoundTripOnTheGround) {
    for (float s : {1.0f, 2.0f}) {
        setScale(s);
        // Steps of 1.5 and 1.25 are exact in binary, so the loop counters gather no error of their
        // own.
        for (float x = -3; x <= 3; x += 1.5f) {
            for (float y = -2; y <= 4; y += 1.25f) {
                // z has to be 0 here: a raised point such as (0, 0, 1) lands on (0, 32), which
                // reads back as the ground point (-1, -1).
                IsoPoint back = IsoMath::screenToIsoPoint(IsoMath::isoToScreenPoint(x, y, 0));
                expectIso(back, x, y, 0);
            }
        }
    }
}

TEST(IsoSortTest, FiveSevenFiveSortsAsOneZeroTwo) {
    // The halves must keep their fractions: integer division would make the sums 4, 6 and 5 and
    // the order 1, 2, 0.
    IsoMath math;
    // Sums 5, 7 and 5.
    math.sortIsoRects({IsoRect(2, 2, 1, 1, 1), IsoRect(3, 3, 1, 1, 1), IsoRect(1, 3, 2, 0, 1)});
    EXPECT_EQ(math.getSortedIndexes(), (std::vector<int>{1, 0, 2}));
}

TEST(IsoSortTest, ObjectsSortFrontToBackAndEqualSumsKeepTheirIndexOrder) {
    std::vector<IsoObject*> objects;
    const float positions[][2] = {{0, 0}, {4, 4}, {1, 1}, {2, 0}, {3, 3}, {0, 2}};
    for (const auto& p : positions) {
        auto* o = new IsoObject(1, 1, 1);
        // Setting the origin directly leaves the display node where it was; the expected order
        // follows from the rectangles alone.
        o->isoRect.origin = IsoPoint(p[0], p[1], 0);
        objects.push_back(o);
    }
    IsoMath math;
    math.sortIsoObjects(objects);
    // With 1 added for the half sizes the sums are 1, 9, 3, 3, 7 and 3, so objects 2, 3 and 5 tie
    // and stay ascending.
    EXPECT_EQ(math.getSortedIndexes(), (std::vector<int>{1, 4, 2, 3, 5, 0}));
    std::vector<int> order = math.getSortedIndexes();
    for (std::size_t k = 1; k < order.size(); ++k) {
        // The comparator must agree with the sort, and it must also answer false for tied
        // neighbours such as 2 and 3.
        EXPECT_FALSE(IsoObject::compareDepthZ(objects[order[k - 1]], objects[order[k]]));
    }
    for (IsoObject* o : objects) {
        o->release();
    }
    // Sorting nothing has to clear the six indexes of the previous run, which would otherwise
    // point at released objects.
    math.sortIsoObjects({});
    EXPECT_TRUE(math.getSortedIndexes().empty());
}

TEST(IsoSortTest, DegreesAndQueueOrderOfAGivenGraph) {
    IsoMath::Graph graph = {{2, 3}, {3}, {}, {2}};
    std::vector<int> degrees;
    IsoMath::caldegree(graph, degrees);
    // Entry i of the graph lists the nodes that i points to, and the degree counts incoming edges:
    // node 2 is reached from 0 and 3, node 3 from 0 and 1.
    EXPECT_EQ(degrees, (std::vector<int>{0, 0, 2, 2}));
    IsoMath math;
    // Nodes 0 and 1 start in the queue with degree 0. Taking both frees node 3, and taking 3
    // removes the last edge into 2.
    EXPECT_EQ(math.tpsort(graph), (std::vector<int>{0, 1, 3, 2}));
    // A cycle cannot come from the depth relation; its nodes are left out rather than looping.
    EXPECT_EQ(math.tpsort({{1}, {0}, {}}), (std::vector<int>{2}));
}
