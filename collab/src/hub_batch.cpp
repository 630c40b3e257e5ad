/*
 * Takes messages from joined clients, applies their batches of changes to the hub's document and
 * produces the messages to send back. A batch passes the limit and id checks, then is applied
 * either to the hub's own document or to a copy that replaces it once the ownership checks pass.
 * An accepted batch raises the sequence number, joins the bounded history and goes out to
 * everyone. A refused one is answered with a reason and, where they can be described, the hub's
 * own values for what it touched. The same size estimates serve the value limit and the trimming
 * of the history.
 */
#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/sha256.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {


CollabError batch_message(std::string text) { return CollabMessage{std::move(text)}; }

template <class E>
std::string_view entry_id_text(const E& e) {
    return e.id;
}

// Style, comment, collection and variable entries: the ones whose ids belong to a client.
bool is_owned_entry(const Entry& e) { return e.index() <= 3; }

// Asked of the document before and the document after a batch; the two answers tell a new entry
// from a removed one.
bool entry_exists(const Document& doc, const Entry& e) { return collab_entry_value(doc, e).has_value(); }

// The client whose id space an entry's id lies in: the upper 32 bits of the id's number. Comment
// id 12884901893 is 3 * 2^32 + 5, so it gives client 3. An id without a readable number, or an
// entry of another kind, gives 0.
std::uint64_t entry_client(const Entry& e) {
    const auto after = [](std::string_view id, std::string_view prefix) {
        return doc_id_number_after_prefix(id, prefix).value_or(0) >> 32;
    };
    if (const auto* s = std::get_if<EntryStyle>(&e)) return after(s->id, "S:");
    if (const auto* c = std::get_if<EntryComment>(&e)) return c->id >> 32;
    if (const auto* c = std::get_if<EntryCollection>(&e)) return after(c->id, "VariableCollectionId:");
    if (const auto* v = std::get_if<EntryVariable>(&e)) return after(v->id, "VariableID:");
    return 0;
}

std::string entry_description(const Entry& e) {
    if (const auto* s = std::get_if<EntryStyle>(&e)) return fmt::format("style {}", s->id);
    if (const auto* c = std::get_if<EntryComment>(&e)) return fmt::format("comment thread {}", c->id);
    if (const auto* c = std::get_if<EntryCollection>(&e)) return fmt::format("variable collection {}", c->id);
    if (const auto* v = std::get_if<EntryVariable>(&e)) return fmt::format("variable {}", v->id);
    return {};
}

// Orders entries by their key alone, so an entry touched several times in a batch appears once in
// an EntrySet.
struct EntryLess {
    bool operator()(const Entry& a, const Entry& b) const { return EntryKeyLess{}(collab_entry_key(a), collab_entry_key(b)); }
};
using EntrySet = std::set<Entry, EntryLess>;

// Adds the ids a list holds in this document. The keys of the lists' orders, like any other key,
// fall to the default and add nothing.
void add_entries_of_list(const Document& doc, DocKey key, EntrySet& out) {
    switch (key) {
    case DocKey::styles:
        for (const Style& s : *doc.styles) out.insert(EntryStyle{s.id});
        break;
    case DocKey::comments:
        for (const Comment& c : *doc.comments) out.insert(EntryComment{c.id});
        break;
    case DocKey::collections:
        for (const Collection& c : doc.variables->collections) out.insert(EntryCollection{c.id});
        break;
    case DocKey::variables:
        for (const Variable& v : doc.variables->variables) out.insert(EntryVariable{v.id});
        break;
    default: break;
    }
}

