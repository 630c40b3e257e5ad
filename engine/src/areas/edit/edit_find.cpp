// edit.findReplace: searching text layers (and layer names) of the current page, replacing on request.
#include <fmt/format.h>

#include "edit_find_text.hpp"
#include "edit.hpp"
#include "select.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {
namespace {

// One layer's planned change; an empty optional leaves that part alone. Plans are gathered for the
// whole page before any is applied, so an error on a later layer leaves the document unchanged.
struct Edit {
    NodeId id = 0;
    std::optional<std::string> name;
    std::optional<TextData> text;
};

CmdError too_long(NodeId id) {
    return CmdError::invalid_params(
        "edit.findReplace", fmt::format("replacing would make layer {} longer than {} bytes", id, kFindReplaceMaxBytes));
}

}  // namespace

// Walks the page once, collecting matches and, when a replacement is given, edits; then writes the
// edits and selects the matches. Matches are returned whether or not their text was changed.
CmdResult cmd_edit_find_replace(const CmdCtx& ctx, const Json& args) {
    auto find = cmd_arg_str_opt(args, "find");
    if (!find) return std::unexpected(CmdError::invalid_params("edit.findReplace", "`find` must be a string"));
    if (find->empty()) return std::unexpected(CmdError::invalid_params("edit.findReplace", "`find` is empty"));
    const std::optional<std::string> replace = cmd_arg_str_opt(args, "replace");
    const bool layer_names = cmd_arg_bool_opt(args, "layerNames").value_or(false);
    // A missing value differs from false, so only an explicit false turns selection off.
    const bool select = cmd_arg_bool_opt(args, "select") != std::optional<bool>(false);

    // Reading first: a search alone, or a replacement that changes nothing, never takes the
    // document for writing (no undo step, and it works where the document can't be changed).
    const Document& doc = *ctx.tab->document;
    const FindNeedle needle(*find);
    // Matching goes by lower case but replacing is exact: finding "Cat" lists a layer that reads
    // "cat" yet leaves its text as it is.
    const ExactSearch exact(*find);
    std::vector<NodeId> matches;
    std::vector<Edit> edits;
    // The page's tree in pre-order, children back to front, each record looked up once.
    std::vector<NodeId> stack{ctx.tab->page};
    std::size_t visited = 0;
    // The limit counts layers actually found, so ids without a record do not use it up.
    while (!stack.empty() && visited < kSubtreeLimit) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        ++visited;
        if (stack.size() + n->children.size() <= 2 * kSubtreeLimit)  // as the subtree listing bounds it
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
        // The page's children are already on the stack here; the page itself is never matched or
        // renamed.
        if (n->is<PageKind>()) continue;
        const auto* text = n->as<TextData>();
        const bool text_hit = text && needle.found_in(text->characters);
        const bool name_hit = layer_names && needle.found_in(n->name);
        if (!text_hit && !name_hit) continue;
        matches.push_back(id);
        if (!replace) continue;
        Edit edit{id, std::nullopt, std::nullopt};
        if (name_hit) {
            std::string name = n->name;
            auto r = replace_all_in_name(name, *find, *replace);
            if (r.too_long) return std::unexpected(too_long(id));
            // Comparing with the old name drops replacements that change nothing, such as "a" by
            // "a", which would otherwise take the document for writing.
            if (r.count > 0 && name != n->name) edit.name = std::move(name);
        }
        // The exact search runs first, so text that matches only by case is not copied.
        if (text && exact.find(text->characters) != std::string_view::npos) {
            TextData copy = *text;
            auto r = replace_all_in_text(copy, *find, *replace);
            if (r.refusal) return std::unexpected(CmdError::invalid_params("edit.findReplace", std::move(*r.refusal)));
            if (r.too_long) return std::unexpected(too_long(id));
            if (r.count > 0 && copy != *text) edit.text = std::move(copy);
        }
        if (edit.name || edit.text) edits.push_back(std::move(edit));
    }

    if (!edits.empty()) {
        Document& w = ctx.doc();
        for (Edit& edit : edits) {
            // Looked up again by id because the nodes read earlier are const; a layer not found is
            // skipped.
            Node* n = doc_node_mut_opt(w, edit.id);
            if (!n) continue;
            if (edit.name) n->name = std::move(*edit.name);
            if (edit.text)
                if (auto* t = n->as_mut<TextData>()) *t = std::move(*edit.text);
        }
    }
    // Runs without hits too, passing an empty list.
    if (select) engine_set_selection(*ctx.tab, matches);

    Json out = Json::object();
    out["matches"] = node_ids_json(matches);
    return out;
}

}  // namespace zelto
