// The Typography section's main rows: family, style and size, line height and letter spacing, with
// the style and size lists their buttons open.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "panels/right/design/list_rows.hpp"
#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/text/font_names.hpp"
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

template <class T>
bool all_same(std::span<const TextStyle> styles, T get) {
    return std::all_of(styles.begin(), styles.end(), [&](const TextStyle& s) { return get(s) == get(styles[0]); });
}

// A bounded vertical list inside a popup: as tall as its rows, at most `max_height`.
struct ScrollList {
    ScrollList(const char* id, std::size_t rows, float row_height, float max_height) {
        const float h = std::min(max_height, static_cast<float>(rows) * row_height);
        ImGui::BeginChild(id, ImVec2(0, std::max(1.0f, h)), false);
    }
    ScrollList(const ScrollList&) = delete;
    ScrollList& operator=(const ScrollList&) = delete;
    ~ScrollList() { ImGui::EndChild(); }
};

void style_list(WindowFrame wf, UiContext& ctx, const std::optional<std::string>& family, UiColor label_color,
                const std::optional<std::string>& current, const TypographySetProp& set,
                std::span<const NodeId> ids, const std::optional<TextEditRange>& range) {
    UiState& ui = wf.app;
    if (!family) {
        (void)ui_label_small(ctx, ui_tr_text("Pick one font family first"), label_color);
        return;
    }
    const std::vector<std::string> names = text_family_style_names(*family);
    if (names.empty()) (void)ui_label_small(ctx, ui_tr_text("Font not installed"), label_color);
    ScrollList list("ty_style_list", names.size(), kMenuRowHeight, 320);
    for (const std::string& name : names) {
        const auto [clicked, hovered] = typography_list_row(ctx, typography_list_label(name, current == name));
        if (clicked) {
            set(ui, "fontStyle", Json(name));
            ui_popup_close(ctx);
        } else if (hovered) {
            shell_text_preview(wf, "text.style", typography_style_args(ids, range, Json{{"fontStyle", name}}));
        }
    }
}

void size_list(UiState& ui, UiContext& ctx, std::optional<double> current, const TypographySetProp& set) {
    ScrollList list("ty_size_list", kTypographySizePresets.size(), kMenuRowHeight, 360);
    for (double preset : kTypographySizePresets) {
        const std::string label = typography_list_label(ui_num_field_format(preset), current == preset);
        if (!typography_list_row(ctx, label).first) continue;
        set(ui, "fontSize", Json(preset));
        ui_popup_close(ctx);
    }
}

// The font size field. Outside text editing a drag is one gesture "Font size" over the layers; while
// editing, every step goes through the setter, landing in the text session's own gesture.
void size_field(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::optional<double> size, float width,
                bool editing, const TypographySetProp& set) {
    UiState& ui = wf.app;
    const UiId id = ui_id("ty_size");
    const std::string_view mixed = ui_tr_text("Mixed");
    auto send = [&](double v) {
        if (auto s = typography_font_size(v)) set(ui, "fontSize", Json(*s));
    };
    // No visible label; a screen reader still hears the field's name.
    const FieldLabel lead = FieldLabelHidden{std::string(ui_tr_text("Font size"))};
    const NumericFieldEdit edit =
        editing ? numeric_field_edit(ui_numeric_field(ctx, id, lead, size, {}, width, 1, FieldNotBindable{}, mixed).edit)
                : numeric_field_edit(var_number_field(wf, ctx, id, ids, "fontSize", size, width, mixed, lead, {}).edit);
    if (const auto* r = std::get_if<RelativeEdit>(&edit)) {
        if (r->op == RelativeOp::Add) send(r->operand);
        return;
    }
    const auto* e = std::get_if<FieldEdit>(&edit);
    if (!e || e->kind == FieldEditKind::None) return;
    if (editing || e->kind == FieldEditKind::Commit) {
        send(e->value);
        return;
    }
    const std::optional<double> v = typography_font_size(e->value);
    if (!v) {
        // A step that is no number sends nothing; as the last one it still ends the drag's gesture.
        if (e->finished) ui_panel_gesture_watchdog(wf, false);
        return;
    }
    ui_run_in_gesture(wf, "Font size", "node.set",
                      Json{{"ids", node_ids_json(ids)}, {"props", Json{{"fontSize", *v}}}}, e->finished);
}

UiMenuRowItem menu_item(std::string_view label) {
    UiMenuRowItem item;
    item.key = label;
    item.label = label;
    return item;
}

// The "Apply variable" button's 18 points, 2 from the right end, and a little air.
constexpr float kApplyButtonRoom = 22;

// The line height or letter spacing field: while no text is edited, a variable bound to the property
// shows as its chip in the field's place, and an unbound field offers "Apply variable" on hover.
std::optional<std::string> bind_field(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                                      UiId storage, std::uint8_t glyph, std::string_view value, float width,
                                      std::string_view label, bool editing) {
    if (editing) return ty_compact_field(ctx, storage, glyph, value, width, label);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect rect{at.x, at.y, at.x + width, at.y + 24};
    if (var_bound_chip(wf, ctx, ids, key, VariableType::number, rect)) {
        (void)widget::alloc(width, 24);
        return std::nullopt;
    }
    // The button keeps the field's right end while the field is not being typed into.
    const bool field_editing = ui_mem_get_string(ctx, ui_id_child(storage, slot::kEditing)).has_value();
    std::optional<std::string> typed =
        ty_compact_field(ctx, storage, glyph, value, width, label, field_editing ? 0.0f : kApplyButtonRoom);
    std::string salt(key);
    for (NodeId id : ids) salt += "/" + std::to_string(id);
    if (!field_editing && !ui_mem_get_string(ctx, ui_id_child(storage, slot::kEditing)) &&
        var_apply_button(ctx, rect, ui_id("bind_button", salt), label))
        var_picker_open(ctx, ids, key, VariableType::number, {rect.x0, rect.y1});
    return typed;
}

}  // namespace

