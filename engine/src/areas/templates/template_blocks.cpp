// Template building blocks through the kit.
#include "areas/templates/template_blocks.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_numbers.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

namespace {

// Six ridge heights as fractions of the picture's height, measured down from the top, so a smaller
// number is a higher peak. Each near value is larger than the far value at the same index, which
// keeps the near ridge lower and leaves the far one showing above it.
constexpr double kFarRidge[6] = {0.62, 0.4, 0.56, 0.32, 0.58, 0.46};
constexpr double kNearRidge[6] = {0.84, 0.64, 0.78, 0.58, 0.82, 0.7};

}  // namespace

// The label serves as both the frame's name and its text. The result is the frame's id, not the
// text's; if the text fails, its error is returned and the frame already made stays in the kit.
KitId tpl_label_pill(TemplateKit& kit, NodeId parent, std::string_view label, std::string_view text_style,
                     std::string_view text_fill, std::string_view fill, double pad_v, double pad_h, double radius) {
    auto pill = tpl_auto_layout_frame(kit, "frame", parent, label, "horizontal", 8,
                                      Json::array({tpl_num(pad_v), tpl_num(pad_h), tpl_num(pad_v), tpl_num(pad_h)}),
                                      Json{{"fill", fill}, {"cornerRadius", tpl_num(radius)}, {"mainAlign", "center"}, {"crossAlign", "center"}});
    if (!pill) return pill;
    if (auto t = tpl_text_node(kit, *pill, label, text_style, text_fill, Json::object()); !t) return t;
    return pill;
}

// The caption names the card and is also its second line, under the value. The card fills its
// parent's width, so cards in one row share the space.
KitId tpl_stat_card(TemplateKit& kit, NodeId parent, std::string_view value, std::string_view caption) {
    auto card = tpl_auto_layout_frame(kit, "frame", parent, caption, "vertical", 2, 16.0,
                                      Json{{"fill", "Surface/Card"}, {"cornerRadius", 16.0}, {"sizingH", "fill"}});
    if (!card) return card;
    if (auto t = tpl_text_node(kit, *card, value, "Heading/S", "Text/Primary", Json::object()); !t) return t;
    if (auto t = tpl_text_node(kit, *card, caption, "Body/S", "Text/Secondary", Json::object()); !t) return t;
    return card;
}

// Both axes are fixed because the tile starts with no children to give it a size. The centring
// applies to whatever the caller puts inside.
KitId tpl_placeholder_tile(TemplateKit& kit, NodeId parent, double size, double radius) {
    return tpl_auto_layout_frame(kit, "frame", parent, "Tile", "horizontal", 0, 0.0,
                                 Json{{"fill", "Brand/Soft"},
                                      {"cornerRadius", tpl_num(radius)},
                                      {"sizingH", "fixed"},
                                      {"sizingV", "fixed"},
                                      {"width", tpl_num(size)},
                                      {"height", tpl_num(size)},
                                      {"mainAlign", "center"},
                                      {"crossAlign", "center"}});
}

// The x positions are fixed fractions of the width, and the outline closes along the bottom edge
// so it can be filled. With w 100, h 50 and the far ridge, it starts at (0, 31), goes to (20, 20)
// and ends its slope at (100, 23) before dropping to 50.
std::string tpl_ridge_path(double w, double h, std::span<const double, 6> y) {
    auto n = [](double v) { return tpl_svg_number(v); };
    return fmt::format("M0 {} L{} {} L{} {} L{} {} L{} {} L{} {} V{} H0 Z", n(y[0] * h), n(0.2 * w), n(y[1] * h),
                       n(0.38 * w), n(y[2] * h), n(0.58 * w), n(y[3] * h), n(0.8 * w), n(y[4] * h), n(w), n(y[5] * h),
                       n(h));
}

KitId tpl_landscape_picture(TemplateKit& kit, NodeId parent, std::string_view name, double w, double h, Json props) {
    const Json sky = {{"type", "gradient"},
                      {"kind", "linear"},
                      {"stops", Json::array({tpl_gradient_stop(0, "#BFE3D6"), tpl_gradient_stop(1, "#F8ECD4")})},
                      {"from", Json::array({0.5, 0})},
                      {"to", Json::array({0.5, 1})},
                      {"width", Json::array({-0.5, 0})}};
    auto frame = tpl_sized_node(kit, "frame", parent, name, TplRect{0, 0, w, h}, Json{{"fills", Json::array({sky})}, {"clip", true}});
    if (!frame) return frame;
    // std::fmin skips a side that is not a number.
    const double d = 0.22 * std::fmin(w, h);
    // The diameter follows the shorter side, so the sun stays round and in proportion in wide and
    // tall pictures: 400 by 300 gives d = 66 at x 272, y 42.
    if (auto s = tpl_sized_node(kit, "ellipse", *frame, "Sun", TplRect{0.68 * w, 0.14 * h, d, d},
                                Json{{"fill", "Brand/Accent"}, {"constraints", tpl_scale_constraints()}});
        !s)
        return s;
    struct Ridge {
        std::string_view name;
        std::string_view fill;
        // A reference to an array keeps the length in the type, which the six-element span of
        // `tpl_ridge_path` needs; a plain pointer would lose it.
        const double (&ys)[6];
    };
    const Ridge ridges[] = {{"Far ridge", "#6FB09B", kFarRidge}, {"Near ridge", "Brand/Primary", kNearRidge}};
    for (const Ridge& r : ridges)
        if (auto v = tpl_vector(kit, *frame, r.name, tpl_ridge_path(w, h, r.ys),
                                Json{{"fill", r.fill}, {"constraints", tpl_scale_constraints()}});
            !v)
            return v;
    // The caller's props go on last, so they can replace the sky or the clipping set when the
    // frame was made.
    if (auto r = tpl_node_set(kit, *frame, props); !r) return std::unexpected(std::move(r.error()));
    return frame;
}