// The owned entries a batch may have created, changed or removed, taken from its changes rather
// than by comparing whole documents.
EntrySet touched_entries(const Document& before, const Document& after, const std::vector<ChangeOp>& changes) {
    EntrySet out;
    for (const ChangeOp& c : changes) {
        if (const auto* put = std::get_if<ChangePut>(&c)) {
            if (is_owned_entry(put->entry)) out.insert(put->entry);
        } else if (const auto* rm = std::get_if<ChangeRemove>(&c)) {
            if (is_owned_entry(rm->entry)) out.insert(rm->entry);
        } else if (const auto* sd = std::get_if<ChangeSetDoc>(&c)) {
            // A replaced list needs both documents: an entry it dropped is found only in the
            // earlier one, a new entry only in the later one. Styles A, B replaced by B, C give A,
            // B and C, from which the caller sees A removed and C created.
            add_entries_of_list(before, sd->prop, out);
            add_entries_of_list(after, sd->prop, out);
        }
    }
    return out;
}

// A change to an order is answered with the whole list it orders. A batch that sets both a list
// and its order then yields the same fix twice, and the second is left out.
DocKey list_key(DocKey k) {
    switch (k) {
    case DocKey::styleOrder: return DocKey::styles;
    case DocKey::commentOrder: return DocKey::comments;
    case DocKey::collectionOrder: return DocKey::collections;
    case DocKey::variableOrder: return DocKey::variables;
    default: return k;
    }
}

// An image Put whose bytes decode but don't hash to its key; other faults of the value are the
// application's to name.
bool image_mismatch(const ChangeOp& c) {
    const auto* put = std::get_if<ChangePut>(&c);
    const auto* image = put ? std::get_if<EntryImage>(&put->entry) : nullptr;
    if (!image) return false;
    // Must outlive the reference taken from view, which may refer to a tree built in it.
    Json scratch;
    const Json& value = put->value.view(scratch);
    if (!value.is_object()) return false;
    const auto it = value.find("bytes");
    if (it == value.end() || !it->is_string()) return false;
    auto bytes = base64_decode(it->get_ref<const std::string&>());
    return bytes && sha256_hex(*bytes) != image->id;
}

// Counts on devResources being the last property and on the values running from 0 without gaps.
// collab_hub_fixes casts 0 up to this count back to NodeProp, so a property added after
// devResources would be missing from its fixes.
constexpr int kNodePropCount = static_cast<int>(NodeProp::devResources) + 1;

// A batch that only makes layers and sets their properties touches no entry, and none of the checks
// after its application but the layer count reads the document as it was: it is applied to the hub's
// own document, so a record it changes is changed where it is (a page of 50,000 layers gets one more
// child) rather than copied whole into a second document. Should it fail part of the way, the hub's
// values of everything it touched, taken before (the fixes a refused guest is sent), put the document
// back: the restored properties first, then the layers it made taken away, so a layer it moved into
// one of them comes back out before that one goes. None when the batch is of another kind (or its
// values can't be taken): it goes the way of a copy.
std::optional<std::expected<ApplyOutcome, CollabError>> apply_layers_in_place(HubDoc& hub, const std::vector<ChangeOp>& changes) {
    const auto layer_change = [](const ChangeOp& c) { return std::holds_alternative<ChangeCreate>(c) || std::holds_alternative<ChangeSet>(c); };
    // An empty batch passes this test too, so it is applied in place and still takes a sequence
    // number.
    if (!std::ranges::all_of(changes, layer_change)) return std::nullopt;
    // Has to come before the application: it reads the hub's current values, which the batch is
    // about to overwrite.
    auto undo = collab_hub_fixes(hub, changes);
    if (!undo) return std::nullopt;
    // collab_hub_fixes lists layers by id, with deletions in between. If a batch makes layer 2 and
    // moves layer 7 into it, deleting 2 comes first there; after the partition 7 is put back
    // first.
    std::stable_partition(undo->begin(), undo->end(), [](const ChangeOp& c) { return !std::holds_alternative<ChangeDelete>(c); });
    auto applied = collab_apply_changes(hub.doc, changes, false);
    // Counted after the application, so going over the limit takes the same way back as a change
    // that failed.
    if (applied && hub.doc.doc.nodes.size() > hub.limits.max_layers)
        applied = std::unexpected(batch_message(fmt::format("more than {} layers", hub.limits.max_layers)));
    // The result of the undo is dropped on purpose: the caller gets the error that made the batch
    // fail.
    if (!applied) (void)collab_apply_changes(hub.doc, *undo, true);
    return applied;
}

}  // namespace

