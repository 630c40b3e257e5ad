// View commands that only ask the interface to act (full screen, panels, panel widths, focus
// regions, the context menu) and the theme commands. None needs an open document.
#include <algorithm>
#include <cmath>

#include "core/interface_effect.hpp"
#include "view.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

// The change goes through engine_change_prefs instead of a direct write to the preferences. The
// string is stored as given, so the callers are responsible for passing a theme name that readers
// of the preference know.
[[nodiscard]] CmdResult set_theme(Engine& e, std::string theme) {
    engine_change_prefs(e, [&](Prefs& p) { p.theme = std::move(theme); });
    return cmd_ok();
}

// A finite width clamped to 0..10000, else null.
Json panel_width(const Json& args, std::string_view key) {
    // The finite test has to come before the clamp, because std::clamp hands a NaN back unchanged
    // and would turn infinity into 10000. So -5 gives 0, 12000 gives 10000, and infinity gives
    // null.
    auto w = cmd_arg_number_opt(args, key);
    if (!w || !std::isfinite(*w)) return nullptr;
    return std::clamp(*w, 0.0, 10000.0);
}

}  // namespace

// The `on` key is present in the payload either way; null tells the interface that no particular
// state was asked for. The current full-screen state is not read here, so this code can't work out
// a flip itself.
CmdResult cmd_view_fullscreen(const CmdCtx& ctx, const Json& args) {
    Json payload = Json::object();
    if (auto on = cmd_arg_bool_opt(args, "on"))
        payload["on"] = *on;
    else
        payload["on"] = nullptr;
    return queue_interface_effect(ctx.engine, "window.fullscreen", std::move(payload));
}

// These panel effects carry no payload: the effect name alone says what is asked, and it has to
// match what the interface listens for.
CmdResult cmd_view_layers(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.layers"); }
CmdResult cmd_view_assets(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.assets"); }
CmdResult cmd_view_design(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.design"); }
CmdResult cmd_view_prototype(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.prototype"); }
CmdResult cmd_view_design_prototype(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.designPrototype"); }
CmdResult cmd_view_dev_mode(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.devMode"); }
CmdResult cmd_view_left_sidebar(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.leftSidebar"); }

// Each side is judged on its own and both keys are sent: {left: 300} queues left 300 and right
// null, so a null stands for a side without a usable width.
CmdResult cmd_view_panel_widths(const CmdCtx& ctx, const Json& args) {
    Json payload = Json::object();
    payload["left"] = panel_width(args, "left");
    payload["right"] = panel_width(args, "right");
    return queue_interface_effect(ctx.engine, "panel.widths", std::move(payload));
}

// The step is passed on as a signed number without wrapping or clamping, since the number and
// order of the regions aren't known here.
CmdResult view_step_region(Engine& e, int step) {
    Json payload = Json::object();
    payload["step"] = json_int(step);
    return queue_interface_effect(e, "focus.region", std::move(payload));
}

CmdResult cmd_view_next_region(const CmdCtx& ctx, const Json&) { return view_step_region(ctx.engine, 1); }
CmdResult cmd_view_previous_region(const CmdCtx& ctx, const Json&) { return view_step_region(ctx.engine, -1); }
CmdResult cmd_view_context_menu(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "contextMenu"); }

CmdResult cmd_view_theme_light(const CmdCtx& ctx, const Json&) { return set_theme(ctx.engine, "light"); }
CmdResult cmd_view_theme_dark(const CmdCtx& ctx, const Json&) { return set_theme(ctx.engine, "dark"); }
CmdResult cmd_view_theme_system(const CmdCtx& ctx, const Json&) { return set_theme(ctx.engine, "system"); }

}  // namespace zelto
