/*
 * Applies a batch of changes to a store document in place and reports which nodes changed, which
 * were removed and how many changes were skipped. Applier::run takes the changes in order and
 * sends each to the apply overload for its form, while creates that only append may wait and go in
 * together before the next change of another sort. The tree in store.doc and the keys in
 * store.positions describe the same order, so a step that alters one keeps the other in line. The
 * page list is rebuilt once after the last change. A strict batch stops at its first failure and
 * ends with a check of the pages and changed layers; a lenient one counts failures and goes on.
 */
#include "zelto/collab/apply.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "zelto/base/base64.hpp"
#include "zelto/base/parallel_loop.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/collab/node_props.hpp"
#include "zelto/collab/position_key.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_insert_many.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

using Status = std::expected<void, CollabError>;

// The largest width, height or transform entry, by magnitude, that collab_check_layer accepts; 1e9
// itself still passes.
constexpr double kLargest = 1e9;
// A batch with this many changes or more (a file's snapshot) reads its created layers side by side.
constexpr std::size_t kReadAheadChanges = 4096;
// The piece size handed to the parallel loop: a batch just at the threshold divides into 4096 /
// 1024 = 4 pieces.
constexpr std::size_t kChangesPerTask = 1024;

CollabError message(std::string text) { return CollabMessage{std::move(text)}; }

// A missing node keeps its own error form with the id, so a caller can still tell it apart; the
// other document errors are reduced to their text.
CollabError of_doc_error(const DocError& e) {
    if (const auto* n = std::get_if<DocError::NoSuchNode>(&e.value)) return CollabNoSuchNode{n->id};
    return message(e.message());
}

// Reads a value under the store's read rules. A codec failure comes back as a message with the
// label in front, such as "kind: " and then the codec's text.
template <class T, class Codec = ValueCodec<T>>
std::expected<T, CollabError> read_as(const Json& v, std::string_view label) {
    auto r = Codec::read(v, kStoreRead);
    if (!r) return std::unexpected(message(fmt::format("{}: {}", label, r.error())));
    return std::move(*r);
}

// A node without a stored key reads as the empty key, which sorts ahead of every non-empty one.
// The view points into the stored string, so it must not be kept across a change to that node's
// position.
std::string_view key_of(const CollabDoc& store, NodeId id) {
    const std::string* k = store.positions.find(id);
    return k ? std::string_view(*k) : std::string_view();
}

// The one order for siblings and pages: by key, then by id where keys are equal. With both at key
// "a", node 5 comes before node 7 and never the reverse, and no node sorts before itself, which
// the searches and the sort below need.
bool sorts_before(std::string_view ka, NodeId a, std::string_view kb, NodeId b) {
    return ka < kb || (ka == kb && a < b);
}

// The siblings sort by their stored keys (the node itself too, where it is among them), so "sorts
// before" (`key`, `id`) holds for a leading run of the list: found by halves, the end checked first
// because most placements append.
std::size_t apply_count_sorted_before(const CollabDoc& store, const std::vector<NodeId>& siblings, NodeId id,
                                      std::string_view key) {
    const auto before = [&](NodeId s) { return sorts_before(key_of(store, s), s, key, id); };
    // An empty list and a plain append both answer with the list's size. Otherwise, with siblings
    // keyed a, c, e and a new key d, the last one is not before d and the search below gives 2,
    // the place of e.
    if (siblings.empty() || before(siblings.back())) return siblings.size();
    return static_cast<std::size_t>(std::partition_point(siblings.begin(), siblings.end(), before) - siblings.begin());
}

const CollabError kPageRule = CollabMessage{"pages, and only pages, have no parent"};

// An image value as read from its change; bytes is still Base64 text here and is decoded when the
// entry is put.
struct ImageIn {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string bytes;
};

// Takes an image in either of two forms: an array of exactly width, height and bytes in that
// order, or an object with those three fields. Errors name the field they arose in.
std::expected<ImageIn, CodecError> read_image(const Json& v) {
    ImageIn out;
    if (v.is_array()) {
        if (v.size() != 3) return std::unexpected(codec_invalid_length(v.size(), "struct ImageValue with 3 elements"));
        auto w = ValueCodec<std::uint32_t>::read(v[0], kStoreRead);
        if (!w) return std::unexpected(std::move(w.error()).within("width"));
        auto h = ValueCodec<std::uint32_t>::read(v[1], kStoreRead);
        if (!h) return std::unexpected(std::move(h.error()).within("height"));
        auto b = ValueCodec<std::string>::read(v[2], kStoreRead);
        if (!b) return std::unexpected(std::move(b.error()).within("bytes"));
        return ImageIn{*w, *h, std::move(*b)};
    }
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, "struct ImageValue"));
    // Presence is checked for all three fields before any is read, so a missing "bytes" is
    // reported even where "width" also holds a bad value. Other fields are ignored.
    for (const char* field : {"width", "height", "bytes"})
        if (!v.contains(field)) return std::unexpected(codec_missing_field(field).within(field));
    auto w = ValueCodec<std::uint32_t>::read(v.at("width"), kStoreRead);
    if (!w) return std::unexpected(std::move(w.error()).within("width"));
    auto h = ValueCodec<std::uint32_t>::read(v.at("height"), kStoreRead);
    if (!h) return std::unexpected(std::move(h.error()).within("height"));
    auto b = ValueCodec<std::string>::read(v.at("bytes"), kStoreRead);
    if (!b) return std::unexpected(std::move(b.error()).within("bytes"));
    return ImageIn{*w, *h, std::move(*b)};
}

