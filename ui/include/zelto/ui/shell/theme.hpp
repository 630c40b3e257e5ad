#pragma once
// Each frame makes the interface follow the preferences: the language, fonts able to show the
// scripts on screen, the light or dark theme and reduced motion.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// "dark" is dark; "system" follows the desktop (light while its wish is unknown); anything else light.
bool theme_is_dark(std::string_view preference, std::optional<bool> system_dark);

// The desktop's colour-scheme setting as its settings tool prints it ('prefer-dark', 'prefer-light',
// 'default', quoted or not, with a line end): dark or not; none for anything else.
std::optional<bool> os_dark_from_color_scheme(std::string_view printed);

// Scripts that need fonts of their own, by the primary subtag of a language tag: ja 5, ko 2, zh 4.
std::uint8_t ui_lang_script(std::string_view tag);
// The scripts of every layer name and text of the document; `seen` gets the names and texts of the
// layers counted afresh (all of them, or those changed since the last call).
std::uint8_t doc_text_scripts(const Document& doc, const std::function<void(std::string_view)>& seen = {});
// Those, with the document's name and every comment's and reply's author and text; `seen` gets the
// texts counted afresh.
std::uint8_t ui_document_script_mask(const Document& doc, const std::function<void(std::string_view)>& seen = {});

// The frame's step of the script set, once the font database is loaded: the document is scanned again
// only when its tab or revision changed.
void ui_follow_scripts(WindowFrame f, UiContext& ctx);

// Decides the interface's font set for what the window shows and leaves it for the window loop to install before the next frame.
void install_ui_fonts(WindowFrame f, bool with_scripts, std::uint8_t scripts);

// First thing in every window's frame (a toolkit frame must be open when the context has one).
void apply_language_theme(WindowFrame f, UiContext& ctx);

}  // namespace zelto::shell
