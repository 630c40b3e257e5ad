// The settings rows of one effect by its kind, the colour row and numeric fields they are made of, the
// blur type and noise mode menus, and the inspect views' copy-value row.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "panels/right/design/list_rows.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/effects.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/variables/binding.hpp"

namespace zelto::shell {

namespace {

using list_rows::Band;

// What a field did as the commit mode of the effect it edits; none for nothing.
std::optional<std::uint8_t> mode_of(const FieldEdit& e) {
    // These are the numbers effect_edit_commit expects: a commit gives 2, a drag step gives 0
    // while the drag goes on and 1 once it has finished.
    switch (e.kind) {
        case FieldEditKind::Commit: return std::uint8_t{2};
        case FieldEditKind::DragStep: return static_cast<std::uint8_t>(e.finished ? 1 : 0);
        case FieldEditKind::None: break;
    }
    return std::nullopt;
}

// Bundles what the rows of one effect share during a frame. It holds references and a borrowed
// span, so it must not outlive the effect_rows call that builds it.
struct EffectRows {
    WindowFrame wf;
    UiState& ui;
    UiContext& ctx;
    std::span<const NodeId> ids;
    std::size_t index;
    const Effect& effect;
    // Width of one field when two stand side by side; a field across both takes twice this plus
    // the gap of 8.
    float fw;

    // A bindable parameter ("fx", key, index) with its variable path effects/{index}/{key}.
    FieldEdit bindable(std::string_view key, std::string_view label, double value, float width) const {
        // For the first effect's radius the path is effects/0/radius. The key is therefore part of
        // the variable path and of the field's id, not a label that can be reworded freely.
        const std::string path = fmt::format("effects/{}/{}", index, key);
        const NumFieldOut out = var_number_field(wf, ctx, ui_id("fx", index, key), ids, path, value, width,
                                                 ui_tr_text("Mixed"), FieldLabelText{std::string(label)}, {});
        return field_edit_of(numeric_field_edit(out.edit));
    }
    // For parameters that cannot be bound to a variable. `id` has to differ between the fields of
    // one effect, since only the index is added to it, and the width is fixed at one field.
    FieldEdit plain(std::string_view id, FieldLabel lead, double value, std::string_view suffix, double step) const {
        const NumFieldOut out = ui_numeric_field(ctx, ui_id(id, index), lead, value, suffix, fw, step,
                                                 FieldNotBindable{}, ui_tr_text("Mixed"));
        return field_edit_of(numeric_field_edit(out.edit));
    }
    // Sends a copy of the effect changed by `set` when the field did something.
    template <class K, class Set>
    void edit(const FieldEdit& e, Set&& set) const {
        // Most frames end here, since a field that was not touched gives no mode and no command
        // may be sent for it.
        const auto mode = mode_of(e);
        if (!mode) return;
        // The other parameters travel along in the copy. K has to be the kind the effect holds:
        // with a different one `set` would be skipped and the unchanged copy committed.
        Effect copy = effect;
        if (auto* k = std::get_if<K>(&copy.kind)) set(*k, e.value);
        effect_edit_commit(wf, ids, index, copy, *mode);
    }
    // `set` flips the flag in the copy by itself, and the result goes out as mode 2 because a
    // click has no drag steps.
    template <class K, class Set>
    void toggle(std::string_view label, bool value, Set&& set) const {
        Band row;
        if (!ui_checkbox(ctx, value, ui_tr_text(label))) return;
        Effect copy = effect;
        if (auto* k = std::get_if<K>(&copy.kind)) set(*k);
        effect_edit_commit(wf, ids, index, copy, 2);
    }
};

// Fractions are shown as whole percents: 0.256 appears as 26.
double percent(double v) { return std::round(v * 100); }
// The way back is limited to 0 to 1: an entry of 150 is stored as 1, and one that is not a number
// as 0.
double from_percent(double v) { return fx_clamp(v / 100, 0, 1); }
// A value taken as entered: a number that is not finite keeps the old one.
double as_entered(double v, double old) { return std::isfinite(v) ? v : old; }

// `label` and `text` are untranslated keys. The menu is drawn only while its popup is open, and
// ui_popup_end is called only in that case, to match the successful ui_popup_below.
template <class Menu>
void combo(UiContext& ctx, std::string_view label, std::string_view text, float width, Menu&& menu) {
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(text), width, {});
    ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text(label), ui_tr_text(text), ui_popup_is_open(ctx, ui_popup_id(dd)));
    if (ui_popup_below(ctx, dd, 48)) {
        menu();
        ui_popup_end(ctx);
    }
}

