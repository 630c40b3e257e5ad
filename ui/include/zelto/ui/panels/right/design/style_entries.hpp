#pragma once
// The pieces the style picker and the local styles list draw every frame: the applied-style row's
// body, the shared style reference, kind headings, the folder and style menus, the colour variables
// the fill and stroke pickers offer, and the text style editor of the "Edit style" page.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// 0 fill, 1 stroke, 2 effect, 3 grid, 4 text.
using StyleKindByte = std::uint8_t;
inline constexpr StyleKindByte kStyleKindText = 4;
// The kind's name in commands: "fill", "stroke", "effect", "grid", "text".
std::string_view style_kind_which(StyleKindByte kind);
// The kind's heading (English): "Color styles", "Effect styles", "Grid styles", "Text styles".
std::string_view style_kind_heading(StyleKindByte kind);

// The style the layers share for a kind: none applied, one id, or several (the layers disagree, or
// none of the ids exists).
struct StyleRefNone {
    friend bool operator==(const StyleRefNone&, const StyleRefNone&) = default;
};
struct StyleRefSeveral {
    friend bool operator==(const StyleRefSeveral&, const StyleRefSeveral&) = default;
};
using StyleCommonRef = std::variant<StyleRefNone, std::string, StyleRefSeveral>;
StyleCommonRef style_common_ref(const Document& doc, std::span<const NodeId> ids, StyleKindByte kind);

// Queues the style list and picker own: one command run after drawing, and the style being edited.
struct StylePendingCommand {
    std::string id;
    Json args;
};
struct StyleEditTarget {
    StyleKindByte kind = 0;
    std::string style;
    friend bool operator==(const StyleEditTarget&, const StyleEditTarget&) = default;
};

void style_kind_header(UiContext& ctx, float height, StyleKindByte kind, UiColor colour);

// The applied-style row's inputs.
struct StyleRowInputs {
    UiColor text, text_secondary, icon, hover;
    StyleKindByte kind = 0;
    bool several = false;  // a text selection using several text styles
    std::string_view label;
    bool* open_picker = nullptr;
};
void style_row_body(WindowFrame wf, UiContext& ctx, float height, const StyleRowInputs& in,
                    std::span<const NodeId> ids);
// The row's label: the style's name, "Missing style" when none answers, "Mixed" for several.
std::string style_row_label(const Document& doc, const StyleCommonRef& ref);

// "Rename folder": stores the path under `local_style_folder_rename` and asks focus for its field.
void style_folder_menu(UiContext& ctx, std::string_view path);
// "Edit style", "Duplicate", "Delete".
void style_item_menu(UiContext& ctx, std::optional<StyleEditTarget>& target, StyleKindByte kind, const Style& style,
                     std::optional<StylePendingCommand>& pending);

// One group of colour variables the fill and stroke pickers list.
struct StyleVariableGroup {
    const Collection* collection = nullptr;
    std::optional<std::string> library;  // the library's id; none: the document's own
    std::vector<const Variable*> variables;
    const Document* source = nullptr;  // the document holding the collection, for the swatches
};
// The document's own collections (those copied from a library excepted), then the published
// collections of each loaded library, each with its colour variables (a library's: those it
// publishes) whose lower-cased names hold the search; empty groups dropped.
std::vector<StyleVariableGroup> style_picker_groups(const Document& doc, std::span<const LoadedLibrary> libraries,
                                                    std::string_view search);

// ---- The "Edit style" page's Properties list and the picker popup's body