// An estimate of a value's size: a string counts its bytes plus 2, a container 2, a key its bytes
// plus 3, anything else a flat 8. {"a":[1,"xy"]} gives 2 + 4 + 2 + 8 + 4 = 20. The sums saturate,
// so a huge value can't wrap round to a small number and pass a limit.
std::uint64_t collab_value_size(const Json& value) {
    // An explicit stack: a peer's value may nest deeper than the call stack goes.
    std::uint64_t total = 0;
    // Holds pointers into the caller's value, so nothing is copied. The order of the visits
    // doesn't matter to a sum.
    std::vector<const Json*> stack{&value};
    while (!stack.empty()) {
        const Json* v = stack.back();
        stack.pop_back();
        if (v->is_string()) {
            total = saturating_add<std::uint64_t>(total, v->get_ref<const std::string&>().size() + 2);
        } else if (v->is_array()) {
            total = saturating_add<std::uint64_t>(total, 2);
            for (const Json& e : *v) stack.push_back(&e);
        } else if (v->is_object()) {
            total = saturating_add<std::uint64_t>(total, 2);
            for (auto it = v->begin(); it != v->end(); ++it) {
                total = saturating_add<std::uint64_t>(total, it.key().size() + 3);
                stack.push_back(&it.value());
            }
        } else {
            total = saturating_add<std::uint64_t>(total, 8);
        }
    }
    return total;
}

// collab_value_size of a compact text's value (json_text_is_compact: keys unescaped and never
// repeated), counted on the text: a received value is read into a tree once, by its application.
std::uint64_t collab_value_text_size(std::string_view text) {
    std::uint64_t total = 0;
    std::vector<bool> in_object;  // the open containers, innermost last
    // Whether the next string is a key, which counts 3 over its bytes instead of 2. In {"a":"b"}
    // the first string counts 4 and the second 3, so with the object's 2 the total is 9.
    bool key_next = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            total = saturating_add<std::uint64_t>(total, 2);
            in_object.push_back(c == '{');
            key_next = c == '{';
            ++i;
        } else if (c == '}' || c == ']') {
            // Relies on the brackets being balanced: pop_back needs an open container.
            in_object.pop_back();
            ++i;
        } else if (c == ',') {
            // After a comma the innermost open container decides: a key follows in an object, a
            // value in an array.
            key_next = !in_object.empty() && in_object.back();
            ++i;
        } else if (c == ':') {
            ++i;
        } else if (c == '"') {
            std::uint64_t bytes = 0;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] != '\\') {
                    ++bytes;
                    ++i;
                    continue;
                }
                // A short escape such as \n is two characters of text but one byte of the string.
                // Stepping over both also keeps an escaped quote from ending the string.
                if (text[i + 1] != 'u') {
                    ++bytes;
                    i += 2;
                    continue;
                }
                // Checked text holds four hex digits, and a high surrogate only with its low one.
                unsigned code = 0;
                // Setting bit 0x20 turns an upper-case letter into its lower-case one, so E and e
                // both give 14.
                for (const char h : text.substr(i + 2, 4))
                    code = code * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                if (code >= 0xD800 && code <= 0xDBFF) {
                    bytes += 4;
                    i += 12;
                } else {
                    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
                    i += 6;
                }
            }
            ++i;
            total = saturating_add<std::uint64_t>(total, bytes + (key_next ? 3 : 2));
            key_next = false;
        } else {
            // A number, true, false or null.
            total = saturating_add<std::uint64_t>(total, 8);
            while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
        }
    }
    return total;
}

// Both branches have to agree on the size of a value, or whether it passes the limit would depend
// on the form it is held in.
std::uint64_t collab_value_size(const CompactJson& value) {
    if (value.is_text()) return collab_value_text_size(value.text());
    Json scratch;
    return collab_value_size(value.view(scratch));
}

