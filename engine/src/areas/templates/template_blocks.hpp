#pragma once
// Recurring template content: pills, stat cards, tiles, the drawn landscape picture and the bar
// chart. They name styles of the standard set, which the template creates first.
#include <span>
#include <string>
#include <string_view>

#include "areas/templates/template_kit.hpp"

namespace zelto {

struct ChartRow {
    std::string_view label;
    double value;  // the bar's height as a fraction of the plot's
};

KitId tpl_label_pill(TemplateKit& kit, NodeId parent, std::string_view label, std::string_view text_style,
                     std::string_view text_fill, std::string_view fill, double pad_v, double pad_h, double radius);
KitId tpl_stat_card(TemplateKit& kit, NodeId parent, std::string_view value, std::string_view caption);
KitId tpl_placeholder_tile(TemplateKit& kit, NodeId parent, double size, double radius);
KitId tpl_landscape_picture(TemplateKit& kit, NodeId parent, std::string_view name, double width, double height,
                            Json props);
[[nodiscard]] CmdStatus tpl_bar_chart(TemplateKit& kit, NodeId parent, double width, double height,
                                      std::span<const ChartRow> rows, std::string_view label_style);
// {"position", "color"}; a text that is no colour gives opaque black.
Json tpl_gradient_stop(double position, std::string_view color);

// The pieces the picture and the chart compute, for their tests.
std::string tpl_ridge_path(double width, double height, std::span<const double, 6> ys);
struct BarGeometry {
    double slot = 0, bar = 0;
    Json radius;  // a whole number, or null
};
BarGeometry tpl_bar_geometry(double width, std::size_t rows);

}  // namespace zelto
