/*
 * Checks the geometry value types: reading and writing their text forms, the edge and union rules
 * of rects, and how affine transforms combine, invert and bound a rect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineAffineTransform.h"
#include "engine/EngineGeometry.h"

using namespace engine;

TEST(EngineGeometryTest, TextFormsRoundTrip) {
    EnginePoint p;
    ASSERT_TRUE(EnginePoint::fromString("{3.5, -2}", p));
    EXPECT_EQ(p, EnginePoint(3.5f, -2));
    EXPECT_EQ(p.toString(), "{3.5,-2}");
    EngineRect r;
    ASSERT_TRUE(EngineRect::fromString("{{1,2},{30,40}}", r));
    EXPECT_EQ(r, EngineRect(1, 2, 30, 40));
    EXPECT_EQ(r.toString(), "{{1,2},{30,40}}");
}

TEST(EngineGeometryTest, MalformedTextsGiveZero) {
    struct Case {
        const char* text;
    } cases[] = {{""}, {"{1}"}, {"{1,2,3}"}, {"{a,b}"}, {"1,2"}};
    for (const Case& c : cases) {
        // Starts at (9,9) to show that a failed parse writes zeros and does not leave the old
        // value.
        EnginePoint p(9, 9);
        EXPECT_FALSE(EnginePoint::fromString(c.text, p)) << c.text;
        EXPECT_EQ(p, EnginePoint()) << c.text;
    }
}

TEST(EngineGeometryTest, RectContainsEdges) {
    EngineRect r(0, 0, 10, 5);
    EXPECT_TRUE(r.containsPoint({10, 5}));
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_FALSE(r.containsPoint({10.01f, 2}));
    // The union spans x from -5 to 10 and y from 0 to 12, hence 15 by 12.
    EXPECT_EQ(r.unionWith(EngineRect(-5, 2, 1, 10)), EngineRect(-5, 0, 15, 12));
}

TEST(EngineAffineTransformTest, ConcatInvertAndBounds) {
    EngineAffineTransform t =
        EngineAffineTransform::identity().translate(10, 20).rotate(float(M_PI / 2)).scale(2, 2);
    // The step added last acts first: (1,0) is scaled to (2,0), turned to (0,2) and moved to
    // (10,22).
    EnginePoint q = t.apply({1, 0});
    EXPECT_NEAR(q.x, 10, 1e-4);
    EXPECT_NEAR(q.y, 22, 1e-4);
    EnginePoint back = t.invert().apply(q);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EngineRect box = t.applyToRect(EngineRect(0, 0, 1, 1));
    // Scaled and turned, the unit square covers x from -2 to 0; the move by 10 makes that 8 to 10.
    EXPECT_NEAR(box.origin.x, 8, 1e-4);
    EXPECT_NEAR(box.size.width, 2, 1e-4);
}
