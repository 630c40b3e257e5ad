#pragma once
// The colour popup's host: the paint the popup opens with, each edit turned into one engine command, a
// drag kept as one undo step "Color", and the recent colours.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/state/color_target.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// A paint's colour for targets holding a plain colour: a solid's colour with alpha = colour alpha ×
// opacity (clamped, a non-finite product is 0); other kinds give `fallback`.
Color ui_color_of_paint(const Paint& p, const Color& fallback);
// A plain colour as the popup edits it: opaque, its alpha as the paint's opacity.
Paint ui_color_solid_paint(const Color& c);

// What the popup opens on for this target in the document of the window drawn; none when the popup must close. A
// plugin control opens on its pending colour, else on `plugin_value` (the control's value).
std::optional<Paint> ui_color_opening_paint(WindowFrame wf, const ColorTarget& target,
                                            const std::optional<std::string>& plugin_value = std::nullopt);

// The command an edit of the target runs ("fill.set", "text.style", ...); empty for a plugin control.
std::string_view ui_color_command_id(const ColorTarget& target);
// The error text the engine would give the target's command in the window's document now (a view-only
// session, a version preview), before anything is written; none when it may run.
std::optional<std::string> ui_color_edit_refusal(WindowFrame wf, const ColorTarget& target);

// Applies the paint to the target through its command; live while a drag goes on (one gesture "Color"
// held by the popup). A failure's text goes to the status line; a solid's colour joins the recent
// colours either way.
void ui_color_apply(WindowFrame wf, const ColorTarget& target, const Paint& paint, bool live);
// Ends a live edit: a pending plugin value is handed over and the popup's own gesture closes as one
// step. A gesture the popup joined (a text edit's) stays open.
void ui_color_commit(WindowFrame wf);
// Writes a swatch into the edited paint (a solid takes it opaque with its alpha as opacity, a gradient's
// selected stop takes all four channels) and applies it as a finished change. False when nothing was
// applied (images, patterns, a stop past the list).
bool ui_color_apply_swatch(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint, const Color& colour,
                           UiId stop_id);
// Commits and closes the popup.
void ui_color_popup_close(WindowFrame wf);

}  // namespace zelto::shell
