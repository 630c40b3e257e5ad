// Selection commands that work on the selection list and the tree around it.
#include <algorithm>
#include <unordered_set>

#include "select.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "shared/select_reveal.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {

// These commands read the tab's selection, build a new id list from the given ids or the tree,
// store it through engine_set_selection or engine_select_reveal, and mostly answer with the
// resulting ids. Two helpers carry the shared work: one steps among siblings, the other gathers a
// container's children for both select all and select inverse. They differ in their anchor:
// stepping starts from the last selected layer, gathering from the first one's parent. The table
// at the end ties command names to the handlers, including those that are only declared in the
// header.
Json selection_json(const std::vector<NodeId>& ids) {
    Json out = Json::object();
    out["selection"] = node_ids_json(ids);
    return out;
}

namespace {

// A null tab answers with an empty list, so callers needn't tell it apart from an empty selection.
Json current_selection_json(const DocTab* tab) { return selection_json(tab ? tab->selection : std::vector<NodeId>{}); }

// Replaces the selection by one neighbour of its last layer. A step of 1 goes towards the start of
// the parent's child list and -1 towards its end, wrapping round at both ends.
[[nodiscard]] CmdResult select_sibling(DocTab* tab, std::string_view cmd, int step) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // With nothing selected, both directions pick the page's last child. On an empty page the
    // selection stays empty and the command still succeeds.
    if (tab->selection.empty()) {
        const Node* page = doc_node(doc, tab->page);
        if (!page) return std::unexpected(CmdError::no_such_node(tab->page));
        std::vector<NodeId> sel;
        if (!page->children.empty()) sel.push_back(page->children.back());
        engine_set_selection(*tab, std::move(sel));
        return current_selection_json(tab);
    }
    const NodeId last = tab->selection.back();
    const Node* n = doc_node(doc, last);
    if (!n) return std::unexpected(CmdError::no_such_node(last));
    if (!n->parent) return std::unexpected(CmdError::invalid_params(std::string(cmd), "no parent"));
    const Node* parent = doc_node(doc, *n->parent);
    if (!parent) return std::unexpected(CmdError::no_such_node(*n->parent));
    const auto& kids = parent->children;
    // This check also keeps the remainder below from dividing by zero.
    if (kids.empty()) return std::unexpected(CmdError::no_such_node(last));  // a damaged parent link
    const auto count = static_cast<std::int64_t>(kids.size());
    auto it = std::find(kids.begin(), kids.end(), last);
    // A layer that its parent doesn't list is treated as the first child, so the step still lands
    // on a valid index.
    const std::int64_t i = it == kids.end() ? 0 : static_cast<std::int64_t>(it - kids.begin());
    // In C++ the remainder of a negative number is zero or negative, hence the added count. With 4
    // children, index 0 and step 1: -1 % 4 is -1, plus 4 is 3, so the step wraps to the last
    // child. Index 3 with step -1 gives 4 % 4 = 0.
    const std::int64_t j = ((i - step) % count + count) % count;
    const NodeId sibling = kids[static_cast<std::size_t>(j)];
    engine_set_selection(*tab, {sibling});
    return selection_json({sibling});
}

// The container of select.all and select.inverse: the first selected layer's parent, else the page.
[[nodiscard]] std::expected<const Node*, CmdError> selection_container(const DocTab& tab) {
    const Document& doc = *tab.document;
    // The page remains the container when nothing is selected, when the first selected node is
    // gone or when it has no parent. The other selected layers have no say, even if they sit
    // elsewhere.
    NodeId container = tab.page;
    if (!tab.selection.empty())
        if (const Node* first = doc_node(doc, tab.selection.front()); first && first->parent)
            container = *first->parent;
    const Node* c = doc_node(doc, container);
    if (!c) return std::unexpected(CmdError::no_such_node(container));
    return c;
}

