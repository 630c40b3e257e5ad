/*
 * Edits the node tree of a document: inserts, moves, reorders, duplicates, removes and refits
 * nodes, and links text back to named styles. A link is held twice, as the child's parent id and
 * as a place in the parent's ordered children list, so an edit has to update both. Listed pages
 * stand in doc.pages instead of a children list. The functions mostly follow one pattern: look up
 * and check, compute new transforms from the unchanged tree, then write through writable(),
 * store() or attach(). Refusals come back as a DocError.
 */
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_insert_many.hpp"
#include "zelto/document/tree_insert_taken.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

std::string id_text(NodeId id) { return std::to_string(id); }

DocError already_exists(NodeId id) { return DocError::other("node " + id_text(id) + " already exists"); }

DocError not_invertible(NodeId id) {
    return DocError::other("the transform of " + id_text(id) + " can't be inverted");
}

// Index rule: a present index not beyond the list is used as is; anything else appends.
void insert_child(std::vector<NodeId>& list, NodeId id, ChildIndex index) {
    // An index equal to the size is in range and also lands last: with three children, 0 puts the
    // id first, while 3 and 9 both put it at the end.
    if (index && *index <= list.size())
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(*index), id);
    else
        list.push_back(id);
}

// Erases each occurrence, and an id that isn't listed is no error.
void remove_all(std::vector<NodeId>& list, NodeId id) { std::erase(list, id); }

bool is_container(const Node& n) { return doc_kind_is_container(n.kind); }

// The pointer reads the record held by the document, so finish with it before writing to that
// node. A missing parent and one of the wrong kind give different errors.
[[nodiscard]] std::expected<const Node*, DocError> container(const Document& doc, NodeId parent) {
    const Node* p = doc_node(doc, parent);
    if (!p) return std::unexpected(DocError::no_such_node(parent));
    if (!is_container(*p)) return std::unexpected(DocError::cant_contain_children(parent));
    return p;
}

// Walks up from `start`; true when `id` is met (the start itself included). Exact at any depth:
// a walk longer than the node count has revisited a node, so the ancestors already loop and the
// move is refused as well.
bool reaches(const Document& doc, NodeId start, NodeId id) {
    NodeId cur = start;
    // The extra step lets a chain through each node still end at a parent id that isn't stored:
    // with 3 nodes, the fourth step finds nothing and returns false.
    const std::size_t steps = doc.nodes.size() + 1;
    for (std::size_t i = 0; i < steps; ++i) {
        if (cur == id) return true;
        const Node* n = doc_node(doc, cur);
        if (!n || !n->parent) return false;
        cur = *n->parent;
    }
    return true;
}

// Stores a record under its id with change bookkeeping.
void store(Document& doc, Node record) {
    // The id is read before the record is moved away, because it is needed for both calls below.
    NodeId id = record.id;
    doc.nodes.insert(id, NodeRef(std::move(record)));
    doc_mark_changed(doc, id);
}
void store(Document& doc, NodeRef record) {
    NodeId id = record->id;
    doc.nodes.insert(id, std::move(record));
    doc_mark_changed(doc, id);
}

// For ids already known to be stored. A missing id here is a mistake in the calling code, so it
// asserts and gives no DocError.
Node& writable(Document& doc, NodeId id) {
    Node* n = doc_node_mut_opt(doc, id);
    zelto_assert(n != nullptr, "record checked before writing");
    return *n;
}

// Stores a record whose id is free under a parent already checked to hold children.
NodeId attach(Document& doc, NodeRef record, NodeId parent, ChildIndex index) {
    NodeId id = record->id;
    // A record shared with its maker already names the parent: it goes in shared.
    if (record->parent != parent) record.make_mut().parent = parent;
    doc.nodes.insert(id, std::move(record));
    doc_mark_changed(doc, id);
    // The parent's list is touched after the record is stored, so the list doesn't name an id that
    // can't be looked up.
    insert_child(writable(doc, parent).children, id, index);
    return id;
}

}  // namespace

std::expected<NodeId, DocError> doc_insert_node(Document& doc, Node record, NodeId parent, ChildIndex index) {
    return doc_insert_node(doc, NodeRef(std::move(record)), parent, index);
}

