/*
 * Compares a stored collaborative document with a newer plain one and gives the change operations
 * that lead from the first to the second, together with the store that matches the result. Lists
 * whose order or members changed are re-keyed, normally keeping the old keys along the longest
 * rising run. Operations come out in a fixed order: property Sets, Creates from the top of the
 * tree down, moves and positions, Deletes, then the document entries. A Create leaves out
 * properties that equal those of a fresh layer of the same kind.
 */
#include "zelto/collab/diff.hpp"

#include <algorithm>
#include <array>
#include <variant>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "sorted_text.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/lasting_alloc.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/node_field_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/collab/node_props.hpp"
#include "zelto/collab/position_key.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

constexpr std::size_t kLongestRunKey = 48;
constexpr std::size_t kDepthWalk = 100'000;
constexpr auto kFirstProp = static_cast<std::uint8_t>(NodeProp::name);
constexpr auto kLastProp = static_cast<std::uint8_t>(NodeProp::devResources);
const JsonTextForm kWireTreeForm = wire_tree_text_form();

// A list to re-key: none for the page list (sorts first), else the parent's id.
using ListId = std::optional<NodeId>;

struct Rekeyed {
    std::map<NodeId, std::string> keys;
};

// Gives the stored key only if the node already sat in this same list. A new or moved-in node
// gives null and so gets a fresh key, since a key from another list says nothing about its place
// among these siblings.
const std::string* old_key(const CollabDoc& store, NodeId child, ListId list) {
    const Node* n = doc_node(store.doc, child);
    if (!n || n->parent != list) return nullptr;
    return store.positions.find(child);
}

// The indexes (into `keys`, where set) of the longest strictly increasing run, in list order.
std::vector<std::size_t> longest_run(const std::vector<const std::string*>& keys) {
    // For keys b, d, c, e the tails go [0], [0,1], then [0,2] as c replaces d at length two, then
    // [0,2,3]. Following `pred` back from 3 gives 3, 2, 0, reversed to 0, 2, 3, so only d needs a
    // new key. Equal keys never share a run, because lower_bound puts the second in the place of
    // the first.
    std::vector<std::size_t> tails;  // index of the last element of the best run of each length
    std::vector<std::size_t> pred(keys.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i]) continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), i,
                                         [&](std::size_t t, std::size_t) { return *keys[t] < *keys[i]; });
        const auto w = static_cast<std::size_t>(at - tails.begin());
        if (w > 0) pred[i] = tails[w - 1];
        if (w == tails.size())
            tails.push_back(i);
        else
            tails[w] = i;
    }
    std::vector<std::size_t> run;
    if (tails.empty()) return run;
    for (std::size_t i = tails.back(); i != std::numeric_limits<std::size_t>::max(); i = pred[i]) run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

std::expected<void, CollabError> rekey_list(const CollabDoc& store, const std::vector<NodeId>& list, ListId id,
                                            PositionMap& keys, std::map<NodeId, std::string>& rekeyed) {
    // These point into the store's positions, not into `keys`, so the inserts at the end don't
    // disturb them.
    std::vector<const std::string*> old(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) old[i] = old_key(store, list[i], id);
    const auto run = longest_run(old);
    std::vector<char> kept(list.size(), 0);
    for (std::size_t i : run) kept[i] = 1;

    std::vector<std::pair<std::size_t, std::string>> fresh;
    bool too_long = false;
    for (std::size_t i = 0; i < list.size();) {
        if (kept[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < list.size() && !kept[end]) ++end;
        // A bound stays unset where the gap touches an end of the list. With places 0 and 3 kept,
        // places 1 and 2 get two keys between the old keys of 0 and 3.
        std::optional<std::string_view> lo, hi;
        if (i > 0) lo = *old[i - 1];
        if (end < list.size()) hi = *old[end];
        auto made = position_keys_between(lo, hi, end - i);
        if (!made) return std::unexpected(collab_error_of(made.error()));
        for (std::size_t j = 0; j < made->size(); ++j) {
            too_long = too_long || (*made)[j].size() > kLongestRunKey;
            fresh.emplace_back(i + j, std::move((*made)[j]));
        }
        i = end;
    }
    // Once a new key passes 48 bytes, the gap keys are dropped and the whole list is keyed afresh,
    // kept nodes included. A node whose old key equals its new one is left out, so it causes no
    // change.
    if (too_long) {
        fresh.clear();
        auto made = position_keys_between(std::nullopt, std::nullopt, list.size());
        if (!made) return std::unexpected(collab_error_of(made.error()));
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!old[i] || *old[i] != (*made)[i]) fresh.emplace_back(i, std::move((*made)[i]));
    }
    for (auto& [i, key] : fresh) {
        keys.insert(list[i], key);
        rekeyed[list[i]] = std::move(key);
    }
    return {};
}

