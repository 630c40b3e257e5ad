// View commands that only ask the interface to act (full screen, panels, panel widths, focus
// regions, the context menu) and the theme commands. None needs an open document.
#include <algorithm>
#include <cmath>

#include "core/interface_effect.hpp"
#include "view.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

[[nodiscard]] CmdResult set_theme(Engine& e, std::string theme) {
    e.prefs->theme = std::move(theme);
    return cmd_ok();
}

// A finite width clamped to 0..10000, else null.
Json panel_width(const Json& args, std::string_view key) {
    auto w = cmd_arg_number_opt(args, key);
    if (!w || !std::isfinite(*w)) return nullptr;
    return std::clamp(*w, 0.0, 10000.0);
}

}  // namespace

CmdResult cmd_view_fullscreen(Engine& e, const Json& args) {
    Json payload = Json::object();
    if (auto on = cmd_arg_bool_opt(args, "on"))
        payload["on"] = *on;
    else
        payload["on"] = nullptr;
    return queue_interface_effect(e, "window.fullscreen", std::move(payload));
}

CmdResult cmd_view_layers(Engine& e, const Json&) { return queue_interface_effect(e, "panel.layers"); }
CmdResult cmd_view_assets(Engine& e, const Json&) { return queue_interface_effect(e, "panel.assets"); }
CmdResult cmd_view_design(Engine& e, const Json&) { return queue_interface_effect(e, "panel.design"); }
CmdResult cmd_view_prototype(Engine& e, const Json&) { return queue_interface_effect(e, "panel.prototype"); }
CmdResult cmd_view_design_prototype(Engine& e, const Json&) { return queue_interface_effect(e, "panel.designPrototype"); }
CmdResult cmd_view_dev_mode(Engine& e, const Json&) { return queue_interface_effect(e, "panel.devMode"); }
CmdResult cmd_view_left_sidebar(Engine& e, const Json&) { return queue_interface_effect(e, "panel.leftSidebar"); }

CmdResult cmd_view_panel_widths(Engine& e, const Json& args) {
    Json payload = Json::object();
    payload["left"] = panel_width(args, "left");
    payload["right"] = panel_width(args, "right");
    return queue_interface_effect(e, "panel.widths", std::move(payload));
}

CmdResult view_step_region(Engine& e, int step) {
    Json payload = Json::object();
    payload["step"] = json_int(step);
    return queue_interface_effect(e, "focus.region", std::move(payload));
}

CmdResult cmd_view_next_region(Engine& e, const Json&) { return view_step_region(e, 1); }
CmdResult cmd_view_previous_region(Engine& e, const Json&) { return view_step_region(e, -1); }
CmdResult cmd_view_context_menu(Engine& e, const Json&) { return queue_interface_effect(e, "contextMenu"); }

CmdResult cmd_view_theme_light(Engine& e, const Json&) { return set_theme(e, "light"); }
CmdResult cmd_view_theme_dark(Engine& e, const Json&) { return set_theme(e, "dark"); }
CmdResult cmd_view_theme_system(Engine& e, const Json&) { return set_theme(e, "system"); }

}  // namespace zelto