// The record's children list goes in as given, whereas doc_insert_nodes throws such lists away and
// rebuilds them. The parent argument overrides the parent named in the record.
std::expected<NodeId, DocError> doc_insert_node(Document& doc, NodeRef record, NodeId parent, ChildIndex index) {
    if (!record) return std::unexpected(DocError::other("empty node record"));
    if (auto p = container(doc, parent); !p) return std::unexpected(p.error());
    NodeId id = record->id;
    if (doc.nodes.contains(id)) return std::unexpected(already_exists(id));
    // The id was chosen by the caller, so the id counter has to learn of it, or a later
    // doc_alloc_node_id could hand out the same one.
    doc_note_stored_id(doc, id);
    return attach(doc, std::move(record), parent, index);
}

namespace {

// These overloads let one insert_many body serve plain and shared records. stored_ref moves its
// argument out, so a record can't be read after that call.
const Node& record_of(const Node& n) { return n; }
const Node& record_of(const NodeRef& n) { return *n; }
Node& writable_record(Node& n) { return n; }
Node& writable_record(NodeRef& n) { return n.make_mut(); }
NodeRef stored_ref(Node& n) { return NodeRef(std::move(n)); }
NodeRef stored_ref(NodeRef& n) { return std::move(n); }

// Records must come parent before child, and their children lists are rebuilt from the parent
// fields. The checks finish before the first change, so a refusal leaves both the document and the
// records as they were.
template <class R>
std::expected<void, DocError> insert_many(Document& doc, std::vector<R>& records) {
    // Ids in order with their places; none stored yet, none twice. Ids above every stored one need
    // no lookup.
    std::vector<std::pair<NodeId, std::size_t>> order;
    order.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) order.emplace_back(record_of(records[i]).id, i);
    // Pairs sort by id and then by place, which puts equal ids side by side, so one look at the
    // previous entry finds a repeat.
    if (!std::ranges::is_sorted(order)) std::ranges::sort(order);
    const std::optional<NodeId> top = doc.nodes.max_key();
    for (std::size_t k = 0; k < order.size(); ++k) {
        const NodeId id = order[k].first;
        if ((k > 0 && order[k - 1].first == id) || (top && id <= *top && doc.nodes.contains(id)))
            return std::unexpected(already_exists(id));
    }
    // {id, 0} is the smallest pair with that id, so lower_bound lands on its entry wherever the
    // record stands in the batch.
    const auto place = [&](NodeId id) -> std::optional<std::size_t> {
        auto it = std::ranges::lower_bound(order, std::pair<NodeId, std::size_t>{id, 0});
        if (it == order.end() || it->first != id) return std::nullopt;
        return it->second;
    };
    // Parents: an earlier record, or a stored container (each looked up once).
    std::vector<std::size_t> parent_at(records.size(), records.size());
    // Holds one entry for each distinct parent already in the document, with the new children it
    // will gain. The search is linear, so the cost grows with the number of such parents.
    std::vector<std::pair<NodeId, std::vector<NodeId>>> stored;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Node& r = record_of(records[i]);
        if (!r.parent) return std::unexpected(DocError::other("no parent"));
        const NodeId p = *r.parent;
        if (auto at = place(p)) {
            // Equality catches a record that names itself as parent, and a larger place catches a
            // parent listed after its child. Together they make a loop inside the batch
            // impossible.
            if (*at >= i) return std::unexpected(DocError::no_such_node(p));
            if (!is_container(record_of(records[*at]))) return std::unexpected(DocError::cant_contain_children(p));
            parent_at[i] = *at;
            continue;
        }
        if (std::ranges::any_of(stored, [&](const auto& s) { return s.first == p; })) continue;
        if (auto c = container(doc, p); !c) return std::unexpected(c.error());
        stored.emplace_back(p, std::vector<NodeId>{});
    }

    // Lists that are already empty are skipped, so a shared record isn't copied just to clear
    // nothing.
    for (R& r : records)
        if (!record_of(r).children.empty()) writable_record(r).children.clear();
    // Walking in record order gives siblings the order they have in the batch: 11 and then 12,
    // both under 10, make the children [11, 12].
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Node& r = record_of(records[i]);
        // parent_at still holds records.size() when the parent is in the document and not in the
        // batch.
        if (parent_at[i] < records.size()) {
            writable_record(records[parent_at[i]]).children.push_back(r.id);
            continue;
        }
        auto s = std::ranges::find_if(stored, [&](const auto& e) { return e.first == *r.parent; });
        s->second.push_back(r.id);
    }
    // This moves the records out, so the children lists inside the batch must be complete by now.
    // Storing goes in id order, not in record order.
    for (const auto& [id, i] : order) {
        doc_note_stored_id(doc, id);
        doc.nodes.insert(id, stored_ref(records[i]));
        doc_mark_changed(doc, id);
    }
    // New children go behind the ones the parent already has, with one write for each parent.
    for (auto& [p, kids] : stored) {
        std::vector<NodeId>& list = writable(doc, p).children;
        list.insert(list.end(), kids.begin(), kids.end());
    }
    return {};
}

}  // namespace

