/*
 * Reads single values out of a document as JSON and turns such values back into changes.
 * collab_value_at sends a key to the right reader: node properties to the node, document keys to
 * collab_doc_key_value, entries to collab_entry_value. collab_change_for_value goes the other way,
 * from a key and a value to the change that sets it. Throughout, nullopt means there is nothing at
 * the key, while a JSON null is a value in its own right.
 */
#include "zelto/collab/values.hpp"

#include "zelto/base/base64.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/collab/node_props.hpp"

namespace zelto {

namespace {

// Ids in list order, duplicates included; the order keys below are worked out from the lists this
// way.
template <class T>
auto ids_of(const T& list) {
    // decltype of a plain member access is the member's declared type, so the vector holds ids by
    // value.
    std::vector<decltype(list.front().id)> out;
    out.reserve(list.size());
    for (const auto& r : list) out.push_back(r.id);
    return out;
}

template <class List, class Id>
std::optional<Json> first_with_id(const List& list, const Id& id) {
    // If two records share an id, the first one is returned.
    for (const auto& r : list)
        if (r.id == id) return collab_encode_value(r);
    return std::nullopt;
}

}  // namespace

Json collab_image_value(const ImageEntry& image) {
    Json o = Json::object();
    o["width"] = image.width;
    o["height"] = image.height;
    // An image without data still gets the member, with an empty text.
    o["bytes"] = image.data ? base64_encode(*image.data) : std::string();
    return o;
}

Json collab_snapshot_value(const DevSnapshot& snapshot) { return collab_encode_value(snapshot); }

// A list key gives whole records and its order key the ids alone: for styles a and b, styles holds
// two records and styleOrder holds ["a", "b"].
Json collab_doc_key_value(const Document& doc, DocKey key) {
    switch (key) {
    case DocKey::name: return doc.name;
    case DocKey::currentPage: return collab_encode_value(doc.current_page);
    case DocKey::documentColors: return collab_encode_value(*doc.document_colors);
    case DocKey::colorProfile: return collab_encode_value(doc.color_profile);
    case DocKey::imagePresets: return collab_encode_value(*doc.image_presets);
    case DocKey::annotationCategories: return collab_encode_value(*doc.annotation_categories);
    case DocKey::libraries: return collab_encode_value(*doc.libraries);
    case DocKey::styles: return collab_encode_value(*doc.styles);
    case DocKey::styleOrder: return collab_encode_value(ids_of(*doc.styles));
    case DocKey::comments: return collab_encode_value(*doc.comments);
    case DocKey::commentOrder: return collab_encode_value(ids_of(*doc.comments));
    case DocKey::collections: return collab_encode_value(doc.variables->collections);
    case DocKey::collectionOrder: return collab_encode_value(ids_of(doc.variables->collections));
    case DocKey::variables: return collab_encode_value(doc.variables->variables);
    case DocKey::variableOrder: return collab_encode_value(ids_of(doc.variables->variables));
    }
    // Reached for a number outside the enum. With no default in the switch, a compiler can warn
    // when a new key has no case.
    return nullptr;
}

std::optional<Json> collab_entry_value(const Document& doc, const Entry& entry) {
    struct Value {
        const Document& doc;
        std::optional<Json> operator()(const EntryStyle& e) const { return first_with_id(*doc.styles, e.id); }
        std::optional<Json> operator()(const EntryComment& e) const { return first_with_id(*doc.comments, e.id); }
        std::optional<Json> operator()(const EntryCollection& e) const {
            return first_with_id(doc.variables->collections, e.id);
        }
        std::optional<Json> operator()(const EntryVariable& e) const {
            return first_with_id(doc.variables->variables, e.id);
        }
        std::optional<Json> operator()(const EntryDevSnapshot& e) const {
            const auto it = doc.dev_snapshots->find(e.id);
            // A slot holding a null pointer counts as absent, which also guards the dereference
            // below.
            if (it == doc.dev_snapshots->end() || !it->second) return std::nullopt;
            return collab_snapshot_value(*it->second);
        }
        std::optional<Json> operator()(const EntryImage& e) const {
            const auto it = doc.image_index->find(e.id);
            if (it == doc.image_index->end()) return std::nullopt;
            return collab_image_value(it->second);
        }
    };
    return std::visit(Value{doc}, entry);
}

std::optional<Json> collab_value_at(const CollabDoc& store, const EntryKey& key) {
    if (const auto* k = std::get_if<NodeEntryKey>(&key)) {
        const Node* n = doc_node(store.doc, k->id);
        if (!n) return std::nullopt;
        // A page's parent is JSON null, distinct from the nullopt of an unknown node, so
        // collab_change_for_value can still make a change from it.
        if (k->prop == NodeProp::parent) return n->parent ? Json(*n->parent) : Json(nullptr);
        if (k->prop == NodeProp::position) {
            // Sibling keys live in the store, not in the node. A node without one gives an empty
            // text, not nullopt.
            const std::string* p = store.positions.find(k->id);
            return Json(p ? *p : std::string());
        }
        return collab_node_prop_value(k->prop, *n);
    }
    if (const auto* k = std::get_if<DocEntryKey>(&key)) return collab_doc_key_value(store.doc, k->key);
    return std::visit(
        [&](const auto& e) -> std::optional<Json> {
            using T = std::decay_t<decltype(e)>;
            // Both kinds have returned above, but visit compiles the lambda for each alternative,
            // and this branch keeps Entry(e) from being formed for them.
            if constexpr (std::is_same_v<T, NodeEntryKey> || std::is_same_v<T, DocEntryKey>)
                return std::nullopt;
            else
                return collab_entry_value(store.doc, Entry(e));
        },
        key);
}

// For an entry, no value means removal: a style key gives ChangePut with a value and ChangeRemove
// without. A node property or document key can't be removed, so no value gives no change, while a
// JSON null still makes a set.
std::optional<ChangeOp> collab_change_for_value(const EntryKey& key, std::optional<Json> value) {
    if (const auto* k = std::get_if<NodeEntryKey>(&key)) {
        if (!value) return std::nullopt;
        return ChangeSet{k->id, k->prop, std::move(*value)};
    }
    if (const auto* k = std::get_if<DocEntryKey>(&key)) {
        if (!value) return std::nullopt;
        return ChangeSetDoc{k->key, std::move(*value)};
    }
    return std::visit(
        [&](const auto& e) -> std::optional<ChangeOp> {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, NodeEntryKey> || std::is_same_v<T, DocEntryKey>)
                return std::nullopt;
            else if (value)
                return ChangePut{Entry(e), std::move(*value)};
            else
                return ChangeRemove{Entry(e)};
        },
        key);
}

}  // namespace zelto