TypographyStyleCommon typography_style_common(std::span<const TextStyle> styles) {
    TypographyStyleCommon c;
    if (styles.empty()) return c;
    if (all_same(styles, [](const TextStyle& s) -> const std::string& { return s.font_family; }))
        c.family = styles[0].font_family;
    if (all_same(styles, [](const TextStyle& s) -> const std::string& { return s.font_style; }))
        c.style = styles[0].font_style;
    if (all_same(styles, [](const TextStyle& s) { return s.font_size; })) c.size = styles[0].font_size;
    // All-auto heights agree whatever else they hold; the variants' own equality compares the rest.
    if (all_same(styles, [](const TextStyle& s) { return s.line_height; })) c.line_height = styles[0].line_height;
    if (all_same(styles, [](const TextStyle& s) { return s.letter_spacing; }))
        c.letter_spacing = styles[0].letter_spacing;
    return c;
}

std::pair<bool, bool> typography_list_row(UiContext& ctx, std::string_view label) {
    const UiMenuRow row = ui_menu_row(ctx, menu_item(label));
    const Tokens t = widget::tokens(ctx);
    const UiColor colour = row.lit ? kWhite : t.text;
    if (row.lit) widget::fill(row.rect, widget::kMenuBlue, 5);
    // The interface face has no tick glyph: the mark is the check icon in the prefix's room, the
    // name after it where the three spaces of the other rows end.
    constexpr std::string_view kTick = "\u2713 ", kIndent = "   ";
    const float x = row.rect.x0 + 8, name_x = x + widget::text_width(kIndent, kMenuLabelSize);
    std::string_view name = label;
    if (name.starts_with(kTick)) {
        name.remove_prefix(kTick.size());
        const float cy = (row.rect.y0 + row.rect.y1) / 2;
        widget::icon(widget::square_at(x + (name_x - x) / 2, cy, 10), Icon::Check, colour);
    } else if (name.starts_with(kIndent)) {
        name.remove_prefix(kIndent.size());
    } else {
        widget::text_mid(row.rect, x, name, kMenuLabelSize, colour);
        return {row.clicked, row.lit};
    }
    widget::text_mid(row.rect, name_x, name, kMenuLabelSize, colour);
    return {row.clicked, row.lit};
}

void typography_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const TextStyle> styles,
                     const std::optional<TextEditRange>& range, const TypographySetProp& set) {
    UiState& ui = wf.app;
    const TypographyStyleCommon c = typography_style_common(styles);
    const bool editing = range.has_value();
    const std::string_view mixed = ui_tr_text("Mixed");
    const Tokens t = widget::tokens(ctx);
    {
        rows::ContentRow row;
        const float w = row.width() - 32;
        const UiResult dd = ui_dropdown(ctx, c.family ? std::string_view(*c.family) : mixed, w, std::monostate{},
                                         ui_tr_text("Font"));
        if (ui_popup_below(ctx, dd, std::max(w, 240.0f))) {
            font_family_menu(ui, ctx, c.family ? std::string_view(*c.family) : std::string_view(), dd.clicked, set);
            ui_popup_end(ctx);
        }
    }
    {
        rows::ContentRow row;
        const float W = row.width();
        const UiResult dd = ui_dropdown(ctx, c.style ? std::string_view(*c.style) : mixed, (W - 40) / 2, std::monostate{},
                                         ui_tr_text("Font style"));
        if (ui_popup_below(ctx, dd, 200)) {
            style_list(wf, ctx, c.family, t.text_tertiary, c.style, set, ids, range);
            ui_popup_end(ctx);
        }
        row.next();
        size_field(wf, ctx, ids, c.size, (W - 40) / 2 - 20, editing, set);
        ImGui::SameLine(0, 0);
        const UiResponse chevron = ui_icon_button(ctx, Icon::Chevron, 20, false, ui_tr_text("Font size"));
        if (ui_popup_below(ctx, list_rows::anchor_of(chevron), 90)) {
            size_list(ui, ctx, c.size, set);
            ui_popup_end(ctx);
        }
    }
    {
        rows::ContentRow row;
        const float w = (row.width() - 40) / 2;
        const std::string lh = c.line_height ? doc_line_height_text(*c.line_height) : std::string(mixed);
        if (auto typed = bind_field(wf, ctx, ids, "lineHeight", ui_id("ty_lh"), 0, lh, w, ui_tr_text("Line height"),
                                    editing))
            if (auto v = typography_parse_line_height(*typed, c.line_height)) set(ui, "lineHeight", *v);
        row.next();
        const std::string ls = c.letter_spacing ? doc_letter_spacing_text(*c.letter_spacing) : std::string(mixed);
        if (auto typed = bind_field(wf, ctx, ids, "letterSpacing", ui_id("ty_ls"), 1, ls, w,
                                    ui_tr_text("Letter spacing"), editing))
            if (auto v = typography_parse_letter_spacing(*typed, c.letter_spacing)) set(ui, "letterSpacing", *v);
    }
}

}  // namespace zelto::shell