namespace {

// A change's size estimate and its largest value, each value counted once.
struct ChangeSizes {
    std::uint64_t estimate = 0;
    std::uint64_t largest = 0;
};

// Visits one change and sums it up. The overhead goes into the estimate only, so the largest value
// can be held against the value limit as it is: setting a property to true gives an estimate of 8
// + 32 = 40 and a largest value of 8.
struct SizeCounter {
    ChangeSizes out;
    void add(std::uint64_t overhead) { out.estimate = saturating_add(out.estimate, overhead); }
    void value(const CompactJson& v, std::uint64_t overhead) {
        const std::uint64_t s = collab_value_size(v);
        out.largest = std::max(out.largest, s);
        add(saturating_add(s, overhead));
    }
    // The kind is measured like a property's value. With a kind of four letters, a position of two
    // characters and one numeric property, the estimate is 6 + 2 + 64 + 8 + 16 = 96 and the
    // largest value 8.
    void operator()(const ChangeCreate& x) {
        value(x.kind, x.position.size() + 64);
        for (const auto& [prop, v] : x.props) value(v, 16);
    }
    void operator()(const ChangeSet& x) { value(x.value, 32); }
    void operator()(const ChangeSetDoc& x) { value(x.value, 32); }
    void operator()(const ChangeDelete&) { add(16); }
    void operator()(const ChangePut& x) { value(x.value, 64); }
    void operator()(const ChangeRemove&) { add(64); }
};

ChangeSizes change_sizes(const ChangeOp& change) {
    SizeCounter counter;
    std::visit(counter, change);
    return counter.out;
}

}  // namespace

std::uint64_t collab_change_size(const ChangeOp& change) { return change_sizes(change).estimate; }

CollabBatchSizes collab_batch_sizes(const std::vector<ChangeOp>& changes) {
    CollabBatchSizes out;
    for (const ChangeOp& c : changes) {
        const ChangeSizes sizes = change_sizes(c);
        out.largest = std::max(out.largest, sizes.largest);
        out.estimate = saturating_add(out.estimate, sizes.estimate);
    }
    return out;
}

std::uint64_t collab_batch_size(const std::vector<ChangeOp>& changes) { return collab_batch_sizes(changes).estimate; }

// The text the sender of a refused batch gets to read. A missing layer is put as someone else's
// deletion; other errors keep their own text.
std::string collab_hub_reject_reason(const CollabError& error) {
    if (std::holds_alternative<CollabNoSuchNode>(error)) return "a layer it changes was deleted by someone else";
    return collab_error_text(error);
}

