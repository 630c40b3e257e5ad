// The methods of the control channel that the interface answers.
#include <algorithm>

#include <fmt/format.h>

#include "zelto/app/gui_app.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/control_pointer.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/shell/windows/windows.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto {
namespace {

// Runs the command, then performs what it queued for the interface except dialogs: a tool driving
// the program must never leave a dialog waiting for a person.
std::expected<Json, std::string> execute_with_effects(shell::UiState& ui, const Json& params) {
    const Json* cmd = params.is_object() && params.contains("command") ? &params["command"] : nullptr;
    if (!cmd || !cmd->is_string()) return std::unexpected("`command` required");
    const Json args = params.contains("params") ? params["params"] : Json::object();
    auto r = ui.engine.execute(cmd->get<std::string>(), args);
    std::erase_if(ui.engine.effects, [](const UiEffect& e) { return e.name.starts_with("dialog."); });
    shell::shell_apply_effects(ui);
    if (!r) return std::unexpected(cmd_error_fmt(r.error()));
    return std::move(*r);
}

// ui.pointer: a point given on the screen is read through the canvas as it is drawn; the tools'
// queued interface effects run after the gesture.
std::expected<Json, std::string> pointer(shell::UiState& ui, const Json& params) {
    Json p = params;
    const auto number = [&](const char* k) { return p.is_object() && p.contains(k) && p[k].is_number(); };
    if (p.is_object() && !(number("x") && number("y")) && number("sx") && number("sy") && ui.engine.active_tab()) {
        const auto [x, y] = shell::screen_to_page(ui, p["sx"].get<double>(), p["sy"].get<double>());
        p["x"] = x;
        p["y"] = y;
    }
    auto r = control_pointer_inject(ui.engine, p);
    if (r) shell::shell_apply_effects(ui);
    return r;
}

Json inspect(ControlScope scope) {
    Json snapshot = shell::ui_state_snapshot(scope.ui);
    if (snapshot.is_object() && snapshot.contains("focus")) {
        const bool focused = ui_focused_widget(scope.ctx) != 0;
        snapshot["focus"]["control"] = focused ? ui_a11y_focus_label_get(scope.ctx) : std::string();
    }
    return snapshot;
}

// Runs a menu action as if picked; the last error is read afterwards and may be an older one.
std::expected<Json, std::string> menu_invoke(shell::UiState& ui, const Json& params) {
    const Json* id = params.is_object() && params.contains("id") ? &params["id"] : nullptr;
    if (!id || !id->is_string()) return std::unexpected("`id` required");
    shell::canvas_menu_action(ui, id->get<std::string>());
    Json out = Json::object();
    out["ok"] = true;
    out["lastError"] = ui.window.last_error ? Json(*ui.window.last_error) : Json(nullptr);
    return out;
}

// The window a request names: its "window" member when that is a non-negative integer.
std::optional<std::uint64_t> named_window(const Json& params) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find("window");
    if (it == params.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto v = it->get<std::int64_t>();
    return v >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(v)) : std::nullopt;
}

std::optional<std::uint64_t> non_negative(const Json& params, const char* key) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find(key);
    if (it == params.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto v = it->get<std::int64_t>();
    return v >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(v)) : std::nullopt;
}

// window.new: the open document at "index" moves into a new window, else the file at "path" opens in
// one, else a new document does.
std::expected<Json, std::string> window_new(ControlScope scope, const Json& params) {
    shell::OpenSource source = shell::OpenNew{};
    if (auto index = non_negative(params, "index")) source = shell::OpenIndex{static_cast<std::size_t>(*index)};
    else if (params.is_object() && params.contains("path") && params["path"].is_string())
        source = shell::OpenPath{params["path"].get<std::string>()};
    auto r = shell::shell_open_in_window(scope.ui, scope.ctx, source);
    if (auto* message = std::get_if<std::string>(&r)) return std::unexpected(*message);
    return Json{{"window", std::get<std::uint64_t>(r)}};
}

std::expected<Json, std::string> window_focus(ControlScope scope, const Json& params) {
    auto id = non_negative(params, "id");
    if (!id) return std::unexpected("`id` required");
    auto r = shell::shell_focus_window(scope.ui, *id);
    if (auto* message = std::get_if<std::string>(&r)) return std::unexpected(*message);
    if (scope.default_target) *scope.default_target = *id;
    return std::get<Json>(std::move(r));
}

}  // namespace

std::expected<Json, std::string> handle_control_request(ControlScope scope, const std::string& method,
                                                        const Json& params) {
    shell::UiState& ui = scope.ui;
    if (method == "app.quit") {
        // A tool asking to quit gets the same question as the user when work is unsaved, unless forced.
        const bool force = params.is_object() && params.contains("force") && params["force"] == true;
        if (ui_has_unsaved(ui) && !force) {
            ui.window.unsaved_prompt_open = true;
            return std::unexpected("unsaved changes: pass {\"force\": true} to quit anyway");
        }
        ui.quit_confirmed = true;
        return Json{{"ok", true}};
    }
    if (method == "app.title") return Json(shell::main_window_title(ui));
    if (method == "ui.inspect") return inspect(scope);
    if (method == "engine.execute") return execute_with_effects(ui, params);
    if (method == "ui.menu.invoke") return menu_invoke(ui, params);
    if (method == "ui.pointer") return pointer(ui, params);
    if (method == "window.new") return window_new(scope, params);
    if (method == "window.list") return shell::shell_window_list(ui);
    if (method == "window.focus") return window_focus(scope, params);
    return control_engine_method(ui.engine, method, params);
}

bool handle_control_requests(ControlScope scope, std::vector<ControlRequest>& in_hand, PendingShots& shots,
                             const ScreenshotImage* delivered, double now) {
    std::lock_guard lock(shots.mutex);
    if (delivered)
        std::erase_if(shots.list, [&](PendingScreenshot& p) {
            return p.window == scope.window && !control_screenshot_complete(*delivered, p);
        });
    std::vector<ControlRequest> list = std::move(in_hand);
    in_hand.clear();
    for (ControlRequest& r : list) {
        if (r.is_abandoned()) continue;
        const std::uint64_t target =
            named_window(r.params).value_or(scope.default_target ? *scope.default_target : 0);
        if (target != scope.window) {
            if (target != 0 && !shell::find_secondary_window(scope.ui, target)) {
                r.reply.send(ControlReply{r.id, std::unexpected(fmt::format("no window {}", target))});
                continue;
            }
            // That window's next frame answers it.
            in_hand.push_back(std::move(r));
            if (scope.ui.windows_platform) scope.ui.windows_platform->repaint(target);
            continue;
        }
        if (r.method == "ui.screenshot") {
            std::string path = screenshot_path(r.params);
            shots.list.push_back(PendingScreenshot{std::move(r), std::move(path), now, scope.window});
            continue;
        }
        auto result = handle_control_request(scope, r.method, r.params);
        r.reply.send(ControlReply{r.id, std::move(result)});
    }
    std::erase_if(shots.list, [&](PendingScreenshot& p) { return !control_screenshot_expire(now, p); });
    return std::ranges::any_of(shots.list, [&](const PendingScreenshot& p) { return p.window == scope.window; });
}

}  // namespace zelto
