// The "Variable" tab of the Type settings popover: named instances and one row per variation axis,
// previewed on the canvas while hovered or dragged and committed as one command.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// An axis may arrive with min above max, so the bounds are put in order here: min 900 and max 100
// give lo 100 and hi 900. ty_axis_clamp depends on that order.
double lo(const FontAxis& a) { return a.min < a.max ? a.min : a.max; }
double hi(const FontAxis& a) { return a.min < a.max ? a.max : a.min; }

double unit_clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// `current` is the text from ty_instance_label, so "Mixed" or "Custom" marks no row unless an
// instance bears that very name. A click clears `open`, which the caller stores once the list is
// drawn.
void instance_rows(WindowFrame wf, UiContext& ctx, const FontFace& face, std::string_view current,
                   std::span<const NodeId> ids, const std::optional<TextEditRange>& range, bool& open) {
    for (const NamedInstance& inst : face.instances) {
        const auto [clicked, hovered] = typography_list_row(ctx, typography_list_label(inst.name, inst.name == current));
        // The null for fontVariations goes out with the name because ty_instance_label names an
        // instance only while the styles carry no variations of their own.
        Json props{{"fontStyle", inst.name}, {"fontVariations", nullptr}};
        if (clicked) {
            // A real text selection takes the style through text.style; a bare caret (start equal
            // to end) or no text edit sets the properties on the whole nodes.
            if (range && range->start != range->end)
                (void)shell_run_command(wf, "text.style", typography_style_args(ids, range, std::move(props)));
            else
                ui_set_node_props(wf, ids, std::move(props));
            open = false;
        } else if (hovered) {
            shell_text_preview(wf, "text.style", typography_style_args(ids, range, std::move(props)));
        }
    }
}

// The axis values of each style on the face: none for a style that resolves to another face.
std::vector<std::optional<std::vector<double>>> style_axis_values(const FontFace& face,
                                                                   std::span<const TextStyle> styles) {
    // The result keeps one entry per style, in the same order. A style on another face leaves an
    // empty entry instead of being dropped, and ty_axis_common then reports no common value for
    // the axis.
    std::vector<std::optional<std::vector<double>>> out;
    out.reserve(styles.size());
    for (const TextStyle& s : styles) {
        const SharedFace f = text_font_resolve(s.font_family, s.font_style);
        if (!f || f->face_number != face.face_number) {
            out.emplace_back();
            continue;
        }
        out.emplace_back(text_face_variation_coords(*f, s.font_style, s.font_size, s.variations));
    }
    return out;
}

}  // namespace

// Compares whether variations exist, not what they hold: two "Bold" styles with different axis
// values read "Custom", while one "Bold" with variations beside one without reads "Mixed". No
// styles at all also read "Mixed".
std::string ty_instance_label(const FontFace& face, std::span<const TextStyle> styles) {
    if (styles.empty()) return std::string(ui_tr_text("Mixed"));
    for (const TextStyle& s : styles)
        if (s.font_style != styles[0].font_style || s.variations.empty() != styles[0].variations.empty())
            return std::string(ui_tr_text("Mixed"));
    if (styles[0].variations.empty() && text_face_named_instance(face, styles[0].font_style))
        return styles[0].font_style;
    return std::string(ui_tr_text("Custom"));
}

// Ranges above 20 move in whole numbers and the rest in tenths: 412.6 on 100–900 becomes 413,
// 0.537 on 0–1 becomes 0.5. The step in ty_axis_row uses the same limit, so change both together.
double ty_axis_round(const FontAxis& axis, double v) {
    if (axis.max - axis.min > 20) return std::round(v);
    return std::round(v * 10) / 10;
}

double ty_axis_clamp(const FontAxis& axis, double v) {
    const double a = lo(axis), b = hi(axis);
    return v < a ? a : (v > b ? b : v);
}

// Maps the pointer to a fraction of the track and then to the axis: x 110 on a track from 10 with
// width 200 is 0.5, which on 100–900 gives 500. A pointer beyond an end counts as that end, and
// the divisor of at least 1 covers a track without width.
double ty_axis_slider_value(const FontAxis& axis, float x, float track_left, float track_width) {
    const double f = unit_clamp((static_cast<double>(x) - track_left) / std::max(static_cast<double>(track_width), 1.0));
    return ty_axis_round(axis, axis.min + f * (axis.max - axis.min));
}

// Gives a value only when every style has axis k and agrees with the first one. An empty list, an
// empty entry or a list too short for k gives nullopt, which the row shows as mixed.
std::optional<double> ty_axis_common(std::span<const std::optional<std::vector<double>>> values, std::size_t k) {
    if (values.empty()) return std::nullopt;
    std::optional<double> first;
    for (const auto& v : values) {
        if (!v || v->size() <= k) return std::nullopt;
        // Written as a negated "close enough" test so that a NaN, which fails every comparison,
        // counts as a difference.
        if (!first) first = (*v)[k];
        else if (!(std::abs((*v)[k] - *first) <= 1e-9)) return std::nullopt;
    }
    return first;
}

