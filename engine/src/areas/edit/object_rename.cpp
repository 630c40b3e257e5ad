// object.rename and object.batchRename.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "shared/edit_targets.hpp"
#include "object.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/batch_rename.hpp"
#include "areas/components/library_package.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/routines/rename_pattern.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Renames layers, either giving one name to every target or working out a name for each from find,
// replace, name and start arguments. Both commands read the document first and ask for a writable
// one through `doc_mut` just when at least one name would differ, so a rename that changes nothing
// writes nothing. The batch command first turns its arguments into a plan, then runs that plan
// over the targets in tree order and collects the results. Writing comes last, so a name that
// can't be worked out refuses the whole batch with every layer as it was.
CmdResult cmd_object_rename(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("object.rename", args);
    if (!targets) return std::unexpected(targets.error());
    // Without a `name` nothing is renamed: the resolved ids go out in a `layers.rename` effect and
    // the command succeeds.
    if (!(args.is_object() && args.contains("name"))) {
        Json payload = Json::object();
        payload["ids"] = node_ids_json(*targets);
        engine_push_effect(ctx.engine, "layers.rename", std::move(payload));
        return cmd_ok();
    }
    // A number is no name: it was written as its JSON text.
    auto given = cmd_arg_text_given("object.rename", args, "name");
    // Two layers of failure: an error from reading the argument is passed on, while an empty
    // optional gets its own refusal below.
    if (!given) return std::unexpected(given.error());
    auto name = *given;
    if (!name) return std::unexpected(CmdError::invalid_params("object.rename", "`name` must be a string"));
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // An id with no node counts as no change here, and the write loop skips it too.
    const bool changes = std::any_of(targets->begin(), targets->end(), [&](NodeId id) {
        const Node* n = doc_node(*tab->document, id);
        return n && n->name != *name;
    });
    if (!changes) return cmd_ok();
    Document& doc = doc_mut(*tab);
    for (NodeId id : *targets)
        if (Node* n = doc_node_mut_opt(doc, id); n && n->name != *name) n->name = *name;
    return cmd_ok();
}

CmdResult cmd_object_batch_rename(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "object.batchRename";
    auto targets = ctx.target_ids(cmd, args);
    if (!targets) return std::unexpected(targets.error());

    // A list, an object or a boolean was read as no text (or "true") and renamed nothing, with success. A number
    // stays its text ("replace": 2), as scripts pass them.
    std::array<std::optional<std::string>, 3> texts;
    // The key order fixes the slots read further down: 0 is find, 1 is replace, 2 is name.
    for (std::size_t i = 0; const char* key : {"find", "replace", "name"}) {
        const Json* v = cmd_arg_value_opt(args, key);
        if (v && !v->is_string() && !v->is_number())
            return std::unexpected(CmdError::invalid_params(std::string(cmd), fmt::format("`{}` must be a string", key)));
        texts[i++] = v ? cmd_arg_str_opt(args, key) : std::nullopt;
    }
    const std::string find = texts[0].value_or("");
    const bool regex = cmd_arg_bool_opt(args, "regex") == std::optional<bool>(true);
    std::uint64_t start = 1;
    // A start that isn't finite leaves the default of 1. Others are clamped before rounding: -5
    // gives 0, 2.6 gives 3, 1e15 gives 1e12.
    if (auto s = cmd_arg_number_opt(args, "start"); s && std::isfinite(*s))
        start = saturating_round<std::uint64_t>(std::clamp(*s, 0.0, 1e12));
    // `name` goes in as an optional, unlike the other two texts, so the plan can tell no name from
    // an empty one.
    auto plan = batch_rename_plan(find, regex, texts[1].value_or(""), texts[2], start);
    if (!plan) return std::unexpected(CmdError::invalid_params(std::string(cmd), std::move(plan.error())));

    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // Numbering follows the tree, not the order in which the ids were passed.
    const std::vector<NodeId> ordered = cmd_ids_in_tree_order(doc, *targets);
    const std::uint64_t count = ordered.size();

    std::vector<std::pair<NodeId, std::string>> names;
    names.reserve(ordered.size());
    bool changes = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const NodeId id = ordered[i];
        const Node* node = doc_node(doc, id);
        const std::string_view current = node ? std::string_view(node->name) : std::string_view();
        auto name = batch_rename_new_name(*plan, current, i, count);
        if (!name)
            return std::unexpected(CmdError::invalid_params(
                std::string(cmd), fmt::format("the regular expression needs too much work on the name of layer {}", id)));
        changes = changes || (node && node->name != *name);
        names.emplace_back(id, std::move(*name));
    }

    if (changes) {
        Document& w = doc_mut(*tab);
        for (const auto& [id, name] : names)
            if (Node* n = doc_node_mut_opt(w, id); n && n->name != name) n->name = name;
    }
    // The reply holds an entry for each target, changed or not. Moving the names out is fine here
    // because the write above is done with them.
    Json list = Json::array();
    for (auto& [id, name] : names) {
        Json entry = Json::object();
        entry["id"] = Json(static_cast<std::uint64_t>(id));
        entry["name"] = std::move(name);
        list.push_back(std::move(entry));
    }
    Json out = Json::object();
    out["names"] = std::move(list);
    return out;
}

}  // namespace zelto