std::expected<void, DocError> doc_insert_nodes(Document& doc, std::vector<Node>&& records) {
    return insert_many(doc, records);
}

std::expected<void, DocError> doc_insert_nodes(Document& doc, std::vector<NodeRef>&& records) {
    // insert_many dereferences the records without a test, so empty ones have to be refused here.
    if (std::ranges::any_of(records, [](const NodeRef& r) { return !r; }))
        return std::unexpected(DocError::other("empty node record"));
    return insert_many(doc, records);
}

std::expected<NodeId, DocError> doc_insert_page(Document& doc, Node record) {
    NodeId id = record.id;
    if (!doc_is_page(record)) return std::unexpected(DocError::other(id_text(id) + " is not a page"));
    if (doc.nodes.contains(id)) return std::unexpected(already_exists(id));
    doc_note_stored_id(doc, id);
    // A page is a root, so a parent it came with is dropped. Its children list is dropped too: the
    // layers have to be inserted afterwards.
    record.parent.reset();
    record.children.clear();
    store(doc, std::move(record));
    doc.pages.push_back(id);
    return id;
}

std::expected<NodeId, DocError> doc_create_node(Document& doc, NodeId parent, NodeKind kind, std::string name,
                                                double x, double y, double width, double height) {
    auto id = doc_alloc_node_id(doc);
    if (!id) return id;
    Node n = doc_node_new_owned(*id, std::move(kind), std::move(name), width, height);
    // x and y are in the parent's coordinates: under a parent moved to 100, an x of 20 shows at
    // 120 on the page.
    n.transform = Affine::translate(x, y);
    if (auto p = container(doc, parent); !p) return std::unexpected(p.error());
    // A freshly allocated id is free and already below the counter: no lookup or counter step needed.
    return attach(doc, NodeRef(std::move(n)), parent, std::nullopt);
}

std::expected<void, DocError> doc_remove_node(Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    auto listed = std::find(doc.pages.begin(), doc.pages.end(), id);
    // Only pages of the page list count here: the hidden library page is not one of them.
    if (doc_is_page(*n) && listed != doc.pages.end()) {
        // Refused before the first change, so with a single listed page the document stays as it
        // was.
        if (doc.pages.size() < 2) return std::unexpected(DocError::other("a file needs at least one page"));
        remove_all(doc.pages, id);
        // The id has left the list by now, so front() is a page that remains: removing current
        // page 1 from [1, 2] makes 2 current.
        if (doc.current_page == id)
            doc.current_page = doc.pages.empty() ? std::nullopt : std::optional<NodeId>(doc.pages.front());
    }
    // The removed root is unlinked from its parent here. Nodes below it need no such step, since
    // their parents go with them.
    if (n->parent && doc.nodes.contains(*n->parent)) remove_all(writable(doc, *n->parent).children, id);
    // The subtree is found through the stored records, so its ids are collected before the first
    // one is erased. Just ids that were really erased are marked as changed.
    for (NodeId sub : doc_subtree_ids(doc, id)) {
        if (doc.nodes.erase(sub)) doc_mark_changed(doc, sub);
    }
    return {};
}