// The positions of `list` in their new order, by the ids of `order`: each id places the next
// record that carries it; the rest follow in their old order.
template <class List, class Id>
std::vector<std::size_t> reordered_positions(const List& list, const std::vector<Id>& order) {
    // Records may share an id, so each id keeps a queue of its positions in list order. For ids a,
    // b, a, c and the order c, a the result is 3, 0, 1, 2: c, the first a, then b and the second a
    // as the rest.
    std::map<Id, std::deque<std::size_t>> at;
    for (std::size_t i = 0; i < list.size(); ++i) at[list[i].id].push_back(i);
    std::vector<char> placed(list.size(), 0);
    std::vector<std::size_t> out;
    out.reserve(list.size());
    for (const Id& id : order) {
        auto it = at.find(id);
        // An id that no record carries, or one named more often than it has records, places
        // nothing. A list that has changed since the order was written can therefore still be
        // sorted by it.
        if (it == at.end() || it->second.empty()) continue;
        const std::size_t i = it->second.front();
        it->second.pop_front();
        placed[i] = 1;
        out.push_back(i);
    }
    // Together with the loop above this makes the result hold every old position exactly once, so
    // the reorder functions neither lose nor double a record.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!placed[i]) out.push_back(i);
    return out;
}

// Each record is moved out once, since its position occurs once in the new order.
template <class T, class Id>
void reorder(std::vector<T>& list, const std::vector<Id>& order) {
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t i : reordered_positions(list, order)) out.push_back(std::move(list[i]));
    list = std::move(out);
}

template <class T>
void replace_record(std::vector<T>& list, std::size_t i, T value) {
    list[i] = std::move(value);
}
// A shared list replaces the one record; the others stay shared.
template <class T, class S>
void replace_record(SharedList<T, S>& list, std::size_t i, T value) {
    list.set(i, std::move(value));
}

// Puts a record at its id: an existing one is replaced where it stands, so the list's order holds,
// and a new one goes at the end. Where several records carry the id only the first is replaced.
// The value is read and its id compared before the list is touched.
template <class List, class Id>
Status put_record(List& list, const Id& id, const Json& v) {
    using T = typename List::value_type;
    auto r = read_as<T>(v, "entry");
    if (!r) return std::unexpected(r.error());
    if (!(r->id == id)) return std::unexpected(message("an entry's id must match the entry it is put at"));
    auto it = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.id == id; });
    if (it != list.end())
        replace_record(list, static_cast<std::size_t>(it - list.begin()), std::move(*r));
    else
        list.push_back(std::move(*r));
    return {};
}

// Removes every record with the id, not just the first; an id that isn't there is no error.
template <class T, class Id>
void remove_records(std::vector<T>& list, const Id& id) {
    std::erase_if(list, [&](const T& x) { return x.id == id; });
}

// The shared-list forms move the stored records themselves: the records an edit did not touch
// stay shared with the versions before it.
template <class T, class S, class Id>
void reorder(SharedList<T, S>& list, const std::vector<Id>& order) {
    const std::vector<std::size_t> to = reordered_positions(list, order);
    bool moved = false;
    // Entry k of the new order is the old position of the record that goes to k, so 0, 1, 2 means
    // nothing moves and the list is left unassigned, while 1, 0, 2 goes on to build a new one.
    for (std::size_t k = 0; !moved && k < to.size(); ++k) moved = to[k] != k;
    if (!moved) return;
    std::vector<Shared<T>> out;
    out.reserve(to.size());
    for (std::size_t i : to) out.push_back(list.record(i));
    list.assign(std::move(out));
}

template <class T, class S, class Id>
void remove_records(SharedList<T, S>& list, const Id& id) {
    list.erase_if([&](const T& x) { return x.id == id; });
}

