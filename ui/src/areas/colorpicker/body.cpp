/*
 * Draws one frame of the colour popup and turns what the pointer or keyboard did into edits of the
 * caller's working paint, which then goes to the host. color_picker_body fixes the order of the
 * sections: the gradient section has to settle the selected stop before the colour editor can know
 * which colour it edits. Drags and typed values travel as a CpEdit through cp_hand_over, which
 * applies live while a drag runs and commits at its end; buttons and menus call ui_color_apply
 * directly as finished edits. Between frames the selected stop, the held stop, the colour model
 * and the HSB values stay in toolkit memory, found again by their ids.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "colorpicker/body.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "colorpicker/sections.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "colorpicker/candidates.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "colorpicker/image_choice.hpp"
#include "colorpicker/hsb.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"
#include "colorpicker/paint_switch.hpp"
#include "colorpicker/stops.hpp"
#include "colorpicker/swatches.hpp"
#include "colorpicker/values.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "widgets/color_bar.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {


ImU32 im(UiColor c) { return ui_color_to_toolkit(c); }
// A document colour passes through ui_screen_color first, while the overload above takes theme
// colours as they are.
ImU32 im(UiContext& ctx, const Color& c) { return ui_color_to_toolkit(ui_screen_color(ctx, c)); }

UiRect shrink(UiRect r, float left, float top, float right, float bottom) {
    return {r.x0 + left, r.y0 + top, r.x1 - right, r.y1 - bottom};
}

// Lenient at the edges and strict inside: " 40 %" gives 40 and "+5" gives 5, while "12px", "4 0"
// and an empty text give none. The end check rejects text that from_chars would leave unread, and
// isfinite rejects "inf" and "nan", which from_chars accepts.
std::optional<double> number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '%')) text.remove_suffix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Raises close_request on a click and leaves it alone otherwise, so a request the caller already
// set survives.
void header(UiContext& ctx, const Tokens& theme, bool& close_request) {
    const UiRect row = cp_take_row(40);
    ImDrawList* d = ImGui::GetWindowDrawList();
    const std::string_view title = ui_tr_text("Custom");
    const float th = ImGui::GetFontSize();
    d->AddText(ImVec2(row.x0 + 16, (row.y0 + row.y1 - th) / 2), im(theme.text), title.data(), title.data() + title.size());
    const float cy = (row.y0 + row.y1) / 2;
    const UiRect close{row.x1 - 32, cy - 12, row.x1 - 8, cy + 12};
    if (ui_icon_button_at(ctx, ui_id("cp_close"), close, Icon::Close, ui_tr_text("Close"))) close_request = true;
}

// Converts the paint in place, so the sections drawn later in the same frame already see the new
// kind. The picked index is the position in `items`, so that order has to agree with the
// kPaintSegment constants and with cp_switch_kind.
void kind_control(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint) {
    UiState& ui = wf.app;
    const std::array<std::pair<Icon, std::string_view>, 7> items{{
        {Icon::Fill, ui_tr_text("Solid")},
        {Icon::LayoutH, ui_tr_text("Linear")},
        {Icon::Ellipse, ui_tr_text("Radial")},
        {Icon::Rotate, ui_tr_text("Angular")},
        {Icon::Instance, ui_tr_text("Diamond")},
        {Icon::Image, ui_tr_text("Image")},
        {Icon::ViewGrid, ui_tr_text("Pattern")},
    }};
    cp_indent_row();
    const auto picked = ui_segmented_icons(ctx, items, cp_paint_segment(paint), 29);
    if (!picked) return;
    // A click on the current segment converts again (Image asks for a file again).
    const unsigned segment = static_cast<unsigned>(*picked);
    // This branch leaves before the shared apply at the end, so applying a chosen image is up to
    // ui_color_choose_image.
    if (segment == kPaintSegmentImage) {
        // A cancelled, refused or failed choice applies nothing.
        ui_color_choose_image(wf, target, paint);
        return;
    }
    if (segment == kPaintSegmentPattern) {
        // The first candidate becomes the tile, so the order of this list decides the default: a
        // component comes before the page's own layers.
        const std::vector<PatternCandidate> sources = ui_pattern_source_candidates(wf, target);
        if (sources.empty())
            set_status(ui, std::string(ui_tr_text("Add a layer or component to tile first")));
        else
            paint = cp_with_pattern(paint, sources.front().id);
    } else {
        paint = cp_switch_kind(paint, segment);
    }
    ui_color_apply(wf, target, paint, false);
}

// Picking the mode already in force applies nothing, because the result is compared with
// paint.blend first.
void blend_row(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint) {
    cp_indent_row();
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(blend_mode_label(paint.blend)), 208, {}, ui_tr_text("Blend mode"));
    ui_hover_text(dd, ui_tr_text("Blend mode"));
    if (ui_popup_below(ctx, dd, 140)) {
        if (const auto mode = blend_mode_menu(ctx, false); mode && *mode != paint.blend) {
            paint.blend = *mode;
            ui_color_apply(wf, target, paint, false);
        }
        // Ends what ui_popup_below opened, so it has to stay inside that branch.
        ui_popup_end(ctx);
    }
}

// The stop bar, its handles and the stop buttons; the selected stop's index.
std::size_t gradient_section(WindowFrame wf, UiContext& ctx, const Tokens& theme, const ColorTarget& target,
                             Paint& paint) {
    // std::get throws unless the paint holds a gradient, which color_picker_body checks before the
    // call. `g` refers into `paint`, so a change to the stops is already part of the paint handed
    // over below.
    auto& g = std::get<Gradient>(paint.kind);
    const UiId stop_id = ui_id("cp_stop");
    // The remembered index is absent at first and may date from a gradient with more stops, so it
    // goes through cp_stop_selection with the present count before it is used.
    std::size_t selected = cp_stop_selection(ui_mem_get_index(ctx, stop_id), g.stops.size());
    const UiRect row = cp_take_row(28);
    const UiRect bar = shrink(row, 16, 6, 16, 6);
    ui_paint_checkerboard(bar, 4);
    ImDrawList* d = ImGui::GetWindowDrawList();
    // The bar is a row of flat slices. Both edges come from the same formula, so slice i ends
    // where slice i + 1 begins and no gap shows.
    for (int i = 0; i < kStopBarSegments; ++i) {
        const float x0 = bar.x0 + bar.width() * static_cast<float>(i) / kStopBarSegments;
        const float x1 = bar.x0 + bar.width() * static_cast<float>(i + 1) / kStopBarSegments;
        d->AddRectFilled(ImVec2(x0, bar.y0), ImVec2(x1, bar.y1), im(ctx, cp_stop_bar_color(g, i)));
    }
    // One hit area for the bar and its handles: the handle on top wins, the bare bar adds a stop.
    const UiRect hit{bar.x0 - kStopHandleWidth / 2, bar.y0 - 2, bar.x1 + kStopHandleWidth / 2, bar.y1 + 2};
    const AreaDrag press = ui_color_area(ctx, hit, ui_id("cp_bar"), ui_tr_text("Gradient stops"),
                                         std::to_string(g.stops.size()));
    // This slot says what the press took hold of. An index below the stop count is that stop,
    // count + 1 is the bare bar and count + 2 is a gesture already ended. With three stops, 0 to 2
    // are handles, 4 is the bare bar and 5 means ended.
    const UiId dragging_id = ui_id("cp_stopk", "drag");
    const ImVec2 mp = ImGui::GetIO().MousePos;
    CpEdit e;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && mp.x >= hit.x0 && mp.x <= hit.x1 && mp.y >= hit.y0 &&
        mp.y <= hit.y1) {
        // The press picks what the rest of the gesture edits.
        const auto on = cp_stop_at(bar, g, {mp.x, mp.y});
        ui_mem_set_index(ctx, dragging_id, on ? *on : g.stops.size() + 1);
        if (on) selected = *on;
    }
    // Read from memory instead of testing the pointer again, so a dragged handle keeps its hold
    // while it passes over another stop.
    const std::size_t held = ui_mem_get_index(ctx, dragging_id).value_or(g.stops.size() + 1);
    if (press.state != BarDrag::Idle) {
        if (held < g.stops.size()) {
            selected = held;
            if (press.state == BarDrag::Dragging) {
                g.stops[held].position = cp_bar_fraction(bar, mp.x);
                e.changed = true;
            } else {
                // The release moves nothing. `changed` stays false, so cp_hand_over commits the
                // position of the last live frame without applying again.
                e.finished = true;
            }
        } else if (press.state == BarDrag::Finished && held == g.stops.size() + 1) {
            // A stop is added on release, not on press, and both flags are set so that it is
            // applied and committed in one frame. The stop count grows here, which is why the slot
            // below is written afterwards, from the new count.
            selected = cp_add_stop(g, cp_bar_fraction(bar, mp.x));
            e = {true, true};
        }
        if (press.state == BarDrag::Finished) ui_mem_set_index(ctx, dragging_id, g.stops.size() + 2);
    }
    // Handles are drawn after the press was handled, so a dragged one appears at this frame's
    // position.
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        const UiRect h = cp_stop_handle_rect(bar, g.stops[i].position);
        const Color& c = g.stops[i].color;
        // The handle shows the stop's colour at full opacity, so a transparent stop can still be
        // seen and grabbed.
        d->AddRectFilled(ImVec2(h.x0, h.y0), ImVec2(h.x1, h.y1), im(ctx, Color{c.r, c.g, c.b, 1}), 3);
        // Growing the rectangle by half the line width keeps the outline around the colour instead
        // of over it: the selected stop's line is 2 wide, so its sides move out by 1.
        const float w = i == selected ? 2.0f : 1.0f;
        d->AddRect(ImVec2(h.x0 - w / 2, h.y0 - w / 2), ImVec2(h.x1 + w / 2, h.y1 + w / 2), im(i == selected ? kAccent : kWhite),
                   3, 0, w);
    }
    // The swatch rows pass the same id on, and ui_color_apply_swatch reads the stop to recolour
    // from it, so it has to hold this frame's selection before they run.
    ui_mem_set_index(ctx, stop_id, selected);
    cp_hand_over(wf, target, paint, e);

    // Remove stop (only above two), Flip, Rotate 90°.
    ImGui::SetCursorScreenPos(ImVec2(row.x0 + 16, ImGui::GetCursorScreenPos().y));
    if (g.stops.size() > 2) {
        // The removal is tried only after a click, and when cp_remove_stop returns false nothing
        // is applied.
        if (ui_text_button(ctx, ui_tr_text("Remove stop"), false, true).clicked && cp_remove_stop(g, selected)) {
            // Removing the last stop leaves `selected` one past the end. With three stops and
            // index 2 removed, only 0 and 1 remain valid, so the index is fitted to the new count
            // before the code below uses it.
            selected = cp_stop_selection(selected, g.stops.size());
            ui_mem_set_index(ctx, stop_id, selected);
            ui_color_apply(wf, target, paint, false);
        }
        ImGui::SameLine();
    }
    if (ui_text_button(ctx, ui_tr_text("Flip"), false, true).clicked) {
        cp_flip_stops(g);
        ui_color_apply(wf, target, paint, false);
    }
    ImGui::SameLine();
    if (ui_text_button(ctx, ui_tr_text("Rotate 90°"), false, true).clicked) {
        cp_rotate_90(g);
        ui_color_apply(wf, target, paint, false);
    }
    // The row for a stop's binding needs layer ids and a fill or stroke index, which text ranges
    // and paint styles do not have.
    if (const auto* layers = std::get_if<color_target::NodePaint>(&target)) {
        ImGui::SetCursorScreenPos(ImVec2(row.x0 + 16, ImGui::GetCursorScreenPos().y));
        const std::optional<ColorStop> stop = selected < g.stops.size() ? std::optional(g.stops[selected]) : std::nullopt;
        gradient_stop_color_row(wf, ctx, layers->ids, cp_stop_binding_path(layers->fill, layers->index, selected),
                                kStopBindingRowWidth, stop, selected, theme.text, theme.field_bg);
    }
    return selected;
}

// The typed-value row: the model menu, its fields and the opacity; the colour typed this frame.
std::optional<Color> value_row(UiContext& ctx, const Tokens& theme, const Color& shown, const CpHsb& hsb) {
    const UiId model_id = ui_id("cp_model");
    // Index 0 is the model until one has been picked from the menu.
    const unsigned index = color_model_index(static_cast<unsigned>(ui_mem_get_index(ctx, model_id).value_or(0)));
    const ColorModel model = color_model_of(index);
    const ColorModelLayout layout = color_model_layout(model);
    const UiRect row = cp_take_row(28);
    std::optional<Color> typed;
    ImGui::SetCursorScreenPos(ImVec2(row.x0 + 16, row.y0 + 2));
    const UiResult dd = ui_dropdown(ctx, layout.label, kColorModelDropdownWidth, {}, ui_tr_text("Colour model"));
    // A model picked here shows from the next frame, since `model` and `layout` were already read
    // for this one.
    if (ui_popup_below(ctx, dd, 80)) {
        for (unsigned m = 0; m <= kColorModelLast; ++m)
            if (ui_menu_item_check(ctx, m == index, color_model_layout(color_model_of(m)).label, {}))
                ui_mem_set_index(ctx, model_id, m);
        ui_popup_end(ctx);
    }
    float x = row.x0 + 16 + kColorModelDropdownWidth + 4;
    // Each field is named to readers by what it holds.
    const auto field = [&](std::string_view id, std::string_view text, float w, std::string_view name) {
        // The lambda moves the captured `x` past the field it places, so the order of the calls is
        // the order on screen. A field 40 wide at x = 100 puts the next one at 142.
        const UiRect r{x, row.y0 + 2, x + w, row.y1 - 2};
        x += w + 2;
        ImGui::GetWindowDrawList()->AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), im(theme.border), 2);
        return ui_text_field(ctx, ui_id(id), text, r, {}, ui_tr_text(name));
    };
    switch (model) {
        case ColorModel::hex:
            if (auto t = field("cp_hex", doc_color_hex6(shown), layout.field_width, ui_tr_key("Hex"))) typed = color_typed_hex(*t, shown);
            break;
        case ColorModel::css:
            if (auto t = field("cp_css", doc_color_hex(shown), layout.field_width, ui_tr_key("CSS"))) typed = color_typed_css(*t);
            break;
        case ColorModel::rgb: {
            // One channel is replaced at a time: the other two come from `shown`. Text that
            // number() cannot read leaves `typed` empty, so nothing is applied.
            const std::array<int, 3> bytes = color_rgb_bytes(shown);
            for (int i = 0; i < 3; ++i) {
                static constexpr std::array<std::string_view, 3> kIds{"cp_r", "cp_g", "cp_b"};
                static constexpr std::array<std::string_view, 3> kNames{ui_tr_key("Red"), ui_tr_key("Green"),
                                                                        ui_tr_key("Blue")};
                if (auto t = field(kIds[static_cast<std::size_t>(i)], std::to_string(bytes[static_cast<std::size_t>(i)]),
                                   layout.field_width, kNames[static_cast<std::size_t>(i)]))
                    if (auto v = number(*t)) typed = color_typed_rgb(shown, i, *v);
            }
            break;
        }
        case ColorModel::hsl:
        case ColorModel::hsb: {
            // HSB shows the remembered values instead of ones worked out from the colour. A grey
            // has no hue and black has no saturation, so working them out would lose what the user
            // had set. HSL is worked out from the colour.
            const ColorHsv v = model == ColorModel::hsb ? ColorHsv{hsb.hue, hsb.saturation, hsb.brightness} : color_hsl_of(shown);
            // Hue is shown in degrees and the other two in percent: a saturation of 0.256 reads as
            // 26.
            const std::array<double, 3> values{v.hue, v.saturation * 100.0, v.value * 100.0};
            static constexpr std::array<std::string_view, 3> kIds{"cp_h", "cp_s", "cp_l"};
            const std::array<std::string_view, 3> names{ui_tr_key("Hue"), ui_tr_key("Saturation"),
                                                        model == ColorModel::hsb ? ui_tr_key("Brightness")
                                                                                 : ui_tr_key("Lightness")};
            for (int i = 0; i < 3; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                // The two untouched values go on as the unrounded `v`, not as the whole numbers on
                // screen, so typing one field does not round the others.
                if (auto t = field(kIds[k], std::to_string(static_cast<int>(std::lround(values[k]))), layout.field_width,
                                   names[k]))
                    if (auto n = number(*t)) typed = color_typed_hsv(model, v, shown.a, i, *n);
            }
            break;
        }
    }
    if (layout.opacity) {
        // number() strips the " %" again: an alpha of 0.75 is shown as "75 %" and comes back as
        // 75.
        const std::string pct = std::to_string(static_cast<int>(std::lround(color_unit(shown.a) * 100))) + " %";
        // Works on the colour typed this frame when there is one, so an opacity does not discard
        // it.
        if (auto t = field("cp_opacity", pct, kColorOpacityFieldWidth, ui_tr_key("Opacity")))
            if (auto v = number(*t)) typed = color_typed_opacity(typed.value_or(shown), *v);
    }
    return typed;
}

// The square, the eyedropper, the hue and opacity bars and the value row. False when the eyedropper
// closed the popup.
bool color_editor(WindowFrame wf, UiContext& ctx, const Tokens& theme, const ColorTarget& target, Paint& paint,
                  const Color& current, std::size_t selected_stop) {
    // RGB cannot hold the hue of a grey or the saturation of black, so the HSB values are kept in
    // a slot beside the paint. Without them, dragging to the left edge or the bottom of the square
    // would lose the hue.
    const UiId hsb_id = ui_id("cp_hsb");
    const std::optional<CpHsb> stored = ui_slot_get<CpHsb>(ctx, hsb_id);
    CpHsb hsb = cp_hsb_for(stored ? &*stored : nullptr, current);
    float alpha = color_unit(current.a);
    CpEdit e;
    ImDrawList* d = ImGui::GetWindowDrawList();

    // Saturation left to right, brightness bottom to top.
    const UiRect sq = cp_take_row(kColorPopupWidth);
    const ImU32 pure = im(ctx, doc_color_from_hsv(hsb.hue, 1, 1));
    // The corners go clockwise from the top left. This pass runs from white to the pure hue, left
    // to right; the next lays black over it, from transparent at the top to opaque at the bottom.
    d->AddRectFilledMultiColor(ImVec2(sq.x0, sq.y0), ImVec2(sq.x1, sq.y1), im(kWhite), pure, pure, im(kWhite));
    d->AddRectFilledMultiColor(ImVec2(sq.x0, sq.y0), ImVec2(sq.x1, sq.y1), IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0),
                               IM_COL32(0, 0, 0, 255), IM_COL32(0, 0, 0, 255));
    const std::string sv_text = ui_tr_fmt("Saturation {s} %, brightness {b} %",
                                          {TrArg("s", ui_number_text(std::round(hsb.saturation * 100))),
                                           TrArg("b", ui_number_text(std::round(hsb.brightness * 100)))});
    // Screen y grows downwards while brightness grows upwards, so it is flipped both ways: a
    // brightness of 0.8 puts the knob 0.2 from the top, and an a.y of 0.2 reads back as 0.8.
    if (const AreaDrag a = ui_color_area(ctx, sq, ui_id("cp_sv"), ui_tr_text("Colour area"), sv_text,
                                       UiVec2{hsb.saturation, 1 - hsb.brightness});
        a.state != BarDrag::Idle) {
        hsb.saturation = a.x;
        hsb.brightness = 1 - a.y;
        e.changed = true;
        e.finished = a.state == BarDrag::Finished;
    }
    // Drawn after the drag was read, so the knob is under the pointer in the same frame.
    ui_color_knob({sq.x0 + hsb.saturation * sq.width(), sq.y0 + (1 - hsb.brightness) * sq.height()}, 6);

    // The eyedropper and the hue bar.
    const UiRect hue_row = cp_take_row(28);
    const UiRect hue = shrink(hue_row, 48, 8, 16, 8);
    const float cy = (hue_row.y0 + hue_row.y1) / 2;
    if (ui_icon_button_at(ctx, ui_id("cp_pick"), UiRect{hue.x0 - 36, cy - 12, hue.x0 - 12, cy + 12}, Icon::Eyedropper,
                          ui_tr_text("Pick color (I)"))) {
        // Closing comes first because it commits a gesture still open, so the pick command does
        // not start inside this popup's edit.
        ui_color_popup_close(wf);
        (void)shell_run_command(wf, "edit.pickColor", Json::object());
        // Leaves out the rest of the editor and, through color_picker_body, the swatches, since
        // the popup has just been closed.
        return false;
    }
    // Twelve strips of 30° with blended edges make the rainbow. The colour ramp bends at multiples
    // of 60°, and these fall on strip edges, as strip 2 starts at 60°, so blending cuts no bend
    // off.
    for (int i = 0; i < 12; ++i) {
        const float x0 = hue.x0 + hue.width() * static_cast<float>(i) / 12;
        const float x1 = hue.x0 + hue.width() * static_cast<float>(i + 1) / 12;
        const ImU32 c0 = im(ctx, doc_color_from_hsv(30.0f * static_cast<float>(i), 1, 1));
        const ImU32 c1 = im(ctx, doc_color_from_hsv(30.0f * static_cast<float>(i + 1), 1, 1));
        d->AddRectFilledMultiColor(ImVec2(x0, hue.y0), ImVec2(x1, hue.y1), c0, c1, c1, c0);
    }
    // The bar works from 0 to 1 and the hue in degrees, so a hue of 90 sits at 0.25.
    if (const auto [state, t] = ui_color_bar_handle(ctx, hue, hsb.hue / 360.0f, ui_id("cp_hue"), ui_tr_text("Hue")); state != BarDrag::Idle) {
        hsb.hue = cp_hue_from_bar(t);
        e.changed = true;
        // The or keeps an end already reported by the square; a plain assignment would drop it.
        e.finished = e.finished || state == BarDrag::Finished;
    }

    // Opacity over a checkerboard.
    const UiRect op_row = cp_take_row(20);
    const UiRect op = shrink(op_row, 48, 2, 16, 6);
    ui_paint_checkerboard(op, op.height() / 2);
    const ImU32 solid = im(ctx, Color{current.r, current.g, current.b, 1});
    // Clears the alpha bits and keeps the colour bits, so the bar fades the colour itself. Fading
    // from transparent black would darken the middle of the ramp.
    const ImU32 clear = solid & ~IM_COL32_A_MASK;
    d->AddRectFilledMultiColor(ImVec2(op.x0, op.y0), ImVec2(op.x1, op.y1), clear, solid, solid, clear);
    if (const auto [state, t] = ui_color_bar_handle(ctx, op, alpha, ui_id("cp_alpha"), ui_tr_text("Opacity")); state != BarDrag::Idle) {
        alpha = color_unit(t);
        e.changed = true;
        e.finished = e.finished || state == BarDrag::Finished;
    }

    // Built on idle frames too, since the value row shows it and the slot's key is made from it.
    const Color hsv = doc_color_from_hsv(hsb.hue, hsb.saturation, hsb.brightness);
    Color next{hsv.r, hsv.g, hsv.b, alpha};
    if (const auto typed = value_row(ctx, theme, next, hsb)) {
        next = *typed;
        // A typed colour replaces the remembered HSB values, so they are worked out afresh with
        // nothing stored to lean on. Both flags are then set, as typing has no live stage: the
        // value is applied and committed at once.
        hsb = cp_hsb_for(nullptr, next);
        e = {true, true};
    }
    // The key records which colour these values belong to, so it has to be made from the final
    // `next`, after a typed value has replaced it.
    hsb.key = cp_color_key(next);
    ui_slot_set(ctx, hsb_id, hsb);

    if (const DocTab* tab = wf.tab(); tab && tab->document) {
        // Judged on `next` and not on `current`, so the note follows a drag without a frame's
        // delay.
        if (color_shows_gamut_note(tab->document->color_profile, next)) {
            const UiResult r = ui_label_small(ctx, kColorOutsideGamutLabel, theme.text_secondary);
            ui_hover_text_labelled(ctx, r, kColorP3Note);
        }
    }
    // Skipped when nothing changed, so the trip through HSB and back cannot shift a colour that
    // nobody edited.
    if (e.changed) cp_write_back(paint, next, selected_stop);
    cp_hand_over(wf, target, paint, e);
    return true;
}

// `paint` is const here: this function lays the swatches out, and the two row functions receive
// the paint and the stop's id for handling a pick.
void swatch_rows(WindowFrame wf, UiContext& ctx, const Tokens& theme, const Paint& paint) {
    UiState& ui = wf.app;
    const UiId stop_id = ui_id("cp_stop");
    // Shared by both lists. Swatches are passed on singly, as spans of one, so that the line
    // breaks can be decided here.
    const auto wrapped = [&](std::string_view heading, std::span<const Color> colors, bool recent) {
        cp_indent_row();
        (void)ui_label_small(ctx, heading, theme.text_secondary);
        cp_indent_row();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
        ImGui::BeginGroup();
        const float x0 = ImGui::GetCursorScreenPos().x;
        const std::span<const Color> shown = color_swatch_row_colors(colors, recent);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // SameLine puts the cursor where the next swatch would start, and a swatch that would
            // pass the usable width of 240 − 32 = 208 goes to a new line. With swatches 14 wide
            // and gaps of 4, the twelfth would run from 198 to 212, so a line holds eleven.
            if (i > 0) {
                ImGui::SameLine();
                if (ImGui::GetCursorScreenPos().x + 14 > x0 + kColorPopupWidth - 32) ImGui::NewLine();
                // Keeps a new line from starting left of the group's inset.
                if (ImGui::GetCursorScreenPos().x < x0) ImGui::SetCursorScreenPos(ImVec2(x0, ImGui::GetCursorScreenPos().y));
            }
            if (recent)
                color_picker_recent_row(wf, ctx, shown.subspan(i, 1), paint, stop_id);
            else
                color_picker_doc_colors_row(wf, ctx, shown.subspan(i, 1), paint, stop_id);
        }
        ImGui::EndGroup();
        ImGui::PopStyleVar();
    };
    if (const DocTab* tab = wf.tab(); tab && tab->document) {
        const std::vector<Color>& page = cp_page_colors(ctx.store(), *tab);
        if (!page.empty()) wrapped(ui_tr_text("On this page"), page, false);
    }
    if (!engine_tools(ui_engine(ui)).picked_colors.empty()) wrapped(ui_tr_text("Recent"), engine_tools(ui_engine(ui)).picked_colors, true);
}

}  // namespace

// Reserves a full-width row and gives its rectangle for drawing at absolute positions. The
// position is read first because Dummy moves the cursor on. With the body's spacing of 8, a row of
// 40 taken at y = 100 is followed by one at 148.
UiRect cp_take_row(float h) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(kColorPopupWidth, h));
    return {p.x, p.y, p.x + kColorPopupWidth, p.y + h};
}

// Relative to where the cursor stands, so two calls before an item indent it by 32.
void cp_indent_row() {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + 16, ImGui::GetCursorScreenPos().y));
}

// The apply has to precede the commit, or a gesture's last value would land outside it. `changed`
// alone is a live step; both flags are a final value and its commit; `finished` alone commits what
// the live steps already applied.
void cp_hand_over(WindowFrame wf, const ColorTarget& target, const Paint& paint, CpEdit e) {
    if (e.changed) ui_color_apply(wf, target, paint, !e.finished);
    if (e.finished) ui_color_commit(wf);
}

bool cp_target_takes_every_kind(const ColorTarget& target) {
    return std::holds_alternative<color_target::NodePaint>(target) ||
           std::holds_alternative<color_target::TextRange>(target) ||
           std::holds_alternative<color_target::StylePaint>(target);
}

void cp_drags_forget(UiContext& ctx) {
    // These have to stay the ids that the square, the two bars and the stop bar are drawn with. A
    // new draggable control needs its id here too, or a drag cut short would linger in it.
    for (const UiId id : {ui_id("cp_sv"), ui_id("cp_hue"), ui_id("cp_alpha"), ui_id("cp_bar")}) {
        const UiId slot = ui_id_child(id, "drag_state");
        // Writes only where a drag is marked as running, so untouched controls get no slot.
        if (ui_mem_get_bool(ctx, slot).value_or(false)) ui_mem_set_bool(ctx, slot, false);
    }
}

void color_picker_body(WindowFrame wf, UiContext& ctx, const Tokens& theme, bool& close_request, const ColorTarget& target,
                       Paint& paint) {
    // Pushed for the whole body and popped on its last line, so an early return in between would
    // leave the style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    header(ctx, theme, close_request);
    const bool every_kind = cp_target_takes_every_kind(target);
    if (every_kind) {
        kind_control(wf, ctx, target, paint);
        blend_row(wf, ctx, target, paint);
    }
    std::size_t selected = 0;
    // The kind is tested after kind_control has run, so a switch shows the new kind's section in
    // the same frame. Without a gradient `selected` stays 0.
    if (std::holds_alternative<Gradient>(paint.kind)) selected = gradient_section(wf, ctx, theme, target, paint);
    if (std::holds_alternative<ImagePaint>(paint.kind)) cp_image_section(wf, ctx, theme, target, paint);
    if (std::holds_alternative<PatternPaint>(paint.kind)) cp_pattern_section(wf, ctx, target, paint);
    bool open = true;
    // A paint without a colour to edit gets no square, bars or value row, but `open` stays true
    // and the swatches are still drawn.
    if (const auto current = cp_current_color(paint, selected))
        open = color_editor(wf, ctx, theme, target, paint, *current, selected);
    if (open) {
        swatch_rows(wf, ctx, theme, paint);
        ImGui::Dummy(ImVec2(kColorPopupWidth, 12));
    }
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
