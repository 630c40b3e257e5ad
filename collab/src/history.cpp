/*
 * Records what a batch of changes did to the document as a history step, and keeps that step true
 * while other batches land. A step holds two slots per touched entry and per created or deleted
 * layer: slot 0 is the state before the batch, slot 1 the state after it. The slots are read from
 * the two documents, not from the changes. Touch summaries of other batches mark entries and
 * layers of the step as conflicts, and a rebase leaves the values of conflicting entries as they
 * were. A batch still in flight gathers touches, which are checked again when it is reset.
 */
#include "zelto/collab/history.hpp"

#include "zelto/base/json.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// The kind of a whole list, or of its order.
std::optional<std::uint8_t> list_kind(DocKey k) {
    // These numbers must agree with order_kind and with the variant index entry_list_kind returns,
    // because conflict marking looks up one function's number in sets filled by another. A
    // comments list, its commentOrder and a single comment entry share 1.
    switch (k) {
    case DocKey::styles: return 0;
    case DocKey::comments: return 1;
    case DocKey::collections: return 2;
    case DocKey::variables: return 3;
    default: return std::nullopt;
    }
}
std::optional<std::uint8_t> order_kind(DocKey k) {
    switch (k) {
    case DocKey::styleOrder: return 0;
    case DocKey::commentOrder: return 1;
    case DocKey::collectionOrder: return 2;
    case DocKey::variableOrder: return 3;
    default: return std::nullopt;
    }
}
// Styles, comments, collections and variables are the first four entry forms.
std::optional<std::uint8_t> entry_list_kind(const EntryKey& k) {
    if (k.index() <= 3) return static_cast<std::uint8_t>(k.index());
    return std::nullopt;
}

// A layer without a position key is encoded with an empty one; encode_side compares positions by
// the same rule.
ChangeCreate create_of(const CollabDoc& store, const Node& node) {
    const std::string* key = store.positions.find(node.id);
    return std::get<ChangeCreate>(collab_create_op(node, key ? *key : std::string()));
}

// The Create that makes `id` as `store` holds it, for `side` of the effect's slots; taken from
// `reuse` when its slot was made from the same or an equal record under the same key.
ChangeCreate encode_side(const CollabDoc& store, NodeId id, std::size_t side, HistoryStep* reuse, StepEffect& e) {
    // The layer must exist in `store`, as the lookup is dereferenced unchecked;
    // history_step_effect tests for it first.
    const NodeRef& record = *store.doc.nodes.find(id);
    e.encoded_from[id][side] = record;
    if (reuse) {
        const auto from = reuse->encoded_from.find(id);
        const auto slots = reuse->nodes.find(id);
        if (from != reuse->encoded_from.end() && slots != reuse->nodes.end() && from->second[side] &&
            slots->second[side]) {
            const NodeRef& was = from->second[side];
            std::optional<ChangeCreate>& made = slots->second[side];
            const std::string* key = store.positions.find(id);
            // The position is compared apart from the record because it lives in
            // `store.positions`: a layer that was merely reordered can have an equal record and
            // still need a new Create.
            if ((was.same(record) || *was == *record) && made->position == (key ? std::string_view(*key) : "")) {
                // Moving the Create out leaves a hole in `reuse`, so whoever passes a step here
                // must replace its node slots afterwards.
                ChangeCreate out = std::move(*made);
                made.reset();
                return out;
            }
        }
    }
    return create_of(store, *record);
}

template <class Slots>
Slots swapped(Slots s, bool swap) {
    if (swap) std::swap(s[0], s[1]);
    return s;
}

}  // namespace

// Two missing values are equal, but a missing value and a present JSON null are not.
bool collab_same_value(const std::optional<Json>& a, const std::optional<Json>& b) {
    if (!a || !b) return !a && !b;
    return json_strict_eq(*a, *b);
}

// Creates and deletes have no entry key and give nullopt; their effect is kept per layer in the
// node slots instead.
std::optional<EntryKey> collab_change_entry_key(const ChangeOp& change) {
    if (const auto* s = std::get_if<ChangeSet>(&change)) return NodeEntryKey{s->id, s->prop};
    if (const auto* s = std::get_if<ChangeSetDoc>(&change)) return DocEntryKey{s->prop};
    if (const auto* p = std::get_if<ChangePut>(&change)) return collab_entry_key(p->entry);
    if (const auto* r = std::get_if<ChangeRemove>(&change)) return collab_entry_key(r->entry);
    return std::nullopt;
}

