// The text.edit commands: the editing session driven by id.
#include <cmath>

#include "text_cmds.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// A number as an index: the fraction dropped, negatives and NaN at 0, huge values saturated.
std::uint64_t as_index(double v) { return saturating_cast<std::uint64_t>(std::trunc(std::max(v, 0.0))); }

// When no number is read the result stays nullopt rather than 0, so the callee can tell an omitted
// position from the start of the text. A given 2.7 becomes 2 and a given -3 becomes 0.
std::optional<std::uint64_t> index_opt(const Json& args, std::string_view key) {
    auto v = cmd_arg_number_opt(args, key);
    if (!v) return std::nullopt;
    return as_index(*v);
}

// The argument name is fixed to "index", and `cmd` only goes to the argument reader. The value is
// not compared with the length of the text here.
std::expected<std::uint64_t, CmdError> index_req(std::string_view cmd, const Json& args) {
    auto v = cmd_arg_number(cmd, args, "index");
    if (!v) return std::unexpected(v.error());
    return as_index(*v);
}

// Turns a session call that yields no value into a command result; an error is passed on as it
// came.
CmdResult status(CmdStatus s) {
    if (!s) return std::unexpected(s.error());
    return cmd_ok();
}

bool flag(const Json& args, std::string_view key) { return cmd_arg_bool_opt(args, key).value_or(false); }

// Feeds Tab straight to the list logic. Unlike text.edit.key, nothing is typed when the list
// leaves the key alone: outside a list, or with no session, the answer is `changed` false and no
// tab character appears.
CmdResult list_key(const CmdCtx& ctx, bool outdent) {
    auto handled = text_edit_list_key(ctx.engine, ctx.tab, "Tab", outdent);
    if (!handled) return std::unexpected(handled.error());
    Json out = Json::object();
    out["changed"] = *handled;
    return out;
}

}  // namespace

CmdResult cmd_text_edit_begin(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_node_id("text.edit.begin", args, "id");
    if (!id) return std::unexpected(id.error());
    return status(text_edit_begin(ctx.engine, ctx.tab, *id, index_opt(args, "caret"), false));
}

CmdResult cmd_text_edit_insert(const CmdCtx& ctx, const Json& args) {
    // Only a text is typed: a number or true would be typed as its JSON text, and anything else as nothing.
    const Json* text = cmd_arg_value_opt(args, "text");
    if (!text || !text->is_string())
        return std::unexpected(CmdError::invalid_params("text.edit.insert", "`text` must be a string"));
    return status(text_edit_insert(ctx.engine, ctx.tab, text->get_ref<const std::string&>()));
}

CmdResult cmd_text_edit_key(const CmdCtx& ctx, const Json& args) {
    const Json* given = cmd_arg_value_opt(args, "key");
    // A number or null ends in the same error as a missing key. Which names are known is decided
    // in text_edit_key, where the comparison is case-sensitive.
    auto key = given && given->is_string() ? std::optional<std::string>(given->get<std::string>()) : std::nullopt;
    if (!key) return std::unexpected(CmdError::invalid_params("text.edit.key", "`key` must be a string"));
    return status(text_edit_key(ctx.engine, ctx.tab, *key, flag(args, "shift"), flag(args, "alt"), flag(args, "cmd")));
}

CmdResult cmd_text_list_indent(const CmdCtx& ctx, const Json&) { return list_key(ctx, false); }
CmdResult cmd_text_list_outdent(const CmdCtx& ctx, const Json&) { return list_key(ctx, true); }

CmdResult cmd_text_edit_caret(const CmdCtx& ctx, const Json& args) {
    auto index = index_req("text.edit.caret", args);
    if (!index) return std::unexpected(index.error());
    return status(text_edit_set_caret(ctx.engine, ctx.tab, *index, flag(args, "extend")));
}

CmdResult cmd_text_edit_select_word(const CmdCtx& ctx, const Json& args) {
    auto index = index_req("text.edit.selectWord", args);
    if (!index) return std::unexpected(index.error());
    return status(text_edit_select_word(ctx.engine, ctx.tab, *index));
}

CmdResult cmd_text_edit_select_line(const CmdCtx& ctx, const Json& args) {
    auto index = index_req("text.edit.selectLine", args);
    if (!index) return std::unexpected(index.error());
    return status(text_edit_select_line(ctx.engine, ctx.tab, *index));
}

CmdResult cmd_text_edit_preedit(const CmdCtx& ctx, const Json& args) {
    // A missing `text` counts as an empty composition, which cancels a running one and does
    // nothing when there is none. A missing `cursor` puts the cursor at the end of the kept text.
    return status(text_edit_preedit(ctx.engine, ctx.tab, cmd_arg_str_opt(args, "text").value_or(""), index_opt(args, "cursor")));
}

CmdResult cmd_text_edit_selection(const CmdCtx& ctx, const Json&) {
    // No session is a normal answer here, JSON null, where the editing commands report an error.
    if (!ctx.tab->text_edit) return Json(nullptr);
    const TextEditState& s = *ctx.tab->text_edit;
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(s.node));
    out["caret"] = Json(static_cast<std::uint64_t>(s.caret));
    // Caret and anchor go out as stored, not sorted: after selecting leftwards the anchor is the
    // larger one. Equal values mean a bare caret.
    out["anchor"] = Json(static_cast<std::uint64_t>(s.anchor));
    auto text = text_edit_selected_text(ctx.engine, ctx.tab->id);
    out["text"] = text ? Json(*text) : Json(nullptr);
    if (s.preedit) {
        Json p = Json::object();
        // The cursor counts characters inside the composition, not in the layer: with the caret at
        // 5 and a cursor of 2, it is shown at character 7.
        p["cursor"] = Json(static_cast<std::uint64_t>(s.preedit->cursor));
        p["text"] = s.preedit->text;
        out["preedit"] = std::move(p);
    } else {
        // The key is present in both cases, so a reader tests for null and not for a missing
        // member.
        out["preedit"] = nullptr;
    }
    return out;
}

CmdResult cmd_text_edit_end(const CmdCtx& ctx, const Json&) { return status(text_edit_end(ctx.engine, ctx.tab)); }

}  // namespace zelto