// A node without a parent has depth 0, its child 1; a parent that can't be found still counts as a
// step. The limit ends the walk when parent links form a loop, and its result of 100001 is above
// that of any finished walk, so such nodes sort last.
std::size_t depth_of(const Document& doc, const Node& n) {
    std::size_t depth = 0;
    std::optional<NodeId> at = n.parent;
    while (at) {
        if (depth == kDepthWalk) return kDepthWalk + 1;
        ++depth;
        const Node* p = doc_node(doc, *at);
        if (!p) break;
        at = p->parent;
    }
    return depth;
}

// A fresh layer's values depend only on its kind's form (the defaults the form gets), so each
// form's texts are made once. A Create compares each property's text with them and builds the values
// of those that differ only: a value tree for every property of every layer was most of a snapshot's
// time. Once for the process, not for each thread, and kept with the other lasting tables: made on
// whichever thread first met the kind, they held a page of its heap for as long as the server ran.
// `wire`: the texts in the form the wire gives the values' trees.
using FreshTexts = LastingVector<std::string_view>;

template <bool wire>
const FreshTexts& fresh_texts(const Node& node) {
    // Each value of `wire` has its own pair of arrays, with one slot for each kind. call_once
    // holds back other threads until the slot is filled; after that it is read without a lock.
    static std::array<std::once_flag, std::variant_size_v<NodeKind>> once;
    static std::array<FreshTexts, std::variant_size_v<NodeKind>> made;
    const std::size_t kind = node.kind.index();
    std::call_once(once.at(kind), [&] {
        const Node fresh = doc_node_new(node.id, node.kind, "", 0, 0);
        // Sized so that a property's number is its index. Slots that are not written, such as the
        // one for kind, stay empty.
        FreshTexts texts(kLastProp + 1);
        std::string text;
        for (std::uint8_t i = kFirstProp; i <= kLastProp; ++i)
            if (auto f = node_field_of(static_cast<NodeProp>(i)); f && static_cast<NodeProp>(i) != NodeProp::kind) {
                text.clear();
                if constexpr (wire)
                    (void)node_field_write_text(fresh, *f, text, kWireTreeForm);
                else
                    node_field_write_text(fresh, *f, text);
                texts[i] = lasting_copy(text);
            }
        made[kind] = std::move(texts);
    });
    return made[kind];
}

// fresh_texts passes over a property without a field, but a Create would lose its value that way,
// so here it throws.
NodeField create_field(NodeProp p) {
    const auto f = node_field_of(p);
    if (!f) throw InternalError("collab_create_op: a store key without a field");
    return *f;
}

ChangeCreate create_head(const Node& node, std::string position) {
    ChangeCreate c;
    c.id = node.id;
    c.parent = node.parent;
    c.position = std::move(position);
    return c;
}

// The kind's text as the wire writes its tree, when it can be vouched for.
std::optional<std::string> kind_wire_text(const Node& node) {
    std::string text;
    JsonSink sink(text, kWireTreeForm);
    ValueCodec<NodeKind>::write_text(sink, node.kind);
    if (!sink.finish()) return std::nullopt;
    std::string sorted;
    if (!collab_key_sorted_text(text, sorted)) return std::nullopt;
    return sorted;
}

}  // namespace

ChangeOp collab_create_op(const Node& node, std::string position) {
    ChangeCreate c = create_head(node, std::move(position));
    // The kind goes out even for a fresh layer, because the defaults that the other properties are
    // compared with depend on it.
    c.kind = collab_node_prop_value(NodeProp::kind, node);
    const FreshTexts& fresh = fresh_texts<false>(node);
    std::string text;
    for (std::uint8_t i = kFirstProp; i <= kLastProp; ++i) {
        const auto p = static_cast<NodeProp>(i);
        if (p == NodeProp::kind) continue;
        const NodeField f = create_field(p);
        text.clear();
        node_field_write_text(node, f, text);
        if (text != fresh[i]) c.props.emplace_back(p, node_field_write(node, f));
    }
    return c;
}

// Makes a Create like collab_create_op, but holds values as ready wire text where it can. The
// fallback to a tree is taken for each value on its own, so one awkward property doesn't slow the
// rest.
ChangeOp collab_create_op_wire_text(const Node& node, std::string position) {
    ChangeCreate c = create_head(node, std::move(position));
    if (auto kind = kind_wire_text(node))
        c.kind = CompactJson::checked_text(std::move(*kind));
    else
        c.kind = collab_node_prop_value(NodeProp::kind, node);
    const FreshTexts& fresh = fresh_texts<true>(node);
    std::string text, sorted;
    for (std::uint8_t i = kFirstProp; i <= kLastProp; ++i) {
        const auto p = static_cast<NodeProp>(i);
        if (p == NodeProp::kind) continue;
        const NodeField f = create_field(p);
        text.clear();
        // A value the wire refuses keeps its tree, so that the encoder gives the refusal.
        if (!node_field_write_text(node, f, text, kWireTreeForm)) {
            c.props.emplace_back(p, node_field_write(node, f));
            continue;
        }
        // Compared before sorting, because the fresh texts are in the writers' member order too.
        if (text == fresh[i]) continue;
        // Without a brace there is no object, so there are no keys to sort. A brace inside a
        // string merely sends the text through the sorting step as well.
        if (text.find('{') == std::string::npos) {
            c.props.emplace_back(p, CompactJson::checked_text(text));
            continue;
        }
        // The writers give an object's members in table order, the tree in byte order of keys.
        sorted.clear();
        if (collab_key_sorted_text(text, sorted))
            c.props.emplace_back(p, CompactJson::checked_text(sorted));
        else
            c.props.emplace_back(p, node_field_write(node, f));
    }
    return c;
}