namespace {

// The checks of moving `id` into `new_parent` (`parent` is what container() gave for it), and the
// transform that keeps the layer where it stands on the page once there.
std::expected<Affine, DocError> moved_transform(const Document& doc, NodeId id, NodeId new_parent,
                                                const std::expected<const Node*, DocError>& parent) {
    // The walk starts at the new parent itself, so this also refuses moving a node into itself.
    if (reaches(doc, new_parent, id)) return std::unexpected(DocError::would_create_cycle(id, new_parent));
    if (!parent) return std::unexpected(parent.error());
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    if (n->is<SectionKind>() && !doc_is_section_or_page(doc, new_parent))
        return std::unexpected(
            DocError::other("sections go on the page or in other sections, not in frames or groups"));
    if (doc_is_page(*n)) return std::unexpected(DocError::other("pages can't be moved into nodes"));
    const Affine w = doc_node_world_transform(doc, id);
    // A page counts as the origin of its own space, so its world transform is taken as the
    // identity.
    const Affine pw = doc_is_page(**parent) ? Affine{} : doc_node_world_transform(doc, new_parent);
    const std::optional<Affine> pinv = doc_affine_inverse(pw);
    if (!pinv) return std::unexpected(not_invertible(new_parent));
    // World is parent world times local, so local is the inverse of the parent's world times the
    // node's: a layer at 120 under a parent at 100 gets 20.
    const Affine local = *pinv * w;
    // A nearly flat parent can have an inverse and still overflow the product. A node whose world
    // transform was already not finite is let through, as the move didn't cause that.
    if (!local.is_finite() && w.is_finite()) return std::unexpected(not_invertible(new_parent));
    return local;
}

}  // namespace

// Keeps the node where it stands on the page, unlike doc_move_node_local. The checks and the new
// transform come first, so a refused move changes nothing.
std::expected<void, DocError> doc_move_node(Document& doc, NodeId id, NodeId new_parent, ChildIndex index) {
    auto p = container(doc, new_parent);
    auto local = moved_transform(doc, id, new_parent, p);
    if (!local) return std::unexpected(local.error());
    const Node* n = doc_node(doc, id);

    // Within one parent the index counts places before the node is taken out, and taking it out
    // shifts later ones left. Moving a to 2 in [a, b, c] becomes 1 and gives [b, a, c], so a still
    // lands in front of c.
    if (index && n->parent && *n->parent == new_parent) {
        const auto& kids = (*p)->children;
        auto it = std::find(kids.begin(), kids.end(), id);
        if (it != kids.end() && static_cast<std::uint64_t>(it - kids.begin()) < *index) *index -= 1;
    }
    // Copied out before the first write, since writable() may replace the record that `n` points
    // to.
    std::optional<NodeId> old_parent = n->parent;
    if (old_parent && doc.nodes.contains(*old_parent)) remove_all(writable(doc, *old_parent).children, id);
    insert_child(writable(doc, new_parent).children, id, index);
    Node& moved = writable(doc, id);
    moved.parent = new_parent;
    moved.transform = *local;
    return {};
}

std::expected<void, DocError> doc_move_nodes(Document& doc, const std::vector<NodeId>& ids, NodeId new_parent,
                                             ChildIndex index) {
    // Repeats, or layers already in the new parent, shift the places as they go: one at a time.
    std::unordered_set<NodeId> moving(ids.begin(), ids.end());
    // The set drops repeats, so a smaller size means some id is listed twice.
    bool one_by_one = moving.size() != ids.size();
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (n && n->parent == new_parent) one_by_one = true;
    }
    if (one_by_one) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const ChildIndex at = index ? ChildIndex(*index + i) : std::nullopt;
            if (auto r = doc_move_node(doc, ids[i], new_parent, at); !r) return r;
        }
        return {};
    }
    // Every check of doc_move_node before any change; a move keeps world transforms, so each one
    // computed on the document as it is holds after the earlier moves too.
    auto p = container(doc, new_parent);
    std::vector<Affine> locals;
    locals.reserve(ids.size());
    std::vector<NodeId> old_parents;
    // Collects the new transforms and the distinct old parents without touching the document, so a
    // refusal at the last id still leaves it unchanged.
    for (NodeId id : ids) {
        auto local = moved_transform(doc, id, new_parent, p);
        if (!local) return std::unexpected(local.error());
        locals.push_back(*local);
        const Node* n = doc_node(doc, id);
        if (n->parent && doc.nodes.contains(*n->parent) &&
            std::find(old_parents.begin(), old_parents.end(), *n->parent) == old_parents.end())
            old_parents.push_back(*n->parent);
    }
    // Each old parent is swept once, however many of its children leave.
    for (NodeId old : old_parents) std::erase_if(writable(doc, old).children, [&](NodeId c) { return moving.contains(c); });
    auto& kids = writable(doc, new_parent).children;
    // None of the ids was in this list, or the one-by-one path would have run, so the index needs
    // no correction.
    const auto at = index && *index <= kids.size() ? kids.begin() + static_cast<std::ptrdiff_t>(*index) : kids.end();
    // Inserted as one block in the order given: [a, b] at 1 in [p, q] gives [p, a, b, q].
    kids.insert(at, ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Node& moved = writable(doc, ids[i]);
        moved.parent = new_parent;
        moved.transform = locals[i];
    }
    return {};
}