// Checks and applies one batch, returning its size estimate. Success raises hub.seq by exactly
// one, however many changes there are. Sizes passed in must have been counted over these same
// changes; when absent they are counted here.
std::expected<std::uint64_t, CollabError> collab_hub_apply_batch(HubDoc& hub, std::uint32_t client_id,
                                                                 std::uint64_t base_seq,
                                                                 const std::vector<ChangeOp>& changes,
                                                                 std::optional<CollabBatchSizes> sizes) {
    if (changes.size() > hub.limits.max_changes_per_batch)
        return std::unexpected(
            batch_message(fmt::format("{} changes in one batch (at most {})", changes.size(), hub.limits.max_changes_per_batch)));
    if (!sizes) sizes = collab_batch_sizes(changes);
    if (sizes->largest > hub.limits.max_value_size)
        return std::unexpected(batch_message(
            fmt::format("a value of {} bytes is over the {}-byte limit", sizes->largest, hub.limits.max_value_size)));
    // No limit is put on the estimate here; it is returned so that the history needn't measure the
    // batch again.
    const std::uint64_t batch_size = sizes->estimate;
    // An older base is accepted, since the changes are applied to the document as it is now. With
    // the hub at 7, a base of 7 or less passes and 8 is refused.
    if (base_seq > hub.seq)
        return std::unexpected(
            CollabProtocol{fmt::format("based on sequence {}, but the server is at {}", base_seq, hub.seq)});
    for (const ChangeOp& c : changes) {
        const auto* create = std::get_if<ChangeCreate>(&c);
        // A layer the hub has, or once had and deleted, may carry an id from another client's
        // space, so anyone can bring a deleted layer back.
        if (!create || hub.doc.doc.nodes.contains(create->id) || hub.deleted_nodes.contains(create->id)) continue;
        const std::uint64_t space = create->id >> 32;
        // The upper half of the id is its space. Spaces below first_client are open to all: if
        // that is 10, client 12 may use 0 to 9 and 12, but not 11.
        if (space != client_id && space >= hub.first_client)
            return std::unexpected(
                batch_message(fmt::format("new node {} isn't in client {}'s id space", create->id, client_id)));
    }
    if (std::ranges::any_of(changes, image_mismatch))
        return std::unexpected(batch_message("an image's bytes don't match its key"));
    // The outer optional says whether this way was taken at all, the inner result whether it
    // worked. Only an empty optional goes on to the copy below.
    if (auto in_place = apply_layers_in_place(hub, changes)) {
        if (!*in_place) return std::unexpected(in_place->error());
        for (const ChangeOp& c : changes)
            if (const auto* create = std::get_if<ChangeCreate>(&c)) hub.deleted_nodes.erase(create->id);
        hub.deleted_nodes.insert((*in_place)->removed.begin(), (*in_place)->removed.end());
        // A snapshot taken before the batch would no longer match the document.
        hub.snapshot.reset();
        ++hub.seq;
        return batch_size;
    }
    // Working on a copy leaves the earlier document whole for the comparisons below, and a refusal
    // simply discards the copy.
    auto applied = collab_apply_to_copy(hub.doc, changes, false);
    if (!applied) return std::unexpected(applied.error());
    if (applied->store.doc.nodes.size() > hub.limits.max_layers)
        return std::unexpected(batch_message(fmt::format("more than {} layers", hub.limits.max_layers)));

    // Refers into the hub's document, so it must not be read once the new one has been moved in at
    // the end.
    const Document& before = hub.doc.doc;
    const Document& after = applied->store.doc;
    std::vector<Entry> created;
    std::vector<Entry> removed;
    std::vector<std::uint64_t> threads;
    for (const Entry& e : touched_entries(before, after, changes)) {
        if (const auto* thread = std::get_if<EntryComment>(&e)) threads.push_back(thread->id);
        const bool was = entry_exists(before, e);
        const bool is = entry_exists(after, e);
        if (is && !was) {
            created.push_back(e);
            // An entry that was deleted before may be brought back by any client. It is already in
            // created by now, so its deletion is forgotten once the batch is accepted.
            if (hub.deleted_entries.contains(collab_entry_key(e))) continue;
            const std::uint64_t owner = entry_client(e);
            // Refused only when the space belongs to another client the hub has a record of. Ids
            // giving 0 or a number no client here has are let through.
            if (owner != client_id && owner <= std::numeric_limits<std::uint32_t>::max() &&
                hub.clients.contains(static_cast<std::uint32_t>(owner)))
                return std::unexpected(batch_message(fmt::format("new {} isn't in client {}'s id space (it is client {}'s)",
                                                           entry_description(e), client_id, owner)));
        } else if (was && !is) {
            removed.push_back(e);
        }
    }
    // Compares the threads with those still in hub.doc. It is the last check; from here on the
    // hub's state changes and nothing may fail.
    if (auto ok = collab_hub_check_threads(hub, client_id, after, threads); !ok)
        return std::unexpected(ok.error());

    // Must run before hub.doc is replaced, because it copies the deleted threads out of the
    // earlier document. Those copies later decide who may bring a thread back.
    collab_hub_keep_removed_threads(hub, after, threads);
    for (const ChangeOp& c : changes)
        if (const auto* create = std::get_if<ChangeCreate>(&c)) hub.deleted_nodes.erase(create->id);
    // Inserted after the erasing above, so an id that is both created and reported as removed ends
    // up as deleted.
    hub.deleted_nodes.insert(applied->outcome.removed.begin(), applied->outcome.removed.end());
    for (const Entry& e : created) hub.deleted_entries.erase(collab_entry_key(e));
    for (const Entry& e : removed) hub.deleted_entries.insert(collab_entry_key(e));
    hub.doc = std::move(applied->store);
    hub.snapshot.reset();
    ++hub.seq;
    return batch_size;
}