// Both shadow kinds are read through their common base, but writing needs the exact alternative,
// because std::get_if does not match a base type. `drop` makes that choice once for all the
// fields.
void shadow_rows(const EffectRows& r, const Shadow& s, bool drop) {
    auto set = [&](const FieldEdit& e, auto&& f) {
        if (drop)
            r.edit<DropShadow>(e, f);
        else
            r.edit<InnerShadow>(e, f);
    };
    {
        Band row;
        set(r.bindable("offsetX", "X", s.offset.x, r.fw), [](Shadow& k, double v) { k.offset.x = as_entered(v, k.offset.x); });
        row.next();
        set(r.bindable("offsetY", "Y", s.offset.y, r.fw), [](Shadow& k, double v) { k.offset.y = as_entered(v, k.offset.y); });
    }
    {
        // Blur may not fall below 0 and has no upper limit, while the offsets and the spread may
        // be negative and are taken as entered.
        Band row;
        set(r.bindable("radius", ui_tr_text("Blur"), s.radius, r.fw), [](Shadow& k, double v) { k.radius = fx_clamp(v, 0, HUGE_VAL); });
        row.next();
        set(r.bindable("spread", ui_tr_text("Spread"), s.spread, r.fw), [](Shadow& k, double v) { k.spread = as_entered(v, k.spread); });
    }
    {
        Band row;
        fx_color_row(r.wf, r.ctx, r.ids, r.index, false, r.effect);
    }
    // Only a drop shadow gets this row, as the setting is changed on DropShadow itself.
    if (drop)
        r.toggle<DropShadow>("Show behind transparent areas", s.show_behind, [](DropShadow& k) { k.show_behind = !k.show_behind; });
}

// `b` is the common base used for reading; K names which of the two blur alternatives the edits
// write to.
template <class K>
void blur_rows(const EffectRows& r, const Blur& b) {
    {
        Band row;
        combo(r.ctx, "Blur type", b.blur_type == BlurType::progressive ? "Progressive" : "Uniform", 2 * r.fw + 8,
              [&] { blur_type_menu(r.wf, r.ctx, r.ids, r.index, r.effect); });
    }
    Band row;
    // Shared by the "End" field of a progressive blur and the single field of a uniform one, since
    // both edit `radius`. Switching the type therefore keeps that number, and the start radius
    // stays stored while its field is hidden.
    auto radius = [](K& k, double v) { k.radius = fx_clamp(v, 0, 10000); };
    if (b.blur_type == BlurType::progressive) {
        r.edit<K>(r.bindable("startRadius", ui_tr_text("Start"), b.start_radius, r.fw),
                  [](K& k, double v) { k.start_radius = fx_clamp(v, 0, 10000); });
        row.next();
        r.edit<K>(r.bindable("radius", ui_tr_text("End"), b.radius, r.fw), radius);
    } else {
        r.edit<K>(r.bindable("radius", ui_tr_text("Blur"), b.radius, 2 * r.fw + 8), radius);
    }
}

void texture_rows(const EffectRows& r, const Texture& t) {
    {
        Band row;
        // Size steps by 0.1 and cannot reach zero: an entry of 0 becomes 0.01.
        r.edit<Texture>(r.plain("fx_ts", FieldLabelText{std::string(ui_tr_text("Size"))}, t.size, {}, 0.1),
                        [](Texture& k, double v) { k.size = fx_clamp(v, 0.01, 1000); });
        row.next();
        r.edit<Texture>(r.plain("fx_tr", FieldLabelText{std::string(ui_tr_text("Radius"))}, t.radius, {}, 1),
                        [](Texture& k, double v) { k.radius = fx_clamp(v, 0, HUGE_VAL); });
    }
    r.toggle<Texture>("Clip to shape", t.clip_to_shape, [](Texture& k) { k.clip_to_shape = !k.clip_to_shape; });
}

void glass_rows(const EffectRows& r, const Glass& g) {
    auto label = [](std::string_view s) { return FieldLabel{FieldLabelText{std::string(ui_tr_text(s))}}; };
    {
        Band row;
        // The angle is shown in whole degrees and limited, not wrapped: 190 becomes 180, not -170.
        r.edit<Glass>(r.plain("fx_gl", label("Light|glass"), std::round(g.light_angle), "°", 1),
                      [](Glass& k, double v) { k.light_angle = fx_clamp(v, -180, 180); });
        row.next();
        // Has a label text like the others, but passes it as hidden, so the field beside the angle
        // shows no caption of its own.
        r.edit<Glass>(r.plain("fx_gi", FieldLabelHidden{std::string(ui_tr_text("Light intensity"))},
                              percent(g.light_intensity), "%", 1),
                      [](Glass& k, double v) { k.light_intensity = from_percent(v); });
    }
    {
        Band row;
        r.edit<Glass>(r.plain("fx_gr", label("Refraction"), percent(g.refraction), "%", 1),
                      [](Glass& k, double v) { k.refraction = from_percent(v); });
        row.next();
        // Depth starts at 1, so an entry of 0 becomes 1, whereas frost below may be 0.
        r.edit<Glass>(r.plain("fx_gd", label("Depth"), g.depth, {}, 1),
                      [](Glass& k, double v) { k.depth = fx_clamp(v, 1, 1000); });
    }
    {
        Band row;
        r.edit<Glass>(r.plain("fx_gs", label("Dispersion"), percent(g.dispersion), "%", 1),
                      [](Glass& k, double v) { k.dispersion = from_percent(v); });
        row.next();
        r.edit<Glass>(r.plain("fx_gf", label("Frost"), g.frost, {}, 1),
                      [](Glass& k, double v) { k.frost = fx_clamp(v, 0, 1000); });
    }
    Band row;
    r.edit<Glass>(r.plain("fx_gp", label("Splay"), percent(g.splay), "%", 1),
                  [](Glass& k, double v) { k.splay = from_percent(v); });
}