// Replacing a list counts as both replaced and touched, while changing its order or one entry
// counts as touched alone. Setting `styles` puts 0 in both sets, setting `styleOrder` puts 0 in
// `lists_touched`. Deletes add nothing.
TouchSummary collab_touch_summary(const std::vector<ChangeOp>& changes) {
    TouchSummary t;
    for (const ChangeOp& c : changes) {
        if (const auto* s = std::get_if<ChangeSet>(&c)) {
            t.props.emplace(s->id, s->prop);
        } else if (const auto* cr = std::get_if<ChangeCreate>(&c)) {
            t.created.insert(cr->id);
        } else if (const auto* sd = std::get_if<ChangeSetDoc>(&c)) {
            t.doc_keys.insert(sd->prop);
            if (auto k = list_kind(sd->prop)) {
                t.lists_replaced.insert(*k);
                t.lists_touched.insert(*k);
            }
            if (auto k = order_kind(sd->prop)) t.lists_touched.insert(*k);
        } else if (auto key = collab_change_entry_key(c)) {
            // The kind has to be read before the key is moved into the set on the next line.
            if (auto k = entry_list_kind(*key)) t.lists_touched.insert(*k);
            t.entries.insert(std::move(*key));
        }
    }
    return t;
}

// Each key gets one pair of slots however often the batch sets it: a property going 1, 2, 3 is
// recorded as 1 and 3. With `keep_equal` false, an entry that ends where it began is dropped. A
// given `reuse` step is emptied of the Creates taken from it.
std::expected<StepEffect, CollabError> history_step_effect(const CollabDoc& before, const CollabDoc& after,
                                                          const std::vector<ChangeOp>& changes, bool keep_equal,
                                                          HistoryStep* reuse) {
    StepEffect e;
    for (const ChangeOp& c : changes) {
        if (const auto* cr = std::get_if<ChangeCreate>(&c)) {
            // A layer both made and deleted within the batch is absent from `after`, so it leaves
            // no slots.
            if (doc_node(after.doc, cr->id) && !doc_node(before.doc, cr->id)) {
                e.encoded_from[cr->id] = {};
                e.nodes[cr->id] = {std::nullopt, encode_side(after, cr->id, 1, reuse, e)};
            }
            continue;
        }
        if (const auto* del = std::get_if<ChangeDelete>(&c)) {
            // The subtree is walked in `before`, where the layers still exist; the check against
            // `after` spares a child that was moved out before the delete.
            for (NodeId id : doc_subtree_ids(before.doc, del->id)) {
                if (doc_node(before.doc, id) && !doc_node(after.doc, id)) {
                    e.encoded_from[id] = {};
                    e.nodes[id] = {encode_side(before, id, 0, reuse, e), std::nullopt};
                }
            }
            continue;
        }
        std::optional<EntryKey> key = collab_change_entry_key(c);
        if (!key || e.values.contains(*key)) continue;
        std::optional<Json> was = collab_value_at(before, *key);
        std::optional<Json> is = collab_value_at(after, *key);
        // A layer's property needs a value on both sides. Document and list entries may lack one,
        // which is how an added or removed entry is recorded.
        if (std::holds_alternative<NodeEntryKey>(*key) && (!was || !is)) continue;
        if (!keep_equal && collab_same_value(was, is)) continue;
        e.values.emplace(std::move(*key), ValueSlots{std::move(was), std::move(is)});
    }
    return e;
}

std::expected<HistoryStep, CollabError> history_step_new(std::uint64_t id, std::string label, std::uint64_t batch_id,
                                                        const CollabDoc& before, const CollabDoc& after,
                                                        const std::vector<ChangeOp>& changes) {
    auto effect = history_step_effect(before, after, changes, false);
    if (!effect) return std::unexpected(effect.error());
    HistoryStep s;
    s.label = std::move(label);
    s.id = id;
    s.batch_id = batch_id;
    s.values = std::move(effect->values);
    s.nodes = std::move(effect->nodes);
    s.encoded_from = std::move(effect->encoded_from);
    return s;
}