// Serves a single run: the outcome, the held creates and the page candidates gather over one batch
// and are not reset for another. It keeps references into the store and a pointer to the batch, so
// both must outlive it.
class Applier {
public:
    Applier(CollabDoc& store, bool lenient, CreateRecords* records)
        : store_(store), doc_(store.doc), lenient_(lenient), records_(records) {}

    std::expected<ApplyOutcome, CollabError> run(const std::vector<ChangeOp>& batch) {
        batch_ = &batch;
        // Emptied first, so that what is taken from it at the end are the changes of this batch
        // alone.
        doc_.changed.clear();
        read_ahead(batch);
        for (at_ = 0; at_ < batch.size(); ++at_) {
            const auto* create = std::get_if<ChangeCreate>(&batch[at_]);
            if (create && hold(*create)) continue;
            // Whatever is held goes in before this change is applied, so the change sees the
            // document as if each create had been placed in its turn. A set on a layer created
            // just before it would otherwise not find that layer.
            Status s = place_held();
            if (s) s = std::visit([&](const auto& x) { return apply(x); }, batch[at_]);
            if (s) continue;
            if (!lenient_) return std::unexpected(s.error());
            ++out_.skipped;
        }
        // A batch that ends in held creates has no later change to place them, so the last group
        // goes in here.
        if (Status s = place_held(); !s) {
            if (!lenient_) return std::unexpected(s.error());
            ++out_.skipped;
        }
        // The page list must be current before the final check, which refuses a strict batch that
        // leaves no page.
        rebuild_pages();
        // Taken in ascending order: each goes in at the end.
        for (NodeId id : doc_.changed.take()) out_.changed.insert(out_.changed.end(), id);
        if (lenient_) return std::move(out_);
        if (auto s = check(); !s) return std::unexpected(s.error());
        return std::move(out_);
    }

private:
    CollabDoc& store_;
    Document& doc_;
    bool lenient_;
    // Records kept by the caller between batches, by node id; null when none are kept.
    CreateRecords* records_;
    ApplyOutcome out_;
    // Pages created, given a new key or deleted in this batch. Being non-empty is enough to have
    // the page list rebuilt, so an id may stay here after its node is gone.
    std::set<NodeId> page_candidates_;
    // Set when the libraries were replaced: the page they keep out of the list may now be another
    // one, so the rebuild has to look at all nodes.
    bool libraries_set_ = false;
    // The place in the batch of the change whose turn it is; it also picks that change's record
    // out of those read ahead.
    std::size_t at_ = 0;
    const std::vector<ChangeOp>* batch_ = nullptr;
    // The records read ahead, by the place of their Create in the batch.
    std::vector<NodeRef> ahead_;

    // Creates that append to their parent's child list, held to be placed together: a large file's
    // snapshot lists each layer after its parent and earlier siblings. Each passed every check of
    // its turn; anything else places them first and goes the usual way.
    struct Held {
        NodeRef record;
        // The place of the Create in the batch, from which the id and the position key are read
        // again once the record is in the tree.
        std::size_t at = 0;
    };
    // The key is a view, either into the stored positions or into the batch. It holds because
    // positions are not changed between the first held create and place_held, which drops these
    // entries.
    struct Last {
        bool any = false;  // none: no child yet
        std::string_view key;
        NodeId id = 0;
    };
    std::vector<Held> held_;
    // By parent that holds children, its last child so far: stored parents as they were met, and held
    // ones. A held layer that holds none isn't listed, so its child is left to `apply`, which refuses it.
    std::unordered_map<NodeId, Last> last_;
    // The highest id among the stored and the held nodes; it has a meaning only while something is
    // held.
    NodeId held_top_ = 0;

