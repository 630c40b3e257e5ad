// Setting and styling text by script, and the text preview.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "text_cmds.hpp"
#include "core/edit_checks.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/execute.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The refusal in `text_preview_run` spells out the same names as text, so a command added here has
// to be added there too.
constexpr std::string_view kPreviewable[] = {"style.apply", "library.applyStyle", "text.setVariations", "text.style"};

// The characters `start` .. `end` of a text of `count` (all of it by default): a range past the
// text, reversed or empty is refused rather than styling nothing.
[[nodiscard]] std::expected<std::pair<std::uint64_t, std::uint64_t>, CmdError> style_range(const Json& args,
                                                                                         std::uint64_t count) {
    constexpr std::string_view kCmd = "text.style";
    // Reads one bound: an absent key gives the default, -3 becomes 0 and 4.9 becomes 4. A value
    // equal to `count` is accepted, since the end is exclusive.
    const auto read = [&](std::string_view key, std::uint64_t missing) -> std::expected<std::uint64_t, CmdError> {
        if (!cmd_arg_value_opt(args, key)) return missing;
        auto d = cmd_arg_number(kCmd, args, key);
        if (!d) return std::unexpected(d.error());
        const std::uint64_t i = saturating_cast<std::uint64_t>(std::trunc(std::max(*d, 0.0)));
        if (i > count)
            return std::unexpected(CmdError::invalid_params(
                std::string(kCmd), fmt::format("`{}` is past the end of the text ({} characters)", key, count)));
        return i;
    };
    auto start = read("start", 0);
    if (!start) return std::unexpected(start.error());
    auto end = read("end", count);
    if (!end) return std::unexpected(end.error());
    if (*start > *end)
        return std::unexpected(CmdError::invalid_params(std::string(kCmd), "`start` comes after `end`"));
    // An empty text is exempt: its only range is 0..0, and refusing that would make it impossible
    // to style.
    if (*start == *end && count > 0)
        return std::unexpected(CmdError::invalid_params(std::string(kCmd), "`start` and `end` give an empty range"));
    return std::pair{*start, *end};
}

// Runs the command for real and keeps its document as the preview, while the selection and text
// editing state go back to what they were. The document from before is stored as the base that
// marks the tab as previewing.
[[nodiscard]] CmdStatus text_preview_run(const CmdCtx& ctx, const std::string& id, const Json& params) {
    Engine& e = ctx.engine;
    if (std::ranges::find(kPreviewable, id) == std::end(kPreviewable))
        return std::unexpected(CmdError::invalid_params(
            "text.preview", fmt::format("`{}` can't be previewed (one of: {})", id,
                                        "style.apply, library.applyStyle, text.setVariations, text.style")));
    const CommandSpec* command = engine_command_lookup(id);
    // text.preview runs without a document and names what can't be previewed first.
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // An earlier preview is ended before the snapshot below is taken, so previews replace one
    // another instead of piling up.
    engine_end_text_preview(*tab);
    if (tab->version_preview) return std::unexpected(CmdError::unavailable("text.preview", kVersionPreviewReason));
    if (!command) return std::unexpected(CmdError::unknown_command(id));
    // Refused wherever the command itself would be, in the same words.
    if (command->mutates)
        if (auto reason = engine_edit_refusal(e, *command, *tab)) return std::unexpected(CmdError::unavailable(id, *reason));
    // The id is kept because the command may close the tab; it is looked up again afterwards
    // instead of trusting the old pointer.
    const std::uint64_t tab_id = tab->id;
    const TabSnapshot before{tab->selection, tab->document, tab->page, tab_id};
    const std::optional<TextEditState> edit = tab->text_edit;
    CmdResult r = engine_command_guard(id, [&]() -> CmdResult { return command->run(CmdCtx{e, tab}, params); });
    // A command can succeed and still leave a document the checks refuse. Turning that into an
    // error sends it through the same restoring branch as a failed run.
    if (r)
        if (auto refusal = engine_validate_edit(e, id, before)) r = std::unexpected(CmdError::unavailable(id, *refusal));
    DocTab* now = e.tab_by_id(tab_id);
    // With the tab gone there is nothing to restore, and only the command's own outcome is passed
    // on.
    if (!now) return r ? CmdStatus{} : std::unexpected(r.error());
    now->selection = before.selection;
    now->text_edit = edit;
    if (!r) {
        // A failed command may have changed part of the document already, so the earlier one is
        // put back whole.
        now->document = before.document;
        return std::unexpected(r.error());
    }
    // A command that left the same document in place sets no base, and `text.preview` then
    // succeeds with `previewing` false. Otherwise the reconcile runs first, so the preview shows
    // the settled result.
    if (now->document != before.document) {
        engine_doc_reconcile(doc_mut(*now), *before.document, e.context());
        now->text_preview_base = before.document;
        ++now->revision;
    }
    return {};
}

}  // namespace