// Selects the container's direct children, leaving out hidden and locked ones. With children [a,
// b, c, d], d locked and [a, c] selected, the plain form gives [a, b, c] and the inverse gives
// [b]. Selected layers outside the container drop out of the selection either way.
[[nodiscard]] CmdResult select_in_container(DocTab* tab, bool inverse) {
    if (!tab) return std::unexpected(CmdError::no_document());
    auto container = selection_container(*tab);
    if (!container) return std::unexpected(container.error());
    const Document& doc = *tab->document;
    // A set, not a search of the selection per child: inverting half of a large page stays linear.
    std::unordered_set<NodeId> selected;
    if (inverse) selected.insert(tab->selection.begin(), tab->selection.end());
    std::vector<NodeId> list;
    list.reserve((*container)->children.size());
    NodeFinder finder;
    for (NodeId c : (*container)->children) {
        if (inverse && selected.contains(c)) continue;
        const Node* n = doc_nodes_get(doc.nodes, c, finder);
        if (n && n->visible && !n->locked) list.push_back(c);
    }
    engine_set_selection(*tab, list);
    return selection_json(list);
}

}  // namespace

// The answer is read back from the tab after the reveal, so it shows what the tab holds and not
// merely the ids that were asked for.
CmdResult cmd_select_set(const CmdCtx& ctx, const Json& args) {
    if (auto r = engine_select_reveal(ctx.tab, cmd_arg_explicit_ids(args)); !r) return std::unexpected(r.error());
    return current_selection_json(ctx.tab);
}

// Appends ids in the order given and takes each new one once: [4, 7] with ids [7, 9, 9] becomes
// [4, 7, 9]. Without a tab it answers an empty selection instead of an error.
CmdResult cmd_select_add(const CmdCtx& ctx, const Json& args) {
    DocTab* tab = ctx.tab;
    if (!tab) return selection_json({});
    std::vector<NodeId> list = tab->selection;
    std::unordered_set<NodeId> listed(list.begin(), list.end());
    for (NodeId id : cmd_arg_explicit_ids(args))
        if (listed.insert(id).second) list.push_back(id);
    // The list is moved away here, so the answer must come from the tab.
    engine_set_selection(*ctx.tab, std::move(list));
    return current_selection_json(ctx.tab);
}

// The remaining layers keep their order, which matters because other commands treat the first and
// last entries as anchors. Ids that aren't selected are ignored.
CmdResult cmd_select_remove(const CmdCtx& ctx, const Json& args) {
    DocTab* tab = ctx.tab;
    if (!tab) return selection_json({});
    const std::vector<NodeId> given = cmd_arg_explicit_ids(args);
    const std::unordered_set<NodeId> drop(given.begin(), given.end());
    std::vector<NodeId> list;
    for (NodeId id : tab->selection)
        if (!drop.contains(id)) list.push_back(id);
    engine_set_selection(*ctx.tab, std::move(list));
    return current_selection_json(ctx.tab);
}

CmdResult cmd_select_none(const CmdCtx& ctx, const Json&) {
    // Text and vector editing end along with the selection. Without a tab there is nothing to
    // clear, and the command still succeeds.
    if (DocTab* tab = ctx.tab) {
        tab->text_edit.reset();
        tab->vector_edit.reset();
        engine_set_selection(*ctx.tab, {});
    }
    return cmd_ok();
}

CmdResult cmd_select_all(const CmdCtx& ctx, const Json&) { return select_in_container(ctx.tab, false); }

CmdResult cmd_select_inverse(const CmdCtx& ctx, const Json&) { return select_in_container(ctx.tab, true); }

// Replaces the selection by the direct children of its layers, grouped in selection order. The tab
// must exist, as it is dereferenced at once; the command's row accordingly leaves needs_document
// at its default.
CmdResult cmd_select_children(const CmdCtx& ctx, const Json&) {
    const Document& doc = *ctx.tab->document;
    std::vector<NodeId> list;
    for (NodeId id : ctx.tab->selection)
        if (const Node* n = doc_node(doc, id)) list.insert(list.end(), n->children.begin(), n->children.end());
    // When no selected layer has children, the selection is kept instead of being emptied.
    if (list.empty()) return current_selection_json(ctx.tab);
    engine_set_selection(*ctx.tab, list);
    return selection_json(list);
}

