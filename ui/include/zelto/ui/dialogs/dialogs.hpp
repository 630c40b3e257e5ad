#pragma once
// The application dialogs (terms, about, preferences, find and replace, rename layers, export, colour
// profile) and the keyboard shortcuts window: drawn after the panels while their fields say they are
// open, in one fixed order, none of them modal. Bodies only draw and fill result slots; the engine
// commands they lead to run once the window has been drawn.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// The dialogs Escape can close, in the order it closes them; the unsaved-changes question closes as
// its Cancel does.
enum class DialogKind : std::uint8_t {
    ColorProfile,
    FindReplace,
    Rename,
    MenuAsk,
    UnsavedPrompt,
    LeftOut,
    Export,
    Shortcuts,
    Preferences,
    About,
    Plugins
};

// The dialog one Escape press closes: the first open one of the order above; none leaves the key to
// the shortcuts. The terms are never on the list.
std::optional<DialogKind> dialog_escape_target(const WindowUi& w);
void dialog_close(WindowUi& w, DialogKind kind);
// Takes one Escape press without modifiers when a dialog of the list is open and closes that dialog.
bool dialogs_close_top_on_escape(WindowFrame wf, UiContext& ctx);
// Draws the frame's window's open dialogs in their fixed order, the unsaved-changes question last,
// and carries out what they chose.
void show_dialogs(WindowFrame wf, UiContext& ctx);
// The value a menu entry asks for (Create link, Offset path, Move to page), then its command run with it.
void menu_ask_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
// The unsaved documents of the window (every window without one) as the question lists them: each by its
// tab's name, with its first frame's or page's name where two names are alike, numbered if still alike.
std::vector<std::string> unsaved_prompt_names(const UiState& ui, std::optional<std::uint64_t> window);
// The "Unsaved changes" question of the frame's window, while it is open.
void shell_unsaved_prompt(WindowFrame wf, UiContext& ctx);

// The terms show until accepted, and afterwards while asked for.
bool dialog_terms_shown(WindowFrame wf);
// "Accept & Continue": accepted, saved at once, the dialog closed.
void terms_accept(WindowFrame wf);
// The terms dialog's two buttons: "Accept & Continue" (only once the box is ticked) and "Decline & Exit".
// Unticked, the accept button is filled with `dim_colour` at 30 % and takes no click.
void terms_buttons(UiContext& ctx, WindowFrame wf, UiColor dim_colour);
// The accept button's fill: #0D99FF once the box is ticked, else each channel of `dim_colour` × 0.3, rounded.
UiColor terms_accept_fill(bool agreed, UiColor dim_colour);
// "Decline & Exit": leaves at once when no document has unsaved changes; otherwise asks for the main
// window's ordinary close, whose question keeps unsaved work (and its recovery copies) from being lost.
void terms_decline(UiState& ui);

// Preferences rows: each reads the engine's preferences and changes one only through its command.
void pref_user_name_row(UiContext& ctx, UiState& ui);
void pref_nudge_row(UiContext& ctx, WindowFrame wf);  // small 0.1 to 100, big 1 to 1000
void pref_theme_row(UiContext& ctx, UiState& ui);
void pref_language_row(UiContext& ctx, UiState& ui);  // a choice also asks for the next frame
void pref_publish_server_row(UiContext& ctx, UiState& ui);
// Preferences: whether a stored language value picks a choice ("system" or a code), in any ASCII case.
bool prefs_language_selected(std::string_view stored, std::string_view choice);

// Find and replace: the command's arguments, none while the find text is empty.
std::optional<Json> find_replace_args(const std::string& find, const std::string& replace, bool replace_all);

// Find and replace: what the buttons asked for this frame.
enum class FindReplaceAction : std::uint8_t { Find, ReplaceAll };
// "Find" and "Replace all" side by side; a click sets the action.
void find_replace_buttons(UiContext& ctx, std::optional<FindReplaceAction>& action);

// Rename layers' pieces. Three buttons appending "$&", "$n" and "$N" to the end of the Rename-to text
// and giving its field the keyboard.
void rename_token_buttons(UiContext& ctx, std::string& rename_to, UiId field);
// The start number from the field's value: at least 0, at most 4,294,967,295, truncated toward zero.
std::uint32_t rename_start_value(double value);
// Its label and a drag field from 0 to 1,000,000, a quarter per point of pointer movement.
void rename_start_field(UiContext& ctx, std::uint32_t& start, const Tokens& t);
// One preview line: the old name in the weak colour, "→", the new name.
void rename_preview_row(UiContext& ctx, std::string_view old_name, std::string_view new_name, UiColor weak, const Tokens& t);
struct RenameButtons {
    bool cancel = false;
    bool rename = false;  // also Enter in the Rename-to field; only while renaming is possible
};
RenameButtons rename_action_buttons(UiContext& ctx, UiId field, bool can_rename);

// Rename layers: what the planner makes of the dialog's fields, for the first five layers.
struct RenamePreview {
    std::optional<std::string> error;                         // the planner refused the fields
    bool valid = false;                                       // a plan, and something to rename by
    std::vector<std::pair<std::string, std::string>> rows;    // current and new name, at most five
    std::size_t more = 0;                                     // layers beyond the rows shown
};
inline constexpr std::size_t kRenamePreviewRows = 5;
RenamePreview rename_preview(const BatchRename& r, const Document* doc);
Json rename_args(const BatchRename& r);

// Export dialog pieces: a small wrapping note, and a 320 × 30 option row filled while hovered; true
// in the frame it is clicked.
void export_dialog_note(UiContext& ctx, UiColor colour, std::string_view text);
bool export_dialog_option_row(UiContext& ctx, UiColor text_colour, UiColor hover, std::string_view text);
// Export: the seven one-file presets with the dialog's print options, and their labels.
std::array<ExportSetting, 7> export_presets(const PrintSettings& print);
std::string export_preset_label(const ExportSetting& s);
// The layers exported as one file: the selection, else the page's top-level layers.
std::vector<NodeId> export_one_file_layers(const DocTab& tab);
// The layers exported by their own settings: the selection, else every layer of the page that has one.
std::vector<NodeId> export_settings_layers(const DocTab& tab);
// The status after a whole-file export: the warnings' count when some content was left out.
std::string export_fig_status(std::string_view file_name, const Json& result);

// Colour profile: how existing colour values are treated, as its two buttons choose.
enum class ProfileChoice : std::uint8_t { KeepAppearance, KeepValues };
void profile_choice_buttons(UiContext& ctx, std::optional<ProfileChoice>& choice);
// Colour profile: the command's arguments for a decision on the chosen profile.
Json color_profile_args(ColorProfile choice, bool convert);

}  // namespace zelto::shell
