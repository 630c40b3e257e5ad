#pragma once
// The keys of a text-editing session: clipboard, typing, the input method, the editing keys and the
// actions that fire while text is edited.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"

namespace zelto::shell {

void keyboard_text_pass(WindowFrame wf, const KeyFrame& frame);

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

// The character index a triple click at this screen point selects the line of: the pointer inside
// the canvas and the page point inside the edited layer's world box; none otherwise.
std::optional<std::uint64_t> text_triple_click_index(WindowFrame wf, UiVec2 pointer);
// The screen rectangle of the edited text's caret, one point wide, for the input method; none
// without a session or when a coordinate is not finite.
std::optional<UiRect> text_ime_caret_rect(WindowFrame wf);
// The editing commands as the keyboard sends them, through the executor, on the named tab (a window's
// own) whatever tab is current. A composition: its text and the cursor within it (characters; none:
// at its end).
[[nodiscard]] CmdStatus text_edit_send_key(Engine& e, TabId tab, std::string_view key, TextKeyFlags flags);
[[nodiscard]] CmdStatus text_edit_send_insert(Engine& e, TabId tab, std::string_view text);
[[nodiscard]] CmdStatus text_edit_send_preedit(Engine& e, TabId tab, std::string_view text,
                                               std::optional<std::uint64_t> cursor);
[[nodiscard]] CmdStatus text_edit_send_select_line(Engine& e, TabId tab, std::uint64_t index);
[[nodiscard]] CmdStatus text_edit_send_end(Engine& e, TabId tab);

}  // namespace zelto::shell