// Changes the links and leaves the transform alone, so the node keeps its local numbers and may
// shift on the page when the parents differ.
std::expected<void, DocError> doc_move_node_local(Document& doc, NodeId id, NodeId new_parent, std::uint64_t index) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    if (doc_is_page(*n)) return std::unexpected(DocError::other("pages can't be moved into nodes"));
    if (auto p = container(doc, new_parent); !p) return std::unexpected(p.error());
    if (reaches(doc, new_parent, id)) return std::unexpected(DocError::would_create_cycle(id, new_parent));
    std::optional<NodeId> old_parent = n->parent;
    if (old_parent && doc.nodes.contains(*old_parent)) remove_all(writable(doc, *old_parent).children, id);
    auto& kids = writable(doc, new_parent).children;
    // The node is already out of the list, so the index is its final place, clamped to the end.
    // Moving a to 2 in [a, b, c] gives [b, c, a], where doc_move_node gives [b, a, c].
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(index, kids.size())), id);
    writable(doc, id).parent = new_parent;
    return {};
}

std::expected<void, DocError> doc_reorder_node(Document& doc, NodeId id, std::uint64_t index) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    // Nodes without a parent stand in no children list, so there is nothing to reorder.
    if (!n->parent) return std::unexpected(DocError::other("page"));
    NodeId parent = *n->parent;
    if (!doc.nodes.contains(parent)) return std::unexpected(DocError::no_such_node(parent));
    auto& kids = writable(doc, parent).children;
    remove_all(kids, id);
    // As in doc_move_node_local, the index is the final place after removal: c to 0 in [a, b, c]
    // gives [c, a, b], and an index of 99 puts it last.
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(index, kids.size())), id);
    return {};
}

std::expected<NodeId, DocError> doc_duplicate_subtree(Document& doc, NodeId root, NodeId parent, ChildIndex index) {
    // Parent checks come first so a refused duplicate draws no ids.
    if (auto p = container(doc, parent); !p) return std::unexpected(p.error());
    std::vector<NodeRef> copies;
    std::map<NodeId, NodeId> map;
    // The subtree is listed in full before anything is inserted, so a node can be duplicated into
    // itself or one of its descendants without the copy being copied again.
    for (NodeId id : doc_subtree_ids(doc, root)) {
        const NodeRef* r = doc.nodes.find(id);
        if (!r) continue;
        copies.push_back(*r);
    }
    // New ids are drawn for the whole subtree first, so links between the copies can be translated
    // whichever record comes first. An unknown root gets no entry here and is refused later as no
    // such node.
    for (const NodeRef& r : copies) {
        auto fresh = doc_alloc_node_id(doc);
        if (!fresh) return std::unexpected(fresh.error());
        map[r->id] = *fresh;
    }
    return doc_insert_remapped(doc, copies, map, root, parent, index);
}

namespace {

// `get(i)` reads record i; `take(i)` hands it over as the shared record the map will hold (a copy,
// or the record itself when the caller gave it up and no one else holds it).
template <class Get, class Take>
[[nodiscard]] std::expected<NodeId, DocError> insert_remapped(Document& doc, std::size_t count, Get get, Take take,
                                                const std::map<NodeId, NodeId>& map, NodeId root, NodeId parent,
                                                ChildIndex index) {
    if (auto p = container(doc, parent); !p) return std::unexpected(p.error());
    auto root_at = map.find(root);
    if (root_at == map.end()) return std::unexpected(DocError::no_such_node(root));

    // Every check before the first change: the root must be among the records, and no target id
    // may be in use or given to two records, or a stored record would be replaced.
    std::vector<std::size_t> todo;
    std::unordered_set<NodeId> seen_old;
    std::unordered_set<NodeId> targets;
    seen_old.reserve(count);
    targets.reserve(count);
    bool root_listed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Node& r = get(i);
        auto m = map.find(r.id);
        // Records without an entry in the map are skipped without an error, and so are later
        // records with an id already met: the first one counts.
        if (m == map.end() || !seen_old.insert(r.id).second) continue;
        // Two old ids mapped to one new id are refused here, as is a new id that the document
        // already uses.
        if (doc.nodes.contains(m->second) || !targets.insert(m->second).second)
            return std::unexpected(already_exists(m->second));
        root_listed = root_listed || r.id == root;
        todo.push_back(i);
    }
    if (!root_listed) return std::unexpected(DocError::no_such_node(root));

