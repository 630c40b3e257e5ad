// The text style editor of the "Edit style" page: it never runs a command; each change leaves an
// edited copy of the whole style in the picker's slot, which then updates the style.
#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Removes the weight, italic and slant axes so that values set for the previous named style do not
// carry over to the new one. Other axes, such as width, stay.
void drop_style_axes(TextStyle& s) {
    for (const char* tag : {"wght", "ital", "slnt"}) s.variations.erase(tag);
}

// The command form of a typed value in the reader's object form: auto, a pixel number, or a percentage.
std::optional<Json> object_form(const Json& typed) {
    if (typed.is_string()) {
        const std::string t = typed.get<std::string>();
        if (t == "auto") return Json{{"unit", "auto"}};
        // Of the strings, just "auto" and those ending in a percent sign have an object form.
        // Anything else is refused instead of being read as pixels.
        if (!t.ends_with('%')) return std::nullopt;
        double v = 0;
        // Stops before the percent sign. The `ends_with` test above guarantees at least one
        // character, so the subtraction cannot underflow.
        const char* end = t.data() + t.size() - 1;
        const auto [ptr, ec] = std::from_chars(t.data(), end, v);
        // The number must fill the whole range: "120%" gives 120, while "12x%" stops at the x and
        // is refused. A lone "%" leaves an empty range, which `from_chars` reports as an error.
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return Json{{"unit", "percent"}, {"value", v}};
    }
    // A bare number means pixels, so 24 becomes unit "pixels" with value 24.
    if (typed.is_number()) return Json{{"unit", "pixels"}, {"value", typed.get<double>()}};
    return std::nullopt;
}

}  // namespace

// Carries the complete text style under "value", not just the changed field. The picker's
// SetTextStyle action sends these arguments with `style.update`.
Json style_update_text_args(const PendingStyleValue& v) {
    return Json{{"style", v.style}, {"value", json_ser_text_style_e(v.value)}};
}

// Choosing a named style also drops its axes, so both must change together; setting `font_style`
// alone would leave the old weight or slant values behind.
void text_style_set_font_style(TextStyle& s, std::string_view name) {
    s.font_style = std::string(name);
    drop_style_axes(s);
}

// Changes the family and keeps the current style name where the new family has it. `family_styles`
// are the names of the new family, not of the old one.
void text_style_set_font_family(TextStyle& s, std::string_view family, std::span<const std::string> family_styles) {
    s.font_family = std::string(family);
    // With no known styles there is nothing to check against, so the style name and its axes are
    // left as they are.
    if (family_styles.empty()) return;
    // The name must match exactly. When it does, the axes are kept too, since the named style has
    // not changed.
    if (std::find(family_styles.begin(), family_styles.end(), s.font_style) != family_styles.end()) return;
    const auto regular = std::find_if(family_styles.begin(), family_styles.end(),
                                      [](const std::string& n) { return ascii_iequal(n, "Regular"); });
    // Falls back to "Regular" in any letter case, then to the first name. Going from "Bold" to a
    // family with "Light" and "regular" selects "regular". `front()` is valid because the empty
    // list returned earlier.
    s.font_style = regular != family_styles.end() ? *regular : family_styles.front();
    drop_style_axes(s);
}

// Turns typed text into a line height in three steps: parse against the current value, convert to
// the object form, decode. A failure in any step gives nullopt, and the editor then leaves the
// style alone.
std::optional<LineHeight> text_style_typed_line_height(std::string_view text, const LineHeight& current) {
    const auto typed = typography_parse_line_height(text, current);
    if (!typed) return std::nullopt;
    const auto obj = object_form(*typed);
    if (!obj) return std::nullopt;
    auto v = json_de_line_height_e(*obj);
    if (!v) return std::nullopt;
    return *v;
}

// Follows the same three steps as the line height, with its own parser and decoder. `object_form`
// is shared and knows nothing of the target type, so the decoder has the final say on which units
// are accepted.
std::optional<LetterSpacing> text_style_typed_letter_spacing(std::string_view text, const LetterSpacing& current) {
    const auto typed = typography_parse_letter_spacing(text, current);
    if (!typed) return std::nullopt;
    const auto obj = object_form(*typed);
    if (!obj) return std::nullopt;
    auto v = json_de_letter_spacing_e(*obj);
    if (!v) return std::nullopt;
    return *v;
}