// Adds to the step's conflicts and never clears one. Keys in `pass_over` are skipped, but that
// does not extend to layers.
void history_step_mark_conflicts(HistoryStep& step, const TouchSummary& t, const EntryKeySet& pass_over) {
    for (const auto& [key, slots] : step.values) {
        if (pass_over.contains(key)) continue;
        bool hit = false;
        if (const auto* n = std::get_if<NodeEntryKey>(&key)) {
            // A layer created by the other batch may carry different values throughout, so every
            // recorded property of it conflicts.
            hit = t.props.contains({n->id, n->prop}) || t.created.contains(n->id);
        } else if (const auto* d = std::get_if<DocEntryKey>(&key)) {
            const auto whole = list_kind(d->key);
            const auto order = order_kind(d->key);
            // A whole list conflicts with any touch inside it, but an order conflicts just with a
            // new order or a replaced list. If another batch edits one style, a recorded `styles`
            // conflicts and a recorded `styleOrder` does not.
            hit = t.doc_keys.contains(d->key) || (whole && t.lists_touched.contains(*whole)) ||
                  (order && t.lists_replaced.contains(*order));
        } else {
            const auto kind = entry_list_kind(key);
            hit = t.entries.contains(key) || (kind && t.lists_replaced.contains(*kind));
        }
        if (hit) step.conflict_keys.insert(key);
    }
    for (const auto& [id, slots] : step.nodes)
        if (t.created.contains(id)) step.conflict_nodes.insert(id);
}

// While the step's own batch is in flight, the keys it carries are not marked yet. The touches are
// gathered so that history_step_reset_inflight can judge those keys later. A step neither
// confirmed nor in flight ignores touches.
void history_step_note_touches(HistoryStep& step, const TouchSummary& touched) {
    if (step.confirmed) {
        history_step_mark_conflicts(step, touched, {});
    } else if (step.inflight) {
        history_step_mark_conflicts(step, touched, step.inflight->keys);
        collab_touch_merge(step.inflight->touched, touched);
    }
}

void collab_touch_merge(TouchSummary& all, const TouchSummary& touched) {
    all.props.insert(touched.props.begin(), touched.props.end());
    all.created.insert(touched.created.begin(), touched.created.end());
    all.doc_keys.insert(touched.doc_keys.begin(), touched.doc_keys.end());
    all.entries.insert(touched.entries.begin(), touched.entries.end());
    all.lists_replaced.insert(touched.lists_replaced.begin(), touched.lists_replaced.end());
    all.lists_touched.insert(touched.lists_touched.begin(), touched.lists_touched.end());
}

void history_step_reset_inflight(HistoryStep& step) {
    step.confirmed = true;
    if (!step.inflight) return;
    // The touches are moved out first because the reset destroys them. Marking again with nothing
    // passed over then catches the keys the flight had shielded.
    const TouchSummary touched = std::move(step.inflight->touched);
    step.inflight.reset();
    history_step_mark_conflicts(step, touched, {});
}

// Any entry whose server value differs from the slot `step.side` selects becomes a conflict. Node
// slots are not compared.
std::expected<void, CollabError> history_step_check_server(HistoryStep& step, const CollabDoc& server) {
    for (const auto& [key, slots] : step.values) {
        if (step.conflict_keys.contains(key)) continue;
        if (!collab_same_value(collab_value_at(server, key), slots[step.side])) step.conflict_keys.insert(key);
    }
    return {};
}

std::expected<void, CollabError> history_step_rebase(HistoryStep& step, const CollabDoc& before,
                                                    const CollabDoc& after, const std::vector<ChangeOp>& changes,
                                                    BatchOrigin origin) {
    const bool edit = origin == BatchOrigin::edit;
    // Equal values are kept so that an entry the batch no longer changes still gets fresh slots
    // instead of stale ones. Reuse is limited to edits, since that branch alone replaces all node
    // slots and so fills the holes reuse leaves.
    auto effect = history_step_effect(before, after, changes, true, edit ? &step : nullptr);
    if (!effect) return std::unexpected(effect.error());
    const bool undo = origin == BatchOrigin::undo;
    for (auto& [key, slots] : effect->values) {
        const auto it = step.values.find(key);
        if (it == step.values.end() || step.conflict_keys.contains(key)) continue;
        // An undo batch runs from the step's after to its before, so its slots are turned round.
        // For a step 1 to 2 the undo yields {2, 1}, stored as {1, 2}.
        it->second = swapped(std::move(slots), undo);
    }
    if (edit) {
        // Slots and the records they came from are replaced together, as encode_side trusts one to
        // describe the other.
        step.nodes = std::move(effect->nodes);
        step.encoded_from = std::move(effect->encoded_from);
        return {};
    }
    // The slots below no longer match the records they were made from.
    step.encoded_from.clear();
    for (auto& [id, slots] : effect->nodes) {
        const auto it = step.nodes.find(id);
        if (it != step.nodes.end()) it->second = swapped(std::move(slots), undo);
    }
    return {};
}

}  // namespace zelto
