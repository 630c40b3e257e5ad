/*
 * Compares two documents with their common base and finds where the two sets of changes collide.
 * collab_three_way_diff diffs branch and main against one base, groups each side's changes by
 * collab_change_key and looks for keys that both sides hold. Equal changes pass, lists of fills,
 * strokes and effects are merged where collab_merge_lists can do it, and other clashes become
 * conflicts. Deleted layers take a second pass, since the other side's edits meet them under
 * different keys. Conflicts name changes by index, so the change lists must keep their order and
 * length once indexed.
 */
#include "zelto/collab/three_way.hpp"

#include <set>

#include "key_order.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// Node properties first, then layers, document keys and the entries in kind order.
int rank(const ConflictKey& k) {
    if (std::holds_alternative<NodeEntryKey>(k)) return 0;
    if (std::holds_alternative<LayerConflictKey>(k)) return 1;
    if (std::holds_alternative<DocEntryKey>(k)) return 2;
    // Variant index 0 to 5 becomes rank 3 to 8, so reordering those six alternatives changes the
    // order ConflictKeyLess gives.
    return 3 + static_cast<int>(k.index());  // style … image are the variant's first six
}

// Properties whose values may be merged item by item; a differing change to another property is
// recorded as a conflict.
bool is_list_prop(NodeProp p) { return p == NodeProp::fills || p == NodeProp::strokes || p == NodeProp::effects; }

// Pairs the two sides' changes to one key in list order, so the same changes in another order
// count as different. ia and ib are places in the full lists a and b.
bool changes_equal(const std::vector<ChangeOp>& a, const std::vector<std::size_t>& ia, const std::vector<ChangeOp>& b,
                   const std::vector<std::size_t>& ib) {
    if (ia.size() != ib.size()) return false;
    for (std::size_t j = 0; j < ia.size(); ++j)
        if (!collab_change_eq(a[ia[j]], b[ib[j]])) return false;
    return true;
}

// Keeps the file's name and current page out of the result, so neither can clash. It has to run
// before indexing, because erasing shifts the places of later changes.
void drop_file_fields(std::vector<ChangeOp>& changes) {
    std::erase_if(changes, [](const ChangeOp& c) {
        const auto* s = std::get_if<ChangeSetDoc>(&c);
        return s && (s->prop == DocKey::name || s->prop == DocKey::currentPage);
    });
}

// Null, text and negative numbers give no id, so a change to a null parent can't match a removed
// layer.
std::optional<NodeId> node_id_of(const Json& v) {
    if (v.is_number_unsigned()) return v.get<NodeId>();
    return std::nullopt;
}

// The changes of `other` that meet the layers `deleting` removed with `id`.
std::vector<std::size_t> meeting_deletion(const Document& base, const Document& deleting, NodeId id,
                                          const std::vector<ChangeOp>& other) {
    // Base layers that the deleting side still has, such as a child moved out before its frame was
    // deleted, stay out of this set, so edits to them don't meet the deletion.
    std::set<NodeId> gone;
    for (NodeId n : doc_subtree_ids(base, id))
        if (!doc_node(deleting, n)) gone.insert(n);
    std::vector<std::size_t> out;
    for (std::size_t q = 0; q < other.size(); ++q) {
        if (const auto* c = std::get_if<ChangeCreate>(&other[q])) {
            if (c->parent && gone.contains(*c->parent)) {
                out.push_back(q);
                // A layer created under a removed one counts as gone too, so a child created
                // inside it is found as well, provided the list gives parents before children.
                gone.insert(c->id);
            }
        } else if (const auto* s = std::get_if<ChangeSet>(&other[q])) {
            if (gone.contains(s->id)) {
                out.push_back(q);
            } else if (s->prop == NodeProp::parent) {
                // The moved layer itself survives, but its new parent doesn't exist on the
                // deleting side.
                const auto parent = node_id_of(s->value.json());
                if (parent && gone.contains(*parent)) out.push_back(q);
            }
        }
    }
    return out;
}

}  // namespace

bool ConflictKeyLess::operator()(const ConflictKey& a, const ConflictKey& b) const {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    // Equal ranks mean both keys hold the same alternative, which this comparison needs.
    return collab_same_kind_less(a, b);
}

std::optional<ConflictKey> collab_change_key(const ChangeOp& change) {
    struct V {
        std::optional<ConflictKey> operator()(const ChangeCreate&) const { return std::nullopt; }
        std::optional<ConflictKey> operator()(const ChangeSet& s) const {
            // Parent and position share one key because together they make a layer's place: a move
            // on one side then meets a reorder on the other.
            return NodeEntryKey{s.id, s.prop == NodeProp::position ? NodeProp::parent : s.prop};
        }
        std::optional<ConflictKey> operator()(const ChangeDelete& d) const { return LayerConflictKey{d.id}; }
        std::optional<ConflictKey> operator()(const ChangeSetDoc& s) const { return DocEntryKey{s.prop}; }
        std::optional<ConflictKey> operator()(const ChangePut& p) const { return entry(p.entry); }
        std::optional<ConflictKey> operator()(const ChangeRemove& r) const { return entry(r.entry); }
        static ConflictKey entry(const Entry& e) {
            return std::visit([](const auto& x) -> ConflictKey { return x; }, e);
        }
    };
    return std::visit(V{}, change);
}

ChangeIndex collab_index_changes(const std::vector<ChangeOp>& changes) {
    ChangeIndex index;
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (auto key = collab_change_key(changes[i])) index[*key].push_back(i);
    return index;
}

