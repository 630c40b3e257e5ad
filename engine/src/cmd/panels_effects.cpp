// Commands that only ask the interface to act (full screen, panels, panel widths, windows, focus
// regions, the context menu) and the theme commands. None needs an open document.
#include <algorithm>
#include <cmath>

#include "view_handlers.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

namespace {

// Success means that the request was queued, not that the interface has carried it out. Commands
// without details send an empty object.
CmdResult queue(Engine& e, std::string name, Json payload = Json::object()) {
    engine_push_effect(e, std::move(name), std::move(payload));
    return cmd_ok();
}

// Writes the preference directly and queues no effect. The name isn't checked here, so callers
// pass one of the fixed names below.
CmdResult set_theme(Engine& e, std::string theme) {
    e.prefs.theme = std::move(theme);
    return cmd_ok();
}

// A finite width clamped to 0..10000, else null.
Json panel_width(const Json& args, std::string_view key) {
    auto w = cmd_arg_number_opt(args, key);
    // Tested before the clamp, which would let NaN through and turn infinity into 10000. Finite
    // widths are pulled in: 12000 becomes 10000 and -5 becomes 0.
    if (!w || !std::isfinite(*w)) return nullptr;
    return std::clamp(*w, 0.0, 10000.0);
}

}  // namespace

CmdResult cmd_view_fullscreen(Engine& e, const Json& args) {
    Json payload = Json::object();
    // The key is sent in either case; null lets the receiver tell a missing `on` from false.
    if (auto on = cmd_arg_bool_opt(args, "on"))
        payload["on"] = *on;
    else
        payload["on"] = nullptr;
    return queue(e, "window.fullscreen", std::move(payload));
}

CmdResult cmd_view_layers(Engine& e, const Json&) { return queue(e, "panel.layers"); }
CmdResult cmd_view_assets(Engine& e, const Json&) { return queue(e, "panel.assets"); }
CmdResult cmd_view_design(Engine& e, const Json&) { return queue(e, "panel.design"); }
CmdResult cmd_view_prototype(Engine& e, const Json&) { return queue(e, "panel.prototype"); }
CmdResult cmd_view_design_prototype(Engine& e, const Json&) { return queue(e, "panel.designPrototype"); }
CmdResult cmd_view_dev_mode(Engine& e, const Json&) { return queue(e, "panel.devMode"); }
CmdResult cmd_view_left_sidebar(Engine& e, const Json&) { return queue(e, "panel.leftSidebar"); }

// Both sides are always in the payload: with only left 240 given, it is left 240 and right null.
CmdResult cmd_view_panel_widths(Engine& e, const Json& args) {
    Json payload = Json::object();
    payload["left"] = panel_width(args, "left");
    payload["right"] = panel_width(args, "right");
    return queue(e, "panel.widths", std::move(payload));
}

CmdResult cmd_window_new(Engine& e, const Json& args) {
    Json payload = Json::object();
    payload["index"] = nullptr;
    // The first read only asks whether there is a number at all; without one the index stays null.
    // When there is one, cmd_arg_uint has to accept it, and its error returns before anything is
    // queued.
    if (cmd_arg_number_opt(args, "index")) {
        auto index = cmd_arg_uint("window.new", args, "index");
        if (!index) return std::unexpected(index.error());
        payload["index"] = *index;
    }
    if (auto path = cmd_arg_str_opt(args, "path"))
        payload["path"] = std::move(*path);
    else
        payload["path"] = nullptr;
    return queue(e, "window.new", std::move(payload));
}

CmdResult cmd_window_focus(Engine& e, const Json& args) {
    // Required here, unlike the optional index of window.new.
    auto id = cmd_arg_uint("window.focus", args, "id");
    if (!id) return std::unexpected(id.error());
    Json payload = Json::object();
    payload["id"] = *id;
    return queue(e, "window.focus", std::move(payload));
}

// The sign gives the direction: 1 for the next region, -1 for the previous one.
CmdResult view_step_region(Engine& e, int step) {
    Json payload = Json::object();
    payload["step"] = json_int(step);
    return queue(e, "focus.region", std::move(payload));
}

CmdResult cmd_view_next_region(Engine& e, const Json&) { return view_step_region(e, 1); }
CmdResult cmd_view_previous_region(Engine& e, const Json&) { return view_step_region(e, -1); }
CmdResult cmd_view_context_menu(Engine& e, const Json&) { return queue(e, "contextMenu"); }

CmdResult cmd_view_theme_light(Engine& e, const Json&) { return set_theme(e, "light"); }
CmdResult cmd_view_theme_dark(Engine& e, const Json&) { return set_theme(e, "dark"); }
CmdResult cmd_view_theme_system(Engine& e, const Json&) { return set_theme(e, "system"); }

}  // namespace zelto
