#pragma once
// The Typography section of the Design tab: the text rows, the property setter that sends character
// edits to the edited characters or to the layers, the compact value field, the type settings
// popover and the font picker. What the rows show is worked out afresh every frame by the functions
// below, which the section and its tests share.
#include <array>
#include <bit>
#include <cstdint>
#include <expected>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/text/font_face.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// ---- The section

void typography_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);

// The selected ids that name a text layer, in selection order.
std::vector<NodeId> typography_text_ids(const Document& doc, std::span<const NodeId> ids);

// The distinct character styles of the text layers in first-seen order (every field compared),
// narrowed to the spans overlapping the edited characters for the layer being edited. Styles are
// told apart by a hash, so many spans cost no scan of the list each.
std::vector<TextStyle> selection_text_styles(const Document& doc, std::span<const NodeId> text_ids,
                                             const std::optional<TextEditRange>& range);

// The common whole-layer values of the text layers (none: "Mixed" or no segment selected).
struct TypographyCommon {
    std::optional<double> paragraph_spacing;  // compared bit for bit: 0 and −0 differ
    std::optional<AutoResize> auto_resize;
    std::optional<std::pair<TextAlignH, TextAlignV>> align;  // the pair judged as one
    bool all_on_path = false;
    std::optional<double> path_start;  // not finite counts as 0, clamped to 0..1
    bool all_flipped = false;
};
TypographyCommon typography_common(const Document& doc, std::span<const NodeId> text_ids);

// The paragraph spacing a committed entry sets: none when nothing is sent; a NaN goes out as null.
std::optional<double> typography_paragraph_spacing_entry(std::string_view text, std::optional<double> common);

// Whether "Put text on path" shows: two ids, one a text, the other an existing layer with an outline.
bool typography_can_put_on_path(const Document& doc, std::span<const NodeId> ids, std::span<const NodeId> text_ids);

// ---- The property setter

// Completes a text-style command's arguments with its target: `id`, `start` and `end` for a
// non-empty edited range, else `ids`.
Json typography_style_args(std::span<const NodeId> ids, const std::optional<TextEditRange>& range, Json style);

// Sends one character property: `text.style` on the edited characters while some are selected, else
// `node.set` on the ids (nothing for no ids), as commands of the window whose frame made it: it lives for
// that frame only.
using TypographySetProp = std::function<void(UiState& ui, std::string_view key, const Json& value)>;
TypographySetProp typography_set_prop(WindowFrame wf, std::vector<NodeId> ids, std::optional<TextEditRange> range);

// ---- The main rows

// Common values of a list of styles (none: mixed; an empty list is mixed throughout).
struct TypographyStyleCommon {
    std::optional<std::string> family, style;
    std::optional<double> size;
    std::optional<LineHeight> line_height;
    std::optional<LetterSpacing> letter_spacing;
};
TypographyStyleCommon typography_style_common(std::span<const TextStyle> styles);

void typography_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const TextStyle> styles,
                     const std::optional<TextEditRange>& range, const TypographySetProp& set);

inline constexpr std::array<double, 15> kTypographySizePresets = {10, 11, 12, 13, 14, 16, 20, 24,
                                                                   32, 36, 40, 48, 64, 96, 128};
// A font size as the rows send it: clamped to 1..5000, none when not a number.
std::optional<double> typography_font_size(double v);
// A list entry's label: "✓ " before the current choice, three spaces before the others.
std::string typography_list_label(std::string_view name, bool current);

// The typed line height or letter spacing as the setter takes it (a JSON text or number), none when
// rejected. A current value of none is mixed.
std::optional<Json> typography_parse_line_height(std::string_view text, const std::optional<LineHeight>& current);
std::optional<Json> typography_parse_letter_spacing(std::string_view text,
                                                    const std::optional<LetterSpacing>& current);
// max(x, 0) at two decimals followed by "%".
std::string typography_percent_text(double x);

