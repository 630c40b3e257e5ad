// A focal gradient as circles about one centre, for formats without a focal point: drawn, it must stay
// near the focal drawing, much nearer than the same circles with the focus simply dropped.
#include <gtest/gtest.h>

#include <iostream>

#include "render_test_doc.hpp"
#include "svg_fidelity_fixture.hpp"
#include "zelto/render/gradient_concentric.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

Pixmap drawn_gradient(const Gradient& g) {
    DocBuilder b;
    const NodeId r = b.rect(b.page, 0, 0, 100, 100, {0, 0, 0, 1});
    b.node(r).fills_mut() = {Paint{g}};
    return test::draw_on_clear(b, 100, 100);
}

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1}, kClear{0, 1, 0, 0};

TEST(GradientConcentric, StaysNearTheFocalDrawing) {
    struct Case {
        const char* what;
        Gradient g;
        double apart_at_most;  // share of pixels off by more than 10 %
    };
    const Gradient base{GradientKind::radial, {{0, kRed}, {1, kBlue}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    const auto with = [&](Point focal, double focal_radius, std::vector<ColorStop> stops = {}) {
        Gradient g = base;
        g.focal = focal;
        g.focal_radius = focal_radius;
        if (!stops.empty()) g.stops = std::move(stops);
        return g;
    };
    const std::vector<Case> cases{
        {"a focal point half way out", with({0.5, 0}, 0), 0.10},
        {"a focal point near the edge, three stops", with({-0.2, 0.8}, 0, {{0, kRed}, {0.5, kYellow}, {1, kBlue}}), 0.30},
        {"a focal circle about the centre", with({}, 0.4), 0.001},
        {"a focal circle larger than the end circle about the centre", with({}, 1.6), 0.001},
        {"a focal point and circle, fading out", with({0.3, 0.3}, 0.2, {{0, kRed}, {1, kClear}}), 0.16},
    };
    for (const Case& c : cases) {
        const auto concentric = render_gradient_concentric(c.g);
        ASSERT_TRUE(concentric) << c.what;
        EXPECT_EQ(concentric->focal, Point{}) << c.what;
        EXPECT_EQ(concentric->focal_radius, 0) << c.what;
        const Pixmap focal = drawn_gradient(c.g);
        const double apart = svg_fidelity::share_apart(drawn_gradient(*concentric), focal);
        const double dropped = svg_fidelity::share_apart(drawn_gradient(with({}, 0, c.g.stops)), focal);
        std::cout << c.what << ": " << 100 * apart << " % apart (focus dropped: " << 100 * dropped << " %), "
                  << concentric->stops.size() << " stops\n";
        EXPECT_LE(apart, c.apart_at_most) << c.what;
        EXPECT_LT(apart, dropped * 0.6) << c.what;
    }
}

TEST(GradientConcentric, OnlyRadialGradientsWithAFocusChange) {
    const Gradient radial{GradientKind::radial, {{0, kRed}, {1, kBlue}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    EXPECT_FALSE(render_gradient_concentric(radial));
    Gradient linear = radial;
    linear.kind = GradientKind::linear;
    linear.focal = {0.5, 0};
    EXPECT_FALSE(render_gradient_concentric(linear));
    // A focal circle about the centre has an exact form: the stops moved out to its edge, no more.
    Gradient ring = radial;
    ring.focal_radius = 0.5;
    const auto exact = render_gradient_concentric(ring);
    ASSERT_TRUE(exact);
    EXPECT_LE(exact->stops.size(), 6u);
    // Handles on one line can't place circles: the focus goes, the rest stays.
    Gradient flat = ring;
    flat.width = flat.to;
    flat.focal = {0.5, 0};
    const auto kept = render_gradient_concentric(flat);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stops, flat.stops);
    EXPECT_EQ(kept->from, flat.from);
    EXPECT_EQ(kept->focal, Point{});
}

}  // namespace
}  // namespace zelto
