/*
 * Draws paint swatches and the small field widgets around them, and words their labels. A swatch
 * is first built as a list of coloured rectangles and icons by ui_swatch_parts, on top of
 * ui_checkerboard_parts, and ui_paint_swatch then draws the list in order, so later parts cover
 * earlier ones. ui_color_well makes such a swatch clickable and describes it to a screen reader.
 * ui_bound_field draws a field tied to a variable and returns what the user asked for, leaving the
 * change itself to the caller.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <fmt/format.h>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr UiColor kCheckDark = ui_rgb(0xE6E6E6);
constexpr UiColor kPlaceholder = ui_rgb(0xB3B3B3);

// An infinite or NaN product gives 0, fully transparent, rather than reaching the clamp.
float effective_alpha(const SolidPaint& s, float opacity) {
    const float a = s.color.a * opacity;
    return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// White fills the whole rectangle and only the cells with an odd row plus column are added. A 10
// by 10 rectangle with cells of 4 has three rows and columns, four dark cells, and a last column
// cut to run from 8 to 10.
std::vector<SwatchPart> ui_checkerboard_parts(UiRect rect, float cell) {
    std::vector<SwatchPart> out;
    out.push_back({rect, kWhite, {}});
    // Written as a negation so that NaN is caught too. A rectangle of no width gives a cell of 0
    // through ui_swatch_parts and stays plain white, without dividing by zero.
    if (!(cell > 0) || !std::isfinite(cell)) return out;
    const int rows = static_cast<int>(std::ceil(rect.height() / cell));
    const int cols = static_cast<int>(std::ceil(rect.width() / cell));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if ((r + c) % 2 == 0) continue;
            const float x0 = rect.x0 + static_cast<float>(c) * cell, y0 = rect.y0 + static_cast<float>(r) * cell;
            out.push_back({{x0, y0, std::min(x0 + cell, rect.x1), std::min(y0 + cell, rect.y1)}, kCheckDark, {}});
        }
    return out;
}

std::vector<SwatchPart> ui_swatch_parts(UiRect rect, const Paint& paint, const std::optional<ColorConverter>& conv) {
    std::vector<SwatchPart> out = ui_checkerboard_parts(rect, rect.width() / 4);
    if (const auto* s = std::get_if<SolidPaint>(&paint.kind)) {
        Color full = s->color;
        full.a = 1;
        Color part = s->color;
        part.a = effective_alpha(*s, paint.opacity);
        // The left half shows the colour opaque, the right half with its real alpha over the
        // checkerboard.
        const float mid = rect.x0 + rect.width() / 2;
        out.push_back({{rect.x0, rect.y0, mid, rect.y1}, ui_screen_color_with(conv, full), {}});
        out.push_back({{mid, rect.y0, rect.x1, rect.y1}, ui_screen_color_with(conv, part), {}});
        // A paint this close to opaque gets one rectangle over both halves, so no split shows.
        if (s->color.a >= 0.999f && paint.opacity >= 0.999f) out.push_back({rect, ui_screen_color_with(conv, full), {}});
    } else if (const auto* g = std::get_if<Gradient>(&paint.kind)) {
        const float w = rect.width() / 16;
        for (int i = 0; i < 16; ++i) {
            // Dividing by 15 makes the 16 strips run from 0 to 1 inclusive. Without stops the
            // strips are transparent and the checkerboard shows through.
            const Color c = g->stops.empty() ? Color{0, 0, 0, 0} : doc_gradient_color_at(*g, static_cast<float>(i) / 15);
            const float x0 = rect.x0 + static_cast<float>(i) * w;
            // The last strip ends on the rectangle's own edge, so rounding in the sums leaves no
            // gap there.
            out.push_back({{x0, rect.y0, i == 15 ? rect.x1 : x0 + w, rect.y1}, ui_screen_color_with(conv, c), {}});
        }
    } else {
        const Icon i = std::holds_alternative<ImagePaint>(paint.kind) ? Icon::Image : Icon::ViewGrid;
        out.push_back({rect, kPlaceholder, {}});
        out.push_back({inset(rect, 2), kWhite, i});
    }
    return out;
}

void ui_paint_checkerboard(UiRect rect, float cell) {
    for (const SwatchPart& p : ui_checkerboard_parts(rect, cell)) fill(p.rect, p.color, 0);
}

void ui_paint_swatch(UiContext& ctx, UiRect rect, const Paint& paint) {
    const Tokens t = tokens(ctx);
    // The clip is intersected with the one in force and has to be popped before the outline, which
    // would otherwise be cut at the swatch's edge.
    ImGui::PushClipRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), true);
    for (const SwatchPart& p : ui_swatch_parts(rect, paint, ui_screen_conversion(ctx))) {
        if (p.icon) icon(p.rect, *p.icon, p.color);
        else fill(p.rect, p.color, 0);
    }
    ImGui::PopClipRect();
    outline(rect, t.border, 2);
}

std::string ui_paint_description(const Paint& paint) {
    if (const auto* s = std::get_if<SolidPaint>(&paint.kind)) {
        std::string out = doc_color_hex6(s->color);
        const float a = s->color.a * paint.opacity;
        const float ea = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
        // Colour alpha and paint opacity multiply: 0.5 and 0.5 add " 25%" to the hex text. Nothing
        // is added for an opaque paint.
        if (ea < 0.999f) out += fmt::format(" {}%", static_cast<int>(std::round(ea * 100)));
        return out;
    }
    if (std::holds_alternative<Gradient>(paint.kind)) return std::string(ui_tr_text("Gradient"));
    if (std::holds_alternative<ImagePaint>(paint.kind)) return std::string(ui_tr_text("Image"));
    return std::string(ui_tr_text("Pattern"));
}

UiResult ui_color_well(UiContext& ctx, const Paint& paint, float size) {
    const UiRect rect = alloc(size, size);
    UiResult r = interact(ctx, auto_id(ctx, "color_well"), rect, {true, false, true});
    const std::string_view label = ui_tr_text("Color");
    if (r.has_focus) ui_a11y_focus_label(ctx, label);
    bool active = false;
    {
        active = ctx.current().a11y_active;
    }
    // Formatting only while a screen reader listens keeps frames with many wells cheap.
    if (active) ui_a11y_color_well(ctx, r.id, rect, label, ui_paint_description(paint));
    ui_paint_swatch(ctx, rect, paint);
    return r;
}

std::string ui_apply_variable_name(std::string_view field) {
    if (field.empty()) return std::string(ui_tr_text("Apply variable"));
    return ui_tr_fmt("Apply variable to {field}", {{"field", field}});
}

std::string ui_field_label_name(const FieldLabel& label) {
    if (const auto* t = std::get_if<FieldLabelText>(&label)) {
        // Only these exact letters are spelled out; other label texts are returned as they are,
        // untranslated.
        if (t->text == "H") return std::string(ui_tr_text("Height"));
        if (t->text == "W") return std::string(ui_tr_text("Width"));
        return t->text;
    }
    if (const auto* i = std::get_if<FieldLabelIcon>(&label)) return i->name;
    if (const auto* h = std::get_if<FieldLabelHidden>(&label)) return h->name;
    return {};
}

// The room the label takes before the variable's chip. One character would need 7 + 12 = 19 and
// gets the minimum of 24; three characters get 33.
float ui_bound_label_width(const FieldLabel& label) {
    if (const auto* t = std::get_if<FieldLabelText>(&label))
        return std::max(7.0f * static_cast<float>(char_count(t->text)) + 12, 24.0f);
    if (std::holds_alternative<FieldLabelIcon>(label)) return 24;
    return 4;
}

// "color/brand/blue" gives "blue". The result is a view into `name` and lives no longer than its
// text.
std::string_view ui_variable_short_name(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

BoundFieldAction ui_bound_field(UiContext& ctx, UiId id, const FieldLabel& label, UiRect rect,
                                std::string_view variable) {
    const Tokens t = tokens(ctx);
    // Covers 20 to 2 units in from the right edge; the chip ends at 22 while the button shows, so
    // the two do not touch.
    const UiRect detach_sq = square_at(rect.x1 - 11, (rect.y0 + rect.y1) / 2, 18);
    // The detach button first: it lies over the field's click area.
    const UiResult detach = interact(ctx, ui_id_child(id, "detach"), detach_sq, {true, false, true});
    const UiResult field = interact(ctx, ui_id_child(id, "bound"), rect, {true, false, true});
    ui_a11y_combo_node(ctx, field.id, rect, ui_field_label_name(label), variable, false);
    fill(rect, t.field_bg, 5);
    if (field.hovered) outline(rect, t.border_hover, 5);
    const float cy = (rect.y0 + rect.y1) / 2;
    if (const auto* lt = std::get_if<FieldLabelText>(&label)) text_mid(rect, rect.x0 + 8, lt->text, kTextSize, t.text_secondary);
    else if (const auto* li = std::get_if<FieldLabelIcon>(&label)) icon(square_at(rect.x0 + 13, cy, 14), li->icon, t.icon_secondary);
    const float lead = ui_bound_label_width(label);
    // The plain rectangle test keeps the button shown where the field may report no hover, as
    // under the button lying over it. Keyboard focus on the button shows it as well.
    const bool field_hover = field.hovered || (ImGui::IsMouseHoveringRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1)));
    const bool button_shown = field_hover || detach.hovered || detach.has_focus;
    // The chip takes the detach button's room while the button is hidden, so a narrow field shows a
    // whole name; a name longer still ends in "…", never cut inside a letter.
    const UiRect chip{rect.x0 + lead - 2, rect.y0 + 3, rect.x1 - (button_shown ? 22 : 3), rect.y1 - 3};
    fill(chip, t.hover_bg, 4);
    outline(chip, t.border, 4);
    // In a field 100 wide labelled "W", the chip runs from 22 to 97 and leaves 65 for the name;
    // with the button shown it ends at 78 and leaves 46.
    const std::string name = ui_elide(ui_variable_short_name(variable), std::max(chip.width() - 10, 0.0f), kTextSize);
    text_clipped({chip.x0 + 5, chip.y0, chip.x1 - 5, chip.y1}, chip.x0 + 5, cy - kTextSize / 2, name, kTextSize, t.text);
    ui_hover_text_labelled(ctx, detach, ui_tr_text("Detach variable"));
    if (button_shown) {
        if (detach.hovered) fill(detach_sq, t.hover_bg, 4);
        icon(inset(detach_sq, 3), Icon::Detach, t.icon_secondary);
    }
    // Detaching is tested first, so one call returns one action at most.
    if (detach.clicked) return BindDetach{};
    ui_hover_text(field, variable);
    // Carries the field's lower left corner.
    if (field.clicked) return BindOpenPicker{rect.x0, rect.y1};
    return {};
}

}  // namespace zelto