// One check-mark row of the style and instance lists: (clicked, hovered).
std::pair<bool, bool> typography_list_row(UiContext& ctx, std::string_view label);

// ---- Shared fields

// The compact value field: a glyph (0 line height, 1 letter spacing, 2 paragraph spacing) and the
// value; a click edits it ("Mixed" opens empty). The typed text once Enter is pressed (not on the
// opening click's frame) or the focus leaves; nothing on Escape. `trailing` points at the right end
// are left to a button drawn over them: the field neither takes the pointer nor writes its value there.
std::optional<std::string> ty_compact_field(UiContext& ctx, UiId id, std::uint8_t glyph, std::string_view value,
                                            float width, std::string_view tooltip, float trailing = 0);

// ---- The Type settings popover

// The button of the settings band and the popover hanging from it (264 wide).
void text_settings_button(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                          std::span<const TextStyle> styles, const TypographySetProp& set);
// The popover's body: the tabs "Basics", "Details" and, for a variable font, "Variable".
void text_settings_popover(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                           std::span<const TextStyle> styles, const TypographySetProp& set);
// The stored tab, 0 when absent or past the tabs shown.
std::size_t ty_settings_tab_index(std::optional<std::uint64_t> stored, std::size_t tabs);

// A 6-point gap and a small heading in the secondary colour.
void ty_heading(UiContext& ctx, std::string_view text);
// One segment: its glyph (drawn as given) and its English tooltip.
struct SegOption {
    std::string_view glyph;
    std::string_view tooltip;
};
// A segmented control `width` × 24; the segment clicked this frame (the selected one too).
std::optional<std::size_t> ty_segmented(UiContext& ctx, std::string_view name, std::span<const SegOption> options,
                                        std::optional<std::size_t> current, float width);

// What a committed numeric edit gives: a typed value, a keyboard step, the end of a drag, or the
// operand of "+n" over a field without a number; none for drag steps and other relative entries.
std::optional<double> ty_final_value(const NumericFieldEdit& edit);

// The common decoration thickness or offset (none: mixed; auto ignores its number).
std::optional<LineHeight> ty_common_metric(std::span<const TextStyle> styles, LineHeight (*get)(const TextStyle&));
// A decoration metric's value: "auto" for a thickness of 0 or less, else clamped to −1000..1000 (null: NaN).
Json ty_deco_metric_value(bool thickness, double v);
// The typed decoration colour: "auto", "#RRGGBB", or the message "{value} isn't a colour".
std::expected<Json, std::string> ty_deco_color_entry(std::string_view text);

template <class T>
bool ty_same_bits(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, double>) return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    else return a == b;
}
// A whole-layer value over the ids (missing ids skipped): none when a found layer is no text layer,
// two differ, or none is found. `bits` compares numbers bit for bit.
template <class T, class F>
std::optional<T> ty_layer_common(const Document& doc, std::span<const NodeId> ids, F get, bool bits = false) {
    std::optional<T> out;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const TextData* t = n->as<TextData>();
        if (!t) return std::nullopt;
        const T v = get(*t);
        if (!out) out = v;
        else if (bits ? !ty_same_bits(*out, v) : !(*out == v)) return std::nullopt;
    }
    return out;
}
// Whether every id names a text layer whose flag is on (a missing id leaves it off).
template <class F>
bool ty_all_text_flag(const Document& doc, std::span<const NodeId> ids, F get) {
    if (ids.empty()) return false;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        const TextData* t = n ? n->as<TextData>() : nullptr;
        if (!t || !get(*t)) return false;
    }
    return true;
}
// The list kind of the paragraphs in play (the edited range's for the edited layer): none when they
// differ in kind or level within a layer, or in kind between layers, or when no layer is found.
std::optional<ListKind> ty_common_list(const Document& doc, std::span<const NodeId> ids,
                                       const std::optional<TextEditRange>& range);
