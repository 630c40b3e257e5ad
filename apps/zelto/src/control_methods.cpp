// The methods of the control channel that the interface answers.
#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include <SDL.h>

#include "export_runner.hpp"
#include "control_methods.hpp"
#include "zelto/app/control_params.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/control_pointer.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/export_beside.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto {
namespace {

// A dialog would wait for a person; the cursor chat box waits for no one (it fades by itself), and opening it
// is all that `collab.cursorChat` without a text asks for.
bool control_drops_effect(const UiEffect& e) {
    return e.name.starts_with("dialog.") && e.name != "dialog.cursorChat";
}

// Runs the command, then performs what it queued for the interface except dialogs: a tool driving
// the program must never leave a dialog waiting for a person.
std::expected<Json, std::string> run_without_dialogs(shell::WindowFrame f, const std::string& command, const Json& args) {
    shell::UiState& ui = f.app;
    auto r = shell::shell_execute(ui, f.window, command, args);
    // A session started here answers with its link only once its copy is on the disk.
    app_keep_hosted_before_link(ui);
    ui.engine.drop_effects_if(control_drops_effect);
    shell::shell_apply_effects(f);
    if (!r) return std::unexpected(cmd_error_fmt(r.error()));
    return std::move(*r);
}

// engine.execute's {command, params?}.
std::expected<std::pair<std::string, Json>, std::string> execute_call(const Json& params) {
    const Json* cmd = params.is_object() && params.contains("command") ? &params["command"] : nullptr;
    if (!cmd || !cmd->is_string()) return std::unexpected("`command` required");
    return std::pair{cmd->get<std::string>(), params.contains("params") ? params["params"] : Json::object()};
}

std::expected<Json, std::string> execute_with_effects(shell::WindowFrame f, const Json& params) {
    auto call = execute_call(params);
    if (!call) return std::unexpected(std::move(call.error()));
    return run_without_dialogs(f, call->first, call->second);
}

void send_result(ReplySender& reply, const Json& id, const CmdResult& result, SharedText text = nullptr) {
    if (!result) reply.send(ControlReply{id, std::unexpected(cmd_error_fmt(result.error())), nullptr});
    else if (text) reply.send(ControlReply{id, Json(), std::move(text)});
    else reply.send(ControlReply{id, *result, nullptr});
}

// What a parked run answers the request with, once its server or its file read is in; its effects go to
// the window that asked (the main one's once that closed).
shell::WholeAnswer answer_later(std::shared_ptr<ReplySender> reply, const Json& id, std::uint64_t window) {
    return [reply = std::move(reply), id, window](shell::UiState& ui, const CmdResult& result, const SharedText& text) {
        app_keep_hosted_before_link(ui);
        ui.engine.drop_effects_if(control_drops_effect);
        shell::shell_apply_effects(shell::frame_of_window(ui, window).value_or(shell::main_window_frame(ui)));
        send_result(*reply, id, result, text);
    };
}

// An export's run checks and takes the document on the frame loop; its drawing and writing go to the
// export thread, which answers the request itself, so the window answers others meanwhile. With no
// thread to take it, it is drawn here.
void export_beside(shell::WindowFrame f, ExportRunner& jobs, const std::pair<std::string, Json>& call,
                   const std::shared_ptr<ReplySender>& reply, const Json& id) {
    shell::UiState& ui = f.app;
    FileExportWorkPtr work;
    CmdResult result;
    {
        FileExportBesideScope beside(ui.engine);
        result = shell::shell_execute(ui, f.window, call.first, call.second);
        work = beside.take();
    }
    ui.engine.drop_effects_if(control_drops_effect);
    shell::shell_apply_effects(f);
    if (!work) return send_result(*reply, id, result);
    const auto draw = [work, reply, id] { send_result(*reply, id, file_export_work_run(*work)); };
    if (jobs.post(draw)) reply->park();
    else draw();
}

// engine.execute: a command that reads a file reads it beside the loop and answers once it is installed
// (a `file.open` is answered when the file is open; a large rasterize once its images are drawn beside
// and placed); an export draws beside the loop and answers once
// written; one that asks a server parks and answers with its answer; others answer now, as text.
void execute_request(shell::WindowFrame f, ControlRequest& r, ExportRunner* exports) {
    shell::UiState& ui = f.app;
    auto call = execute_call(r.params);
    if (!call) {
        r.reply.send(ControlReply{r.id, std::unexpected(std::move(call.error())), nullptr});
        return;
    }
    auto reply = std::make_shared<ReplySender>(std::move(r.reply));
    if (file_reads_ahead(ui.engine, call->first, call->second, f.tab())) {
        shell::shell_run_file_command(f, call->first, call->second, answer_later(reply, r.id, f.window));
        reply->park();
        return;
    }
    if (exports && file_exports_beside(call->first)) {
        export_beside(f, *exports, *call, reply, r.id);
        return;
    }
    ReplyTextScope text(ui.engine, call->first, call->second);
    CmdResult result = shell::shell_execute_answering(ui, f.window, call->first, call->second,
                                                                answer_later(reply, r.id, f.window));
    if (shell::shell_parked(result)) return reply->park();
    // A session started here answers with its link only once its copy is on the disk.
    app_keep_hosted_before_link(ui);
    ui.engine.drop_effects_if(control_drops_effect);
    shell::shell_apply_effects(f);
    // A comment added in a session on a server is answered once the server took it, or with its refusal.
    const Json id = r.id;
    if (const DocTab* tab = f.tab();
        tab && live_hold_for_server(ui.engine, tab->id, call->first, result, [reply, id](const CmdResult& out) {
            if (!out) reply->send(ControlReply{id, std::unexpected(cmd_error_fmt(out.error())), nullptr});
            else reply->send(ControlReply{id, *out, nullptr});
        }))
        return reply->park();
    if (!result) reply->send(ControlReply{r.id, std::unexpected(cmd_error_fmt(result.error())), nullptr});
    else reply->send(ControlReply{r.id, Json(), text.text(*result)});
}

// The catalogue, each command with the main menu's submenu whose entry runs it.
Json commands_with_menus() {
    Json out = control_engine_commands();
    for (Json& row : out) {
        const std::string id = row["id"].get<std::string>();
        row["menu"] = nullptr;
        for (const shell::MenuRow& m : shell::menu_model())
            if (!shell::menu_row_separator(m) && m.action == id) {
                row["menu"] = std::string(m.path);
                break;
            }
    }
    return out;
}

// ui.render {path, scale?: 1, ids?}: a PNG export through the engine.
std::expected<Json, std::string> render(shell::WindowFrame f, const Json& params) {
    auto path = control_param_text(params, "path");
    if (!path) return std::unexpected("`path` required");
    Json scale = 1;
    if (auto it = params.find("scale"); it != params.end() && it->is_number()) {
        const double v = it->get<double>();
        scale = std::isfinite(v) ? *it : Json(nullptr);
    }
    Json args = Json{{"format", "png"}, {"scale", scale}, {"path", *path}};
    if (auto it = params.find("ids"); it != params.end() && it->is_array()) {
        const std::vector<Json> elements(it->begin(), it->end());
        const std::vector<NodeId> ids = control_param_ids(elements);
        if (!ids.empty()) args["ids"] = ids;
    }
    return run_without_dialogs(f, "file.export", args);
}

// ui.pointer: a point given on the screen is read through the canvas as it is drawn; the tools'
// queued interface effects run after the gesture.
std::expected<Json, std::string> pointer(shell::WindowFrame f, const Json& params) {
    shell::UiState& ui = f.app;
    Json p = params;
    const auto number = [&](const char* k) { return p.is_object() && p.contains(k) && p[k].is_number(); };
    if (p.is_object() && !(number("x") && number("y")) && number("sx") && number("sy") && f.tab()) {
        const auto [x, y] = shell::screen_to_page(f, p["sx"].get<double>(), p["sy"].get<double>());
        p["x"] = x;
        p["y"] = y;
    }
    auto r = control_pointer_inject(ui.engine, f.tab_id(), p);
    if (r) shell::shell_apply_effects(f);
    return r;
}

Json inspect(ControlScope scope) {
    Json snapshot = control_ui_snapshot(scope);
    if (snapshot.is_object() && snapshot.contains("focus")) {
        const bool focused = ui_focused_widget(scope.ctx) != 0;
        snapshot["focus"]["control"] = focused ? ui_a11y_focus_label_get(scope.ctx) : std::string();
        // The platform's text input, which the input method follows: one for every window.
        snapshot["focus"]["textInput"] = SDL_IsTextInputActive() == SDL_TRUE;
    }
    // Exports taken off the frame loop and not yet answered.
    if (snapshot.is_object() && scope.exports) snapshot["exportsDrawing"] = scope.exports->drawing();
    return snapshot;
}

// Runs a menu action as if picked; the last error is read afterwards and may be an older one.
std::expected<Json, std::string> menu_invoke(shell::WindowFrame f, const Json& params) {
    shell::UiState& ui = f.app;
    const Json* id = params.is_object() && params.contains("id") ? &params["id"] : nullptr;
    if (!id || !id->is_string()) return std::unexpected("`id` required");
    // The answer is this item's own: an error from an earlier one is no longer news, and an id that
    // names nothing is refused as the menu would refuse it.
    ui.last_error.reset();
    const std::string item = id->get<std::string>();
    shell::canvas_menu_action(f, item);
    // An id that names no item is the request's own fault, not an item that refused.
    if (ui.last_error && *ui.last_error == cmd_error_fmt(CmdError::unknown_command(item)))
        return std::unexpected(fmt::format("no menu item `{}`", item));
    Json out = Json::object();
    out["ok"] = !ui.last_error.has_value();
    out["lastError"] = ui.last_error ? Json(*ui.last_error) : Json(nullptr);
    return out;
}

// The window a request names: its "window" member when that is a non-negative integer.
std::optional<std::uint64_t> named_window(const Json& params) { return control_param_unsigned(params, "window"); }

// window.new's path when it names a file and no "index" moves an open document.
std::optional<std::string> window_new_path(const Json& params) {
    if (control_param_unsigned(params, "index")) return std::nullopt;
    if (!params.is_object() || !params.contains("path") || !params["path"].is_string()) return std::nullopt;
    return params["path"].get<std::string>();
}

std::expected<Json, std::string> window_answer(const shell::WindowOpening& made) {
    if (auto* message = std::get_if<std::string>(&made)) return std::unexpected(*message);
    return Json{{"window", std::get<std::uint64_t>(made)}};
}

// window.new: the open document at "index" moves into a new window, else the file at "path" opens in
// one, else a new document does. A file read beside the loop is answered from the frame it opens in
// (window_new_request); called on its own, a host that reads at once answers here.
std::expected<Json, std::string> window_new(ControlScope scope, const Json& params) {
    if (auto path = window_new_path(params)) {
        // Held past this call: a read that comes later still hands its outcome here, unasked for.
        auto answer = std::make_shared<std::optional<std::expected<Json, std::string>>>();
        shell::shell_open_file_in_window(control_frame(scope), *path, [answer](shell::UiState&, const shell::WindowOpening& made) {
            *answer = window_answer(made);
        });
        if (!*answer) return std::unexpected("the file is still being read");
        return std::move(**answer);
    }
    shell::OpenSource source = shell::OpenNew{};
    if (auto index = control_param_unsigned(params, "index")) source = shell::OpenIndex{static_cast<std::size_t>(*index)};
    return window_answer(shell::shell_open_in_window(control_frame(scope), scope.ctx, source));
}

// window.new of a file: it is read beside the loop and the request answered once its window is made.
bool window_new_request(shell::WindowFrame f, ControlRequest& r) {
    auto path = r.method == "window.new" ? window_new_path(r.params) : std::nullopt;
    if (!path) return false;
    auto reply = std::make_shared<ReplySender>(std::move(r.reply));
    shell::shell_open_file_in_window(f, *path, [reply, id = r.id](shell::UiState&, const shell::WindowOpening& made) {
        reply->send(ControlReply{id, window_answer(made), nullptr});
    });
    reply->park();
    return true;
}

std::expected<Json, std::string> window_focus(ControlScope scope, const Json& params) {
    auto id = control_param_unsigned(params, "id");
    if (!id) return std::unexpected("`id` required");
    auto r = shell::shell_focus_window(scope.ui, *id);
    if (auto* message = std::get_if<std::string>(&r)) return std::unexpected(*message);
    if (scope.default_target) *scope.default_target = *id;
    return std::get<Json>(std::move(r));
}

}  // namespace