    // Whether `c` was held: it would append, after every check `apply` makes, to a stored parent or
    // a held one. A create that would not is left to `apply` with nothing changed.
    bool hold(const ChangeCreate& c) {
        // Only a strict batch whose records were read ahead holds creates. An empty record at this
        // place means its read failed or was not reached, and the usual way then reads it again
        // and reports any error.
        if (lenient_ || ahead_.empty() || !c.parent || at_ >= ahead_.size() || !ahead_[at_]) return false;
        if (!position_key_validate(c.position)) return false;
        // Ids above every stored and held one are free without a lookup.
        if (held_.empty()) {
            // A create can enter its parent in last_ and still be turned down by the order test
            // below. With nothing held, place_held returns before it clears the map, so that entry
            // would outlive later changes to the same parent if it were not dropped here.
            last_.clear();
            const std::optional<NodeId> top = doc_.nodes.max_key();
            held_top_ = top ? *top : 0;
        }
        // With 40 the highest stored id, creates of 41 and 45 can be held in turn, but 43 after
        // them can't, though it may be free. An empty document starts from 0, so id 0 always goes
        // the usual way.
        if (c.id <= held_top_) return false;
        if (doc_is_page(*ahead_[at_])) return false;
        const NodeId parent = *c.parent;
        auto it = last_.find(parent);
        // The first create met under a stored parent takes the parent's last child as its starting
        // point; later ones compare with the create held before them and need no look at the
        // document.
        if (it == last_.end()) {
            const Node* p = doc_node(doc_, parent);
            if (!p || !doc_kind_is_container(p->kind)) return false;
            Last l;
            if (!p->children.empty()) {
                const NodeId back = p->children.back();
                if (!store_.positions.find(back)) return false;
                l = Last{true, key_of(store_, back), back};
            }
            it = last_.emplace(parent, l).first;
        }
        // Strictly after the last child, or it isn't an append. After a child 7 at key "b", a
        // create of 9 at "b" passes by its id, and one at "a" is left to the usual way, which
        // finds its place among the siblings.
        if (it->second.any && !sorts_before(it->second.key, it->second.id, c.position, c.id)) return false;
        it->second = Last{true, c.position, c.id};
        held_top_ = c.id;
        // A held container gets an entry with no child, so its own children can be held though it
        // isn't in the document yet. The record's kind must be read before the next step moves the
        // record away.
        if (doc_kind_is_container(ahead_[at_]->kind)) last_.emplace(c.id, Last{});
        held_.push_back(Held{std::move(ahead_[at_]), at_});
        return true;
    }

    // Inserts all held records in one call, in batch order, which puts a held parent ahead of its
    // children. With nothing held it does nothing and succeeds.
    Status place_held() {
        if (held_.empty()) return {};
        std::vector<NodeRef> records;
        records.reserve(held_.size());
        for (Held& h : held_) records.push_back(std::move(h.record));
        auto r = doc_insert_nodes(doc_, std::move(records));
        if (!r) return std::unexpected(of_doc_error(r.error()));
        // Keys are stored only after the insertion has succeeded, so a refused group leaves no key
        // for a layer that isn't there.
        for (const Held& h : held_) {
            const auto& c = std::get<ChangeCreate>((*batch_)[h.at]);
            store_.positions.insert(c.id, c.position);
        }
        held_.clear();
        last_.clear();
        return {};
    }

    // Reading a created layer's values from their text was most of reading a large file's snapshot,
    // and a record depends on its Create alone: they are read side by side and placed in order. One
    // that fails is left to be read again in its turn, so the first failure in order is the refusal.
    // A strict batch stops at its first failure, so nothing past a failed read is read ahead.
    void read_ahead(const std::vector<ChangeOp>& batch) {
        // A small batch, or one with kept records, leaves ahead_ empty, which also turns holding
        // off for the whole run.
        if (records_ || batch.size() < kReadAheadChanges) return;
        ahead_.resize(batch.size());
        // The lowest place whose read has failed so far; the batch size stands for none.
        std::atomic<std::size_t> failed{batch.size()};
        parallel_for_pieces(batch.size(), kChangesPerTask,
                          [&](std::size_t from, std::size_t to) {
                              for (std::size_t i = from; i < to; ++i) {
                                  // Places rise within a piece, so the rest of it lies past the
                                  // failure too and the piece can end. A task that sees an old
                                  // value only reads a few records more than needed, so relaxed
                                  // order is enough.
                                  if (!lenient_ && i > failed.load(std::memory_order_relaxed)) return;
                                  const auto* c = std::get_if<ChangeCreate>(&batch[i]);
                                  if (!c) continue;
                                  auto n = read_new(*c);
                                  if (n) {
                                      ahead_[i] = std::move(*n);
                                      continue;
                                  }
                                  // Lowers the mark to this place unless it is already lower. If
                                  // 900 is stored and 300 fails, 300 replaces it, and a failure at
                                  // 500 then changes nothing. A failed exchange reloads the seen
                                  // value, so the comparison is made afresh each time round.
                                  std::size_t seen = failed.load(std::memory_order_relaxed);
                                  while (i < seen && !failed.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
                                  }
                              }
                          }, "zelto-read-ahead");
    }

    // The record `c` makes, before it is placed in the document.
    std::expected<NodeRef, CollabError> read_create(const ChangeCreate& c) {
        // Kept records come first, then the one read ahead, then a fresh read. A kept record is
        // found by id alone and not compared with the change, so the map must serve batches in
        // which an id stands for the same Create.
        if (records_)
            if (auto it = records_->find(c.id); it != records_->end()) return it->second;
        // Moved out, because each place in the batch has its turn once.
        if (at_ < ahead_.size() && ahead_[at_]) return std::move(ahead_[at_]);
        auto out = read_new(c);
        // Only a record that was read in full is kept; a failed read leaves no entry.
        if (out && records_) records_->emplace(c.id, *out);
        return out;
    }

