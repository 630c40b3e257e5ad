/*
 * Checks small shell helpers on plain values, with no window open: reading home section and view
 * names, merging timed repaint asks, and choosing a node's style reference by target number.
 */
#include "shell/panel_utils.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "zelto/ui/state/repaint_ask.hpp"

namespace zelto::shell {
namespace {

TEST(PanelUtils, HomeNamesAreExact) {
    EXPECT_EQ(home_section_from_name("recents"), HomeSection::Recents);
    EXPECT_EQ(home_section_from_name("online"), HomeSection::Online);
    EXPECT_EQ(home_section_from_name("templates"), HomeSection::Templates);
    // A capital, a missing letter or a trailing space is enough to give no value, and so is empty
    // text.
    for (const char* other : {"Recents", "recent", "ONLINE", "", "templates "})
        EXPECT_FALSE(home_section_from_name(other)) << other;
    EXPECT_EQ(home_view_from_name("grid"), HomeView::grid);
    EXPECT_EQ(home_view_from_name("list"), HomeView::list);
    EXPECT_FALSE(home_view_from_name(""));
    EXPECT_FALSE(home_view_from_name("Grid"));
}

TEST(PanelUtils, RepaintAfterSeconds) {
    const struct {
        std::optional<double> before;
        double seconds;
        std::optional<double> want;
    } cases[] = {
        {std::nullopt, -3, 0.0},  // at once
        {std::nullopt, 1.5, 1.5},
        {0.5, 1.5, 0.5},          // the soonest ask wins
        {std::nullopt, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {2.0, std::numeric_limits<double>::infinity(), 2.0},
    };
    // The smaller time is kept: 0.5 against 1.5 stays 0.5. A negative time becomes 0, and NaN or
    // infinity leaves the earlier ask as it was.
    for (const auto& c : cases) {
        RepaintAsk r;
        r.after = c.before;
        ui_repaint_after_secs(r, c.seconds);
        EXPECT_EQ(r.after, c.want) << c.seconds;
    }
}

TEST(PanelUtils, StyleTargets) {
    Node n;
    StyleRefs refs;
    refs.fill = "F";
    refs.stroke = "S";
    refs.text = "T";
    n.set_styles(refs);
    EXPECT_EQ(node_style_ref_for_target(1, n), "S");
    EXPECT_EQ(node_style_ref_for_target(0, n), "F");
    EXPECT_EQ(node_style_ref_for_target(4, n), "T");
    EXPECT_EQ(node_style_ref_for_target(2, n), std::nullopt);
    // Target 9 falls back to the fill, while target 2 above stays empty instead of borrowing it.
    EXPECT_EQ(node_style_ref_for_target(9, n), "F");
}

}  // namespace
}  // namespace zelto::shell
