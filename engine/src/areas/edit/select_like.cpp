// Selecting the layers of the page that resemble the first selected one, or whose name holds a text.
#include <functional>

#include "select.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "shared/select_reveal.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {
namespace {

using Likeness = std::function<bool(const Node& reference, const Node& candidate)>;

// The page's layers at any depth (pre-order) that pass the test against the first selected layer.
[[nodiscard]] CmdResult select_alike(DocTab* tab, const Likeness& alike) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const Node* first = tab->selection.empty() ? nullptr : doc_node(doc, tab->selection.front());
    // Without a reference layer the answer is empty, but the tab's selection isn't touched.
    if (!first) return selection_json({});
    const Node reference = *first;  // the tree is walked after this copy is taken
    std::vector<NodeId> list;
    for (NodeId id : doc_subtree_ids(doc, tab->page)) {
        const Node* n = doc_node(doc, id);
        // Page nodes are never candidates, even where the test would accept them.
        if (!n || doc_is_page(*n)) continue;
        if (alike(reference, *n)) list.push_back(id);
    }
    // The matches replace the selection in tree order, so the reference layer needn't come first
    // afterwards. If nothing matches, the selection is emptied.
    engine_set_selection(*tab, list);
    return selection_json(list);
}

const TextData* text_of(const Node& n) { return n.as<TextData>(); }

}  // namespace

// Needs an equal name and the same kind of node; the index tells only which kind it is, so the
// data inside may differ.
CmdResult cmd_select_matching(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        return c.name == r.name && c.kind.index() == r.kind.index();
    });
}

// A reference without fills matches nothing, not every other unfilled layer. Since even the
// reference then fails the test, the selection ends up empty.
CmdResult cmd_select_same_fill(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) { return !r.fills().empty() && c.fills() == r.fills(); });
}

// Equal stroke lists aren't enough: the value of stroke() must agree as well. A reference without
// strokes matches nothing.
CmdResult cmd_select_same_stroke(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        return !r.strokes().empty() && c.strokes() == r.strokes() && c.stroke() == r.stroke();
    });
}

CmdResult cmd_select_same_effect(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) { return !r.effects().empty() && c.effects() == r.effects(); });
}

// Compares the whole text style, while cmd_select_same_font looks at two of its fields. Both match
// nothing if the reference isn't text.
CmdResult cmd_select_same_text(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        const TextData* a = text_of(r);
        const TextData* b = text_of(c);
        return a && b && a->style == b->style;
    });
}

// Family and style must both agree, so two styles of one family count as different fonts.
CmdResult cmd_select_same_font(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        const TextData* a = text_of(r);
        const TextData* b = text_of(c);
        return a && b && a->style.font_family == b->style.font_family && a->style.font_style == b->style.font_style;
    });
}

// Matches instances of the same component; any other differences between them are ignored.
CmdResult cmd_select_same_instance(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        const auto* a = r.as<InstanceKind>();
        const auto* b = c.as<InstanceKind>();
        return a && b && a->component == b->component;
    });
}

// Here empty lists do count as equal, unlike in the single-property commands: a layer with no
// fills, strokes or effects matches others of its kind that have none either and whose corners
// agree.
CmdResult cmd_select_same_properties(const CmdCtx& ctx, const Json&) {
    return select_alike(ctx.tab, [](const Node& r, const Node& c) {
        return c.kind.index() == r.kind.index() && c.fills() == r.fills() && c.strokes() == r.strokes() &&
               c.effects() == r.effects() && c.corners() == r.corners();
    });
}

// A query that is absent or not a string is refused before the search, so the selection stays as
// it was.
CmdResult cmd_select_by_name(const CmdCtx& ctx, const Json& args) {
    auto query = cmd_arg_str_opt(args, "query");
    if (!query) return std::unexpected(CmdError::invalid_params("select.byName", "`query` must be a string"));
    // Only the exact text "all" widens the search; an absent `page` or any other value keeps to
    // the current page.
    const bool all = cmd_arg_str_opt(args, "page") == std::optional<std::string>("all");
    std::vector<NodeId> matches =
        doc_find_by_name(*ctx.tab->document, *query, all ? std::nullopt : std::optional<NodeId>(ctx.tab->page));
    if (auto r = engine_select_reveal(ctx.tab, matches); !r) return std::unexpected(r.error());
    return selection_json(matches);
}

}  // namespace zelto