// Draws label, slider and number field, and reports through `event`: phase 0 is a change under
// way, phase 1 a final one. With no change `event` stays as the caller passed it, and
// ty_variable_tab skips phase 2.
void ty_axis_row(UiContext& ctx, float label_width, const FontAxis& axis, UiColor colour,
                 std::optional<double> value, float slider_width, AxisEvent& event, float field_width) {
    const Tokens t = widget::tokens(ctx);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, ImGui::GetStyle().ItemSpacing.y));
    const UiRect label = widget::alloc(label_width, 24);
    const UiResult hover = widget::interact(ctx, ui_id("ty_axis_label", axis.tag), label, {});
    widget::text_clipped(label, label.x0, (label.y0 + label.y1) / 2 - 11.0f / 2, axis.name, 11, colour);
    ui_hover_text(hover, ui_tr_fmt("{name} ({tag}): {min} – {max}, default {default}. Double-click the slider to go "
                                   "back to the style's value; Escape while dragging cancels.",
                                   {{"name", axis.name},
                                    {"tag", axis.tag},
                                    {"min", ui_number_text(axis.min)},
                                    {"max", ui_number_text(axis.max)},
                                    {"default", ui_number_text(axis.default_value)}}));
    ImGui::SameLine();

    const UiRect cell = widget::alloc(slider_width, 24);
    const UiResult s = widget::interact(ctx, ui_id("ty_axis_slider", axis.tag), cell, {true, true, true});
    // The track is inset by the knob's radius of 6 on both sides, so the knob stays inside the
    // cell at either end: a slider 152 wide has a track of 140.
    const float track_w = slider_width - 12, track_l = cell.x0 + 6, cy = (cell.y0 + cell.y1) / 2;
    const UiRect track{track_l, cy - 2, track_l + track_w, cy + 2};
    widget::fill(track, t.border_hover, 2);
    // The reverse of ty_axis_slider_value. A value outside the axis is drawn at the nearer end,
    // and the tiny minimum span avoids dividing by zero when min equals max.
    auto pos = [&](double v) {
        const double span = std::max(axis.max - axis.min, 1e-9);
        return track_l + static_cast<float>(unit_clamp((v - axis.min) / span)) * track_w;
    };
    const float dx = pos(axis.default_value);
    widget::painter()->AddLine(ImVec2(dx, cy - 5), ImVec2(dx, cy + 5), widget::col(t.border), 1);
    // With mixed values neither bar nor knob is drawn, only the track and the tick at the default.
    // The slider still takes clicks and drags, which set one value for all.
    if (value) {
        const float vx = pos(*value);
        widget::fill({track_l, track.y0, vx, track.y1}, t.accent, 2);
        widget::painter()->AddCircleFilled(ImVec2(vx, cy), 6, widget::col(kWhite));
        widget::painter()->AddCircle(ImVec2(vx, cy), 6, widget::col(s.hovered || s.dragged ? t.accent : t.border), 0,
                                     1);
    }
    const UiVec2 pointer = {ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    // Tested before the plain click, because a double click also reports `clicked` and would
    // otherwise set the value under the pointer. The null stands for "no value of its own".
    if (s.clicked && ui_pointer_double_clicked(ctx, UiButton::primary)) {
        event = {Json(nullptr), 1};
    } else if (s.dragged || s.drag_started || s.clicked) {
        const bool final = s.drag_stopped || s.clicked;
        event = {Json(ty_axis_slider_value(axis, pointer.x, track_l, track_w)),
                 static_cast<std::uint8_t>(final ? 1 : 0)};
    } else if (s.drag_stopped && value) {
        // A release reported without `dragged` commits the value on show, so the drag still ends
        // with a final event.
        event = {Json(*value), 1};
    }
    ImGui::SameLine();
    const double step = axis.max - axis.min > 20 ? 1 : 0.1;
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_axis_field", axis.tag), FieldLabelHidden{axis.name}, value,
                                             {}, field_width, step, FieldNotBindable{}, ui_tr_text("Mixed"));
    // Comes after the slider, so an edit in the field replaces a slider event of the same frame.
    if (const auto* set = std::get_if<NumSet>(&out.edit)) {
        // Rounding comes first and clamping last, so the result stays on the axis: 1.25 on an axis
        // ending at 1.25 rounds to 1.3 and is brought back to 1.25. Input that is not finite
        // becomes the default.
        const double v = std::isfinite(set->value) ? ty_axis_clamp(axis, ty_axis_round(axis, set->value))
                                                   : axis.default_value;
        const bool final = set->source == NumSource::commit || set->scrub_done;
        event = {Json(v), static_cast<std::uint8_t>(final ? 1 : 0)};
    }
    ImGui::PopStyleVar();
}