    // Builds the record from the Create alone and touches no member of the Applier, which is what
    // lets read_ahead run it for several creates at once.
    std::expected<NodeRef, CollabError> read_new(const ChangeCreate& c) const {
        // A peer's values are read from their text into the new record, with no value tree between.
        Json scratch;
        auto kind = c.kind.is_text() ? collab_node_kind_from_text(c.kind.text()) : read_as<NodeKind>(c.kind.view(scratch), "kind");
        if (!kind) return std::unexpected(kind.error());
        // Read into its shared record where it will stay: a layer's record is large, and moving it
        // in afterwards cost a move and a destruction of it for every layer.
        NodeRef out = NodeRef::make(doc_node_new(c.id, std::move(*kind), "", 0, 0));
        Node& n = out.make_mut();
        for (const auto& [p, v] : c.props) {
            // The kind was settled when the record was made; a second one among the properties
            // refuses the create.
            if (p == NodeProp::kind) return std::unexpected(message("a created node's kind is its own field"));
            auto s = v.is_text() ? collab_set_new_node_prop_text(p, n, v.text()) : collab_set_node_prop(p, n, v.view(scratch));
            if (!s) return std::unexpected(s.error());
        }
        // Set as the insertion sets it, so that a kept record goes in shared.
        n.parent = c.parent;
        return out;
    }

    // Checks the key, the id, the values and the page rule before it alters anything, in that
    // order, so the first of these to fail is the error reported.
    Status apply(const ChangeCreate& c) {
        if (auto v = position_key_validate(c.position); !v) return std::unexpected(collab_error_of(v.error()));
        if (doc_.nodes.contains(c.id)) return std::unexpected(message(fmt::format("node {} already exists", c.id)));
        auto n = read_create(c);
        if (!n) return std::unexpected(n.error());
        const bool page = doc_is_page(**n);
        // True for the two forbidden pairs: a page that names a parent and a layer that names
        // none. Past this line a layer's parent can be read without a test.
        if (page != !c.parent) return std::unexpected(kPageRule);
        if (page) {
            if (auto r = doc_insert_page(doc_, **n); !r) return std::unexpected(of_doc_error(r.error()));
            page_candidates_.insert(c.id);
        } else {
            const Node* parent = doc_node(doc_, *c.parent);
            if (!parent) return std::unexpected(CollabNoSuchNode{*c.parent});
            // A new layer is none of its siblings yet: only the ones before its key count.
            const std::size_t at = apply_count_sorted_before(store_, parent->children, c.id, c.position);
            if (auto r = doc_insert_node(doc_, std::move(*n), *c.parent, at); !r)
                return std::unexpected(of_doc_error(r.error()));
        }
        // Stored after the insertion, so a create that the tree refuses leaves no position behind.
        store_.positions.insert(c.id, c.position);
        return {};
    }

    // Parent and position have their own functions because they move the node in the tree; the
    // remaining properties change only the node's record.
    Status apply(const ChangeSet& c) {
        Json scratch;
        const Json& value = c.value.view(scratch);
        switch (c.prop) {
        case NodeProp::parent: return set_parent(c.id, value);
        case NodeProp::position: return set_position(c.id, value);
        case NodeProp::kind: {
            auto kind = read_as<NodeKind>(value, "kind");
            if (!kind) return std::unexpected(kind.error());
            auto n = doc_node_mut(doc_, c.id);
            if (!n) return std::unexpected(of_doc_error(n.error()));
            // The kind may change freely within pages or within layers but not across: the page
            // list and the rule on parents both rest on which of the two a node is.
            if (doc_kind_is<PageKind>((*n)->kind) != doc_kind_is<PageKind>(*kind))
                return std::unexpected(message("a node can't become or stop being a page"));
            (*n)->kind = std::move(*kind);
            return {};
        }
        default: {
            auto n = doc_node_mut(doc_, c.id);
            if (!n) return std::unexpected(of_doc_error(n.error()));
            return collab_set_node_prop(c.prop, **n, value);
        }
        }
    }

    Status set_parent(NodeId id, const Json& value) {
        auto parent = read_as<std::optional<NodeId>>(value, "parent");
        if (!parent) return std::unexpected(parent.error());
        const Node* n = doc_node(doc_, id);
        if (!n) return std::unexpected(CollabNoSuchNode{id});
        const bool page = doc_is_page(*n);
        // A page told again that it has no parent is already as asked, and this is no error.
        if (page && !*parent) return {};
        if (page != !*parent) return std::unexpected(kPageRule);
        const Node* to = doc_node(doc_, **parent);
        if (!to) return std::unexpected(CollabNoSuchNode{**parent});
        // The node keeps its key under the new parent, and the key alone decides its place there.
        // If it is already a child of that parent, it is left out of the count.
        const std::size_t at = collab_sibling_index(store_, to->children, id, key_of(store_, id));
        if (auto r = doc_move_node_local(doc_, id, **parent, at); !r) return std::unexpected(of_doc_error(r.error()));
        return {};
    }

