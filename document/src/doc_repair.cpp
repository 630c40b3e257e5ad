#include "zelto/document/doc_repair.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "zelto/base/utf8.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/record_places.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variable_cycles.hpp"

namespace zelto {

namespace {

std::string s(NodeId id) { return std::to_string(id); }

// Records reachable from the page records through children that name their parent back.
// Iterative: a file may hold a chain far deeper than the stack allows.
std::unordered_set<NodeId> reachable_from_pages(const Document& doc) {
    std::unordered_set<NodeId> seen;
    std::vector<NodeId> stack;
    for (auto [id, rec] : doc.nodes) {
        if (!rec || !doc_is_page(*rec) || rec->parent) continue;
        if (seen.insert(id).second) stack.push_back(id);
    }
    while (!stack.empty()) {
        NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        for (NodeId c : n->children) {
            const Node* cn = doc_node(doc, c);
            if (!cn || cn->parent != id) continue;
            if (seen.insert(c).second) stack.push_back(c);
        }
    }
    return seen;
}

// Cut so that a hostile name can't make the notice huge.
std::string alias_loop_text(const Variable& v, const std::string& mode) {
    return "variable " + utf8_prefix(v.id, 80) + " aliases back into a loop in mode " + utf8_prefix(mode, 80) +
           ": it keeps its type's default value there";
}

}  // namespace

std::vector<std::string> doc_validate(const Document& doc) {
    std::vector<std::string> out;
    std::set<NodeId> listed(doc.pages.begin(), doc.pages.end());
    std::optional<NodeId> store = doc.libraries->store;
    const RecordPlaces table(doc.nodes);
    const std::size_t count = table.keys.size();
    // Which records their parent lists, found once: a record's parent lists it exactly when some list
    // holding it is that of the record it names as parent.
    std::vector<char> named_back(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t hint = kNoRecordPlace;
        for (NodeId c : table.recs[i]->children) {
            const std::size_t ci = table.at(c, hint);
            if (ci == kNoRecordPlace) continue;
            hint = ci;
            if (table.recs[ci]->parent == table.keys[i]) named_back[ci] = 1;
        }
    }
    // For each record, the last list (by its place plus one) that held it: a second sight in the same
    // list is a repeat. Children no record stands for are kept apart, per list.
    std::vector<std::size_t> last_list(count, 0);
    std::unordered_set<NodeId> missing_seen;
    for (std::size_t i = 0; i < count; ++i) {
        const NodeId key = table.keys[i];
        const Node& n = *table.recs[i];
        if (n.id != key) out.push_back("node key " + s(key) + " has id " + s(n.id));
        // Made anew rather than cleared: clearing walks every bucket an earlier list left.
        if (!missing_seen.empty()) missing_seen = std::unordered_set<NodeId>();
        std::size_t hint = kNoRecordPlace;
        for (NodeId c : n.children) {
            const std::size_t ci = table.at(c, hint);
            bool again = false;
            if (ci == kNoRecordPlace) {
                again = !missing_seen.insert(c).second;
            } else {
                again = last_list[ci] == i + 1;
                last_list[ci] = i + 1;
                hint = ci;
            }
            if (again) out.push_back("child " + s(c) + " listed twice in " + s(key));
            if (ci == kNoRecordPlace)
                out.push_back("child " + s(c) + " of " + s(key) + " missing");
            else if (table.recs[ci]->parent != key)
                out.push_back("child " + s(c) + " of " + s(key) + " has another parent");
        }
        if (n.parent && !named_back[i]) out.push_back(s(key) + " not listed in parent " + s(*n.parent));
        bool is_page = doc_is_page(n);
        if (listed.contains(key) && !is_page) out.push_back("page list mismatch for " + s(key));
        if (is_page && !listed.contains(key) && store != key) out.push_back("page list mismatch for " + s(key));
        if (is_page && n.parent) out.push_back("page " + s(key) + " has a parent");
    }
    // Records reachable from the page records through children that name their parent back.
    std::vector<char> reached(count, 0);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < count; ++i)
        if (doc_is_page(*table.recs[i]) && !table.recs[i]->parent) {
            reached[i] = 1;
            stack.push_back(i);
        }
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        std::size_t hint = kNoRecordPlace;
        for (NodeId c : table.recs[i]->children) {
            const std::size_t ci = table.at(c, hint);
            if (ci == kNoRecordPlace) continue;
            hint = ci;
            if (table.recs[ci]->parent != table.keys[i] || reached[ci]) continue;
            reached[ci] = 1;
            stack.push_back(ci);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!reached[i]) out.push_back(s(table.keys[i]) + " is not under a page (cycle or detached)");
    for (const AliasLink& l : doc_alias_loop_links(*doc.variables))
        out.push_back(alias_loop_text(doc.variables->variables[l.holder], l.mode));
    return out;
}

