// Selection commands that work on the selection list and the tree around it.
#include <algorithm>
#include <unordered_set>

#include "edit_select.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/select_reveal.hpp"

namespace zelto {

Json selection_json(const std::vector<NodeId>& ids) {
    Json out = Json::object();
    out["selection"] = node_ids_json(ids);
    return out;
}

namespace {

Json current_selection_json(const Engine& e) { return selection_json(engine_selection_ids(e)); }

// `ids` as an array (integers of at least 0 without fraction, or id texts; the rest skipped),
// else `id`; no fallback to the selection.
std::vector<NodeId> explicit_ids(const Json& args) {
    std::vector<NodeId> out;
    if (args.is_object()) {
        // An `ids` array decides alone, even when it is empty or all its elements are skipped;
        // `id` is read only when `ids` is absent or not an array.
        auto it = args.find("ids");
        if (it != args.end() && it->is_array()) {
            for (const Json& el : *it) {
                // Tested before the signed case so that ids above the signed 64-bit maximum are
                // read in full.
                if (el.is_number_unsigned()) out.push_back(el.get<std::uint64_t>());
                else if (el.is_number_integer() && el.get<std::int64_t>() >= 0)
                    out.push_back(static_cast<NodeId>(el.get<std::int64_t>()));
                else if (el.is_string())
                    if (auto id = doc_parse_node_id(el.get_ref<const std::string&>())) out.push_back(*id);
            }
            return out;
        }
    }
    if (auto id = cmd_arg_node_id_opt(args, "id")) out.push_back(*id);
    return out;
}

bool contains(const std::vector<NodeId>& v, NodeId id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// Steps from the last selected layer to a neighbour under the same parent and selects only that
// one.
CmdResult select_sibling(Engine& e, std::string_view cmd, int step) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // With nothing selected, both directions start at the page's last child; an empty page leaves
    // the selection empty.
    if (tab->selection.empty()) {
        const Node* page = doc_node(doc, tab->page);
        if (!page) return std::unexpected(CmdError::no_such_node(tab->page));
        std::vector<NodeId> sel;
        if (!page->children.empty()) sel.push_back(page->children.back());
        engine_set_selection(e, std::move(sel));
        return current_selection_json(e);
    }
    const NodeId last = tab->selection.back();
    const Node* n = doc_node(doc, last);
    if (!n) return std::unexpected(CmdError::no_such_node(last));
    if (!n->parent) return std::unexpected(CmdError::invalid_params(std::string(cmd), "no parent"));
    const Node* parent = doc_node(doc, *n->parent);
    if (!parent) return std::unexpected(CmdError::no_such_node(*n->parent));
    const auto& kids = parent->children;
    if (kids.empty()) return std::unexpected(CmdError::no_such_node(last));  // a damaged parent link
    const auto count = static_cast<std::int64_t>(kids.size());
    auto it = std::find(kids.begin(), kids.end(), last);
    // A layer missing from its parent's child list counts as standing at index 0.
    const std::int64_t i = it == kids.end() ? 0 : static_cast<std::int64_t>(it - kids.begin());
    // A positive step moves to a lower index and wraps around. The added count keeps the remainder
    // from being negative: with 4 children, index 0 and step 1 give (-1 % 4 + 4) % 4 = 3, and
    // index 3 with step -1 gives 0.
    const std::int64_t j = ((i - step) % count + count) % count;
    const NodeId sibling = kids[static_cast<std::size_t>(j)];
    engine_set_selection(e, {sibling});
    return selection_json({sibling});
}

// The container of select.all and select.inverse: the first selected layer's parent, else the page.
std::expected<const Node*, CmdError> selection_container(const DocTab& tab) {
    const Document& doc = *tab.document;
    NodeId container = tab.page;
    // Only the first selected layer counts, even when the selection spans several parents. If it
    // can't be found or has no parent, the page stays the container.
    if (!tab.selection.empty())
        if (const Node* first = doc_node(doc, tab.selection.front()); first && first->parent)
            container = *first->parent;
    const Node* c = doc_node(doc, container);
    if (!c) return std::unexpected(CmdError::no_such_node(container));
    return c;
}

// Collects the container's direct children in child order, without going deeper.
CmdResult select_in_container(Engine& e, bool inverse) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto container = selection_container(*tab);
    if (!container) return std::unexpected(container.error());
    const Document& doc = *tab->document;
    // A set, not a search of the selection per child: inverting half of a large page stays linear.
    std::unordered_set<NodeId> selected;
    // Stays empty for select.all, which takes the selected children again along with the others.
    if (inverse) selected.insert(tab->selection.begin(), tab->selection.end());
    std::vector<NodeId> list;
    for (NodeId c : (*container)->children) {
        if (inverse && selected.contains(c)) continue;
        const Node* n = doc_node(doc, c);
        // Hidden and locked layers are left out in both modes, so inverting twice doesn't bring
        // back a hidden layer that was selected at first.
        if (n && n->visible && !n->locked) list.push_back(c);
    }
    engine_set_selection(e, list);
    return selection_json(list);
}

}  // namespace