    // Ids outside the map pass through unchanged. With 5 mapped to 20 and 6 to 21, a link to 6
    // becomes 21, while a link to 3 still points at the original 3.
    auto mapped = [&](NodeId id) {
        auto m = map.find(id);
        return m == map.end() ? id : m->second;
    };
    for (std::size_t i : todo) {
        // From here on the record is read through `ref` alone, since take(i) may have emptied the
        // caller's entry.
        NodeRef ref = take(i);
        Node& c = ref.make_mut();
        // The old id is saved because the lookups below go by old ids, while c.id is about to
        // change.
        const NodeId old_id = c.id;
        const std::vector<NodeId> old_children = std::exchange(c.children, {});
        c.id = map.at(old_id);
        // Children keep their order, but those without a new id are left out, as no copy of them
        // was asked for.
        for (NodeId k : old_children)
            if (auto m = map.find(k); m != map.end()) c.children.push_back(m->second);
        // The copied root goes under the parent passed in, whatever parent it had. Other records
        // follow the map, and one whose parent isn't mapped ends up with no parent.
        if (old_id == root) {
            c.parent = parent;
        } else {
            auto up = c.parent ? map.find(*c.parent) : map.end();
            if (up != map.end())
                c.parent = up->second;
            else
                c.parent.reset();
        }
        for (Interaction& in : c.interactions_mut()) {
            doc_actions_visit(
                in.actions,
                [&](Action& a) {
                    std::visit(
                        [&](auto& v) {
                            using T = std::decay_t<decltype(v)>;
                            // Another action kind that holds a node id in `dest` has to be added
                            // to this list, or a copied action would go on pointing at the
                            // original node.
                            if constexpr (std::is_same_v<T, ActionNavigate> || std::is_same_v<T, ActionScrollTo> ||
                                          std::is_same_v<T, ActionOpenOverlay> ||
                                          std::is_same_v<T, ActionSwapOverlay> || std::is_same_v<T, ActionChangeTo>)
                                v.dest = mapped(v.dest);
                        },
                        a.v);
                },
                0);
        }
        // An instance copied along with its component follows the copy. If the component stayed
        // behind, it keeps using the original.
        if (auto* inst = c.as_mut<InstanceKind>()) inst->component = mapped(inst->component);
        auto has_pattern = [](const std::vector<Paint>& list) {
            return std::ranges::any_of(list, [](const Paint& p) { return std::holds_alternative<PatternPaint>(p.kind); });
        };
        // A pattern whose source node was copied too is pointed at that copy; another source stays
        // as it is.
        auto remap_patterns = [&](std::vector<Paint>& list) {
            for (Paint& paint : list)
                if (auto* pat = std::get_if<PatternPaint>(&paint.kind)) pat->source = mapped(pat->source);
        };
        // Unshare a paint list only when it holds a pattern to remap.
        if (has_pattern(c.fills())) remap_patterns(c.fills_mut());
        if (has_pattern(c.strokes())) remap_patterns(c.strokes_mut());
        doc_note_stored_id(doc, c.id);
        store(doc, std::move(ref));
    }
    NodeId new_root = root_at->second;
    // Just the new root is added to the parent's list. The other copies hang from the children
    // lists rebuilt above.
    insert_child(writable(doc, parent).children, new_root, index);
    return new_root;
}

}  // namespace

std::expected<NodeId, DocError> doc_insert_remapped(Document& doc, const std::vector<Node>& records,
                                                    const std::map<NodeId, NodeId>& map, NodeId root, NodeId parent,
                                                    ChildIndex index) {
    return insert_remapped(
        doc, records.size(), [&](std::size_t i) -> const Node& { return records[i]; },
        [&](std::size_t i) { return NodeRef::make(records[i]); }, map, root, parent, index);
}