// Describes, as changes, the hub's values of everything the given changes touch, so that applying
// them brings a client back in line. The hub must not hold those changes. If a batch sets one
// property of layer 5 twice and creates layer 9, which the hub lacks, the result is one set for 5
// and one deletion of 9. Fails when a value can't be described.
std::expected<std::vector<ChangeOp>, CollabError> collab_hub_fixes(const HubDoc& hub,
                                                                  const std::vector<ChangeOp>& changes) {
    std::map<NodeId, std::set<NodeProp>> touched;
    std::set<NodeId> deleted;
    std::vector<ChangeOp> tail;
    // Keeps the fixes for document keys and entries, each one once, to be put after those for
    // layers.
    const auto add_tail = [&](std::optional<ChangeOp> fix) -> std::expected<void, CollabError> {
        if (!fix) return std::unexpected(batch_message("can't describe a value of the hub"));
        if (!collab_changes_contain(tail, *fix)) tail.push_back(std::move(*fix));
        return {};
    };
    for (const ChangeOp& c : changes) {
        if (const auto* create = std::get_if<ChangeCreate>(&c)) {
            auto& props = touched[create->id];
            // A creation may differ from a layer the hub already has in any property, so all of
            // them are sent. If the hub has no such layer, the set goes unused and a deletion is
            // sent.
            for (int p = 0; p < kNodePropCount; ++p) props.insert(static_cast<NodeProp>(p));
        } else if (const auto* set = std::get_if<ChangeSet>(&c)) {
            touched[set->id].insert(set->prop);
        } else if (const auto* del = std::get_if<ChangeDelete>(&c)) {
            deleted.insert(del->id);
        } else if (const auto* sd = std::get_if<ChangeSetDoc>(&c)) {
            const DocKey k = list_key(sd->prop);
            if (auto ok = add_tail(ChangeSetDoc{k, collab_doc_key_value(hub.doc.doc, k)}); !ok)
                return std::unexpected(ok.error());
        } else {
            // Only a put or a remove can be left here. A new kind of change needs a branch of its
            // own above, or std::get throws.
            const Entry& entry = std::holds_alternative<ChangePut>(c) ? std::get<ChangePut>(c).entry
                                                                      : std::get<ChangeRemove>(c).entry;
            const EntryKey key = collab_entry_key(entry);
            if (auto ok = add_tail(collab_change_for_value(key, collab_value_at(hub.doc, key))); !ok)
                return std::unexpected(ok.error());
        }
    }
    std::vector<ChangeOp> out;
    for (const auto& [id, props] : touched) {
        if (!hub.doc.doc.nodes.contains(id)) {
            out.push_back(ChangeDelete{id});
            continue;
        }
        for (NodeProp p : props) {
            const EntryKey key = NodeEntryKey{id, p};
            auto fix = collab_change_for_value(key, collab_value_at(hub.doc, key));
            if (!fix) return std::unexpected(batch_message(fmt::format("can't read {}", collab_conflict_key_text(NodeEntryKey{id, p}))));
            out.push_back(std::move(*fix));
        }
    }
    for (NodeId id : deleted) {
        if (!hub.doc.doc.nodes.contains(id)) {
            out.push_back(ChangeDelete{id});
            continue;
        }
        // The client may have dropped everything under the layer, so the whole subtree is created
        // again, not just the layer named.
        for (NodeId sub : doc_subtree_ids(hub.doc.doc, id)) {
            const Node* node = doc_node(hub.doc.doc, sub);
            if (!node) continue;
            const std::string* pos = hub.doc.positions.find(sub);
            out.push_back(collab_create_op(*node, pos ? *pos : std::string()));
        }
    }
    for (ChangeOp& c : tail) out.push_back(std::move(c));
    return out;
}

