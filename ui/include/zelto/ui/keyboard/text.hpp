#pragma once
// The keys of a text-editing session: clipboard, typing, the input method, the editing keys and the
// actions that fire while text is edited.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"

namespace zelto::shell {

void keyboard_text_pass(UiState& ui, const KeyFrame& frame);

// Flags of an editing key as the platform reads them.
struct TextKeyFlags {
    bool shift = false;
    bool alt = false;
    bool cmd = false;
    friend bool operator==(const TextKeyFlags&, const TextKeyFlags&) = default;
};
// On a Mac Option and Command as they are; elsewhere Ctrl is the word modifier, and the line
// modifier for Home and End.
TextKeyFlags text_key_flags(const UiMods& m, std::string_view key, bool mac);

// The selected characters of the edited text; none without a session, empty for a caret.
std::optional<std::string> text_edit_selected_text(const Engine& e);
// The character index a triple click at this screen point selects the line of: the pointer inside
// the canvas and the page point inside the edited layer's world box; none otherwise.
std::optional<std::uint64_t> text_triple_click_index(const UiState& ui, UiVec2 pointer);
// The screen rectangle of the edited text's caret, one point wide, for the input method; none
// without a session or when a coordinate is not finite.
std::optional<UiRect> text_ime_caret_rect(const UiState& ui);
// Leaves text editing.
void text_edit_end(Engine& e);

// ---- stand-ins until the text editor's operations are built: each reports it is not available
[[nodiscard]] CmdStatus text_edit_key_stand_in(Engine& e, std::string_view key, TextKeyFlags flags);
[[nodiscard]] CmdStatus text_edit_insert_stand_in(Engine& e, std::string_view text);
[[nodiscard]] CmdStatus text_edit_preedit_stand_in(Engine& e, std::string_view text);
[[nodiscard]] CmdStatus text_edit_select_line_stand_in(Engine& e, std::uint64_t index);

}  // namespace zelto::shell
