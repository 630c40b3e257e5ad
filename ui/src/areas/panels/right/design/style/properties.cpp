// The "Edit style" page's Properties list and the style picker popup's body. The rows, chips, note and
// text card are the picker's own; this file decides which of them a style shows and what a click asks.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "widgets/common.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/effects.hpp"
#include "panels/right/design/paint/label.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"

namespace zelto::shell {

namespace {

// Kind bytes handed to the `row` callback for rows that have no paint; `paint_rows` passes 0 along
// with a paint.
constexpr StyleKindByte kEffectKind = 2, kGridKind = 3;

// The callbacks in `StylePropertyRows` may be unset. A missing chip draws nothing and reports
// false, which `paint_rows` reads as "the click was not on a chip".
bool chip(UiContext& ctx, const StylePropertyRows& rows, const Style& style, std::string_view path, bool number) {
    return rows.chip && rows.chip(ctx, style, path, number);
}

// `paint` is null for effect and grid rows, so a `row` callback has to cope with that. Without a
// callback there is no row and no click.
bool row(UiContext& ctx, const StylePropertyRows& rows, std::string_view label, const Paint* paint,
         StyleKindByte kind) {
    return rows.row && rows.row(ctx, label, paint, kind);
}

// Lists the paints and writes `edit_paint` when a row is clicked. Without a click `edit_paint` is
// left untouched, so the caller has to clear an old value.
void paint_rows(UiContext& ctx, const Style& style, const StylePaint& p, const StylePropertyRows& rows,
                std::optional<StyleEditPaint>& edit_paint) {
    if (p.paints.empty()) {
        if (rows.note) rows.note(ctx, ui_tr_text("No paints"));
        return;
    }
    // Runs from the last paint to the first; testing before the decrement keeps the unsigned index
    // from wrapping. Three paints give 2, 1, 0, and `i` remains the stored index that the chip
    // path and `StyleEditPaint` need.
    for (std::size_t i = p.paints.size(); i-- > 0;) {
        const Paint& paint = p.paints[i];
        ImGui::PushID(static_cast<int>(i));
        // The row is drawn first and its result kept, so the chip below is drawn in every frame
        // and not just on a click.
        const bool clicked = row(ctx, rows, style_paint_row_label(paint), &paint, 0);
        const bool on_chip = std::holds_alternative<SolidPaint>(paint.kind) &&
                             chip(ctx, rows, style, fmt::format("fills/{}/color", i), false);
        // The chip sits on the row, so one click can hit both. The chip wins, otherwise using it
        // would also open the paint.
        if (clicked && !on_chip) edit_paint = StyleEditPaint{style.id, i};
        ImGui::PopID();
    }
}

// Same last-to-first order as the paints, with paths that keep the stored index: of two effects,
// the top row uses "effects/1/...". Row clicks are ignored here, so the chips are the interactive
// part.
void effect_rows(UiContext& ctx, const Style& style, const StyleEffect& e, const StylePropertyRows& rows) {
    for (std::size_t i = e.effects.size(); i-- > 0;) {
        const Effect& effect = e.effects[i];
        ImGui::PushID(static_cast<int>(i));
        (void)row(ctx, rows, ui_tr_text(effect_kind_label(effect)), nullptr, kEffectKind);
        // Shadows offer their colour and blurs their radius. The last argument tells the chip
        // whether the value is a number. Other effect kinds get a row without a chip.
        if (std::holds_alternative<DropShadow>(effect.kind) || std::holds_alternative<InnerShadow>(effect.kind))
            (void)chip(ctx, rows, style, fmt::format("effects/{}/color", i), false);
        else if (std::holds_alternative<LayerBlur>(effect.kind) || std::holds_alternative<BackgroundBlur>(effect.kind))
            (void)chip(ctx, rows, style, fmt::format("effects/{}/radius", i), true);
        ImGui::PopID();
    }
}

// Grids run in stored order, unlike paints and effects, and each gets a chip for its size. Without
// `grid_summary` the label is empty but the row is still asked for.
void grid_rows(UiContext& ctx, const Style& style, const StyleGrid& g, const StylePropertyRows& rows) {
    for (std::size_t i = 0; i < g.grids.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const std::string label = rows.grid_summary ? rows.grid_summary(g.grids[i]) : std::string();
        (void)row(ctx, rows, label, nullptr, kGridKind);
        (void)chip(ctx, rows, style, fmt::format("layoutGrids/{}/size", i), true);
        ImGui::PopID();
    }
}

}  // namespace

// Rounds to whole percent: an opacity of 0.126 reads "13%". A NaN or infinite opacity reads "0%"
// instead of printing "nan" or "inf".
std::string style_paint_row_label(const Paint& p) {
    const double percent = static_cast<double>(p.opacity) * 100;
    return fmt::format("{}  {:.0f}%", paint_label(p), std::isfinite(percent) ? percent : 0.0);
}

void style_edit_properties(UiContext& ctx, const Style& style, const StylePropertyRows& rows,
                           std::optional<StyleEditPaint>& edit_paint) {
    // Removes the vertical gap so the rows touch, and keeps the horizontal spacing in force. The
    // pop at the end must match this push on every path.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StyleText>) {
                if (rows.text_card) rows.text_card(ctx, style);
            } else if constexpr (std::is_same_v<K, StylePaint>) {
                paint_rows(ctx, style, k, rows, edit_paint);
            } else if constexpr (std::is_same_v<K, StyleEffect>) {
                effect_rows(ctx, style, k, rows);
            } else {
                // The last branch takes whatever kind is left and passes it as a `StyleGrid`, so
                // adding an unrelated kind to the variant stops the build here until it gets a
                // branch of its own.
                grid_rows(ctx, style, k, rows);
            }
        },
        style.kind);
    ImGui::PopStyleVar();
}