shell::WindowFrame control_frame(const ControlScope& scope) {
    return shell::frame_of_window(scope.ui, scope.window).value_or(shell::main_window_frame(scope.ui));
}

std::expected<Json, std::string> handle_control_request(ControlScope scope, const std::string& method,
                                                        const Json& params) {
    shell::UiState& ui = scope.ui;
    const shell::WindowFrame f = control_frame(scope);
    if (method == "ui.set") return control_ui_set(scope, params);
    if (method == "ui.input") return control_ui_input(scope, params);
    if (method == "ui.key") return control_ui_key(scope, params);
    if (method == "ui.type") return control_ui_type(scope, params);
    if (method == "ui.pointer") return pointer(f, params);
    if (method == "engine.execute") return execute_with_effects(f, params);
    if (method == "engine.commands") return commands_with_menus();
    if (method == "ui.menu.invoke") return menu_invoke(f, params);
    // Answered for the document of the window the request is handled in.
    if (method == "node.get" || method == "document.inspect")
        return control_tab_method(ui.engine, f.tab_id(), method, params);
    if (method == "ui.inspect") return inspect(scope);
    if (method == "ui.render") return render(f, params);
    if (method == "window.new") return window_new(scope, params);
    if (method == "window.list") return control_window_list(scope);
    if (method == "window.focus") return window_focus(scope, params);
    if (method == "app.quit") {
        // Nothing is asked and nothing is lost: the exit keeps a recovery copy of unsaved work.
        ui.quit_confirmed = true;
        scope.close.by_request = true;
        return Json{{"ok", true}};
    }
    if (method == "app.title") return Json(shell::main_window_title(ui));
    return std::unexpected(control_unknown_method(method));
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
                r.reply.send(ControlReply{r.id, std::unexpected(fmt::format("no window {}", target)), nullptr});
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
        // Sent on as text: the reply is written once, and a kept answer isn't built again.
        if (r.method == "engine.execute") {
            execute_request(control_frame(scope), r, scope.exports);
            continue;
        }
        if (window_new_request(control_frame(scope), r)) continue;
        if (r.method == "node.get") {
            auto text = control_tab_method_text(scope.ui.engine, control_frame(scope).tab_id(), r.method, r.params);
            if (!text) r.reply.send(ControlReply{r.id, std::unexpected(std::move(text.error())), nullptr});
            else r.reply.send(ControlReply{r.id, Json(), std::move(*text)});
            continue;
        }
        auto result = handle_control_request(scope, r.method, r.params);
        r.reply.send(ControlReply{r.id, std::move(result), nullptr});
    }
    std::erase_if(shots.list, [&](PendingScreenshot& p) { return !control_screenshot_expire(now, p); });
    return std::ranges::any_of(shots.list, [&](const PendingScreenshot& p) { return p.window == scope.window; });
}

}  // namespace zelto
