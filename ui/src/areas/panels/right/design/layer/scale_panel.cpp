// The Scale tool's section: scales the selection by a typed factor, or by the factor a new width or
// height gives, about the anchor the engine keeps for the Scale tool.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "panels/right/design/layout/scope.hpp"
#include "widgets/common.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto::shell {

namespace {

constexpr std::string_view kAnchorNames[3][3] = {{"tl", "t", "tr"}, {"l", "c", "r"}, {"bl", "b", "br"}};

// A final edit's value: typed and confirmed or an arrow step; a scrub gives none.
std::optional<double> final_value(const NumFieldEdit& e) {
    if (const auto* set = std::get_if<NumSet>(&e); set && set->source == NumSource::commit) return set->value;
    return std::nullopt;
}

// A row `height` high with its items inset 16 at the sides and `inset` at the top, 8 apart.
struct ScaleRow {
    ImVec2 at;
    float width, height;
    ScaleRow(float h, float inset) : at(ImGui::GetCursorScreenPos()), width(ImGui::GetContentRegionAvail().x), height(h) {
        ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + inset));
    }
    ScaleRow(const ScaleRow&) = delete;
    ScaleRow& operator=(const ScaleRow&) = delete;
    ~ScaleRow() {
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
        ImGui::Dummy(ImVec2(width, 0));
    }
    UiRect rect() const { return {at.x, at.y, at.x + width, at.y + height}; }
};

}  // namespace

std::optional<Rect> scale_selection_bounds(const Document& doc, std::span<const NodeId> ids) {
    std::optional<Rect> acc;
    for (NodeId id : ids) {
        const std::optional<Rect> b = doc_node_world_bounds(doc, id);
        if (!b) continue;
        if (!acc) acc = *b;
        else
            acc = Rect{std::min(acc->x0, b->x0), std::min(acc->y0, b->y0), std::max(acc->x1, b->x1),
                       std::max(acc->y1, b->y1)};
    }
    return acc;
}

std::optional<double> scale_factor_from_size(double v, double size) {
    if (!(size > 1e-9)) return std::nullopt;
    return v / size;
}

std::string_view scale_anchor_name(int column, int row) {
    return kAnchorNames[std::clamp(row, 0, 2)][std::clamp(column, 0, 2)];
}

std::optional<Json> scale_command_args(std::span<const NodeId> ids, const Rect& b, std::array<std::uint8_t, 2> anchor,
                                       const ScaleEdit& edit) {
    const double f = edit.factor;
    if (!edit.changed || !std::isfinite(f) || !(f > 0) || !(std::abs(f - 1) > 1e-9)) return std::nullopt;
    const double column = std::min<std::uint8_t>(anchor[0], 2), row = std::min<std::uint8_t>(anchor[1], 2);
    return Json{{"ids", node_ids_json(ids)},
                {"factor", std::clamp(f, 0.01, 100.0)},
                {"cx", b.x0 + (b.x1 - b.x0) * column * 0.5},
                {"cy", b.y0 + (b.y1 - b.y0) * row * 0.5}};
}

void scale_size_rows(UiContext& ctx, float row_height, const Rect& b, float field_width, ScaleEdit& out) {
    ScaleRow row(row_height, (row_height - 24) / 2);
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    const std::string_view mixed = ui_tr_text("Mixed");
    const NumFieldOut fw = ui_numeric_field(ctx, ui_id("scale_w"), FieldLabelText{"W"}, ui_round2(w), {}, field_width,
                                            1, FieldNotBindable{}, mixed);
    if (auto v = final_value(fw.edit))
        if (auto f = scale_factor_from_size(*v, w)) out = {true, *f};
    ImGui::SameLine(0, 8);
    const NumFieldOut fh = ui_numeric_field(ctx, ui_id("scale_h"), FieldLabelText{"H"}, ui_round2(h), {}, field_width,
                                            1, FieldNotBindable{}, mixed);
    if (auto v = final_value(fh.edit))
        if (auto f = scale_factor_from_size(*v, h)) out = {true, *f};  // after W: an H edit wins
}

UiRect scale_factor_row(WindowFrame wf, UiContext& ctx, float row_height, float inset, float field_width, ScaleEdit& out,
                        std::array<std::uint8_t, 2> anchor) {
    ScaleRow row(row_height, inset);
    const NumFieldOut k = ui_numeric_field(ctx, ui_id("scale_k"), std::monostate{}, 1.0, "x", field_width, 0.1,
                                           FieldNotBindable{}, ui_tr_text("Mixed"));
    if (auto v = final_value(k.edit)) out = {true, *v};
    ImGui::SameLine(0, 8);
    if (auto dot = ui_scale_anchor_grid(ctx, anchor[0], anchor[1]))
        (void)shell_run_command(wf, "tool.scaleAnchor",
                                Json{{"anchor", scale_anchor_name(std::min<int>((*dot)[0], 2), std::min<int>((*dot)[1], 2))}});
    return row.rect();
}

std::optional<std::array<std::uint8_t, 2>> ui_scale_anchor_grid(UiContext& ctx, std::uint8_t column, std::uint8_t row) {
    const Tokens t = widget::tokens(ctx);
    const UiRect box = widget::alloc(48, 48);
    widget::fill(box, t.hover_bg, 5);
    const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    std::optional<std::array<std::uint8_t, 2>> picked;
    for (std::uint8_t r = 0; r < 3; ++r)
        for (std::uint8_t c = 0; c < 3; ++c) {
            const float cx = box.x0 + 8 + 16 * float(c), cy = box.y0 + 8 + 16 * float(r);
            const UiRect hit{std::max(cx - 8, clip_min.x), std::max(cy - 8, clip_min.y), std::min(cx + 8, clip_max.x),
                             std::min(cy + 8, clip_max.y)};
            const UiResult res = widget::interact(ctx, ui_id("scale_anchor_dot", std::uint64_t(c) * 3 + r), hit,
                                                  widget::Sense{.click = true, .focusable = true});
            if (c == column && r == row) widget::fill(widget::square_at(cx, cy, 7), t.accent, 2);
            else if (res.hovered) widget::fill(widget::square_at(cx, cy, 6), t.text, 1);
            else widget::fill(widget::square_at(cx, cy, 4), t.icon, 1);
            if (res.clicked) picked = std::array<std::uint8_t, 2>{c, r};
        }
    widget::outline(box, t.border, 5);
    return picked;
}

void ui_scale_panel(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids_in) {
    UiState& ui = wf.app;
    if (ids_in.empty()) return;
    const std::vector<NodeId> ids(ids_in.begin(), ids_in.end());
    const std::optional<Rect> bounds = scale_selection_bounds(doc, ids);
    if (!bounds) return;
    (void)ui_section_header(ctx, ui_tr_text("Scale"), {}, false);
    const float w = std::max((ImGui::GetContentRegionAvail().x - 72) * 0.5f, 40.0f);
    const std::array<std::uint8_t, 2> anchor = engine_tools(ui_engine(ui)).scale_anchor;
    ScaleEdit edit;
    ui_prop_row(ctx, ui_tr_text("Dimensions"), std::nullopt);
    scale_size_rows(ctx, 32, *bounds, w, edit);
    ui_prop_row(ctx, ui_tr_text("Scale"), ui_tr_text("Anchor"));
    (void)scale_factor_row(wf, ctx, 52, 2, w, edit, anchor);
    if (auto args = scale_command_args(ids, *bounds, anchor, edit)) (void)shell_run_command(wf, "transform.scale", *args);
}

}  // namespace zelto::shell