    Status set_position(NodeId id, const Json& value) {
        auto key = read_as<std::string>(value, "position");
        if (!key) return std::unexpected(key.error());
        if (auto v = position_key_validate(*key); !v) return std::unexpected(collab_error_of(v.error()));
        const Node* n = doc_node(doc_, id);
        if (!n) return std::unexpected(CollabNoSuchNode{id});
        // A page has no siblings in a child list. Its new key is stored, and rebuild_pages sorts
        // it into place at the end of the batch.
        if (!n->parent) {
            store_.positions.insert(id, std::move(*key));
            page_candidates_.insert(id);
            return {};
        }
        const Node* parent = doc_node(doc_, *n->parent);
        if (!parent) return std::unexpected(CollabNoSuchNode{*n->parent});
        // Counted while the siblings still sort by the old key.
        const std::size_t at = collab_sibling_index(store_, parent->children, id, *key);
        store_.positions.insert(id, std::move(*key));
        if (auto r = doc_reorder_node(doc_, id, at); !r) return std::unexpected(of_doc_error(r.error()));
        return {};
    }

    Status apply(const ChangeDelete& c) {
        const Node* n = doc_node(doc_, c.id);
        // Deleting a layer that is already gone succeeds, as when an earlier change removed its
        // parent; a lenient batch doesn't count it as skipped.
        if (!n) return {};
        const bool page = !n->parent;
        // The ids are gathered while the subtree can still be walked. They are needed after the
        // removal, to drop every descendant's key and to report the descendants as removed too.
        auto ids = doc_subtree_ids(doc_, c.id);
        if (auto r = doc_remove_node(doc_, c.id); !r) return std::unexpected(of_doc_error(r.error()));
        for (NodeId id : ids) store_.positions.erase(id);
        out_.removed.insert(out_.removed.end(), ids.begin(), ids.end());
        if (page) page_candidates_.insert(c.id);
        return {};
    }

    // Each case reads the whole value before it assigns, so a value that can't be read leaves the
    // field as it was.
    Status apply(const ChangeSetDoc& c) {
        Json scratch;
        const Json& v = c.value.view(scratch);
        switch (c.prop) {
        case DocKey::name: return set(doc_.name, read_as<std::string>(v, "name"));
        case DocKey::currentPage: return set(doc_.current_page, read_as<std::optional<NodeId>>(v, "current_page"));
        case DocKey::documentColors:
            return set_cow(doc_.document_colors, read_as<std::vector<Color>>(v, "document_colors"));
        case DocKey::colorProfile: return set(doc_.color_profile, read_as<ColorProfile>(v, "color_profile"));
        case DocKey::imagePresets:
            return set_cow(doc_.image_presets, read_as<std::vector<ImagePreset>>(v, "image_presets"));
        case DocKey::annotationCategories:
            return set_cow(doc_.annotation_categories,
                           read_as<std::optional<std::vector<AnnotationCategory>>>(v, "annotation_categories"));
        case DocKey::libraries: {
            auto r = read_as<Libraries>(v, "libraries");
            if (!r) return std::unexpected(r.error());
            doc_.libraries = std::move(*r);
            libraries_set_ = true;
            return {};
        }
        case DocKey::styles: return set_cow(doc_.styles, read_as<std::vector<Style>>(v, "list"));
        case DocKey::comments: return set_cow(doc_.comments, read_as<std::vector<Comment>>(v, "list"));
        case DocKey::collections: {
            auto r = read_as<std::vector<Collection>>(v, "list");
            if (!r) return std::unexpected(r.error());
            // Collections and variables live in one shared value; only the one list is replaced
            // here and the other stays.
            doc_.variables.mut().collections = std::move(*r);
            return {};
        }
        case DocKey::variables: {
            auto r = read_as<std::vector<Variable>>(v, "list");
            if (!r) return std::unexpected(r.error());
            doc_.variables.mut().variables = std::move(*r);
            return {};
        }
        // The order keys carry ids and no records. Records the order doesn't name are kept and
        // follow the named ones, so an order can't delete anything.
        case DocKey::styleOrder: {
            auto r = read_as<std::vector<std::string>>(v, "order");
            if (!r) return std::unexpected(r.error());
            reorder(doc_.styles.mut(), *r);
            return {};
        }
        case DocKey::commentOrder: {
            auto r = read_as<std::vector<std::uint64_t>>(v, "order");
            if (!r) return std::unexpected(r.error());
            reorder(doc_.comments.mut(), *r);
            return {};
        }
        case DocKey::collectionOrder: {
            auto r = read_as<std::vector<std::string>>(v, "order");
            if (!r) return std::unexpected(r.error());
            reorder(doc_.variables.mut().collections, *r);
            return {};
        }
        case DocKey::variableOrder: {
            auto r = read_as<std::vector<std::string>>(v, "order");
            if (!r) return std::unexpected(r.error());
            reorder(doc_.variables.mut().variables, *r);
            return {};
        }
        }
        return {};
    }