// Merges by place, not by identity. With base [A, B], branch [A2, B] and main [A, B, C], place 0
// takes A2 because main left it alone, place 1 takes B, and C follows as the tail: [A2, B, C]. A
// side shorter than the base, or one place changed differently by both, gives nullopt.
std::optional<std::vector<Json>> collab_merge_lists(const std::vector<Json>& base, const std::vector<Json>& branch,
                                                    const std::vector<Json>& main) {
    const std::size_t n = base.size();
    if (branch.size() < n || main.size() < n) return std::nullopt;
    std::vector<Json> out;
    out.reserve(std::max(branch.size(), main.size()));
    for (std::size_t i = 0; i < n; ++i) {
        if (json_strict_eq(branch[i], base[i]))
            out.push_back(main[i]);
        else if (json_strict_eq(main[i], base[i]) || json_strict_eq(branch[i], main[i]))
            out.push_back(branch[i]);
        else
            return std::nullopt;
    }
    const std::size_t tx = branch.size() - n, ty = main.size() - n;
    if (tx > 0 && ty > 0) {
        // Two tails pass only if they match item for item, and are then added once. Over base [A],
        // branch [A, X] and main [A, Y] give nullopt.
        if (tx != ty) return std::nullopt;
        for (std::size_t i = n; i < branch.size(); ++i)
            if (!json_strict_eq(branch[i], main[i])) return std::nullopt;
    }
    const std::vector<Json>& tail = tx > 0 ? branch : main;
    for (std::size_t i = n; i < tail.size(); ++i) out.push_back(tail[i]);
    return out;
}

std::expected<ThreeWayDiff, CollabError> collab_three_way_diff(const Document& base, const Document& branch,
                                                              const Document& main) {
    ThreeWayDiff out;
    out.base = collab_doc_from_document(base);
    auto b = collab_diff_doc(out.base, branch);
    if (!b) return std::unexpected(b.error());
    auto m = collab_diff_doc(out.base, main);
    if (!m) return std::unexpected(m.error());
    out.branch_positions = std::move(b->store.positions);
    out.main_positions = std::move(m->store.positions);
    out.branch_changes = std::move(b->changes);
    out.main_changes = std::move(m->changes);
    drop_file_fields(out.branch_changes);
    drop_file_fields(out.main_changes);

    const ChangeIndex main_index = collab_index_changes(out.main_changes);
    const ChangeIndex branch_index = collab_index_changes(out.branch_changes);
    // One merged list with the place of its change on each side, held back until the comparison
    // loop is over.
    struct Merged {
        std::size_t branch_at, main_at;
        std::vector<Json> list;
    };
    std::vector<Merged> merged;
    for (const auto& [key, ib] : branch_index) {
        // Two deletions of one layer agree, and a deletion against edits is handled further down.
        // Images changed on both sides pass without a conflict.
        if (std::holds_alternative<LayerConflictKey>(key) || std::holds_alternative<EntryImage>(key)) continue;
        const auto found = main_index.find(key);
        if (found == main_index.end()) continue;
        const std::vector<std::size_t>& im = found->second;
        if (changes_equal(out.branch_changes, ib, out.main_changes, im)) continue;
        const auto* prop = std::get_if<NodeEntryKey>(&key);
        if (prop && ib.size() == 1 && im.size() == 1 && is_list_prop(prop->prop)) {
            const auto* x = std::get_if<ChangeSet>(&out.branch_changes[ib[0]]);
            const auto* y = std::get_if<ChangeSet>(&out.main_changes[im[0]]);
            // The merge needs the base's list; for a layer the base lacks there is none, and the
            // clash stays a conflict.
            const auto was = x && y && doc_node(out.base.doc, prop->id) ? collab_value_at(out.base, *prop) : std::nullopt;
            const Json xv = x ? x->value.json() : Json();
            const Json yv = y ? y->value.json() : Json();
            if (was && was->is_array() && xv.is_array() && yv.is_array()) {
                auto list = collab_merge_lists(was->get<std::vector<Json>>(), xv.get<std::vector<Json>>(),
                                               yv.get<std::vector<Json>>());
                if (list) {
                    merged.push_back({ib[0], im[0], std::move(*list)});
                    continue;
                }
            }
        }
        out.conflicts.push_back({key, ib, im, std::nullopt});
    }
    for (const Merged& m2 : merged) {
        // Both sides get the same list, so applying either change, or one after the other, ends in
        // the same value.
        std::get<ChangeSet>(out.branch_changes[m2.branch_at]).value = Json(m2.list);
        std::get<ChangeSet>(out.main_changes[m2.main_at]).value = Json(m2.list);
    }
    const auto deletions = [&](MergeSide side, const Document& deleting, const std::vector<ChangeOp>& own,
                               const std::vector<ChangeOp>& other) {
        for (std::size_t p = 0; p < own.size(); ++p) {
            const auto* del = std::get_if<ChangeDelete>(&own[p]);
            if (!del) continue;
            auto met = meeting_deletion(out.base.doc, deleting, del->id, other);
            if (met.empty()) continue;
            MergeConflict c{LayerConflictKey{del->id}, {p}, std::move(met), side};
            // For a deletion by main, p is a place in main_changes; the swap keeps branch_indices
            // pointing into branch_changes.
            if (side == MergeSide::main) std::swap(c.branch_indices, c.main_indices);
            out.conflicts.push_back(std::move(c));
        }
    };
    deletions(MergeSide::branch, branch, out.branch_changes, out.main_changes);
    deletions(MergeSide::main, main, out.main_changes, out.branch_changes);
    return out;
}

}  // namespace zelto