// Adds an accepted batch to the history and trims the oldest ones. history and history_sizes run
// in parallel, entry for entry, so they must be pushed and popped together.
void collab_hub_record_accepted(HubDoc& hub, Accepted accepted, std::optional<std::uint64_t> size) {
    // Measured before the batch is moved into the history.
    const std::uint64_t s = size ? *size : collab_batch_size(accepted.changes);
    hub.history_changes = saturating_add<std::uint64_t>(hub.history_changes, accepted.changes.size());
    hub.history_size = saturating_add(hub.history_size, s);
    hub.history.push_back(std::move(accepted));
    hub.history_sizes.push_back(s);
    const HubLimits& l = hub.limits;
    // Drops from the front until all three limits hold. With at most 100 changes and batches of 60
    // and 30 kept, a new one of 50 makes 140, so the 60 goes and 80 stay. A batch over a limit by
    // itself is dropped too, leaving the history empty.
    while (!hub.history.empty() && (hub.history.size() > l.max_history_batches ||
                                    hub.history_changes > l.max_history_changes || hub.history_size > l.max_history_size)) {
        const std::uint64_t n = hub.history.front().changes.size();
        const std::uint64_t old = hub.history_sizes.front();
        // The totals saturate when added to, so they can be less than the sum of their parts.
        // Stopping at 0 keeps them from wrapping to a huge number, which would empty the history.
        hub.history_changes = hub.history_changes > n ? hub.history_changes - n : 0;
        hub.history_size = hub.history_size > old ? hub.history_size - old : 0;
        hub.history.pop_front();
        hub.history_sizes.pop_front();
    }
}

namespace {

// Answers one batch: an accepted one is sent to everyone, its sender included, a refused one only
// to its sender.
std::vector<OutgoingMessage> handle_batch(HubDoc& hub, std::uint32_t client, ClientChanges batch,
                                          std::optional<CollabBatchSizes> sizes) {
    ClientRecord& record = hub.clients[client];
    // Batch ids have to rise for each client: after 7, any id up to 7 is ignored without a reply.
    if (record.last_batch >= batch.batch_id) return {};  // a resend of what was processed
    // A sibling's ordering key moved to make room for the batch's own layers is moot once someone
    // else deleted that sibling: dropped, so the rest isn't refused with it (and lost).
    const auto dropped = std::erase_if(batch.changes, [&](const ChangeOp& c) {
        const auto* set = std::get_if<ChangeSet>(&c);
        return set && set->prop == NodeProp::position && !hub.doc.doc.nodes.contains(set->id) &&
               hub.deleted_nodes.contains(set->id);
    });
    // The sizes were counted with the dropped changes in, so they are counted afresh.
    if (dropped > 0) sizes.reset();
    // A view-only client's batch is never applied but still takes the refusal path, so the client
    // gets the hub's values back.
    std::expected<std::uint64_t, CollabError> result =
        hub.view_only.contains(client)
            ? std::unexpected(batch_message("you can only view this file (your link is view-only)"))
            : collab_hub_apply_batch(hub, client, batch.base_seq, batch.changes, sizes);
    // Set for refused batches as well, so a resend of one isn't tried again.
    record.last_batch = std::max(record.last_batch, batch.batch_id);
    if (result) {
        // hub.seq was raised by the application just now, so it is this batch's own number.
        Accepted accepted{hub.seq, client, batch.batch_id, std::move(batch.changes)};
        collab_hub_record_accepted(hub, accepted, *result);  // the history's copy, the one made
        // Not from a braced list: its elements are const, so the vector would copy the batch again.
        std::vector<OutgoingMessage> out;
        out.push_back(OutgoingMessage{Recipients::everyone, client, ServerChanges{std::move(accepted)}});
        return out;
    }
    // Newest at the end; beyond kHubMaxRefused the oldest ids go from the front.
    record.refused.push_back(batch.batch_id);
    if (record.refused.size() > kHubMaxRefused)
        record.refused.erase(record.refused.begin(),
                             record.refused.begin() + static_cast<std::ptrdiff_t>(record.refused.size() - kHubMaxRefused));
    // The document is as it was before the batch, so these are the values the client should return
    // to. If they can't be described, the refusal still goes out with an empty list.
    auto fixes = collab_hub_fixes(hub, batch.changes);
    return {{Recipients::client, client,
             Reject{batch.batch_id, collab_hub_reject_reason(result.error()),
                    fixes ? std::move(*fixes) : std::vector<ChangeOp>{}}}};
}

std::vector<OutgoingMessage> handle_signal(HubDoc& hub, std::uint32_t client, PeerSignal signal) {
    auto clean = collab_signal_sanitize(std::move(signal));
    // These two kinds are not accepted from a client: they end here, as does a signal the
    // sanitizing rejects.
    if (!clean || clean->kind == "ready" || clean->kind == "quiet") return {};
    if (clean->kind == "name") return collab_hub_rename(hub, client, clean->text);
    // The last client to say "on" holds the spotlight, and only the holder can give it up. If 4
    // holds it, an "off" from 6 changes nothing here, though the signal is still relayed.
    if (clean->kind == "spotlight") {
        if (clean->text == "on")
            hub.spotlight = client;
        else if (hub.spotlight == client)
            hub.spotlight.reset();
    }
    return collab_hub_relay_signal(hub, client, *clean);
}

}  // namespace

