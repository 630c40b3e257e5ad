#include "zelto/engine/control_requests.hpp"

#include <fmt/format.h>

#include "zelto/codec/json_write.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"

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
        row["undoable"] = c.mutates;
        out.push_back(std::move(row));
    }
    return out;
}

std::expected<Json, std::string> control_engine_method(Engine& e, std::string_view method, const Json& params) {
    if (method == "engine.execute") {
        const Json* cmd = params.is_object() && params.contains("command") ? &params["command"] : nullptr;
        if (!cmd || !cmd->is_string()) return std::unexpected("`command` required");
        Json args = Json::object();
        if (params.contains("params")) args = params["params"];
        auto r = e.execute(cmd->get<std::string>(), args);
        // No interface here: dialogs are dropped and so is everything else the command queued.
        e.effects.clear();
        if (!r) return std::unexpected(cmd_error_fmt(r.error()));
        return std::move(*r);
    }
    if (method == "engine.commands") return control_engine_commands();
    return std::unexpected(fmt::format("unknown method `{}`", method));
}

ControlOutcome control_handle_line(Engine& e, std::string_view line, const std::optional<std::string>& token) {
    ControlDecoded d = control_decode_line(line, token);
    if (d.what != ControlLine::call) return {d.what, std::move(d.reply)};
    auto r = control_engine_method(e, d.call->method, d.call->params);
    if (!r) return {ControlLine::reply, control_reply_error(d.call->id, r.error())};
    return {ControlLine::reply, control_reply_ok(d.call->id, *r)};
}

}  // namespace zelto
