/*
 * Answers control requests against an engine, from the raw line to the reply text. A line is
 * decoded first, and only a decoded call goes on to a method: commands run through
 * `engine.execute`, while inspection and pointer input go to a tab, by default the active one.
 * Methods come in two forms, one giving a JSON value and one giving shared text that is placed in
 * the reply as it stands. An empty shared text means that the answer comes later through a
 * callback, so callers must test the pointer before reading it.
 */
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"

#include <fmt/format.h>

#include <cmath>
#include <functional>

#include "core/batch_run.hpp"
#include "zelto/base/shared_json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/control_pointer.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/reply_text.hpp"

namespace zelto {

Json control_engine_commands() {
    Json out = Json::array();
    for (const CommandSpec& c : engine_commands()) {
        Json row = Json::object();
        row["id"] = std::string(c.id);
        row["label"] = std::string(c.title);
        row["params"] = std::string(c.args_help);
        // This runner has no main menu.
        row["menu"] = nullptr;
        auto shortcut = engine_action_shortcut(c.id, true);
        row["shortcut"] = shortcut ? Json(std::string(*shortcut)) : Json(nullptr);
        // Either flag is enough to list the command as undoable.
        row["undoable"] = c.mutates || c.policy.pushes_steps;
        out.push_back(std::move(row));
    }
    return out;
}

namespace {

// The 0 is only a starting value: `node_get_args` fails when there is no id, so it never passes
// this default on.
struct NodeGetArgs {
    NodeId id = 0;
    std::uint64_t depth = 1;
};

// node.get {id, depth}: the layer and the depth (1 unless an unsigned whole number).
std::expected<NodeGetArgs, std::string> node_get_args(const Json& params) {
    const Json* id_value = params.is_object() && params.contains("id") ? &params["id"] : nullptr;
    const auto id = id_value ? cmd_json_node_id(*id_value) : std::nullopt;
    if (!id) return std::unexpected("`id` required");
    NodeGetArgs out{*id, 1};
    // A depth that is negative, fractional or not a number is ignored rather than refused, so -1,
    // 2.5 and "3" all leave 1.
    if (params.is_object() && params.contains("depth")) {
        const Json& d = params["depth"];
        // A whole number at or above 0, however the value was built.
        if (d.is_number_unsigned() || (d.is_number_integer() && d.get<std::int64_t>() >= 0))
            out.depth = d.get<std::uint64_t>();
    }
    return out;
}

// The arguments are checked before the tab, so a missing id is reported even when there is no
// document.
std::expected<Json, std::string> control_node_get(const Engine& e, TabId tab_id, const Json& params) {
    auto a = node_get_args(params);
    if (!a) return std::unexpected(a.error());
    const DocTab* tab = engine_tab_by_id(e, tab_id);
    if (!tab) return std::unexpected(cmd_error_fmt(CmdError::no_document()));
    return dev_inspect_node(*tab->document, a->id, a->depth);
}

// Makes the same checks in the same order as `control_node_get`, so that both forms fail with the
// same messages; a change to one belongs in the other.
std::expected<SharedText, std::string> control_node_get_text(Engine& e, TabId tab_id, const Json& params) {
    auto a = node_get_args(params);
    if (!a) return std::unexpected(a.error());
    const DocTab* tab = engine_tab_by_id(e, tab_id);
    if (!tab) return std::unexpected(cmd_error_fmt(CmdError::no_document()));
    return dev_inspect_node_text(e, tab->document, a->id, a->depth);
}

}  // namespace

namespace {

// document.inspect {depth? (a non-negative whole number, default 8), allPages? (a boolean)}.
Json control_document_inspect(const Engine& e, TabId tab, const Json& params) {
    std::uint64_t depth = 8;
    bool all_pages = false;
    if (params.is_object()) {
        if (auto it = params.find("depth"); it != params.end()) {
            if (it->is_number_unsigned()) depth = it->get<std::uint64_t>();
            if (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() >= 0)
                depth = static_cast<std::uint64_t>(it->get<std::int64_t>());
            // Unlike `node.get`, this also takes a whole number written as a float: 3.0 gives 3,
            // while 2.5 keeps the default 8. The bound of 1e18 keeps the conversion within 64
            // bits, as converting a larger double than fits is undefined.
            if (it->is_number_float()) {
                const double v = it->get<double>();
                if (v >= 0 && v == std::floor(v) && v < 1e18) depth = static_cast<std::uint64_t>(v);
            }
        }
        if (auto it = params.find("allPages"); it != params.end() && it->is_boolean()) all_pages = it->get<bool>();
    }
    return doc_inspect_summary(e, tab, depth, all_pages);
}

}  // namespace

namespace {

// engine.execute {command, params}: the command and its arguments.
std::expected<std::pair<std::string, Json>, std::string> execute_params(const Json& params) {
    const Json* cmd = params.is_object() && params.contains("command") ? &params["command"] : nullptr;
    if (!cmd || !cmd->is_string()) return std::unexpected("`command` required");
    Json args = Json::object();
    // The empty object stands in only for a missing key; an explicit null or a list is passed on
    // to the command as it is.
    if (params.contains("params")) args = params["params"];
    return std::pair{cmd->get<std::string>(), std::move(args)};
}

}  // namespace

std::expected<Json, std::string> control_engine_method(Engine& e, std::string_view method, const Json& params) {
    if (method == "engine.execute") {
        auto call = execute_params(params);
        if (!call) return std::unexpected(call.error());
        auto r = engine_execute(e, call->first, std::move(call->second));
        // No interface here: dialogs are dropped and so is everything else the command queued.
        e.trim_effects(0);
        // Tested after the trim, so what a failed command queued is dropped as well.
        if (!r) return std::unexpected(cmd_error_fmt(r.error()));
        return std::move(*r);
    }
    if (method == "engine.commands") return control_engine_commands();
    if (control_is_tab_method(method)) {
        const DocTab* tab = e.active_tab();
        // With no tab open the id passed on is 0, and the tab method itself decides what to
        // answer.
        auto r = control_tab_method(e, tab ? tab->id : 0, method, params);
        // No interface here: what the tools queued for it is dropped.
        if (method == "ui.pointer") e.trim_effects(0);
        return r;
    }
    return std::unexpected(control_unknown_method(method));
}

namespace {

// engine.execute answered as text. The arguments are taken out of `params` and held as they are by
// the command log: a batch of 100,000 steps is not copied on its way in.
// With `hold`, a comment change in a session on a server is handed to it to answer later: none then.
std::expected<SharedText, std::string> execute_text(Engine& e, Json&& params,
                                                    const std::function<bool(std::string_view, const CmdResult&)>& hold = nullptr) {
    const Json* cmd = params.is_object() && params.contains("command") ? &params["command"] : nullptr;
    if (!cmd || !cmd->is_string()) return std::unexpected("`command` required");
    // Copied out, because the command's name is still needed after the arguments have been moved
    // away.
    const std::string command = cmd->get<std::string>();
    // `params` is known to be an object here, since `command` was found in it.
    const auto at = params.find("params");
    const SharedJson args(at != params.end() ? std::move(*at) : Json::object());
    // Opened before the command runs and asked for the text afterwards, so it has to span the
    // execution.
    ReplyTextScope scope(e, command, *args);
    auto r = engine_execute_held(e, command, args);
    e.trim_effects(0);
    // The hold sees the result before the error check, so a failure can be taken over too. Once it
    // accepts, the empty text tells the caller to send nothing now.
    if (hold && hold(command, r)) return SharedText();
    if (!r) return std::unexpected(cmd_error_fmt(r.error()));
    return scope.text(*r);
}

}  // namespace

std::expected<SharedText, std::string> control_engine_method_text(Engine& e, std::string_view method,
                                                                  const Json& params) {
    // `params` is const here, so the arguments are copied before `execute_text` takes them apart;
    // `control_handle_line_held` moves its own in instead.
    if (method == "engine.execute") return execute_text(e, Json(params));
    if (method == "node.get") {
        const DocTab* tab = e.active_tab();
        return control_node_get_text(e, tab ? tab->id : 0, params);
    }
    // The other methods have no text form of their own: they run as JSON and are written out
    // afterwards.
    auto r = control_engine_method(e, method, params);
    if (!r) return std::unexpected(std::move(r.error()));
    return std::make_shared<const std::string>(json_write(*r));
}

// Must name the same methods as the branches of `control_tab_method`: one listed only here would
// be answered as unknown, and one handled only there would not be reached from
// `control_engine_method`.
bool control_is_tab_method(std::string_view method) {
    return method == "document.inspect" || method == "node.get" || method == "ui.pointer";
}

// Effects queued by `ui.pointer` are left in the engine here; `control_engine_method` drops them
// after its call, and a direct caller has to deal with them itself.
std::expected<Json, std::string> control_tab_method(Engine& e, TabId tab, std::string_view method, const Json& params) {
    if (method == "document.inspect") return control_document_inspect(e, tab, params);
    if (method == "node.get") return control_node_get(e, tab, params);
    if (method == "ui.pointer") return control_pointer_inject(e, tab, params);
    return std::unexpected(control_unknown_method(method));
}

std::expected<SharedText, std::string> control_tab_method_text(Engine& e, TabId tab, std::string_view method,
                                                               const Json& params) {
    if (method == "node.get") return control_node_get_text(e, tab, params);
    auto r = control_tab_method(e, tab, method, params);
    if (!r) return std::unexpected(std::move(r.error()));
    return std::make_shared<const std::string>(json_write(*r));
}

// With no callback nothing can be held, so each call is answered at once.
ControlOutcome control_handle_line(Engine& e, std::string_view line, const std::optional<std::string>& token) {
    return control_handle_line_held(e, line, token, nullptr);
}

ControlOutcome control_handle_line_held(Engine& e, std::string_view line, const std::optional<std::string>& token,
                                        std::function<void(std::string)> later) {
    ControlDecoded d = control_decode_line(line, token);
    // Skipped, refused and closing lines end here with the decoder's reply, if it made one;
    // `d.call` is read only past this point.
    if (d.what != ControlLine::call) return {d.what, std::move(d.reply)};
    // A copy, because the late answer may be sent after `d` is gone; the inner callback takes its
    // own copy for the same reason.
    const Json id = d.call->id;
    std::function<bool(std::string_view, const CmdResult&)> hold;
    if (later)
        hold = [&e, &later, &id](std::string_view command, const CmdResult& r) {
            // Looked up once the command has run, so it is the tab active then. Without one
            // nothing is held and the reply goes out at once.
            const DocTab* tab = e.active_tab();
            if (!tab) return false;
            // `later` is moved into the callback, which works because `execute_text` calls the
            // hold at most once for a line.
            return live_hold_for_server(e, tab->id, command, r,
                                        [later = std::move(later), id](const CmdResult& out) {
                                            later(out ? control_reply_ok(id, *out)
                                                      : control_reply_error(id, cmd_error_fmt(out.error())));
                                        });
        };
    // Only `engine.execute` gets the hold and gives up its params; the other methods read theirs
    // in place.
    auto r = d.call->method == "engine.execute" ? execute_text(e, std::move(d.call->params), hold)
                                                : control_engine_method_text(e, d.call->method, d.call->params);
    if (!r) return {ControlLine::reply, control_reply_error(id, r.error())};
    // A null text means the command was held: the outcome stays `call` with no reply, and the
    // answer arrives through `later`.
    if (!*r) return {ControlLine::call, std::nullopt};
    // The result is already JSON text and goes in unparsed, which spares a large result a second
    // pass.
    return {ControlLine::reply, control_reply_ok_text(id, **r)};
}

}  // namespace zelto