std::expected<CollabDiff, CollabError> collab_diff_doc(const CollabDoc& store, const Document& doc) {
    const auto differing = doc_diff_node_ids(doc, store.doc.nodes, std::numeric_limits<std::uint64_t>::max());
    std::vector<ChangeOp> out;
    std::set<ListId> lists;
    std::set<NodeId> moved, removed;
    std::vector<NodeId> created;
    if (differing) {
        for (NodeId id : *differing) {
            const Node* before = doc_node(store.doc, id);
            const Node* after = doc_node(doc, id);
            if (before && after) {
                for (std::uint8_t i = kFirstProp; i <= kLastProp; ++i) {
                    const auto p = static_cast<NodeProp>(i);
                    if (collab_node_prop_differs(p, *before, *after))
                        out.push_back(ChangeSet{id, p, collab_node_prop_value(p, *after)});
                }
                // The new parent's list has to give the node a key. The old parent, if it still
                // exists, is found by its own changed children.
                if (before->parent != after->parent) {
                    lists.insert(after->parent);
                    moved.insert(id);
                }
                if (before->children != after->children) lists.insert(id);
            } else if (before) {
                removed.insert(id);
            } else if (after) {
                created.push_back(id);
                lists.insert(after->parent);
            }
        }
    }
    if (store.doc.pages != doc.pages) lists.insert(std::nullopt);

    PositionMap keys = store.positions;
    std::map<NodeId, std::string> rekeyed;
    for (const ListId& list : lists) {
        const std::vector<NodeId>* children = &doc.pages;
        if (list) {
            const Node* parent = doc_node(doc, *list);
            if (!parent) continue;
            children = &parent->children;
        }
        if (auto r = rekey_list(store, *children, list, keys, rekeyed); !r) return std::unexpected(r.error());
    }
    for (NodeId id : created)
        if (!rekeyed.contains(id) && !doc_node(doc, id)->parent) keys.insert(id, std::string(kFirstPositionKey));

    CollabDiff result;
    result.store.doc = doc;
    result.store.doc.changed.clear();
    result.store.doc.has_masks.reset();
    for (NodeId id : removed) keys.erase(id);

    // Parents have to be created before their children, whatever their ids: a new page 9 at depth
    // 0 goes out before its child 4 at depth 1. Equal depths go by id, which keeps the output
    // repeatable.
    std::vector<std::pair<std::size_t, NodeId>> by_depth;
    by_depth.reserve(created.size());
    for (NodeId id : created) by_depth.emplace_back(depth_of(doc, *doc_node(doc, id)), id);
    std::sort(by_depth.begin(), by_depth.end());
    for (const auto& [depth, id] : by_depth) {
        const std::string* key = keys.find(id);
        out.push_back(collab_create_op(*doc_node(doc, id), key ? *key : std::string()));
    }
    const std::set<NodeId> created_set(created.begin(), created.end());
    // Created nodes already carry their key in the Create. Moves follow the Creates, so a node can
    // go under a parent made in this same diff, and precede the Deletes, so a node taken out of a
    // removed parent has left it by then.
    for (const auto& [id, key] : rekeyed) {
        if (created_set.contains(id)) continue;
        if (moved.contains(id)) {
            const Node* n = doc_node(doc, id);
            out.push_back(ChangeSet{id, NodeProp::parent, n && n->parent ? Json(*n->parent) : Json(nullptr)});
        }
        out.push_back(ChangeSet{id, NodeProp::position, Json(key)});
    }
    // Only the top of a removed subtree gets a Delete: when node 5 and its child 6 both go, 6 is
    // skipped. Whoever applies a Delete therefore has to drop the descendants too. Parents are
    // looked up in the stored document, as the new one no longer has these nodes.
    for (NodeId id : removed) {
        const Node* n = doc_node(store.doc, id);
        if (n && n->parent && removed.contains(*n->parent)) continue;
        out.push_back(ChangeDelete{id});
    }
    collab_diff_doc_entries(store.doc, doc, out);
    result.store.positions = std::move(keys);
    result.changes = std::move(out);
    return result;
}

}  // namespace zelto