// Moves the selection one level up. Like cmd_select_children, it needs a tab.
CmdResult cmd_select_parent(const CmdCtx& ctx, const Json&) {
    const Document& doc = *ctx.tab->document;
    std::vector<NodeId> list;
    // Siblings share a parent, which must be listed once, at the place of the first of them.
    std::unordered_set<NodeId> listed;
    for (NodeId id : ctx.tab->selection) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) continue;
        if (listed.contains(*n->parent)) continue;
        const Node* p = doc_node(doc, *n->parent);
        // Pages aren't selected as parents. With one layer directly on the page and another in
        // frame F, the result is just [F]; with only top-level layers the list ends up empty and
        // the selection stays.
        if (p && doc_is_page(*p)) continue;
        listed.insert(*n->parent);
        list.push_back(*n->parent);
    }
    if (list.empty()) return current_selection_json(ctx.tab);
    engine_set_selection(*ctx.tab, list);
    return selection_json(list);
}

CmdResult cmd_select_next(const CmdCtx& ctx, const Json&) { return select_sibling(ctx.tab, "select.next", 1); }

CmdResult cmd_select_previous(const CmdCtx& ctx, const Json&) { return select_sibling(ctx.tab, "select.previous", -1); }

// The select area's rows in catalogue order.
std::span<const CommandSpec> select_rows() {
    // Rows with needs_document = false lead to handlers that deal with a null tab themselves: add
    // and remove answer an empty list, none just succeeds, and select.area either asks for a box
    // to be drawn or returns an error. Keep the flag and the handler in step when changing either.
    // The table is static because the returned span points into it.
    static const CommandSpec kRows[] = {
        {"select.set", "Select", "{ids: [..]}  (replace the selection)", cmd_select_set, false, {}, 2140},
        {"select.add", "Add to selection", "{ids}", cmd_select_add, false, {.needs_document = false}, 2150},
        {"select.remove", "Remove from selection", "{ids}", cmd_select_remove, false, {.needs_document = false}, 2160},
        {"select.layersAt", "Layers at a point", R"~({x, y (page coordinates)} → {layers: [{id, name, type, depth}]} (every layer under the point, front-most first; what the context menu's Select layer lists))~", cmd_select_layers_at, false, {}, 2170},
        {"select.all", "Select all", "{}", cmd_select_all, false, {}, 2180},
        {"select.none", "Select none", "{}", cmd_select_none, false, {.needs_document = false}, 2190},
        {"select.inverse", "Select inverse", "{}", cmd_select_inverse, false, {}, 2200},
        {"select.area", "Select area", R"~({x, y, width, height (page units; a marquee from x, y), add? (toggle like a Shift marquee), deep? (nested layers, like Cmd/Ctrl)} → {selection}; with no box: draw one from the keyboard in the app (arrows move it, Cmd/Ctrl+arrows or Shift+arrows size it, Enter selects, Escape cancels))~", cmd_select_area, false, {.needs_document = false}, 2210},
        {"select.children", "Select children", "{}", cmd_select_children, false, {}, 2220},
        {"select.parent", "Select parent", "{}", cmd_select_parent, false, {}, 2230},
        {"select.next", "Select next sibling", "{}", cmd_select_next, false, {}, 2240},
        {"select.previous", "Select previous sibling", "{}", cmd_select_previous, false, {}, 2250},
        {"select.matching", "Select matching layers", "{}", cmd_select_matching, false, {}, 2260},
        {"select.sameFill", "Select same fill", "{}", cmd_select_same_fill, false, {}, 2270},
        {"select.sameStroke", "Select same stroke", "{}", cmd_select_same_stroke, false, {}, 2280},
        {"select.sameEffect", "Select same effect", "{}", cmd_select_same_effect, false, {}, 2290},
        {"select.sameText", "Select same text properties", "{}", cmd_select_same_text, false, {}, 2300},
        {"select.sameFont", "Select same font", "{}", cmd_select_same_font, false, {}, 2310},
        {"select.sameInstance", "Select same instance", "{}", cmd_select_same_instance, false, {}, 2320},
        {"select.sameProperties", "Select same properties", "{}", cmd_select_same_properties, false, {}, 2330},
        {"select.byName", "Select layers by name", "{query, page? (default current; \"all\" for every page)}", cmd_select_by_name, false, {}, 2340},
    };
    return kRows;
}

}  // namespace zelto
