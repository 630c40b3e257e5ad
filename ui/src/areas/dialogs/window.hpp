#pragma once
// What the dialog files share: the dialog window and each dialog's drawing, called by the host.
#include <functional>
#include <optional>
#include <string>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

enum class DialogAnchor : std::uint8_t { Centre, BottomCentre, TopLeft };

struct DialogWindow {
    std::string title;  // shown, translated
    std::string id;     // the toolkit's id text
    DialogAnchor anchor = DialogAnchor::Centre;
    float width = 320;  // the body's fixed width
    bool plain = false; // the toolkit's own frame instead of the dialog style
    bool closable = true;
    bool takes_focus = false;  // its first control gets the keyboard when it opens
    std::optional<UiVec2> at = std::nullopt;  // the top-left corner, in place of the anchor
};

// One dialog window drawn with its body; false when its close button was used this frame.
bool dialog_window(UiContext& ctx, const Tokens& t, const DialogWindow& w, const std::function<void()>& body);

void terms_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void about_window_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void prefs_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void find_replace_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void rename_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void export_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void color_profile_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
void left_out_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t);
// In a dialog's body: the field `id` takes the keyboard on the frame the dialog appears, so typing goes into it.
void dialog_field_focus_on_open(UiContext& ctx, UiId id);
// The legal block shared by the terms dialog and the about window.
void legal_terms_block(UiState& ui, UiContext& ctx, const Tokens& t, UiColor subtitle);

}  // namespace zelto::shell
