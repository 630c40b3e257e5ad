// The dashboard template: an analytics screen on a 4 × 3 grid of figure, chart and table cards.
#include "areas/templates/template_dashboard.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/template_try.hpp"
#include "areas/templates/template_values.hpp"

namespace zelto {

namespace {

// Builds a fixed 1440 × 960 dashboard screen from the constant tables below. tpl_build_dashboard
// registers the styles, then adds a sidebar and a main column that holds the top bar and a grid of
// cards. Each builder takes a parent id and adds its nodes under it, so the order of calls decides
// both reading order and grid position. Texts and fills name their styles by string, which is why
// the styles come before the first node. The chart helpers turn shares into SVG paths and arc
// angles, and the accessors hand the same tables to callers.
constexpr DashboardFigure kFigures[] = {
    {"Revenue", "€48,260", "+12.4%", true},
    {"Bookings", "1,284", "+8.1%", true},
    {"Average group", "6.3", "+0.4", true},
    {"Cancellations", "3.2%", "+0.6%", false},
};

// Both years need the same twelve points, because the chart spaces either series with one step of
// kPlotW / 11. Values belong between 0 and 1: 0.86 stands for 86% of the plot's height.
constexpr double kThisYear[] = {0.32, 0.38, 0.35, 0.46, 0.52, 0.48, 0.61, 0.58, 0.70, 0.66, 0.78, 0.86};
constexpr double kLastYear[] = {0.26, 0.30, 0.33, 0.36, 0.41, 0.44, 0.47, 0.52, 0.55, 0.57, 0.62, 0.66};
// Axis texts only: they are spread evenly under the plot and are not computed from the data
// points.
constexpr std::string_view kDates[] = {"1 Mar", "15 Mar", "29 Mar", "12 Apr", "26 Apr", "10 May", "24 May"};
// The coordinate space the chart paths are written in, not the final size: the plot frame is later
// set to fill its card.
constexpr double kPlotW = 800, kPlotH = 220;

// The shares must add up to 1 for the ring to close: 0.54 + 0.31 + 0.15 = 1. A colour is either a
// style name or a hex literal, since both go into the same fill prop.
constexpr DonutSegment kDonut[] = {
    {"Day walks", 0.54, "Brand/Primary"}, {"Weekends", 0.31, "Brand/Accent"}, {"Courses", 0.15, "#6FB09B"}};

constexpr ChartRow kBusiest[] = {{"Mon", 0.42}, {"Tue", 0.36}, {"Wed", 0.48}, {"Thu", 0.55},
                                 {"Fri", 0.74}, {"Sat", 0.96}, {"Sun", 0.82}};

struct NavEntry {
    std::string_view label;
    IconRow icon;
};

// Position matters twice: entry 0 is drawn as the active one and entry 2 lends its icon to the
// logo, so reordering the table changes both.
constexpr NavEntry kNav[] = {
    {"Overview", {"Chart", "M4 20 H20 M7 20 V12 M12 20 V6 M17 20 V10"}},
    {"Bookings", {"Calendar", "M4 6 H20 V20 H4 Z M4 10.5 H20 M8 4 V8 M16 4 V8"}},
    {"Routes", kMountainIcon},
    {"Guides", {"User", "M8 8 a4 4 0 1 0 8 0 a4 4 0 1 0 -8 0 M4 20 C4 16.5 7.5 14.5 12 14.5 C16.5 14.5 20 16.5 20 20"}},
    {"Messages", {"Mail", "M3 6 H21 V18 H3 Z M3 7 L12 13.5 L21 7"}},
    {"Settings",
     {"Sliders",
      "M4 7 H10 M14 7 H20 M10 7 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0 M4 17 H8 M12 17 H20 M8 17 a2 2 0 1 0 4 0 a2 2 0 1 0 -4 0"}},
};

// Guide B is the account holder shown in the sidebar.
constexpr std::string_view kGuideA = "Tomas Reyes", kGuideB = "Ines Albright", kGuideC = "Kofi Mensah";
// The initials of kGuideB, drawn on the account tile, so the two change together.
constexpr std::string_view kMonogram = "IA";

using BookingRow = std::array<std::string_view, 5>;
// Row 0 is the header. Columns are used by index: 0 stretches, 3 becomes a status pill and 4 is
// the right-aligned amount.
constexpr BookingRow kBookings[] = {
    {"Walk", "Guide", "Date", "Status", "Amount"},
    {"Cedar Hollow Loop", kGuideA, "14 June", "Confirmed", "€420"},
    {"Lantern Ridge at dawn", kGuideB, "15 June", "Confirmed", "€680"},
    {"Mill Pond family walk", kGuideC, "15 June", "Waiting", "€150"},
    {"Harrow Fell weekend", kGuideA, "21 June", "Confirmed", "€1,940"},
};

// A straight rule across the plot at y.
std::string rule_path(double y) { return fmt::format("M0 {} H{}", tpl_svg_number(y), tpl_svg_number(kPlotW)); }

// The walk column takes what the fixed columns leave; the amount is right-aligned.
Json cell_props(std::size_t column) {
    // With the row gap of 12, the other four columns take 3 × 140 + 80 + 4 × 12 = 548, and the
    // walk gets the rest.
    if (column == 0) return Json{{"sizingH", "fill"}};
    if (column == 4) return Json{{"sizingH", "fixed"}, {"width", 80}, {"textAlign", "right"}, {"textAutoResize", "height"}};
    // Guide, date and the Status heading. The pill's wrapper in the table builder repeats this
    // 140, and the two must match for the columns to line up.
    return Json{{"sizingH", "fixed"}, {"width", 140}, {"textAutoResize", "height"}};
}

}  // namespace

// These accessors return views of constants with static storage, so the spans stay valid for the
// whole run and nothing is copied.
std::span<const DashboardFigure> tpl_dashboard_figures() { return kFigures; }
std::span<const DonutSegment> tpl_dashboard_donut_segments() { return kDonut; }
std::span<const ChartRow> tpl_dashboard_busiest_rows() { return kBusiest; }
std::span<const double> tpl_dashboard_this_year() { return kThisYear; }
std::span<const double> tpl_dashboard_last_year() { return kLastYear; }

std::vector<DonutArc> tpl_donut_arcs(std::span<const DonutSegment> segments) {
    std::vector<DonutArc> out;
    double start = -90;
    for (const DonutSegment& s : segments) {
        const double full = s.share * 360;
        // The gap comes off the end of the sweep. A share has to be above 2 / 360, about 0.0056,
        // for the sweep to stay positive.
        out.push_back({start, full - 2});
        // Advances by the full share and not by the shortened sweep; otherwise each arc would slip
        // back 2° more than the one before it.
        start = start + full;
    }
    return out;
}

// Rounding first keeps binary noise out of the label: 0.29 × 100 is slightly under 29 as a double.
// In the default rounding mode nearbyint sends an exact half to the even neighbour, so 0.125 would
// give 12%.
std::string tpl_percent_text(double share) {
    // Whole percent, rounded from the binary value (the shares here never sit on a half).
    return fmt::format("{}%", tpl_svg_number(std::nearbyint(share * 100)));
}

// Returns the card's id, so callers add their content below the heading in the card's vertical
// layout. The title serves as both frame name and visible text. The spans of the cards in one grid
// row must add up to the grid's four columns.
KitId tpl_dashboard_card(TemplateKit& kit, NodeId parent, std::string_view title, unsigned span,
                         std::string_view subtitle) {
    TPL_LET(card, tpl_auto_layout_frame(kit, "frame", parent, title, "vertical", 16, 20,
                                        Json{{"fill", "Surface/Card"}, {"cornerRadius", 20}, {"sizingH", "fill"},
                                             {"sizingV", "fill"}, {"gridColumnSpan", span}}));
    TPL_LET(heading, tpl_auto_layout_frame(kit, "frame", card, "Heading", "horizontal", 8, 0,
                                           Json{{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}, {"crossAlign", "center"}}));
    TPL_DO(tpl_text_node(kit, heading, title, "Heading/S", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, heading, subtitle, "Body/S", "Text/Secondary", Json::object()));
    return card;
}

// Sets no vertical fill, because the grid's first row track is auto and takes its height from
// these cards. The flag alone picks the pill's colours, not the sign of the change: cancellations
// show "+0.6%" and still get the colours for a bad change.
CmdStatus tpl_dashboard_figure(TemplateKit& kit, NodeId parent, const DashboardFigure& f) {
    TPL_LET(card, tpl_auto_layout_frame(kit, "frame", parent, f.label, "vertical", 8, 20,
                                        Json{{"fill", "Surface/Card"}, {"cornerRadius", 20}, {"sizingH", "fill"}}));
    TPL_DO(tpl_text_node(kit, card, f.label, "Body/S", "Text/Secondary", Json::object()));
    TPL_LET(value, tpl_auto_layout_frame(kit, "frame", card, "Value", "horizontal", 8, 0,
                                         Json{{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}, {"crossAlign", "center"}}));
    TPL_DO(tpl_text_node(kit, value, f.value, "Heading/L", "Text/Primary", Json::object()));
    TPL_DO(tpl_label_pill(kit, value, f.change, "Label/S", f.good ? "Brand/Primary" : "#B4472E",
                          f.good ? "Brand/Soft" : "#FBE9E4", 4, 10, 999));
    return {};
}

// Draws in a fixed 800 × 220 space and then makes the result stretch: the vectors get their scale
// constraints first, and only then is the plot set to fill the card. This year's line is added
// after the other vectors.
CmdStatus tpl_dashboard_revenue_chart(TemplateKit& kit, NodeId grid) {
    TPL_LET(card, tpl_dashboard_card(kit, grid, "Revenue", 3, "This year and last year, by week"));
    // Clipping is off so that strokes centred on the plot's edge, such as the rule at y = 0, are
    // not cut in half.
    TPL_LET(plot, tpl_sized_node(kit, "frame", card, "Plot", TplRect{0, 0, kPlotW, kPlotH},
                                 Json{{"fills", Json::array()}, {"clip", false}}));
    // Twelve points have eleven gaps, so the step is 800 / 11, about 72.73, and the last point
    // lands on x = 800. The divisor depends on the length of the year arrays.
    const double step = kPlotW / 11;
    const std::string this_year = tpl_line_chart_path(kThisYear, 0, step, kPlotH);
    const std::string last_year = tpl_line_chart_path(kLastYear, 0, step, kPlotH);
    std::vector<NodeId> vectors;
    // Rules at y = 0, 55, 110 and 165; the one at 220 is the baseline, drawn separately in another
    // colour. The 220 repeats kPlotH and has to change with it.
    for (int i = 0; i < 4; ++i) {
        TPL_LET(line, tpl_stroked_vector(kit, plot, "Grid line", rule_path(static_cast<double>(i * 220) * 0.25),
                                         "Border/Default", 1));
        vectors.push_back(line);
    }
    TPL_LET(base, tpl_stroked_vector(kit, plot, "Baseline", rule_path(kPlotH), "Text/Secondary", 1));
    vectors.push_back(base);
    // Closes this year's line into a shape: from its last point down to y = 220, along the bottom
    // to x = 0, then back to the start.
    TPL_LET(area, tpl_vector(kit, plot, "Area", fmt::format("{} V{} H0 Z", this_year, tpl_svg_number(kPlotH)),
                             Json{{"fill", "Brand/Primary"}, {"opacity", 0.12}}));
    vectors.push_back(area);
    TPL_LET(last, tpl_stroked_vector(kit, plot, "Last year", last_year, "#6FB09B", 2));
    TPL_DO(tpl_node_set(kit, last, Json{{"dashes", Json::array({6, 6})}}));
    vectors.push_back(last);
    TPL_LET(current, tpl_stroked_vector(kit, plot, "This year", this_year, "Brand/Primary", 3));
    vectors.push_back(current);
    // Covers all eight vectors: four grid lines, the baseline, the area and the two year lines.
    // One left out of the list would not scale with the rest when the plot is resized.
    for (NodeId v : vectors) TPL_DO(tpl_node_set(kit, v, Json{{"constraints", tpl_scale_constraints()}}));
    TPL_DO(tpl_node_set(kit, plot, Json{{"sizingH", "fill"}, {"sizingV", "fill"}}));
    TPL_LET(axis, tpl_auto_layout_frame(kit, "frame", card, "Axis", "horizontal", 0, 0,
                                        Json{{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}}));
    for (std::string_view d : kDates) TPL_DO(tpl_text_node(kit, axis, d, "Label/S", "Text/Secondary", Json::object()));
    return {};
}

// Stacks one ellipse per segment in the same 132 × 132 box, and the arc props cut each down to its
// slice, so that together they form the ring. The Ring frame takes the height the legend leaves
// and centres the donut in it.
CmdStatus tpl_dashboard_kind_donut(TemplateKit& kit, NodeId grid) {
    TPL_LET(card, tpl_dashboard_card(kit, grid, "Bookings by kind", 1, ""));
    TPL_LET(ring, tpl_auto_layout_frame(kit, "frame", card, "Ring", "horizontal", 0, 0,
                                        Json{{"sizingH", "fill"}, {"sizingV", "fill"}, {"mainAlign", "center"},
                                             {"crossAlign", "center"}}));
    TPL_LET(donut, tpl_sized_node(kit, "frame", ring, "Donut", TplRect{0, 0, 132, 132},
                                  Json{{"fills", Json::array()}, {"clip", false}}));
    const std::vector<DonutArc> arcs = tpl_donut_arcs(kDonut);
    for (std::size_t i = 0; i < arcs.size(); ++i)
        TPL_DO(tpl_sized_node(kit, "ellipse", donut, kDonut[i].name, TplRect{0, 0, 132, 132},
                              Json{{"fill", kDonut[i].colour}, {"arcStart", tpl_num(arcs[i].start)},
                                   {"arcSweep", tpl_num(arcs[i].sweep)}, {"arcInner", 0.68}}));
    TPL_LET(legend, tpl_auto_layout_frame(kit, "frame", card, "Legend", "vertical", 8, 0, Json{{"sizingH", "fill"}}));
    for (const DonutSegment& s : kDonut) {
        TPL_LET(row, tpl_auto_layout_frame(kit, "frame", legend, s.name, "horizontal", 8, 0,
                                           Json{{"sizingH", "fill"}, {"crossAlign", "center"}}));
        TPL_DO(tpl_sized_node(kit, "ellipse", row, "Dot", TplRect{0, 0, 10, 10}, Json{{"fill", s.colour}}));
        // The name fills the row, which pushes the percentage to the far end.
        TPL_DO(tpl_text_node(kit, row, s.name, "Body/S", "Text/Primary", Json{{"sizingH", "fill"}}));
        TPL_DO(tpl_text_node(kit, row, tpl_percent_text(s.share), "Label/S", "Text/Secondary", Json::object()));
    }
    return {};
}

// spaceBetween has exactly two children to work with: Top goes to the upper end and Account to the
// lower. A third direct child would float between them, so further navigation content belongs
// inside Top.
CmdStatus tpl_dashboard_sidebar(TemplateKit& kit, NodeId dashboard) {
    TPL_LET(sidebar, tpl_auto_layout_frame(kit, "frame", dashboard, "Sidebar", "vertical", 32, Json::array({28, 16, 20, 16}),
                                           Json{{"fill", "Surface/Card"}, {"stroke", "Border/Default"},
                                                {"strokeSides", Json::array({0, 1, 0, 0})}, {"sizingH", "fixed"},
                                                {"width", 248}, {"sizingV", "fill"}, {"mainAlign", "spaceBetween"}}));
    TPL_LET(top, tpl_auto_layout_frame(kit, "frame", sidebar, "Top", "vertical", 28, 0, Json{{"sizingH", "fill"}}));
    TPL_LET(logo, tpl_auto_layout_frame(kit, "frame", top, "Logo", "horizontal", 8, Json::array({0, 12, 0, 12}),
                                        Json{{"crossAlign", "center"}}));
    TPL_DO(tpl_icon(kit, "frame", logo, kNav[2].icon, 0, 0, 24, "Brand/Primary"));
    TPL_DO(tpl_text_node(kit, logo, "Ridgeline Analytics", "Heading/S", "Text/Primary", Json::object()));
    TPL_LET(nav, tpl_auto_layout_frame(kit, "frame", top, "Navigation", "vertical", 4, 0, Json{{"sizingH", "fill"}}));
    for (const NavEntry& e : kNav) {
        // Compares addresses, which works because e is a reference into kNav. With a loop by value
        // e would be a copy and no entry would be active.
        const bool active = &e == &kNav[0];
        Json props = tpl_merge_props(Json{{"sizingH", "fill"}, {"cornerRadius", 12}, {"crossAlign", "center"}},
                                     active ? Json{{"fill", "Brand/Soft"}} : Json::object());
        TPL_LET(entry, tpl_auto_layout_frame(kit, "frame", nav, e.label, "horizontal", 12, Json::array({10, 12, 10, 12}),
                                             std::move(props)));
        TPL_DO(tpl_icon(kit, "frame", entry, e.icon, 0, 0, 20, active ? "Brand/Primary" : "Text/Secondary"));
        TPL_DO(tpl_text_node(kit, entry, e.label, active ? "Label/M" : "Body/M", active ? "Brand/Primary" : "Text/Secondary",
                             Json::object()));
    }
    TPL_LET(account, tpl_auto_layout_frame(kit, "frame", sidebar, "Account", "horizontal", 12, 12,
                                           Json{{"fill", "Surface/Page"}, {"cornerRadius", 16}, {"sizingH", "fill"},
                                                {"crossAlign", "center"}}));
    TPL_LET(tile, tpl_placeholder_tile(kit, account, 36, 18));
    TPL_DO(tpl_text_node(kit, tile, kMonogram, "Label/S", "Brand/Primary", Json::object()));
    TPL_LET(who, tpl_auto_layout_frame(kit, "frame", account, "Who", "vertical", 0, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(tpl_text_node(kit, who, kGuideB, "Label/M", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, who, "Operations", "Body/S", "Text/Secondary", Json::object()));
    return {};
}

CmdStatus tpl_dashboard_top_bar(TemplateKit& kit, NodeId main) {
    TPL_LET(bar, tpl_auto_layout_frame(kit, "frame", main, "Top bar", "horizontal", 16, 0,
                                       Json{{"sizingH", "fill"}, {"mainAlign", "spaceBetween"}, {"crossAlign", "center"}}));
    TPL_LET(title, tpl_auto_layout_frame(kit, "frame", bar, "Title", "vertical", 2, 0, Json::object()));
    TPL_DO(tpl_text_node(kit, title, "Overview", "Heading/L", "Text/Primary", Json::object()));
    TPL_DO(tpl_text_node(kit, title, "Bookings and revenue, 1 March to 31 May", "Body/M", "Text/Secondary", Json::object()));
    TPL_LET(tools, tpl_auto_layout_frame(kit, "frame", bar, "Tools", "horizontal", 12, 0, Json{{"crossAlign", "center"}}));
    TPL_LET(search, tpl_auto_layout_frame(kit, "frame", tools, "Search", "horizontal", 10, Json::array({11, 14, 11, 14}),
                                          Json{{"fill", "Surface/Card"}, {"cornerRadius", 14}, {"stroke", "Border/Default"},
                                               {"strokeWeight", 1}, {"sizingH", "fixed"}, {"width", 260},
                                               {"crossAlign", "center"}}));
    TPL_DO(tpl_icon_frame(kit, search, IconRow{"Search", "M5 11 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0 M15.5 15.5 L20 20"}, 20,
                          "Text/Secondary"));
    TPL_DO(tpl_text_node(kit, search, "Search bookings", "Body/M", "Text/Secondary", Json::object()));
    TPL_LET(tile, tpl_placeholder_tile(kit, tools, 44, 14));
    // Turns the general placeholder tile into the bell button by replacing its name and fill and
    // adding a stroke.
    TPL_DO(tpl_node_set(kit, tile, Json{{"name", "Notifications"}, {"fill", "Surface/Card"}, {"stroke", "Border/Default"},
                                        {"strokeWeight", 1}}));
    TPL_DO(tpl_icon_frame(kit, tile,
                          IconRow{"Bell", "M6 17 V11 C6 7.5 8.5 5 12 5 C15.5 5 18 7.5 18 11 V17 M4 17 H20 M10.5 20 H13.5"}, 20,
                          "Text/Primary"));
    TPL_DO(tpl_label_pill(kit, tools, "Export", "Label/M", "Text/On brand", "Brand/Primary", 12, 18, 14));
    return {};
}

CmdStatus tpl_dashboard_busiest_days(TemplateKit& kit, NodeId grid) {
    TPL_LET(card, tpl_dashboard_card(kit, grid, "Busiest days", 1, "Per weekday"));
    return tpl_bar_chart(kit, card, 230, 170, kBusiest, "Label/S");
}

// Each row is a separate frame, so the columns line up only because every row uses the same widths
// and gap.
CmdStatus tpl_dashboard_bookings_table(TemplateKit& kit, NodeId grid) {
    TPL_LET(card, tpl_dashboard_card(kit, grid, "Latest bookings", 3, "See all"));
    TPL_LET(table, tpl_auto_layout_frame(kit, "frame", card, "Table", "vertical", 0, 0, Json{{"sizingH", "fill"}}));
    for (std::size_t k = 0; k < std::size(kBookings); ++k) {
        // Rows 0 to 3 carry a divider and the last row has none. The 4 is the table's last index
        // and moves with the number of bookings.
        const Json stroke = k < 4 ? Json{{"stroke", "Border/Default"}, {"strokeSides", Json::array({0, 0, 1, 0})}} : Json::object();
        TPL_LET(row, tpl_auto_layout_frame(kit, "frame", table, k == 0 ? "Header" : "Row", "horizontal", 12,
                                           Json::array({10, 0, 10, 0}),
                                           tpl_merge_props(Json{{"sizingH", "fill"}, {"crossAlign", "center"}}, stroke)));
        for (std::size_t c = 0; c < 5; ++c) {
            const std::string_view text = kBookings[k][c];
            const std::string_view style = k == 0 ? "Label/S" : c == 0 ? "Label/M" : "Body/S";
            const std::string_view fill = k == 0 ? "Text/Secondary" : "Text/Primary";
            // Skips row 0, so the heading of the status column stays plain text and takes its
            // width from cell_props.
            if (k > 0 && c == 3) {
                // The wrapper holds the column at 140, so the width of the pill does not shift the
                // amount next to it.
                TPL_LET(status, tpl_auto_layout_frame(kit, "frame", row, "Status", "horizontal", 0, 0,
                                                      Json{{"sizingH", "fixed"}, {"width", 140}}));
                // An exact match: any other status text gets the brand colours.
                const bool waiting = text == "Waiting";
                TPL_DO(tpl_label_pill(kit, status, text, "Label/S", waiting ? "#8A5A0B" : "Brand/Primary",
                                      waiting ? "#FCEFD9" : "Brand/Soft", 3, 10, 999));
            } else {
                TPL_DO(tpl_text_node(kit, row, text, style, fill, cell_props(c)));
            }
        }
    }
    return {};
}

// The sidebar is added before Main so that it comes first in the horizontal frame. It is 248 wide,
// and Main fills the other 1440 − 248 = 1192.
CmdStatus tpl_build_dashboard(TemplateKit& kit) {
    TPL_DO(tpl_standard_styles(kit));
    TPL_DO(tpl_rename_page(kit, "Dashboard"));
    TPL_LET(page, kit_current_page(kit));
    TPL_LET(dashboard, tpl_auto_layout_frame(kit, "frame", page, "Dashboard", "horizontal", 0, 0,
                                             tpl_fixed_frame_props("Surface/Page", "Border/Default", 1440, 960)));
    TPL_DO(tpl_dashboard_sidebar(kit, dashboard));
    TPL_LET(main, tpl_auto_layout_frame(kit, "frame", dashboard, "Main", "vertical", 24, 32,
                                        Json{{"sizingH", "fill"}, {"sizingV", "fill"}}));
    TPL_DO(tpl_dashboard_top_bar(kit, main));
    // Main's padding of 32 leaves 1192 − 64 = 1128. Less three gaps of 20, each column is 1068 / 4
    // = 267, so a card over three columns is 3 × 267 + 2 × 20 = 841 wide. Inside its padding of 20
    // that leaves 801, close to the 800 the revenue paths are drawn in.
    TPL_LET(grid, tpl_auto_layout_frame(kit, "frame", main, "Grid", "horizontal", 20, 0,
                                        Json{{"layout", "grid"},
                                             {"gridColumns", 4},
                                             {"gridRows", 3},
                                             {"columnTracks", Json::array({"1fr", "1fr", "1fr", "1fr"})},
                                             {"rowTracks", Json::array({"auto", "1fr", "1fr"})},
                                             {"crossGap", 20},
                                             {"sizingH", "fill"},
                                             {"sizingV", "fill"}}));
    // Cards take grid cells in call order: four figures, then revenue (3) and the donut (1), then
    // busiest days (1) and bookings (3). Each row adds up to four columns, so a changed span or a
    // swapped call moves the cards after it.
    for (const DashboardFigure& f : kFigures) TPL_DO(tpl_dashboard_figure(kit, grid, f));
    TPL_DO(tpl_dashboard_revenue_chart(kit, grid));
    TPL_DO(tpl_dashboard_kind_donut(kit, grid));
    TPL_DO(tpl_dashboard_busiest_days(kit, grid));
    return tpl_dashboard_bookings_table(kit, grid);
}

}  // namespace zelto