// Makes a fresh record from each shared one, so the originals and their other holders don't see
// the new ids.
std::expected<NodeId, DocError> doc_insert_remapped(Document& doc, const std::vector<NodeRef>& records,
                                                    const std::map<NodeId, NodeId>& map, NodeId root, NodeId parent,
                                                    ChildIndex index) {
    for (const NodeRef& r : records)
        if (!r) return std::unexpected(DocError::other("empty node record"));
    return insert_remapped(
        doc, records.size(), [&](std::size_t i) -> const Node& { return *records[i]; },
        [&](std::size_t i) { return NodeRef::make(*records[i]); }, map, root, parent, index);
}

// Hands the references over, so a record held by no one else can be edited in place without a
// copy. Taking starts after the checks, so a refused call leaves `records` intact.
std::expected<NodeId, DocError> doc_insert_remapped_taken(Document& doc, std::vector<NodeRef>&& records,
                                                          const std::map<NodeId, NodeId>& map, NodeId root,
                                                          NodeId parent, ChildIndex index) {
    for (const NodeRef& r : records)
        if (!r) return std::unexpected(DocError::other("empty node record"));
    return insert_remapped(
        doc, records.size(), [&](std::size_t i) -> const Node& { return *records[i]; },
        [&](std::size_t i) { return std::move(records[i]); }, map, root, parent, index);
}

// Puts `record` in place of an equal stored one, so both sides share a single object and the
// content stays the same. False means an empty record, an unknown id or different content, and
// then nothing changes.
bool doc_reshare_node(Document& doc, const NodeRef& record, bool keep_changed) {
    if (!record) return false;
    NodeId id = record->id;
    const NodeRef* stored = doc.nodes.find(id);
    if (!stored) return false;
    // The cheap identity test comes first and spares the full comparison when both already share
    // one object.
    if (!stored->same(record) && !doc_node_eq(**stored, *record)) return false;
    if (!stored->same(record)) *doc.nodes.find_mut(id) = record;
    if (!keep_changed) doc.changed.erase(id);
    return true;
}

// Sets the node's box to the bounds of its children and moves its origin to their top left corner,
// while the children stay where they are on the page. A node at (100, 100) with a 50 by 30 child
// at (10, 20) moves to (110, 120), becomes 50 by 30, and the child goes to (0, 0).
std::expected<void, DocError> doc_fit_to_children(Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    // A page has no box of its own to fit; fitting it would shift every layer on it.
    if (n->children.empty() || doc_is_page(*n)) return {};
    Affine w = doc_node_world_transform(doc, id);
    std::optional<Affine> winv = doc_affine_inverse(w);
    if (!winv) return std::unexpected(not_invertible(id));

    std::optional<Rect> box;
    std::vector<std::pair<NodeId, Affine>> child_world;
    bool clipped = false;
    for (NodeId c : n->children) {
        const Node* cn = doc_node(doc, c);
        if (!cn) continue;
        Affine cw = doc_node_world_transform(doc, c);
        // Recorded before the skip below, because a clipped child needs a new local transform as
        // well.
        child_world.emplace_back(c, cw);
        // A visible mask clips the siblings after it up to the next mask, so they don't widen the
        // box. In [a, mask, b, c] just a and the mask count. A hidden mask counts itself and ends
        // the clipping.
        if (clipped && !cn->is_mask) continue;
        clipped = cn->is_mask && cn->visible;
        // The inverse of the node's world times the child's world brings the child's rectangle
        // into the node's own space, turned or scaled children included.
        doc_rect_add(box, Rect{0, 0, cn->width, cn->height}.transformed(*winv * cw));
    }
    if (!box) return {};
    if (!std::isfinite(box->x0) || !std::isfinite(box->y0) || !std::isfinite(box->x1) || !std::isfinite(box->y1))
        return {};
    // The new origin is worked out in world space first, so the children can be placed against it
    // and overflow be refused before the first write.
    Affine shifted = w * Affine::translate(box->x0, box->y0);
    std::optional<Affine> sinv = doc_affine_inverse(shifted);
    if (!sinv) return std::unexpected(not_invertible(id));
    std::vector<std::pair<NodeId, Affine>> locals;
    for (auto& [c, cw] : child_world) {
        Affine local = *sinv * cw;
        if (!local.is_finite() && cw.is_finite()) return std::unexpected(not_invertible(id));
        locals.emplace_back(c, local);
    }

    Node& self = writable(doc, id);
    // The same shift on the local transform: world is parent world times local, so this gives
    // exactly the `shifted` the children were computed against.
    self.transform = self.transform * Affine::translate(box->x0, box->y0);
    self.width = box->x1 - box->x0;
    self.height = box->y1 - box->y0;
    for (auto& [c, local] : locals) writable(doc, c).transform = local;
    return {};
}