    // Assigns only when the read succeeded; otherwise the read's error is passed on and the field
    // is untouched.
    template <class T>
    static Status set(T& field, std::expected<T, CollabError> r) {
        if (!r) return std::unexpected(r.error());
        field = std::move(*r);
        return {};
    }
    template <class T>
    static Status set_cow(Cow<T>& field, std::expected<T, CollabError> r) {
        if (!r) return std::unexpected(r.error());
        field = std::move(*r);
        return {};
    }

    Status apply(const ChangePut& c) {
        struct Put {
            Applier& a;
            const Json& v;
            Status operator()(const EntryStyle& e) const { return put_record(a.doc_.styles.mut(), e.id, v); }
            Status operator()(const EntryComment& e) const { return put_record(a.doc_.comments.mut(), e.id, v); }
            Status operator()(const EntryCollection& e) const {
                return put_record(a.doc_.variables.mut().collections, e.id, v);
            }
            Status operator()(const EntryVariable& e) const {
                return put_record(a.doc_.variables.mut().variables, e.id, v);
            }
            Status operator()(const EntryDevSnapshot& e) const {
                auto r = read_as<DevSnapshot>(v, "dev snapshot");
                if (!r) return std::unexpected(r.error());
                a.doc_.dev_snapshots.mut()[e.id] = Shared<DevSnapshot>::make(std::move(*r));
                return {};
            }
            // The image is read and its Base64 decoded before the index is touched, so bad bytes
            // leave an earlier image under this id in place.
            Status operator()(const EntryImage& e) const {
                auto r = read_image(v);
                if (!r) return std::unexpected(message("image: " + r.error().text));
                auto bytes = base64_decode(r->bytes);
                if (!bytes) return std::unexpected(message("image: " + bytes.error()));
                ImageEntry image;
                // Held as constant bytes behind a shared pointer, so copies of the entry share one
                // buffer.
                image.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
                image.width = r->width;
                image.height = r->height;
                a.doc_.image_index.mut()[e.id] = std::move(image);
                return {};
            }
        };
        Json scratch;
        return std::visit(Put{*this, c.value.view(scratch)}, c.entry);
    }

    // Removing an entry that isn't there is no error, so this form of change cannot fail.
    Status apply(const ChangeRemove& c) {
        struct Remove {
            Document& doc;
            void operator()(const EntryStyle& e) const { remove_records(doc.styles.mut(), e.id); }
            void operator()(const EntryComment& e) const { remove_records(doc.comments.mut(), e.id); }
            void operator()(const EntryCollection& e) const { remove_records(doc.variables.mut().collections, e.id); }
            void operator()(const EntryVariable& e) const { remove_records(doc.variables.mut().variables, e.id); }
            void operator()(const EntryDevSnapshot& e) const {
                // Looked up by reading first: mut() is asked for only when there is something to
                // erase, so a map shared with another version isn't made writable for nothing.
                if (doc.dev_snapshots->contains(e.id)) doc.dev_snapshots.mut().erase(e.id);
            }
            void operator()(const EntryImage& e) const {
                if (doc.image_index->contains(e.id)) doc.image_index.mut().erase(e.id);
            }
        };
        std::visit(Remove{doc_}, c.entry);
        return {};
    }

    // Builds the page list anew from the nodes themselves rather than patching it at each change.
    // Many page changes in a batch then cost one sort, after all keys have their final values.
    void rebuild_pages() {
        if (page_candidates_.empty() && !libraries_set_) return;
        std::set<NodeId> ids(page_candidates_.begin(), page_candidates_.end());
        ids.insert(doc_.pages.begin(), doc_.pages.end());
        // A page that the earlier libraries kept out is neither in the list nor among the
        // candidates, so after a libraries change only a scan of all nodes can find it.
        if (libraries_set_) collab_collect_page_ids(doc_.nodes, ids);
        const std::optional<NodeId> library_page = doc_.libraries->store;
        std::vector<NodeId> pages;
        for (NodeId id : ids) {
            const Node* n = doc_node(doc_, id);
            // Drops candidates deleted since, nodes that aren't parentless pages, and the page
            // that belongs to the libraries.
            if (!n || !doc_is_page(*n) || n->parent || id == library_page) continue;
            pages.push_back(id);
        }
        // Pages sort as siblings do: keys "a" and "b" in that order, equal keys by id, and a page
        // without a stored key first.
        std::sort(pages.begin(), pages.end(), [&](NodeId a, NodeId b) {
            return sorts_before(key_of(store_, a), a, key_of(store_, b), b);
        });
        doc_.pages = std::move(pages);
    }

