// The steps of a panel's value drag inside the one gesture the panel owns.
#include "zelto/ui/actions/gesture_steps.hpp"

#include <optional>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The token of the gesture open on the tab when the panel opened it.
std::optional<GestureToken> panel_token(const DocTab* tab) {
    if (!tab || !tab->gesture || tab->gesture->serial == 0 || tab->gesture->owner != kPanelGestureOwner)
        return std::nullopt;
    return GestureToken{tab->id, tab->gesture->serial, true};
}

}  // namespace

CmdStatus ui_drag_step(WindowFrame wf, std::string_view gesture, std::string_view command, const Json& args,
                       bool finished) {
    Engine& e = ui_engine(wf.app);
    (void)engine_gesture_begin(e, wf.tab_id(), std::string(gesture), kPanelGestureOwner);  // a refusal: the command says
    const std::size_t effects = e.effects().size();
    auto result = shell_execute(wf.app, wf.window, command, args);
    e.trim_effects(effects);
    if (finished)
        if (auto token = panel_token(wf.tab())) (void)engine_gesture_end(e, *token);
    if (!result) return std::unexpected(std::move(result.error()));
    return {};
}

void ui_run_in_gesture(WindowFrame wf, std::string_view gesture, std::string_view command, const Json& args,
                       bool end) {
    if (auto r = ui_drag_step(wf, gesture, command, args, end); !r) set_status(wf.app, cmd_error_fmt(r.error()));
}

void ui_panel_gesture_watchdog(WindowFrame wf, bool button_down) {
    if (button_down) return;
    if (auto token = panel_token(wf.tab())) (void)engine_gesture_end(ui_engine(wf.app), *token);
}

}  // namespace zelto::shell
