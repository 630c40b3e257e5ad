// Auto layout, constraints and child layout of REST nodes.
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "rest_support.hpp"
#include "rest/rest_layout.hpp"

namespace zelto {
namespace {

using rest_test::flat;

// Feeds small JSON nodes to the three layout readers and checks what comes back for good, missing
// and badly typed fields. Each text is parsed, flattened by flat and read on its own, so no test
// depends on another. The cases also settle how far a number may go before it is clamped, which
// axis a sizing word refers to, and which field wins when two disagree.
TEST(RestLayout, AutoLayoutNeedsAKnownModeAndTakesFileDefaults) {
    // Mode names match by exact spelling: lower case "horizontal" gives no layout, just as NONE
    // and a number do.
    for (const char* none : {R"({"layoutMode":"NONE"})", R"({"layoutMode":"horizontal"})", R"({"layoutMode":1})"})
        EXPECT_FALSE(rest_read_auto_layout(flat(Json::parse(none)))) << none;
    auto a = rest_read_auto_layout(flat(Json::parse(R"({"layoutMode":"HORIZONTAL"})")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->gap, 0);
    EXPECT_EQ(a->cross_gap, 0);
    EXPECT_EQ(a->padding, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(a->grid_columns, 2u);
    EXPECT_FALSE(a->strokes_included);
    // Limits differ by field. An itemSpacing of -20 is kept while a counterAxisSpacing of -20
    // becomes 0, a left padding of 2000000 stops at 1e6 and 5000 columns at 1000. Left is the last
    // padding slot, index 3.
    auto b = rest_read_auto_layout(flat(Json::parse(
        R"({"layoutMode":"VERTICAL","itemSpacing":-20,"counterAxisSpacing":-20,"paddingLeft":2000000,"gridColumnCount":5000})")));
    EXPECT_EQ(b->gap, -20);
    EXPECT_EQ(b->cross_gap, 0);
    EXPECT_EQ(b->padding[3], 1e6);
    EXPECT_EQ(b->grid_columns, 1000u);
    // A grid takes gap from gridColumnGap, so the itemSpacing of 40 has no effect, and a row count
    // of 2.9 is cut to 2.
    auto g = rest_read_auto_layout(
        flat(Json::parse(R"({"layoutMode":"GRID","gridColumnGap":16,"gridRowGap":8,"itemSpacing":40,"gridRowCount":2.9})")));
    EXPECT_EQ(g->gap, 16);
    EXPECT_EQ(g->cross_gap, 8);
    EXPECT_EQ(g->grid_rows, 2u);
}

TEST(RestLayout, Constraints) {
    EXPECT_FALSE(rest_read_constraints(flat(Json::parse("{}"))));
    // A constraints field of the wrong type still gives a value, the default one; a missing field
    // gives none.
    EXPECT_EQ(rest_read_constraints(flat(Json::parse(R"({"constraints":"x"})"))), Constraints{});
    EXPECT_EQ(rest_read_constraints(flat(Json::parse(R"({"constraints":{"horizontal":"LEFT_RIGHT","vertical":"TOP_BOTTOM"}})"))),
              (Constraints{HConstraint::leftRight, VConstraint::topBottom}));
}

TEST(RestLayout, ChildLayoutHugFillAndExplicitSizing) {
    struct Case {
        const char* json;
        // own is the node's own layout mode and parent that of the node around it. Primary and
        // counter sizing are read along own, grow and align along parent.
        std::optional<LayoutMode> own, parent;
        Sizing h, v;
    } cases[] = {
        {R"({"primaryAxisSizingMode":"AUTO","counterAxisSizingMode":"FIXED"})", LayoutMode::vertical, std::nullopt,
         Sizing::fixed, Sizing::hug},
        {R"({"primaryAxisSizingMode":"AUTO","counterAxisSizingMode":"FIXED"})", LayoutMode::horizontal, std::nullopt,
         Sizing::hug, Sizing::fixed},
        {R"({"layoutGrow":1,"layoutAlign":"STRETCH"})", std::nullopt, LayoutMode::vertical, Sizing::fill, Sizing::fill},
        {R"({"layoutGrow":-1,"layoutAlign":"STRETCH"})", std::nullopt, LayoutMode::vertical, Sizing::fill, Sizing::fixed},
        {R"({"layoutGrow":1,"layoutAlign":"STRETCH","layoutSizingHorizontal":"FIXED"})", std::nullopt, LayoutMode::vertical,
         Sizing::fixed, Sizing::fill},
        {R"({"layoutGrow":1})", std::nullopt, std::nullopt, Sizing::fixed, Sizing::fixed},
        {R"({"layoutSizingHorizontal":"HUG"})", std::nullopt, std::nullopt, Sizing::hug, Sizing::fixed},
    };
    // In the first case own is vertical, so the primary AUTO makes the height hug. In the fifth,
    // STRETCH would fill the width, but layoutSizingHorizontal says FIXED and wins, while
    // layoutGrow still fills the height.
    for (const Case& c : cases) {
        ChildLayout l = rest_read_child_layout(flat(Json::parse(c.json)), c.own, c.parent);
        EXPECT_EQ(l.sizing_h, c.h) << c.json;
        EXPECT_EQ(l.sizing_v, c.v) << c.json;
    }
    ChildLayout g = rest_read_child_layout(flat(Json::parse(R"({"gridColumnAnchorIndex":3.7,"gridRowAnchorIndex":-1,
        "gridRowSpan":-2,"gridChildHorizontalAlign":"AUTO","gridChildVerticalAlign":"MAX","minWidth":100,"maxWidth":50})")),
                                           std::nullopt, LayoutMode::grid);
    // Anchor 3.7 is cut to 3 and anchor -1 counts as unset, but a span of -2 becomes 0.
    EXPECT_EQ(g.grid_column, 3u);
    EXPECT_FALSE(g.grid_row);
    EXPECT_EQ(g.grid_row_span, 0u);
    EXPECT_FALSE(g.grid_align_h);
    EXPECT_EQ(g.grid_align_v, CellAlign::max);
    // A minimum above the maximum is kept as given; the reader does not reorder the pair.
    EXPECT_EQ(g.min_w, 100);
    EXPECT_EQ(g.max_w, 50);
}

}  // namespace
}  // namespace zelto