// The pushed ID keeps the index-based row IDs (0, 1, ...) apart from those of other lists in the
// window. The group makes the whole list one item for the caller's layout.
void style_edit_properties_scope(UiContext& ctx, const Style& style, const StylePropertyRows& rows,
                                 std::optional<StyleEditPaint>& edit_paint) {
    ImGui::PushID("style_edit_properties");
    ImGui::BeginGroup();
    style_edit_properties(ctx, style, rows, edit_paint);
    ImGui::EndGroup();
    ImGui::PopID();
}

// Left edge for a band of `kStylePickerBand` within the available width. With 40 to spare, centre
// adds 20 and right adds 40. A width that is too small, infinite or NaN leaves nothing to spare,
// so all alignments return `x`.
float style_band_left(float x, float available, StyleBandAlign align) {
    const float spare = std::max(0.0f, std::isfinite(available) ? available - kStylePickerBand : 0.0f);
    switch (align) {
        case StyleBandAlign::left: return x;
        case StyleBandAlign::centre: return x + spare / 2;
        case StyleBandAlign::right: break;
    }
    return x + spare;
}

void style_picker_popup_body(StyleBandAlign align, bool editing, const std::function<void()>& edit_page,
                             const std::function<void()>& list) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Moves just the x position. The width must be read before the table opens, because inside it
    // the content sees the band's width instead.
    ImGui::SetCursorScreenPos(ImVec2(style_band_left(at.x, widget::available_width(), align), at.y));
    // A one-column table is what holds the width its content sees to the band.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0, 0));
    // `EndTable` may be called only when `BeginTable` returned true, so body and end sit in this
    // block, while the style pop comes after it and runs either way.
    if (ImGui::BeginTable("style_picker_band", 1, ImGuiTableFlags_NoPadOuterX | ImGuiTableFlags_NoPadInnerX,
                          ImVec2(kStylePickerBand, 0))) {
        ImGui::TableSetupColumn("band", ImGuiTableColumnFlags_WidthFixed, kStylePickerBand);
        ImGui::TableNextColumn();
        // Both operands are references of the same type, so this picks one callback without
        // copying it. An empty callback leaves the band blank.
        const std::function<void()>& body = editing ? edit_page : list;
        if (body) body();
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