// Bars take 56% of their slot and the rest is the gap. Width 300 with 5 rows gives slot 60, bar
// 33.6 and radius round(5.6) = 6. Zero rows count as one, which avoids a division by zero.
BarGeometry tpl_bar_geometry(double width, std::size_t rows) {
    const double slot = width / static_cast<double>(std::max<std::size_t>(rows, 1));
    const double bar = 0.56 * slot;
    return {slot, bar, tpl_num(std::round(bar / 6))};
}

CmdStatus tpl_bar_chart(TemplateKit& kit, NodeId parent, double w, double h, std::span<const ChartRow> rows,
                        std::string_view label_style) {
    // The plot starts at exactly w by h because the baseline and bars are placed in those
    // coordinates.
    auto plot = tpl_sized_node(kit, "frame", parent, "Plot", TplRect{0, 0, w, h}, Json{{"fills", Json::array()}, {"clip", false}});
    if (!plot) return std::unexpected(std::move(plot.error()));
    // The highest value picks out the accented bar. NaN is skipped, and starting from 0 means
    // negative values never raise it.
    double m = 0;
    for (const ChartRow& row : rows)
        if (!std::isnan(row.value)) m = std::max(m, row.value);
    auto base = tpl_stroked_vector(kit, *plot, "Baseline", fmt::format("M0 {} H{}", tpl_svg_number(h), tpl_svg_number(w)),
                                   "Border/Default", 1);
    if (!base) return std::unexpected(std::move(base.error()));
    if (auto r = tpl_node_set(kit, *base, Json{{"constraints", tpl_scale_constraints()}}); !r) return r;
    const BarGeometry g = tpl_bar_geometry(w, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v = rows[i].value;
        // Bars stand on the baseline, so y is measured up from h. With w 300, h 100 and 5 rows, a
        // second row of 0.6 gives x = 60 + 13.2 = 73.2, y = 40 and height 60. Values are not
        // clamped: one above 1 rises past the top of the plot, which does not clip.
        const TplRect rect{static_cast<double>(i) * g.slot + (g.slot - g.bar) * 0.5, h - v * h, g.bar, v * h};
        // Rows that tie for the highest value are all accented. A NaN row fails the comparison and
        // gets the ordinary fill.
        Json props = {{"fill", v >= m ? "Brand/Accent" : "Brand/Primary"},
                      {"cornerRadius", Json::array({g.radius, g.radius, 0, 0})},
                      {"constraints", tpl_scale_constraints()}};
        if (auto b = tpl_sized_node(kit, "rectangle", *plot, rows[i].label, rect, std::move(props)); !b)
            return std::unexpected(std::move(b.error()));
    }
    // Filling the parent is switched on only after the children exist with their scale
    // constraints, so that they can follow the plot from its drawn size to its final one.
    if (auto r = tpl_node_set(kit, *plot, Json{{"sizingH", "fill"}, {"sizingV", "fill"}}); !r) return r;
    auto axis = tpl_auto_layout_frame(kit, "frame", parent, "Axis", "horizontal", 0, 0.0, Json{{"sizingH", "fill"}});
    if (!axis) return std::unexpected(std::move(axis.error()));
    // Each label fills an equal share of a row with no gap or padding, matching the equal slots
    // above, so it is centred under its bar.
    for (const ChartRow& row : rows)
        if (auto t = tpl_text_node(kit, *axis, row.label, label_style, "Text/Secondary",
                                   Json{{"sizingH", "fill"}, {"textAlign", "center"}});
            !t)
            return std::unexpected(std::move(t.error()));
    return {};
}

Json tpl_gradient_stop(double position, std::string_view color) {
    const Color c = doc_parse_color(color).value_or(Color{0, 0, 0, 1});
    return Json{{"position", tpl_num(position)}, {"color", json_ser_color_e(c)}};
}

}  // namespace zelto