// Selects the ids and switches the tab to the page that holds the first of them. Errors return
// before the page or the selection is changed.
CmdStatus engine_select_reveal(Engine& e, std::vector<NodeId> ids) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // The ids are all checked up front, so one unknown id refuses the whole request.
    for (NodeId id : ids)
        if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    if (!ids.empty()) {
        // Only the first id picks the page; the others may lie on different pages and are selected
        // all the same.
        NodeId cur = ids.front();
        // The bound ends the climb even if parent links form a loop; the page is then left as it
        // is.
        for (std::size_t step = 0; step < kPageOfLimit; ++step) {
            const Node* n = doc_node(doc, cur);
            if (!n) break;
            if (doc_is_page(*n)) {
                if (cur == tab->page) break;
                // A page node that isn't in the document's page list can't be shown in the tab, so
                // the request is refused.
                if (contains(doc.pages, cur)) {
                    tab->page = cur;
                    break;
                }
                return std::unexpected(CmdError::unavailable(
                    "select", doc_node_id_text(ids.front()) + " isn't on a page (it is a library component)"));
            }
            // A root that isn't a page ends the climb without an error: the page stays and the
            // selection is still set.
            if (!n->parent) break;
            cur = *n->parent;
        }
    }
    engine_set_selection(e, std::move(ids));
    return {};
}

CmdResult cmd_select_set(Engine& e, const Json& args) {
    // Without `ids` or `id` the list is empty, which clears the selection.
    if (auto r = engine_select_reveal(e, explicit_ids(args)); !r) return std::unexpected(r.error());
    return current_selection_json(e);
}

CmdResult cmd_select_add(Engine& e, const Json& args) {
    DocTab* tab = e.active_tab();
    // Without an open document this answers an empty selection instead of an error.
    if (!tab) return selection_json({});
    std::vector<NodeId> list = tab->selection;
    std::unordered_set<NodeId> listed(list.begin(), list.end());
    // Keeps the existing order and appends new ids once: [5, 7] with ids [7, 9, 9] becomes [5, 7,
    // 9]. Order matters because the first entry picks the container for select.all and the last is
    // where select.next starts.
    for (NodeId id : explicit_ids(args))
        if (listed.insert(id).second) list.push_back(id);
    engine_set_selection(e, std::move(list));
    return current_selection_json(e);
}

CmdResult cmd_select_remove(Engine& e, const Json& args) {
    DocTab* tab = e.active_tab();
    if (!tab) return selection_json({});
    const std::vector<NodeId> given = explicit_ids(args);
    const std::unordered_set<NodeId> drop(given.begin(), given.end());
    std::vector<NodeId> list;
    // Filtering the old list keeps the order of what remains; ids that weren't selected have no
    // effect.
    for (NodeId id : tab->selection)
        if (!drop.contains(id)) list.push_back(id);
    engine_set_selection(e, std::move(list));
    return current_selection_json(e);
}

CmdResult cmd_select_none(Engine& e, const Json&) {
    if (DocTab* tab = e.active_tab()) {
        // Clearing the selection also ends text and vector editing in the tab. Without a tab the
        // command still succeeds.
        tab->text_edit.reset();
        tab->vector_edit.reset();
        engine_set_selection(e, {});
    }
    return cmd_ok();
}

CmdResult cmd_select_all(Engine& e, const Json&) { return select_in_container(e, false); }

CmdResult cmd_select_inverse(Engine& e, const Json&) { return select_in_container(e, true); }

CmdResult cmd_select_children(Engine& e, const Json&) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    std::vector<NodeId> list;
    // Children are gathered in selection order, hidden and locked ones included, unlike in
    // select.all.
    for (NodeId id : tab->selection)
        if (const Node* n = doc_node(doc, id)) list.insert(list.end(), n->children.begin(), n->children.end());
    // When no selected layer has children, the selection stays as it was instead of being cleared.
    if (list.empty()) return current_selection_json(e);
    engine_set_selection(e, list);
    return selection_json(list);
}

CmdResult cmd_select_parent(Engine& e, const Json&) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    std::vector<NodeId> list;
    std::unordered_set<NodeId> listed;
    for (NodeId id : tab->selection) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) continue;
        // Siblings share a parent, which is listed once: two selected children of one frame give
        // just that frame.
        if (listed.contains(*n->parent)) continue;
        const Node* p = doc_node(doc, *n->parent);
        // Pages are skipped, so layers lying directly on a page add nothing, and if there are no
        // others the selection is kept.
        if (p && doc_is_page(*p)) continue;
        listed.insert(*n->parent);
        list.push_back(*n->parent);
    }
    if (list.empty()) return current_selection_json(e);
    engine_set_selection(e, list);
    return selection_json(list);
}

// Next means a lower index in the parent's child list, previous a higher one.
CmdResult cmd_select_next(Engine& e, const Json&) { return select_sibling(e, "select.next", 1); }

CmdResult cmd_select_previous(Engine& e, const Json&) { return select_sibling(e, "select.previous", -1); }

}  // namespace zelto
