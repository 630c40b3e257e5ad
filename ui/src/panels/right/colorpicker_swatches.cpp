/*
 * Draws rows of colour swatches and applies a clicked one to whatever the colour popup is editing.
 * Both rows share one helper, which passes a click to the apply step; that step sends an engine
 * command for the page background or for the fill or stroke of the target nodes.
 */
#include "zelto/ui/panels/right/colorpicker_swatches.hpp"

#include "zelto/codec/paint_codec.hpp"
#include "zelto/ui/panels/right/color_popup.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto::shell {

namespace {

constexpr float kSwatchSize = 14;

void row(UiState& ui, UiContext& ctx, std::span<const Color> colors, const Paint& edited, UiId stop_id, bool hex_hover) {
    for (const Color& c : colors) {
        const UiResult r = ui_color_well(ctx, color_swatch_paint(c), kSwatchSize);
        if (hex_hover) ui_hover_text(r, doc_color_hex6(c));
        if (r.clicked) (void)color_picker_apply_swatch(ui, ctx, edited, c, stop_id);
    }
}

}  // namespace

// Alpha moves into the paint's opacity while the colour itself gets alpha 1, so it counts once: an
// alpha of 0.5 gives opacity 0.5.
Paint color_swatch_paint(const Color& color) {
    Paint p = doc_solid_paint({color.r, color.g, color.b, 1});
    p.opacity = color.a;
    return p;
}

std::span<const Color> color_swatch_row_colors(std::span<const Color> colors, bool recent) {
    // Asking a span for more elements than it has is undefined, hence the smaller of the two
    // counts.
    return recent ? colors.first(std::min(colors.size(), kRecentSwatchesShown)) : colors;
}

bool color_picker_apply_swatch(UiState& ui, UiContext& ctx, const Paint& edited, const Color& color, UiId stop_id) {
    if (!ui.window.color_popup) return false;
    if (std::holds_alternative<ColorPopupPageBackground>(*ui.window.color_popup)) {
        Json args = Json::object();
        // The background takes six hex digits, so the swatch's alpha is dropped.
        args["color"] = "#" + doc_color_hex6(color);
        return shell_run_command(ui, "page.setBackground", args).has_value();
    }
    const auto& target = std::get<ColorPopupNodePaint>(*ui.window.color_popup);
    Paint next = edited;
    if (auto* solid = std::get_if<SolidPaint>(&next.kind)) {
        solid->color = {color.r, color.g, color.b, 1};
        next.opacity = color.a;
    } else if (auto* g = std::get_if<Gradient>(&next.kind)) {
        const std::size_t stop = ui_mem_get_index(ctx, stop_id).value_or(0);
        // The remembered stop may lie beyond the stops this gradient has; nothing is sent then.
        if (stop >= g->stops.size()) return false;
        // Unlike a solid paint, a stop keeps the alpha in its own colour, and the paint's opacity
        // stays as it was.
        g->stops[stop].color = color;
    } else {
        return false;
    }
    Json ids = Json::array();
    for (NodeId id : target.ids) ids.push_back(id);
    Json args = Json::object();
    args["ids"] = std::move(ids);
    args["index"] = target.index;
    args["paint"] = json_ser_paint_e(next);
    return shell_run_command(ui, target.fill ? "fill.set" : "stroke.set", args).has_value();
}

void color_picker_doc_colors_row(UiState& ui, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                                 UiId stop_id) {
    row(ui, ctx, color_swatch_row_colors(colors, false), edited, stop_id, true);
}

void color_picker_recent_row(UiState& ui, UiContext& ctx, std::span<const Color> colors, const Paint& edited,
                             UiId stop_id) {
    row(ui, ctx, color_swatch_row_colors(colors, true), edited, stop_id, false);
}

}  // namespace zelto::shell
