#include "zelto/engine/control_requests.hpp"

#include <fmt/format.h>

#include "zelto/codec/json_text.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/json_text.hpp"

namespace zelto {

namespace {


}  // namespace

bool control_line_is_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        if (cp > 0x10FFFF) return false;
        i += n + 1;
    }
    return true;
}

bool control_line_is_blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// Position (1-based line and column) of a byte offset.
std::pair<std::size_t, std::size_t> control_line_col(std::string_view s, std::size_t offset) {
    std::size_t line = 1, col = 0;
    for (std::size_t i = 0; i < offset && i < s.size(); ++i) {
        if (s[i] == '\n') {
            ++line;
            col = 0;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// The offset where nesting first goes deeper than the limit, outside strings.
std::optional<std::size_t> control_too_deep(std::string_view s) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > kControlMaxDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::string control_reply_ok(const Json& id, const Json& result) {
    Json r = Json::object();
    r["id"] = id;
    r["ok"] = true;
    r["result"] = result;
    return json_write(r);
}

std::string control_reply_error(const Json& id, std::string_view error) {
    Json r = Json::object();
    r["error"] = std::string(error);
    r["id"] = id;
    r["ok"] = false;
    return json_write(r);
}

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
    if (line.size() > kControlMaxLine)
        return {ControlLine::close, control_reply_error(nullptr, "message too large")};
    if (!control_line_is_utf8(line)) return {ControlLine::close, std::nullopt};
    if (control_line_is_blank(line)) return {ControlLine::skip, std::nullopt};

    Json req;
    if (auto at = control_too_deep(line)) {
        auto [l, c] = control_line_col(line, *at);
        return {ControlLine::reply,
                control_reply_error(nullptr, fmt::format("bad JSON: recursion limit exceeded at line {} column {}", l, c))};
    }
    if (auto parsed = codec_parse_json(line)) {
        req = std::move(*parsed);
    } else {
        return {ControlLine::reply, control_reply_error(nullptr, fmt::format("bad JSON: {}", parsed.error()))};
    }

    Json id = nullptr;
    std::string method;
    Json params = Json::object();
    if (req.is_object()) {
        if (auto it = req.find("id"); it != req.end()) id = *it;
        if (auto it = req.find("method"); it != req.end() && it->is_string()) method = it->get<std::string>();
        if (auto it = req.find("params"); it != req.end()) params = *it;
    }
    if (token) {
        const Json* t = nullptr;
        if (req.is_object()) {
            if (auto it = req.find("token"); it != req.end() && it->is_string()) t = &*it;
            else if (params.is_object())
                if (auto pt = params.find("token"); pt != params.end() && pt->is_string()) t = &*pt;
        }
        if (!t || t->get_ref<const std::string&>() != *token)
            return {ControlLine::reply, control_reply_error(id, "unauthorized: missing or invalid control token")};
    }
    auto r = control_engine_method(e, method, params);
    if (!r) return {ControlLine::reply, control_reply_error(id, r.error())};
    return {ControlLine::reply, control_reply_ok(id, *r)};
}

}  // namespace zelto
