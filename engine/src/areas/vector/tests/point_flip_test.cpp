/*
 * Tests flipping and rotating the selected points of a vector edit session without the real
 * editing code. FakeOps supplies a chosen box and records the transform that comes back, and the
 * tests apply that transform to sample points and compare the coordinates. They also cover the
 * cases where the operation declines and the one where the edit itself fails.
 */
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector/point_flip.hpp"
#include "zelto/engine/vector_edit_session.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zelto {
namespace {

// A stand-in for the vector editing code: fixed bounds, records the transform it is given.
struct FakeOps {
    FakeOps() = default;
    explicit FakeOps(std::optional<VecPointsBounds> b) : bounds(std::move(b)) {}
    std::optional<VecPointsBounds> bounds;
    // Stays empty until a transform is applied successfully, which lets a test prove that none
    // was.
    std::optional<Affine> seen;
    bool fail = false;
    VecPointOps ops() {
        // Both callbacks capture `this`, so the fake has to outlive the operations it returns.
        return {[this](const Document&, const VectorEditSession&) { return bounds; },
                [this](Document&, NodeId, const std::vector<std::uint64_t>&, const Affine& t) -> CmdStatus {
                    if (fail) return std::unexpected(CmdError::message("not a vector"));
                    seen = t;
                    return {};
                }};
    }
};

Engine editing_engine() {
    Engine e = engine_new_with_document(doc_new_document("t"));
    e.active_tab()->vector_edit = VectorEditSession{};
    return e;
}

// A box for points 0 and 1 with its origin at (10, 20) and unit axes turned by the angle; w and h
// are lengths along those axes.
VecPointsBounds flip_box(double w, double h, double angle_deg = 0) {
    double a = angle_deg * std::numbers::pi / 180;
    return {{0, 1}, {10, 20}, {std::cos(a), std::sin(a)}, {-std::sin(a), std::cos(a)}, w, h};
}

void expect_point(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

TEST(PointFlip, NotApplicable) {
    FakeOps fake{flip_box(10, 10)};
    Engine e = editing_engine();
    // Arguments that name layers, as `ids` or as `id`, make the point flip decline although points
    // are available.
    EXPECT_FALSE(vec_flip_selected_points(e.active_tab(), Json{{"ids", Json::array({1})}}, true, fake.ops()));
    EXPECT_FALSE(vec_flip_selected_points(e.active_tab(), Json{{"id", 1}}, true, fake.ops()));
    EXPECT_TRUE(vec_flip_selected_points(e.active_tab(), Json{{"ids", nullptr}}, true, fake.ops()));  // null counts as absent
    Engine none;
    EXPECT_FALSE(vec_flip_selected_points(none.active_tab(), Json::object(), true, fake.ops()));
    Engine not_editing = engine_new_with_document(doc_new_document("t"));
    EXPECT_FALSE(vec_rotate_selected_points(not_editing.active_tab(), Json::object(), 90, fake.ops()));
    // Two different empties: bounds that list no points, and no bounds at all.
    FakeOps no_points{VecPointsBounds{}};
    EXPECT_FALSE(vec_flip_selected_points(e.active_tab(), Json::object(), true, no_points.ops()));
    FakeOps no_box;
    EXPECT_FALSE(vec_flip_selected_points(e.active_tab(), Json::object(), true, no_box.ops()));
    FakeOps flat{flip_box(10, 10)};
    flat.bounds->x_axis = {0, 0};  // a layer scaled to nothing
    EXPECT_FALSE(vec_flip_selected_points(e.active_tab(), Json::object(), true, flat.ops()));
    EXPECT_FALSE(flat.seen);
}

TEST(PointFlip, FlipsAcrossTheBoxCentreInLayerAxes) {
    FakeOps fake{flip_box(40, 10)};
    Engine e = editing_engine();
    auto r = vec_flip_selected_points(e.active_tab(), Json::object(), true, fake.ops());
    // The outer value says the flip applied to points, the inner one whether the edit succeeded.
    ASSERT_TRUE(r && r->has_value());
    // The box spans x from 10 to 50, so a flip maps x to 60 - x: 10 becomes 50 and 20 becomes 40,
    // with y unchanged.
    expect_point(fake.seen->apply({10, 20}), {50, 20});
    expect_point(fake.seen->apply({20, 25}), {40, 25});
    // Zero width: a horizontal flip changes nothing, a vertical one still mirrors.
    auto thin = flip_box(0, 10);
    expect_point(vec_flip_transform(thin, true)->apply({10, 22}), {10, 22});
    // The box spans y from 20 to 30, so 22 mirrors to 28.
    expect_point(vec_flip_transform(thin, false)->apply({10, 22}), {10, 28});
    // A layer rotated by 30 degrees mirrors along its own axis.
    auto turned = flip_box(40, 10, 30);
    Point p = {10 + 5 * turned.x_axis.x, 20 + 5 * turned.x_axis.y};  // u = 5 along the layer's x axis
    // The box is 40 wide, so u = 5 becomes 40 - 5 = 35 while the position along the other axis
    // stays 0.
    expect_point(vec_flip_transform(turned, true)->apply(p), {10 + 35 * turned.x_axis.x, 20 + 35 * turned.x_axis.y});
}

TEST(PointFlip, RotatesCounterClockwiseOnScreen) {
    FakeOps fake{flip_box(20, 20)};
    Engine e = editing_engine();
    ASSERT_TRUE(vec_rotate_selected_points(e.active_tab(), Json::object(), 90, fake.ops()));
    // Centre (20, 30); a point right of it goes up on screen (smaller y).
    expect_point(fake.seen->apply({30, 30}), {20, 20});
    // Two half turns about the same centre make a full turn, so any point must return to itself.
    Affine half = vec_rotate_transform(flip_box(20, 20), 180);
    expect_point((half * half).apply({13, 17}), {13, 17});
    fake.fail = true;
    auto r = vec_rotate_selected_points(e.active_tab(), Json::object(), -90, fake.ops());
    // A failed edit still counts as applied: the outer value is set and carries the error through.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error(), CmdError::message("not a vector"));
}

}  // namespace
}  // namespace zelto