// Draws the fields but opens no popup itself. The result of the family dropdown is returned and
// that of the style dropdown goes out through `style_dropdown`, which may be null, so the caller
// can attach the popup bodies to them.
UiResult text_style_editor(UiContext& ctx, const Tokens& tokens, const TextStyle& style, std::string_view style_id,
                           std::optional<PendingStyleValue>& slot, UiResult* style_dropdown) {
    (void)tokens;  // the card installs its tokens for the scope; the widgets read them from the context
    // The 8 wide gap fits the fixed widths: two fields of 116 with 8 between them are 240, the
    // width of the family dropdown.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
    UiResult family = ui_dropdown(ctx, style.font_family, 240, std::monostate{}, ui_tr_text("Font"));
    ui_hover_text(family, ui_tr_text("Font"));

    const UiResult sdd = ui_dropdown(ctx, style.font_style, 116, std::monostate{}, ui_tr_text("Font style"));
    ui_hover_text(sdd, ui_tr_text("Font style"));
    if (style_dropdown) *style_dropdown = sdd;
    ImGui::SameLine();
    // The field ids include `style_id`, here and in the rows below, so an edit in progress belongs
    // to one style and does not carry over when another is shown.
    const NumFieldOut size = ui_numeric_field(ctx, ui_id("ts_size", style_id),
                                              FieldLabelText{std::string(ui_tr_text("Size"))}, style.font_size, {},
                                              116, 1, FieldNotBindable{}, {});
    // The slot is written only if the edit yields a final value and `typography_font_size` accepts
    // it; until then the style keeps its size.
    if (auto v = ty_final_value(numeric_field_edit(size.edit)))
        if (auto s = typography_font_size(*v))
            text_style_edit_apply(style_id, style, slot, [&](TextStyle& t) { t.font_size = *s; });

    // A result arrives only when the row hands back typed text. Text that cannot be read as a line
    // height is ignored, and the next frame shows the stored value again.
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("ts_lh", style_id), doc_line_height_text(style.line_height),
                                             116, ui_tr_text("Line height")))
        if (auto lh = text_style_typed_line_height(*typed, style.line_height))
            text_style_edit_apply(style_id, style, slot, [&](TextStyle& t) { t.line_height = *lh; });
    ImGui::SameLine();
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("ts_ls", style_id),
                                             doc_letter_spacing_text(style.letter_spacing), 116,
                                             ui_tr_text("Letter spacing")))
        if (auto ls = text_style_typed_letter_spacing(*typed, style.letter_spacing))
            text_style_edit_apply(style_id, style, slot, [&](TextStyle& t) { t.letter_spacing = *ls; });
    ImGui::PopStyleVar();
    return family;
}

// Pushes an ID and groups the editor, so that its widgets do not clash with others in the window
// and the caller can treat it as one item. The dropdown results pass through unchanged.
UiResult text_style_editor_scope(UiContext& ctx, const Tokens& tokens, const TextStyle& style,
                                 std::string_view style_id, std::optional<PendingStyleValue>& slot,
                                 UiResult* style_dropdown) {
    ImGui::PushID("text_style_editor");
    ImGui::BeginGroup();
    const UiResult family = text_style_editor(ctx, tokens, style, style_id, slot, style_dropdown);
    ImGui::EndGroup();
    ImGui::PopID();
    return family;
}

void text_style_family_popup_body(UiContext& ctx, std::string_view style_id, const TextStyle& style,
                                  const UiResult& family_dropdown, std::optional<PendingStyleValue>& slot) {
    // The dropdown's click marks the frame in which the popup opens. The font picker uses it to
    // clear the old search and take the focus.
    const std::optional<std::string> picked = font_picker(ctx, style.font_family, family_dropdown.clicked);
    if (!picked) return;
    // Looks up the styles of the family just picked, since `style` still holds the previous one.
    // They decide whether the current style name can stay.
    const std::vector<std::string> styles = text_family_style_names(*picked);
    text_style_edit_apply(style_id, style, slot,
                          [&](TextStyle& t) { text_style_set_font_family(t, *picked, styles); });
    ui_popup_close(ctx);
}

void text_style_style_popup_body(UiContext& ctx, std::string_view style_id, const TextStyle& style,
                                 std::optional<PendingStyleValue>& slot) {
    const std::vector<std::string> names = text_family_style_names(style.font_family);
    // Tall enough for all rows up to 320, beyond which the list scrolls. The child below has a
    // floor of 64, so an empty list still has a visible area.
    const float h = std::min(320.0f, static_cast<float>(names.size()) * kMenuRowHeight);
    // The return value can be ignored, because ImGui wants `EndChild` called after `BeginChild`
    // whatever it returned.
    ImGui::BeginChild("ts_style_list", ImVec2(std::max(64.0f, widget::available_width()), std::max(64.0f, h)), false);
    for (const std::string& name : names) {
        // Rows that were not clicked are skipped. After a pick the loop carries on, so the
        // remaining rows are still drawn in that frame.
        if (!typography_list_row(ctx, typography_list_label(name, name == style.font_style)).first) continue;
        text_style_edit_apply(style_id, style, slot, [&](TextStyle& t) { text_style_set_font_style(t, name); });
        ui_popup_close(ctx);
    }
    ImGui::EndChild();
}

}  // namespace zelto::shell