// What the Properties list draws with, from the picker that hosts it.
struct StylePropertyRows {
    // A 240 × 26 row showing the paint's swatch, else the icon of `kind` (grid, text, or effects for
    // the others) → clicked; only a row with a paint reacts to the pointer.
    std::function<bool(UiContext&, std::string_view label, const Paint* paint, StyleKindByte kind)> row;
    // The binding control over the right end of the row just drawn, for the style's field `path`
    // (`number`: a number field, else a colour) → whether it holds the pointer, so the row's click is not taken.
    std::function<bool(UiContext&, const Style&, std::string_view path, bool number)> chip;
    // A note line ("No paints").
    std::function<void(UiContext&, std::string_view text)> note;
    // The text style's card, which hosts the text style editor and its popups.
    std::function<void(UiContext&, const Style&)> text_card;
    // The summary of a layout grid row ("Columns 12", "Grid 8").
    std::function<std::string(const LayoutGrid&)> grid_summary;
};
// A paint of a style to open in the paint editor.
struct StyleEditPaint {
    std::string style;
    std::size_t paint = 0;
    friend bool operator==(const StyleEditPaint&, const StyleEditPaint&) = default;
};
// A paint row's label: the paint's label, two spaces, its opacity in whole percent ("FF0000  40%").
std::string style_paint_row_label(const Paint& p);
// The list by the style's kind: the text card; "No paints"; paint rows last to first with a colour
// chip on each solid paint (a click outside the chip asks for that paint); effect rows last to first
// with chips on shadow colours and blur radii; grid rows in order with a chip on their size.
void style_edit_properties(UiContext& ctx, const Style& style, const StylePropertyRows& rows,
                           std::optional<StyleEditPaint>& edit_paint);
// The same inside a scope of its own that advances the page by its size.
void style_edit_properties_scope(UiContext& ctx, const Style& style, const StylePropertyRows& rows,
                                 std::optional<StyleEditPaint>& edit_paint);

// Where the popup's 240-point band sits in the width it has.
enum class StyleBandAlign : std::uint8_t { left, centre, right };
inline constexpr float kStylePickerBand = 240;
// The band's left edge in a row `available` wide starting at `x` (never left of x).
float style_band_left(float x, float available, StyleBandAlign align);
// The style picker popup's body: the band, holding the "Edit style" page while a style is being
// edited, else the picker list.
void style_picker_popup_body(StyleBandAlign align, bool editing, const std::function<void()>& edit_page,
                             const std::function<void()>& list);

// ---- The text style editor

// The picker's slot for an edited text style: filled only when an edit changes the style.
struct PendingStyleValue {
    std::string style;
    TextStyle value;
};
// The style.update arguments for it: {"style", "value"} with the style in its JSON form.
Json style_update_text_args(const PendingStyleValue& v);

// Edits of a copy: the family (keeping the style when the family has it, else "Regular" or the
// first style, dropping wght, ital and slnt), or the font style (always dropping those axes).
void text_style_set_font_family(TextStyle& s, std::string_view family, std::span<const std::string> family_styles);
void text_style_set_font_style(TextStyle& s, std::string_view name);
// Copies the style, applies the edit, and fills the slot only when the copy differs.
template <class Edit>
void text_style_edit_apply(std::string_view style_id, const TextStyle& stored, std::optional<PendingStyleValue>& slot,
                           Edit edit) {
    TextStyle copy = stored;
    edit(copy);
    if (copy == stored) return;
    slot = PendingStyleValue{std::string(style_id), std::move(copy)};
}
// A typed line height or letter spacing read into the style's value (none: refused).
std::optional<LineHeight> text_style_typed_line_height(std::string_view text, const LineHeight& current);
std::optional<LetterSpacing> text_style_typed_letter_spacing(std::string_view text, const LetterSpacing& current);

// The editor: family, style and size, line height and letter spacing of a text style; returns the
// family dropdown (the card anchors its popup there). `style_dropdown` receives the style dropdown.
UiResult text_style_editor(UiContext& ctx, const Tokens& tokens, const TextStyle& style, std::string_view style_id,
                           std::optional<PendingStyleValue>& slot, UiResult* style_dropdown);
// The editor inside a scope of its own that advances the card by its size.
UiResult text_style_editor_scope(UiContext& ctx, const Tokens& tokens, const TextStyle& style,
                                 std::string_view style_id, std::optional<PendingStyleValue>& slot,
                                 UiResult* style_dropdown);
// The family popup's body: the font picker, whose pick never joins the recent families.
void text_style_family_popup_body(UiContext& ctx, std::string_view style_id, const TextStyle& style,
                                  const UiResult& family_dropdown, std::optional<PendingStyleValue>& slot);
// The style popup's body: the family's styles, the current one marked.
void text_style_style_popup_body(UiContext& ctx, std::string_view style_id, const TextStyle& style,
                                 std::optional<PendingStyleValue>& slot);

}  // namespace zelto::shell