void noise_rows(const EffectRows& r, const Noise& n) {
    // Has to follow the order of the NoiseMode values, as the menu in noise_mode_menu does. The
    // remainder by 3 keeps the lookup inside the array whatever value the mode holds.
    constexpr std::string_view kModes[] = {"Mono", "Duo", "Multi"};
    {
        Band row;
        combo(r.ctx, "Noise mode", kModes[static_cast<std::size_t>(n.mode) % 3], 2 * r.fw + 8,
              [&] { noise_mode_menu(r.wf, r.ctx, r.ids, r.index, r.effect); });
    }
    {
        Band row;
        r.edit<Noise>(r.plain("fx_ns", FieldLabelText{std::string(ui_tr_text("Size"))}, n.size, {}, 0.1),
                      [](Noise& k, double v) { k.size = fx_clamp(v, 0.01, 1000); });
        row.next();
        r.edit<Noise>(r.plain("fx_nd", FieldLabelText{std::string(ui_tr_text("Density"))}, percent(n.density), "%", 1),
                      [](Noise& k, double v) { k.density = from_percent(v); });
    }
    // Multi noise offers an opacity in place of colours, so it returns before the colour rows.
    if (n.mode == NoiseMode::multi) {
        Band row;
        r.edit<Noise>(r.plain("fx_no", FieldLabelText{std::string(ui_tr_text("Opacity"))},
                              percent(static_cast<double>(n.opacity)), "%", 1),
                      [](Noise& k, double v) { k.opacity = static_cast<float>(from_percent(v)); });
        return;
    }
    {
        Band row;
        fx_color_row(r.wf, r.ctx, r.ids, r.index, false, r.effect);
    }
    // Mono stops at the one colour above; duo adds the secondary one.
    if (n.mode == NoiseMode::duo) {
        Band row;
        fx_color_row(r.wf, r.ctx, r.ids, r.index, true, r.effect);
    }
}

// Shared by the two small menus. `set` receives a copy of the effect and the position of the
// picked label, so each caller's label order is tied to what its lambda does with that position.
template <class Set>
void pick_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& e,
               std::span<const std::string_view> labels, Set&& set) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!ui_menu_item(ctx, ui_tr_text(labels[i]), {})) continue;
        Effect copy = e;
        set(copy, i);
        effect_edit_commit(wf, ids, index, copy, 2);
        ui_popup_close(ctx);
    }
}

}  // namespace

// NaN is caught first because every comparison with it is false and std::clamp would hand it back.
// It becomes the lower limit, and infinities end at the nearer limit: with 0 to 10000, 12000 gives
// 10000. `lo` must not exceed `hi`.
double fx_clamp(double v, double lo, double hi) {
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

// Only red, green and blue come from the text; the old alpha is kept, limited to 0 to 1, or set to
// 0 when it is not finite. Text that does not parse gives nothing, and the caller then leaves the
// effect alone.
std::optional<Color> fx_hex_color(std::string_view text, const Color& old) {
    const auto c = doc_parse_color_hex(text);
    if (!c) return std::nullopt;
    const float a = std::isfinite(old.a) ? std::clamp(old.a, 0.0f, 1.0f) : 0.0f;
    return Color{c->r, c->g, c->b, a};
}

// Shadows have a single colour, so asking for their secondary one gives nothing, as does any kind
// without a colour.
std::optional<Color> fx_color_of(const Effect& e, bool secondary) {
    if (const auto* s = std::get_if<DropShadow>(&e.kind)) return secondary ? std::nullopt : std::optional(s->color);
    if (const auto* s = std::get_if<InnerShadow>(&e.kind)) return secondary ? std::nullopt : std::optional(s->color);
    if (const auto* n = std::get_if<Noise>(&e.kind)) return secondary ? n->secondary : n->color;
    return std::nullopt;
}

// Works on its own copy of the effect. The cases match fx_color_of: where that gives no colour,
// the effect comes back unchanged.
Effect fx_with_color(Effect e, bool secondary, const Color& c) {
    if (auto* s = std::get_if<DropShadow>(&e.kind); s && !secondary) s->color = c;
    if (auto* s = std::get_if<InnerShadow>(&e.kind); s && !secondary) s->color = c;
    if (auto* n = std::get_if<Noise>(&e.kind)) (secondary ? n->secondary : n->color) = c;
    return e;
}

void blur_type_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& e) {
    constexpr std::string_view kLabels[] = {"Uniform", "Progressive"};
    pick_menu(wf, ctx, ids, index, e, kLabels, [](Effect& copy, std::size_t i) {
        const BlurType t = i == 0 ? BlurType::uniform : BlurType::progressive;
        // Both blur kinds are tried because the lambda does not know which one is held; at most
        // one pointer is set.
        if (auto* b = std::get_if<LayerBlur>(&copy.kind)) b->blur_type = t;
        if (auto* b = std::get_if<BackgroundBlur>(&copy.kind)) b->blur_type = t;
    });
}

