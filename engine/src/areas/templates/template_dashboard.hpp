#pragma once
// The dashboard template's pieces: the grid card, figure cards, the revenue line chart, the donut,
// the sidebar, the top bar, the busiest-days chart and the bookings table.
#include <span>
#include <string>
#include <vector>

#include "areas/templates/template_blocks.hpp"

namespace zelto {

struct DashboardFigure {
    std::string_view label, value, change;
    bool good;
};

struct DonutSegment {
    std::string_view name;
    double share;
    std::string_view colour;
};

struct DonutArc {
    double start, sweep;
};

std::span<const DashboardFigure> tpl_dashboard_figures();
std::span<const DonutSegment> tpl_dashboard_donut_segments();
std::span<const ChartRow> tpl_dashboard_busiest_rows();
// This year's and last year's weekly revenue, as shares of the plot's height.
std::span<const double> tpl_dashboard_this_year();
std::span<const double> tpl_dashboard_last_year();
// Each arc starts where the previous share ended, the first at −90, and leaves a 2° gap.
std::vector<DonutArc> tpl_donut_arcs(std::span<const DonutSegment> segments);
// The share in whole percent: "54%".
std::string tpl_percent_text(double share);

// A grid card spanning the columns, with its "Heading" of title and subtitle.
KitId tpl_dashboard_card(TemplateKit& kit, NodeId parent, std::string_view title, unsigned span,
                         std::string_view subtitle);
[[nodiscard]] CmdStatus tpl_dashboard_figure(TemplateKit& kit, NodeId parent, const DashboardFigure& f);
[[nodiscard]] CmdStatus tpl_dashboard_revenue_chart(TemplateKit& kit, NodeId grid);
[[nodiscard]] CmdStatus tpl_dashboard_kind_donut(TemplateKit& kit, NodeId grid);
[[nodiscard]] CmdStatus tpl_dashboard_sidebar(TemplateKit& kit, NodeId dashboard);
[[nodiscard]] CmdStatus tpl_dashboard_top_bar(TemplateKit& kit, NodeId main);
[[nodiscard]] CmdStatus tpl_dashboard_busiest_days(TemplateKit& kit, NodeId grid);
[[nodiscard]] CmdStatus tpl_dashboard_bookings_table(TemplateKit& kit, NodeId grid);

}  // namespace zelto