void doc_normalize(Document& doc) {
    // 1. Ids and page parents.
    std::vector<NodeId> keys;
    keys.reserve(doc.nodes.size());
    for (auto [key, rec] : doc.nodes) keys.push_back(key);
    for (NodeId key : keys) {
        const Node& cur = **doc.nodes.find(key);
        bool page_with_parent = doc_is_page(cur) && cur.parent;
        if (cur.id == key && !page_with_parent) continue;
        Node& n = doc_node_make_mut(*doc_nodes_get_mut(doc.nodes, key));
        n.id = key;
        if (doc_is_page(n)) n.parent.reset();
    }
    // 2. Children that exist and name this record as parent, each once.
    for (NodeId key : keys) {
        const Node& cur = **doc.nodes.find(key);
        std::vector<NodeId> kept;
        std::unordered_set<NodeId> seen;
        for (NodeId c : cur.children) {
            const Node* cn = doc_node(doc, c);
            if (cn && cn->parent == key && seen.insert(c).second) kept.push_back(c);
        }
        if (kept != cur.children) doc_node_make_mut(*doc_nodes_get_mut(doc.nodes, key)).children = std::move(kept);
    }
    // 3. Records no page reaches go.
    std::unordered_set<NodeId> reached = reachable_from_pages(doc);
    for (NodeId key : keys)
        if (!reached.contains(key)) doc_nodes_remove(doc.nodes, key);
    // 4. Developer snapshots that still describe a ready, changed node.
    {
        std::vector<NodeId> stale;
        for (const auto& [id, snap] : *doc.dev_snapshots) {
            const Node* n = doc_node(doc, id);
            bool keep = n && n->dev_status == DevStatus::readyForDev && n->dev_changed && snap &&
                        !snap->nodes.empty() && snap->nodes.front() && snap->nodes.front()->id == id;
            if (!keep) stale.push_back(id);
        }
        if (!stale.empty()) {
            auto& snaps = doc.dev_snapshots.mut();
            for (NodeId id : stale) snaps.erase(id);
        }
    }
    // 5. The library store page must be a page.
    bool has_store = false;
    NodeId store_id = 0;
    if (std::optional<NodeId> store = doc.libraries->store) {
        const Node* n = doc_node(doc, *store);
        if (n && doc_is_page(*n)) {
            has_store = true;
            store_id = *store;
        } else {
            doc_libraries_make_mut(doc).store.reset();
        }
    }
    auto is_store = [&](NodeId id) { return has_store && id == store_id; };
    // 6. Page list: listed page records first, then the unlisted ones in id order.
    std::vector<NodeId> pages;
    std::set<NodeId> in_list;
    for (NodeId id : doc.pages) {
        const Node* n = doc_node(doc, id);
        if (n && doc_is_page(*n) && !is_store(id) && in_list.insert(id).second) pages.push_back(id);
    }
    for (auto [id, rec] : doc.nodes)
        if (doc_is_page(*rec) && !is_store(id) && !in_list.contains(id)) pages.push_back(id);
    doc.pages = std::move(pages);
    // 7. At least one page.
    if (doc.pages.empty()) {
        // Loaded counters may be stale or exhausted: bring them in line first so the page gets an id.
        doc_set_id_space(doc, doc.client);
        auto page = doc_add_page(doc, "Page 1");
        if (!page) {
            // Every id of the space is in use: leave the space rather than fail to repair.
            doc_set_id_space(doc, 0);
            page = doc_add_page(doc, "Page 1");
        }
        zelto_assert(page.has_value(), "a repaired document gets a page");
        doc.current_page = *page;
    }
    // 8. The counter above the ids of the space.
    doc_set_id_space(doc, doc.client);
    // 9. Current page.
    if (!doc.current_page || std::find(doc.pages.begin(), doc.pages.end(), *doc.current_page) == doc.pages.end())
        doc.current_page = doc.pages.empty() ? std::nullopt : std::optional<NodeId>(doc.pages.front());
    // 10.
    doc_relink_text_styles(doc);
    // 11. Alias loops: the alias that closes each one (met last on a walk in store order) has no
    // value to resolve to, so its holder takes the type's default in that mode.
    const std::vector<AliasLink> loops = doc_alias_loop_links(*doc.variables);
    if (!loops.empty()) {
        Variables& vars = doc.variables.mut();
        for (const AliasLink& l : loops) {
            Variable& v = vars.variables.mut(l.holder);
            v.values[l.mode] = doc_variable_default_value(v.resolvedType);
        }
    }
}

}  // namespace zelto