// Finds the local transform that puts the node at `m` on the page: an x of 150 under a parent at
// 100 is stored as 50. Without a parent, `m` is stored as it is.
std::expected<void, DocError> doc_set_world_transform(Document& doc, NodeId id, const Affine& m) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    Affine p = n->parent ? doc_node_world_transform(doc, *n->parent) : Affine{};
    std::optional<Affine> pinv = doc_affine_inverse(p);
    // The error names the parent, since its transform is the one that has no inverse.
    if (!pinv) return std::unexpected(not_invertible(n->parent.value_or(id)));
    Affine local = *pinv * m;
    // Stricter than a move: a result that isn't finite is refused even when `m` itself was the
    // cause.
    if (!local.is_finite()) return std::unexpected(DocError::other("the new transform of " + id_text(id) + " is not finite"));
    writable(doc, id).transform = local;
    return {};
}

// Returns the store page already there if it is valid, and otherwise makes one and remembers its
// id.
std::expected<NodeId, DocError> doc_library_store_page(Document& doc) {
    if (auto store_id = doc_valid_library_store(doc)) return *store_id;
    auto id = doc_alloc_node_id(doc);
    if (!id) return id;
    // Goes through store() and not doc_insert_page, which would add the page to doc.pages.
    store(doc, doc_page_record(*id, "Library components"));
    doc_libraries_make_mut(doc).store = *id;
    return *id;
}

// Gives text its style id again where the look still equals the named style that the node refers
// to, then brings the node's own reference into line with its text.
void doc_relink_text_styles(Document& doc) {
    // The pointers reach into doc.styles, which must stay unchanged while they are used. If two
    // text styles share an id, the later one wins.
    std::map<std::string, const TextStyle*> entries;
    for (const Style& s : *doc.styles)
        if (const auto* t = std::get_if<StyleText>(&s.kind)) entries[s.id] = &t->style;

    // Ids are gathered first because the loop below writes to the node map.
    std::vector<NodeId> text_ids;
    for (auto [id, rec] : doc.nodes)
        if (rec && rec->is<TextData>()) text_ids.push_back(id);

    for (NodeId id : text_ids) {
        const Node& cur = *doc.nodes.find(id)->get();
        // Works on a copy, so the stored record isn't touched unless something turns out to
        // differ.
        TextData text = (*cur.as<TextData>());
        if (cur.styles().text) {
            if (auto e = entries.find(*cur.styles().text); e != entries.end()) {
                const TextStyle& look = *e->second;
                // The base style and each run are tested on their own: a run with another font
                // size stays as it was while the rest gets linked.
                if (doc_text_style_same_look(text.style, look)) text.style.style_id = e->first;
                for (StyleRun& run : text.runs)
                    if (doc_text_style_same_look(run.style, look)) run.style.style_id = e->first;
                // New style ids can make a run equal to the base style or to its neighbour, so the
                // runs are brought back to normal form before the comparison below.
                doc_text_normalize_runs(text);
            }
        }
        // Stays empty unless the text has one uniform style id, so text with mixed ids loses the
        // node's reference.
        std::optional<std::string> common;
        TextCommonStyleId shared_id = doc_text_common_style_id(text);
        if (auto* u = std::get_if<TextStyleIdUniform>(&shared_id)) common = u->id;
        // Nothing changed, so the record isn't written and can stay shared.
        if (text == (*cur.as<TextData>()) && common == cur.styles().text) continue;
        // No bookkeeping: relinking after loading is not an edit.
        Node& w = doc_node_make_mut(*doc.nodes.find_mut(id));
        (*w.as_mut<TextData>()) = std::move(text);
        w.styles_mut().text = std::move(common);
    }
}

}  // namespace zelto