    Status check() const {
        if (doc_.pages.empty()) return std::unexpected(message("a file needs at least one page"));
        // Only nodes changed by this batch are checked, so an old layer elsewhere can't refuse it.
        // An id that was changed and then deleted has no node any more and is passed over.
        for (NodeId id : out_.changed)
            if (const Node* n = doc_node(doc_, id))
                if (auto ok = collab_check_layer(*n); !ok) return ok;
        return {};
    }
};

}  // namespace

// Judges one layer by itself, first for children under a kind that can't hold them, then for its
// numbers; the first fault found is the one returned.
std::expected<void, CollabError> collab_check_layer(const Node& n) {
    if (!n.children.empty() && !doc_kind_is_container(n.kind))
        return std::unexpected(message(fmt::format("{} can't contain layers", n.id)));
    // Zero is a valid size. NaN fails both comparisons and so is refused without a test of its
    // own.
    const auto size_ok = [](double v) { return v >= 0 && v <= kLargest; };
    if (!size_ok(n.width) || !size_ok(n.height)) return std::unexpected(message(fmt::format("{} has an invalid size", n.id)));
    // NaN needs the separate test here, since NaN > 1e9 is false and it would otherwise pass.
    if (std::ranges::any_of(n.transform.m, [](double v) { return !std::isfinite(v) || std::abs(v) > kLargest; }))
        return std::unexpected(message(fmt::format("{} has an invalid transform", n.id)));
    // Written as a negated range so that NaN, which satisfies neither comparison, is refused along
    // with -0.1 and 1.5.
    if (!(n.opacity >= 0 && n.opacity <= 1)) return std::unexpected(message(fmt::format("{} has an invalid opacity", n.id)));
    return {};
}

// Works on the given store directly. When a strict batch is refused, the changes before the
// failure are already in it, so a caller that must keep the old state should use
// collab_apply_to_copy.
std::expected<ApplyOutcome, CollabError> collab_apply_changes(CollabDoc& store, const std::vector<ChangeOp>& batch,
                                                              bool lenient, CreateRecords* records) {
    return Applier(store, lenient, records).run(batch);
}

// The batch runs on a copy, which is returned with its outcome on success and dropped on refusal;
// the store passed in is not altered either way.
std::expected<CollabApplied, CollabError> collab_apply_to_copy(const CollabDoc& store,
                                                               const std::vector<ChangeOp>& batch, bool lenient) {
    CollabApplied out{store, {}};
    auto r = collab_apply_changes(out.store, batch, lenient);
    if (!r) return std::unexpected(r.error());
    out.outcome = std::move(*r);
    return out;
}

// The index for `id` at `key`, counted in the list without the node itself. For siblings 1, 2, 3
// keyed a, b, c, moving 1 to "bb" counts two before it, takes off itself and gives 1, for the
// order 2, 1, 3. Moving 3 to "ab" gives 1 with nothing taken off. The siblings must still be
// sorted by their stored keys, so call it before the new key is stored.
std::size_t collab_sibling_index(const CollabDoc& store, const std::vector<NodeId>& siblings, NodeId id,
                                 std::string_view key) {
    const std::size_t n = apply_count_sorted_before(store, siblings, id, key);
    const std::size_t self = apply_count_sorted_before(store, siblings, id, key_of(store, id));
    // The node's stored key leads straight to where it would stand in this list. Another node
    // there, or the end, means it comes from a different parent and the count needs no correction.
    const bool listed = self < siblings.size() && siblings[self] == id;
    return listed && self < n ? n - 1 : n;
}

// Adds to the set and clears nothing. It goes by the missing parent alone, so the libraries' page
// is included and the caller has to leave it out.
void collab_collect_page_ids(const NodeMap& nodes, std::set<NodeId>& pages) {
    for (auto [id, ref] : nodes)
        if (!ref->parent) pages.insert(id);
}

// Drops only property sets whose node and property are both listed. With node 7's position
// shadowed, a set of it goes, while a set of 8's position, a set of 7's kind and a delete of 7
// stay, in their old order.
void collab_drop_shadowed_sets(std::vector<ChangeOp>& changes, const std::set<std::pair<NodeId, NodeProp>>& shadowed) {
    std::erase_if(changes, [&](const ChangeOp& c) {
        const auto* s = std::get_if<ChangeSet>(&c);
        return s && shadowed.contains({s->id, s->prop});
    });
}

}  // namespace zelto