// The truncate control: its selected segment, and the mode a click on a segment sends (none: nothing).
std::optional<std::size_t> ty_truncate_current(std::optional<AutoResize> common);
std::optional<std::string_view> ty_truncate_send(std::size_t segment, std::optional<AutoResize> common);
// The line count "Max lines" sends: rounded half away from zero, 0..10000, null when not finite.
Json ty_max_lines_value(double v);

// The OpenType features the Details tab lists.
struct TypeFeature {
    std::string_view tag;
    std::string_view label;
    bool default_on = false;
};
extern const std::array<TypeFeature, 12> kTypeFeatures;
enum class TriState : std::uint8_t { Off, On, Mixed };
TriState ty_feature_state(const Document& doc, std::span<const NodeId> ids, const TypeFeature& f);
// Every feature counts as available without a face; a face without tags offers none.
bool ty_feature_available(const FontFace* face, std::string_view tag);
// What a click sends: null when the new state is the default.
Json ty_feature_value(TriState shown, const TypeFeature& f);

// The face `family` and `style` resolve to, none when nothing resolves.
std::shared_ptr<const FontFace> ty_resolve_face(std::string_view family, std::string_view style);
// The popover's variable face: every style in one family whose resolved face has an axis and is of
// that family (ASCII case ignored), so a fallback face never counts.
std::shared_ptr<const FontFace> ty_variable_face(std::span<const TextStyle> styles);

// ---- The "Variable" tab

void ty_variable_tab(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const TextStyle> styles,
                     const FontFace& face, const Tokens& t);
// The dropdown's text: "Mixed", the style's own name when it is a named instance, else "Custom".
std::string ty_instance_label(const FontFace& face, std::span<const TextStyle> styles);
// An axis value rounded as its rows show it: whole above a range of 20, else one decimal.
double ty_axis_round(const FontAxis& axis, double v);
// A value held between the axis's ends, whichever way round a malformed font gives them.
double ty_axis_clamp(const FontAxis& axis, double v);
// The slider's value at pointer x over a track.
double ty_axis_slider_value(const FontAxis& axis, float x, float track_left, float track_width);
// Reported by an axis row: the value (null: back to the style's) and the phase.
struct AxisEvent {
    Json value;
    std::uint8_t phase = 2;  // 0 live, 1 final, 2 none
};
void ty_axis_row(UiContext& ctx, float label_width, const FontAxis& axis, UiColor colour,
                 std::optional<double> value, float slider_width, AxisEvent& event, float field_width);
// The common value of axis k over the styles' values (none: mixed).
std::optional<double> ty_axis_common(std::span<const std::optional<std::vector<double>>> values, std::size_t k);

// ---- Font picker

// One row of the picker: a header ("Recent", "All fonts") or a family.
struct FontPickerRow {
    bool header = false;
    std::string text;
    friend bool operator==(const FontPickerRow&, const FontPickerRow&) = default;
};
// The query as matched: trimmed of white space and lower-cased (Unicode).
std::string font_picker_query(std::string_view query);
// The families whose lower-case form holds the normalised query, in database order.
std::vector<std::string> font_picker_matches(std::span<const std::string> families, std::string_view normalised);
// The rows for the matches: with an empty query and recent families the database knows, "Recent"
// and those families first, then "All fonts".
std::vector<FontPickerRow> font_picker_rows(std::span<const std::string> families,
                                            std::span<const std::string> matches, std::string_view normalised,
                                            std::span<const std::string> recent);
// The picker's search field and list; the family picked this frame.
std::optional<std::string> font_picker(UiContext& ctx, std::string_view current, bool opened_now);
// The same over a given family list (the database's, sorted).
std::optional<std::string> font_picker_over(UiContext& ctx, std::span<const std::string> families,
                                            std::string_view current, bool opened_now);
// The family dropdown's popup body: a pick joins the recent families and goes out as `fontFamily`.
void font_family_menu(UiState& ui, UiContext& ctx, std::string_view common, bool opened_now,
                      const TypographySetProp& set);

}  // namespace zelto::shell