CmdResult cmd_text_set(const CmdCtx& ctx, const Json& args) {
    auto characters = cmd_arg_text_given("text.set", args, "characters");
    if (!characters) return std::unexpected(characters.error());
    auto text = cmd_arg_text_given("text.set", args, "text");
    if (!text) return std::unexpected(text.error());
    // Both arguments have been read by now, so an unusable `text` is refused even beside a good
    // `characters`, which wins when both are given. An empty string is a value and clears the
    // text.
    std::optional<std::string> chars = *characters ? *characters : *text;
    if (!chars) return std::unexpected(CmdError::invalid_params("text.set", "`characters` required"));
    auto ids = ctx.target_ids("text.set", args);
    if (!ids) return std::unexpected(ids.error());
    Document& doc = ctx.doc();
    const EngineServices& services = *ctx.engine.context().services();
    Json props = Json::object();
    props["characters"] = *chars;
    // The same properties go to each layer in turn, and the first failure ends the command.
    for (NodeId id : *ids)
        if (auto r = cmd_apply_props("text.set", doc, id, props, services); !r) return std::unexpected(r.error());
    return cmd_ok();
}

CmdResult cmd_text_style(const CmdCtx& ctx, const Json& args) {
    auto ids = ctx.target_ids("text.style", args);
    if (!ids) return std::unexpected(ids.error());
    Document& doc = ctx.doc();
    for (NodeId id : *ids) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // Unlike the frames of the other text commands, this edits the named layers only: a frame
        // holding texts is refused rather than searched.
        TextData* t = (*n)->as_mut<TextData>();
        if (!t) return std::unexpected(CmdError::invalid_params("text.style", fmt::format("{} is not text", id)));
        // The range is checked against each layer's own length: an `end` of 8 fits a text of 10
        // characters and is refused for one of 5.
        const std::uint64_t count = doc_text_char_count(*t);
        auto range = style_range(args, count);
        if (!range) return std::unexpected(range.error());
        const auto [start, end] = *range;
        if (!args.is_object()) continue;
        for (auto it = args.begin(); it != args.end(); ++it) {
            const std::string& key = it.key();
            // These keys choose the layers and characters. Every other key is taken as a style
            // property and is applied in the order the object yields them.
            if (key == "id" || key == "ids" || key == "start" || key == "end") continue;
            if (auto r = cmd_text_range_style("text.style", *t, start, end, key, it.value()); !r)
                return std::unexpected(r.error());
        }
    }
    return cmd_ok();
}

CmdResult cmd_text_preview(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_str_opt(args, "command");
    if (!id) return std::unexpected(CmdError::invalid_params("text.preview", "`command` must be a string"));
    const Json* p = cmd_arg_value_opt(args, "params");
    // Without `params` the command gets an empty object, so it can look up its arguments as usual.
    const Json params = p ? *p : Json::object();
    if (auto r = text_preview_run(ctx, *id, params); !r) return std::unexpected(r.error());
    const DocTab* tab = ctx.tab;
    Json out = Json::object();
    out["previewing"] = tab && tab->text_preview_base != nullptr;
    return out;
}

CmdResult cmd_text_end_preview(const CmdCtx& ctx, const Json&) {
    DocTab* tab = ctx.tab;
    // Read before the preview is ended, since the answer tells whether there was one. Having no
    // tab or no preview is not an error and gives `ended` false.
    const bool ended = tab && tab->text_preview_base;
    if (ended) engine_end_text_preview(*tab);
    Json out = Json::object();
    out["ended"] = ended;
    return out;
}

}  // namespace zelto