// The entry point for a client's message; the result lists what to send and to whom, and may be
// empty. The sizes matter only for a batch of changes.
std::vector<OutgoingMessage> collab_hub_handle_message(HubDoc& hub, std::uint32_t client_id, ClientMessage message_in,
                                                      std::optional<CollabBatchSizes> sizes) {
    const auto to_client = [&](ServerMessage m) {
        return std::vector<OutgoingMessage>{{Recipients::client, client_id, std::move(m)}};
    };
    // Comes before the dispatch, so a client that hasn't joined can't reach the document. It also
    // means that a hello arriving below is always a second one.
    if (!hub.joined.contains(client_id)) return to_client(Refused{"say hello first"});
    // Takes the messages by non-const reference so that their contents can be moved out. It
    // borrows the hub and the reply function, which outlive the visit.
    struct V {
        HubDoc& hub;
        std::uint32_t client;
        decltype(to_client)& reply;
        std::optional<CollabBatchSizes> sizes;
        std::vector<OutgoingMessage> operator()(Hello&) const { return reply(Refused{"already joined"}); }
        std::vector<OutgoingMessage> operator()(ClientChanges& m) const {
            return handle_batch(hub, client, std::move(m), sizes);
        }
        std::vector<OutgoingMessage> operator()(ClientPresence& m) const {
            // Passed on to the others without being stored in the hub.
            return {{Recipients::everyone_but, client, ServerPresence{client, std::move(m.presence)}}};
        }
        std::vector<OutgoingMessage> operator()(Ack&) const { return {}; }
        std::vector<OutgoingMessage> operator()(Ping&) const { return reply(Pong{}); }
        std::vector<OutgoingMessage> operator()(ClientSignal& m) const {
            return handle_signal(hub, client, std::move(m.signal));
        }
        std::vector<OutgoingMessage> operator()(Report&) const {
            return reply(Reported{"this session is hosted by an app: tell the person hosting it"});
        }
        // The hellos and requests of the management connections.
        std::vector<OutgoingMessage> own_connection() const {
            return reply(Refused{"managing files and libraries needs a connection of its own"});
        }
        std::vector<OutgoingMessage> operator()(AdminHello&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(AdminCall&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(LibraryHello&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(LibraryCall&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(PluginsHello&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(PluginsCall&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(PublishHello&) const { return own_connection(); }
        std::vector<OutgoingMessage> operator()(Resolve&) const { return own_connection(); }
        // Its caller checks it against the connection's nonce (collab_hub_identify); a hub that asks for
        // none never reads one.
        std::vector<OutgoingMessage> operator()(Identify&) const { return {}; }
    };
    return visit_every(message_in, V{hub, client_id, to_client, sizes});
}

}  // namespace zelto
