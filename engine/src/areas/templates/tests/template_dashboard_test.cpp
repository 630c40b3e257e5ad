/*
 * Tests the dashboard template, first its arithmetic and then the tree it builds. The number case
 * feeds the template's own data to the chart helpers and compares paths, arcs and percentage texts
 * with worked figures. The fixture cases build the document anew and check its structure, then the
 * styles, opacity and dashes of the charts, pills and table. Nodes are found by name where that is
 * enough and by child index where a name is shared, so the order of children is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include "areas/templates/template_dashboard.hpp"
#include "areas/templates/template_values.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::named;
using test::one;

TEST(DashboardNumbers, TheRevenuePathsDonutArcsAndPercentages) {
    // Twelve points have eleven gaps between them, so the step across 800 is 72.727…. The third
    // point therefore lies at 2 × 72.727 = 145.5 and the last lands exactly on 800.0.
    const double step = 800.0 / 11;
    EXPECT_EQ(tpl_line_chart_path(tpl_dashboard_this_year(), 0, step, 220),
              "M0.0 149.6 L72.7 136.4 L145.5 143.0 L218.2 118.8 L290.9 105.6 L363.6 114.4 L436.4 85.8 L509.1 92.4 "
              "L581.8 66.0 L654.5 74.8 L727.3 48.4 L800.0 30.8");
    const std::string last = tpl_line_chart_path(tpl_dashboard_last_year(), 0, step, 220);
    EXPECT_TRUE(last.starts_with("M0.0 162.8 L72.7 154.0")) << last;
    EXPECT_TRUE(last.ends_with("L800.0 74.8")) << last;
    const auto arcs = tpl_donut_arcs(tpl_dashboard_donut_segments());
    ASSERT_EQ(arcs.size(), 3u);
    // The binary values the arithmetic gives, against the rounded figures.
    const std::pair<double, double> want[] = {{-90, 192.4}, {104.4, 109.6}, {216, 52}};
    // Each sweep is the share of 360 less a gap of 2, and the next arc starts after the full
    // share. The first has 0.54 × 360 = 194.4, so it sweeps 192.4 and the second starts at -90 +
    // 194.4 = 104.4. That one has 111.6, sweeps 109.6, and the third starts at 216.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(arcs[i].start, want[i].first, 1e-9) << i;
        EXPECT_NEAR(arcs[i].sweep, want[i].second, 1e-9) << i;
    }
    // These two are compared exactly, so the helper must arrive at the same double as the
    // expression written here. Replacing the expression with 104.4 could differ in the last bit.
    EXPECT_EQ(arcs[0].start, -90);
    EXPECT_EQ(arcs[1].start, -90 + 0.54 * 360);
    // The arcs and their gaps close the turn.
    EXPECT_NEAR(arcs[2].start + arcs[2].sweep + 2, 270, 1e-9);
    const char* percents[] = {"54%", "31%", "15%"};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tpl_percent_text(tpl_dashboard_donut_segments()[i].share), percents[i]);
}

struct Dashboard : test::BuiltTemplate {
    // GoogleTest runs SetUp before each case, so doc is filled before the body reads it.
    void SetUp() override { build("dashboard"); }
};

TEST_F(Dashboard, OneScreenWithItsSidebarMainAndEightCards) {
    ASSERT_EQ(doc.pages.size(), 1u);
    const Node& page = node(doc.pages[0]);
    EXPECT_EQ(page.name, "Dashboard");
    ASSERT_EQ(page.children.size(), 1u);
    const Node& screen = node(page.children[0]);
    EXPECT_EQ(screen.width, 1440);
    EXPECT_EQ(screen.height, 960);
    EXPECT_TRUE(screen.clip);
    EXPECT_EQ(child_names(doc, screen), (std::vector<std::string>{"Sidebar", "Main"}));
    EXPECT_EQ(child_names(doc, one(doc, "Main")), (std::vector<std::string>{"Top bar", "Grid"}));
    const Node& grid = one(doc, "Grid");
    EXPECT_EQ(child_names(doc, grid),
              (std::vector<std::string>{"Revenue", "Bookings", "Average group", "Cancellations", "Revenue",
                                        "Bookings by kind", "Busiest days", "Latest bookings"}));
    ASSERT_TRUE(grid.layout());
    // Child 4 is the second card named Revenue, the chart. Its index is used because the first
    // card has the same name.
    EXPECT_EQ(node(grid.children[4]).child_layout().grid_column_span, 3u);
    EXPECT_EQ(child_names(doc, one(doc, "Navigation")),
              (std::vector<std::string>{"Overview", "Bookings", "Routes", "Guides", "Messages", "Settings"}));
    EXPECT_EQ(one(doc, "Sidebar").width, 248);
    const Node& notifications = one(doc, "Notifications");
    EXPECT_EQ(fill_style(notifications), "Surface/Card");
}

TEST_F(Dashboard, ChartsAndPillsCarryTheirPathsColoursAndOrder) {
    const Node& revenue_chart = node(one(doc, "Grid").children[4]);
    const Node& plot = node(revenue_chart.children[1]);
    EXPECT_EQ(child_names(doc, plot), (std::vector<std::string>{"Grid line", "Grid line", "Grid line", "Grid line",
                                                                "Baseline", "Area", "Last year", "This year"}));
    const Node& last = one(doc, "Last year");
    EXPECT_EQ(last.stroke().dashes, (std::vector<double>{6, 6}));
    EXPECT_FLOAT_EQ(one(doc, "Area").opacity, 0.12f);
    // Pills follow the good flag, not the sign.
    const Node& cancel_pill = one(doc, "+0.6%");
    // Both pill texts start with a plus sign, yet +12.4% has the Brand/Soft style and this one has
    // no named fill style at all.
    EXPECT_EQ(fill_style(cancel_pill), "");
    EXPECT_EQ(fill_style(one(doc, "+12.4%")), "Brand/Soft");
    EXPECT_EQ(child_names(doc, one(doc, "Donut")), (std::vector<std::string>{"Day walks", "Weekends", "Courses"}));
    // Busiest days: only the largest share takes the accent.
    const Node& days = one(doc, "Busiest days");
    const Node& bars = node(days.children[1]);
    ASSERT_EQ(bars.children.size(), 8u);
    // The first child is not one of the bars, so the loop starts at 1 and covers the seven days.
    for (std::size_t i = 1; i < 8; ++i) {
        const Node& bar = node(bars.children[i]);
        EXPECT_EQ(fill_style(bar), bar.name == "Sat" ? "Brand/Accent" : "Brand/Primary") << bar.name;
    }
    const Node& table = one(doc, "Table");
    EXPECT_EQ(child_names(doc, table), (std::vector<std::string>{"Header", "Row", "Row", "Row", "Row"}));
    // The header is child 0, so child 4 is the last row. It has no stroke while the row before it
    // does, so a row added at the end must take over the exception.
    EXPECT_TRUE(node(table.children[4]).strokes().empty());
    EXPECT_FALSE(node(table.children[3]).strokes().empty());
    const Node& waiting = one(doc, "Waiting");
    EXPECT_EQ(fill_style(waiting), "");
    EXPECT_EQ(named(doc, "Confirmed").size(), 2u * 3u);  // each pill and its label
}

}  // namespace
}  // namespace zelto
