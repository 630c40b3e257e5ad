/*
 * Checks affine composition order and inversion, and that a rectangle union takes each NaN edge
 * from the other operand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {
namespace {

TEST(Affine, ProductAppliesRightOperandFirst) {
    // Scaling first gives (2, 3) and the shift then gives (12, 3); the opposite order would give
    // (22, 3).
    Affine t = Affine::translate(10, 0) * Affine::scale(2, 3);
    Point p = t.apply({1, 1});
    EXPECT_EQ(p, (Point{12, 3}));
}

TEST(Affine, InverseRoundTripsAndRefusesSingular) {
    Affine t{{2, 1, -1, 3, 5, -7}};
    auto inv = t.inverse();
    ASSERT_TRUE(inv);
    Point p = (*inv * t).apply({3.5, -2});
    EXPECT_NEAR(p.x, 3.5, 1e-12);
    EXPECT_NEAR(p.y, -2, 1e-12);
    EXPECT_FALSE((Affine{{1, 2, 2, 4, 0, 0}}).inverse());
    EXPECT_FALSE((Affine{{NAN, 0, 0, 1, 0, 0}}).inverse());
    // Both entries are nonzero, but their product underflows to zero, so the determinant is
    // useless as a divisor.
    EXPECT_FALSE((Affine{{1e-300, 0, 0, 1e-300, 0, 0}}).inverse());
}

TEST(Rect, UnionIgnoresNan) {
    Rect a{0, 0, 10, 10};
    Rect b{NAN, -5, 20, NAN};
    EXPECT_EQ(a.union_with(b), (Rect{0, -5, 20, 10}));
    EXPECT_EQ(b.union_with(a), (Rect{0, -5, 20, 10}));
}

}  // namespace
}  // namespace zelto