void noise_mode_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& e) {
    constexpr std::string_view kLabels[] = {"Mono", "Duo", "Multi"};
    pick_menu(wf, ctx, ids, index, e, kLabels, [](Effect& copy, std::size_t i) {
        // The cast turns the menu row straight into the mode, so kLabels has to list the modes in
        // the order of the enum's values.
        if (auto* n = std::get_if<Noise>(&copy.kind)) n->mode = static_cast<NoiseMode>(i);
    });
}

void fx_color_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, bool secondary,
                  const Effect& effect) {
    // Kinds without the requested colour draw no row, so the rest can rely on a value.
    const auto colour = fx_color_of(effect, secondary);
    if (!colour) return;
    // Duo noise shows two of these rows for one effect; the salt keeps the ids of their hex and
    // alpha fields apart.
    const std::string_view salt = secondary ? "secondary" : "main";
    // The alpha moves from the colour to the paint's opacity, so it is stated once and not in both
    // places.
    Paint paint = doc_solid_paint(Color{colour->r, colour->g, colour->b, 1});
    paint.opacity = colour->a;
    // The row's top is remembered because the well of 16 is set 4 lower; the fields after it are
    // put back at this height.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 4));
    // The popup target gets its own list of the ids, as it stays in the window state while the
    // span is only borrowed for this call.
    if (ui_color_well(ctx, paint, 16).clicked)
        wf.win.pickers.color_popup = color_target::EffectColor{{ids.begin(), ids.end()}, index, secondary};
    ImGui::SameLine(0, 8);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, at.y));
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("fx_c", index, salt), doc_color_hex6(*colour), 80, {}))
        if (auto c = fx_hex_color(*typed, *colour)) effect_edit_commit(wf, ids, index, fx_with_color(effect, secondary, *c), 2);
    ImGui::SameLine(0, 8);
    // The alpha is edited in percent: 0.5 shows as 50, and the entry is divided by 100 again
    // below.
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("fx_a", index, salt), std::monostate{},
                                             std::round(static_cast<double>(colour->a) * 100), "%", 56, 1,
                                             FieldNotBindable{}, ui_tr_text("Mixed"));
    const FieldEdit e = field_edit_of(numeric_field_edit(out.edit));
    if (const auto mode = mode_of(e)) {
        Color c = *colour;
        c.a = static_cast<float>(fx_clamp(e.value / 100, 0, 1));
        effect_edit_commit(wf, ids, index, fx_with_color(effect, secondary, c), *mode);
    }
}

void effect_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& effect) {
    UiState& ui = wf.app;
    const float w = ImGui::GetContentRegionAvail().x;
    // Two fields and their gap of 8 leave 32 of the row free: a width of 288 gives fields of 124,
    // and 2 * 124 + 8 is 256.
    const EffectRows r{wf, ui, ctx, ids, index, effect, (w - 32 - 8) / 2};
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            // Chosen at compile time by the kind held. The final branch is meant for Noise, so a
            // kind added to the variant needs its own branch before it.
            if constexpr (std::is_same_v<K, DropShadow>) shadow_rows(r, k, true);
            else if constexpr (std::is_same_v<K, InnerShadow>) shadow_rows(r, k, false);
            else if constexpr (std::is_same_v<K, LayerBlur> || std::is_same_v<K, BackgroundBlur>) blur_rows<K>(r, k);
            else if constexpr (std::is_same_v<K, Texture>) texture_rows(r, k);
            else if constexpr (std::is_same_v<K, Glass>) glass_rows(r, k);
            else noise_rows(r, k);
        },
        effect.kind);
}

}  // namespace zelto::shell