void ty_variable_tab(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const TextStyle> styles,
                     const FontFace& face, const Tokens& t) {
    UiState& ui = wf.app;
    // The range serves the instance rows; the axis and reset commands below name whole nodes.
    const std::optional<TextEditRange> range = text_edit_range(ui_engine(ui), wf.tab_id());
    (void)ui_label_small(ctx, face.family, t.text_secondary);
    if (!face.instances.empty()) {
        const std::string current = ty_instance_label(face, styles);
        ImGui::Dummy(ImVec2(1, 4));
        const UiId open_id = ui_id("ty_instances_open");
        bool open = ui_slot_get<bool>(ctx, open_id).value_or(false);
        const UiResult dd = ui_dropdown(ctx, current, widget::available_width(), std::monostate{}, ui_tr_text("Named instance"));
        ui_hover_text(dd, ui_tr_text("Named instance"));
        if (dd.clicked) open = !open;
        if (open) {
            ImGui::Dummy(ImVec2(1, 2));
            // Rows count 26 pixels each: five instances give 130, nine would give 234 and are held
            // at 220, and one or two are raised to 64.
            const float h = std::min(220.0f, static_cast<float>(face.instances.size()) * 26.0f);
            ImGui::BeginChild("ty_instances", ImVec2(0, std::max(64.0f, h)), false);
            instance_rows(wf, ctx, face, current, ids, range, open);
            ImGui::EndChild();
        }
        // Stored after the list, so a row that closed it is remembered for the next frame.
        ui_slot_set<bool>(ctx, open_id, open);
        ImGui::Dummy(ImVec2(1, 2));
    }

    const auto values = style_axis_values(face, styles);
    const float avail = widget::available_width();
    // What is left after the label (84), the field (52) and two gaps of 6, the spacing ty_axis_row
    // pushes: 300 available leaves 152. Keep these numbers in step with that call.
    const float slider = std::max(40.0f, avail - 84 - 52 - 12);
    // Escape cancels a drag until every button is up; the release's own event is still ignored.
    const UiId cancelled_id = ui_id("ty_axis_cancelled");
    // The slot has three states: absent means no cancel, false means cancelled with a button still
    // down, true means the buttons came up this frame. The true frame still swallows the release,
    // and the next one with buttons up removes the slot.
    if (auto c = ui_slot_get<bool>(ctx, cancelled_id); c && !ImGui::IsAnyMouseDown()) {
        if (*c) ui_slot_remove<bool>(ctx, cancelled_id);
        else ui_slot_set<bool>(ctx, cancelled_id, true);
    }
    for (std::size_t k = 0; k < face.axes.size(); ++k) {
        const FontAxis& axis = face.axes[k];
        // Hidden axes are skipped but still counted, because k also indexes the coordinates in
        // `values`.
        if (axis.hidden) continue;
        const std::optional<double> common = ty_axis_common(values, k);
        const UiId live_id = ui_id("ty_axis_live", axis.tag);
        // The live value lasts no longer than the preview it belongs to; once that is gone the row
        // falls back to the styles' common value.
        if (!wf.win.typography.text_preview) ui_slot_remove<double>(ctx, live_id);
        const std::optional<double> live = ui_slot_get<double>(ctx, live_id);
        std::optional<double> shown = live ? live : common;
        if (shown) shown = ty_axis_round(axis, *shown);
        ImGui::Dummy(ImVec2(1, 2));
        AxisEvent event;
        ty_axis_row(ctx, 84, axis, t.text, shown, slider, event, 52);
        if (event.phase == 2) continue;
        // Escape is consumed only by a row that already had a live value and sent an event this
        // frame. The preview ends without a command, and the false stored here blocks the rest of
        // the drag.
        if (live && ui_consume_escape(ctx, ctx.current_window())) {
            ui_slot_set<bool>(ctx, cancelled_id, false);
            ui_slot_remove<double>(ctx, live_id);
            shell_text_preview_end(wf);
            continue;
        }
        if (ui_slot_is_set<bool>(ctx, cancelled_id)) continue;
        Json params{{"ids", node_ids_json(ids)}, {"variations", Json{{axis.tag, event.value}}}};
        if (event.phase == 1) {
            ui_slot_remove<double>(ctx, live_id);
            (void)shell_run_command(wf, "text.setVariations", params);
        } else {
            // Remembered so that the next frame draws the knob at the dragged value, even where
            // the styles differ.
            if (event.value.is_number()) ui_slot_set<double>(ctx, live_id, event.value.get<double>());
            shell_text_preview(wf, "text.setVariations", std::move(params));
        }
    }

    const bool any_values = std::any_of(styles.begin(), styles.end(),
                                        [](const TextStyle& s) { return !s.variations.empty(); });
    if (!any_values) return;
    ImGui::Dummy(ImVec2(1, 8));
    const std::string_view reset = ui_tr_text("Reset to style");
    const UiRect r = widget::alloc(widget::text_width(reset, 11) + 2, 20);
    const UiResult click = widget::interact(ctx, ui_id("ty_reset_variations"), r, {true, false, true});
    ui_hover_text(click, ui_tr_text("Back to the values the font style implies"));
    ui_a11y_link(ctx, click.id, r, reset);
    widget::text_mid(r, r.x0, reset, 11, t.accent);
    // An axis row sends a single tag; this sends an empty set with `replace` on, so no tag has to
    // be listed.
    if (click.clicked)
        (void)shell_run_command(wf, "text.setVariations",
                                Json{{"ids", node_ids_json(ids)}, {"variations", Json::object()}, {"replace", true}});
}

}  // namespace zelto::shell
