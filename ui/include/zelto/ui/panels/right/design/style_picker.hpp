#pragma once
// The style picker: the applied-style row of the fill, stroke, effects, grid and typography
// sections, the local styles list of the Design tab, the openers, and the floating picker with its
// list and edit pages. The pages draw and report one action a frame; the area runs its commands.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"
#include "zelto/ui/widgets/drag_list.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;
struct StylePickerState;
struct EditedStyle;

// Slots: 0 fill, 1 stroke, 2 effect, 3 grid, 4 text (the kind bytes of the style entries).
inline constexpr std::uint8_t kSlotFill = 0, kSlotStroke = 1, kSlotEffect = 2, kSlotGrid = 3, kSlotText = 4;

// Which style the layers use for the slot: none, one id, or several (also when no id names a layer).
StyleCommonRef style_applied_for_slot(WindowFrame wf, const Document& doc, std::span<const NodeId> ids,
                                      std::uint8_t slot);
// The text style every one of the distinct styles comes from; none when some carry none or they differ.
std::optional<std::string> style_common_text_id(std::span<const TextStyle> styles);
// The applied-style row: nothing for no style (nor for several outside the text slot).
void ui_style_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, std::uint8_t slot);
// Opens the picker for the layers and slot at the pointer's height (less 12; 140 without a pointer).
std::uint8_t ui_style_picker_open(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::uint8_t slot);
// Opens it for the active tab's selection at 140, on the edit page of the style named by id or
// name when there is one.
void style_picker_open_from_control(WindowFrame wf, std::uint8_t slot, const std::optional<std::string>& style);
// The Design tab's list of the document's own styles by kind, with folders, menus and reordering.
void local_styles_list(WindowFrame wf, UiContext& ctx, const Document& doc);
// The floating picker while it is open: placement, closing, the page and the frame's action.
void show_style_picker_area(WindowFrame wf, UiContext& ctx);

// ---- What the pages report

struct StylePick {
    std::string id;
    std::optional<std::string> library;  // none: this file
    friend bool operator==(const StylePick&, const StylePick&) = default;
};
namespace picker_action {
struct Apply {
    StylePick pick;
    friend bool operator==(const Apply&, const Apply&) = default;
};
struct BindVariable {
    std::string variable;
    std::optional<std::string> library;
    friend bool operator==(const BindVariable&, const BindVariable&) = default;
};
struct Create {
    friend bool operator==(const Create&, const Create&) = default;
};
struct DetachStyle {
    friend bool operator==(const DetachStyle&, const DetachStyle&) = default;
};
struct Edit {
    std::string style;
    friend bool operator==(const Edit&, const Edit&) = default;
};
struct ToggleFolder {
    std::string key;
    friend bool operator==(const ToggleFolder&, const ToggleFolder&) = default;
};
struct ToggleView {
    friend bool operator==(const ToggleView&, const ToggleView&) = default;
};
struct BackToList {
    friend bool operator==(const BackToList&, const BackToList&) = default;
};
struct EditPaint {
    std::string style;
    std::size_t index = 0;
    friend bool operator==(const EditPaint&, const EditPaint&) = default;
};
struct Unbind {
    std::string style, field;
    friend bool operator==(const Unbind&, const Unbind&) = default;
};
struct SetTextStyle {
    TextStyle value;
    std::string style;
    friend bool operator==(const SetTextStyle&, const SetTextStyle&) = default;
};
struct UpdateFromSelection {
    std::string style;
    friend bool operator==(const UpdateFromSelection&, const UpdateFromSelection&) = default;
};
struct DeleteStyle {
    std::string style;
    friend bool operator==(const DeleteStyle&, const DeleteStyle&) = default;
};
}  // namespace picker_action
using StylePickerAction =
    std::variant<picker_action::Apply, picker_action::BindVariable, picker_action::Create, picker_action::DetachStyle,
                 picker_action::Edit, picker_action::ToggleFolder, picker_action::ToggleView, picker_action::BackToList,
                 picker_action::EditPaint, picker_action::Unbind, picker_action::SetTextStyle,
                 picker_action::UpdateFromSelection, picker_action::DeleteStyle>;
struct StylePickerOutput {
    std::optional<StylePickerAction> action;  // a later gesture replaces an earlier one
    std::optional<StylePick> hovered;
    unsigned preview_budget = 4;
};

// The list page and the edit page of the picker.
void style_picker_popup(WindowFrame wf, UiContext& ctx, const Document& doc, StylePickerState& state,
                        StylePickerOutput& out);
void edit_style_page(WindowFrame wf, UiContext& ctx, const Document& doc, StylePickerState& state,
                     StylePickerOutput& out);
// Runs the action's commands and changes the state; true when the picker closes after it.
bool style_picker_perform(WindowFrame wf, const Document& doc, StylePickerState& state, const StylePickerAction& action);

// ---- Shared rules

// The command that applies the pick to the layers (with `target` for the fill and stroke slots).
std::pair<std::string, Json> apply_style(const StylePick& pick, std::span<const NodeId> ids, std::uint8_t slot);
// "{base} {n}" for the smallest n from 1 no style of any kind is named.
std::string style_default_name(const std::vector<Style>& styles, std::string_view base);
// Saves a changed name (trimmed, not blank) and description of the edited style with style.update.
void commit_style_edit(WindowFrame wf, const std::vector<Style>& styles, const EditedStyle& edited);
EditedStyle edited_style_from(const Style& style);
// "Grid 8", "Columns 12", "Rows 3".
std::string grid_style_summary(const LayoutGrid& grid);
// The style with that id, else the first with that name.
const Style* style_by_id_or_name(const std::vector<Style>& styles, std::string_view key);
// The style.move of a dropped row: into the folder of the row above the drop line (else the one
// below), before the row below it when there is one; none when nothing moves.
std::optional<StylePendingCommand> local_style_move(std::span<const Style* const> rows, const DragMove& move);
// "16/Auto", "13.5/150%": the size to two decimals, then the line height.
std::string text_style_size_text(const TextStyle& style);
// The folder of a name: the part before the last '/' (trimmed where asked), none without '/'.
std::optional<std::string> style_folder(std::string_view name, bool trimmed);
// The shown leaf: after the last '/', trimmed where asked; the whole name without '/'.
std::string style_leaf(std::string_view name, bool trimmed);
// Whether the style is this file's copy of a library style.
bool style_is_library_copy(const Document& doc, std::string_view id);
// Whether the style's kind is the slot's (paint for fill and stroke).
bool style_fits_slot(const Style& style, std::uint8_t slot);
// The picker area's top-left: beside the right panel, 260 further left while a style's paint is in the
// colour popup, at the anchor clamped to [top + 48, max(bottom − 460, top + 48)].
UiVec2 style_picker_area_at(UiRect screen, float right_panel_width, bool paint_editor, float anchor_y);

}  // namespace zelto::shell
