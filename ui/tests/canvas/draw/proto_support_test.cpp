// The prototype editor's small functions: triggers from menu labels, a layer's box on screen, and the
// distance to a connection curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "canvas/draw/proto_support.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

TEST(ProtoSupport, TriggerFromLabelKeepsWhatThePreviousTriggerHeld) {
    const Trigger click = TriggerOnClick{};
    struct Case {
        std::string_view label;
        Trigger previous, want;
    };
    const Case cases[] = {
        {"On drag", click, TriggerOnDrag{}},
        {"Mouse up", click, TriggerMouseUp{}},
        {"Mouse down", click, TriggerMouseDown{}},
        {"Mouse enter", click, TriggerMouseEnter{}},
        {"Mouse leave", click, TriggerMouseLeave{}},
        {"While hovering", click, TriggerOnHover{}},
        {"While pressing", click, TriggerOnPress{}},
        {"After delay", TriggerAfterDelay{1500}, TriggerAfterDelay{1500}},
        {"After delay", click, TriggerAfterDelay{800}},
        {"Key/Gamepad", TriggerKeyPress{"Space"}, TriggerKeyPress{"Space"}},
        {"Key/Gamepad", TriggerAfterDelay{5}, TriggerKeyPress{""}},
        {"On click", TriggerOnHover{}, click},
        {"on drag", click, click},  // byte for byte
        {"", TriggerKeyPress{"A"}, click},
    };
    for (const Case& c : cases) EXPECT_EQ(proto_trigger_from_label(c.label, c.previous), c.want) << c.label;
}

TEST(ProtoSupport, CubicDistance) {
    const UiVec2 p0{0, 0}, p1{0, 0}, p2{100, 0}, p3{100, 0};  // a straight run along y = 0
    EXPECT_EQ(geom_cubic_distance(p0, p1, p2, p3, {100, 0}), 0.0f);
    EXPECT_NEAR(geom_cubic_distance(p0, p1, p2, p3, {50, 10}), 10.0f, 1e-4f);
    EXPECT_NEAR(geom_cubic_distance(p0, p1, p2, p3, {-3, 4}), 5.0f, 1e-4f);  // beyond the start: to its end point
    const UiVec2 q{7, 7};
    EXPECT_NEAR(geom_cubic_distance(q, q, q, q, {10, 11}), 5.0f, 1e-5f);  // all four equal: distance to the point
    // A point that is not a number gives no chord distance: nothing is near it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(geom_cubic_distance(p0, p1, p2, p3, {nan, 0}), std::numeric_limits<float>::infinity());
}

struct ProtoScreen : test::ShellFixture {};

TEST_F(ProtoScreen, NodeAtTheViewportCentreMapsToTheCanvasCentre) {
    const NodeId box = add(RectangleKind{}, 390, 290, 20, 20);
    show_canvas_800x600(2);
    main_window_frame(ui).win.canvas.canvas_rect = {100, 50, 900, 650};
    const auto r = proto_node_screen_rect(main_window_frame(ui), *tab().document, box);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (UiRect{480, 330, 520, 370}));  // (400, 300) at the centre of the canvas at (500, 350)
    EXPECT_FALSE(proto_node_screen_rect(main_window_frame(ui), *tab().document, 999'999).has_value());
    // Zoom 0 divides by the floor, not by zero: every point lands at the viewport's left and top.
    tab().viewport.zoom = 0;
    const auto flat = proto_node_screen_rect(main_window_frame(ui), *tab().document, box);
    ASSERT_TRUE(flat.has_value());
    EXPECT_TRUE(std::isfinite(flat->x0));
    engine_drop_tabs(ui_engine(ui));
    EXPECT_EQ(proto_node_screen_rect(main_window_frame(ui), Document{}, box), UiRect{});
}

}  // namespace
}  // namespace zelto::shell
