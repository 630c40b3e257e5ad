/*
 * Reads, writes and compares one property of a node, picked by its key, as JSON or as JSON text.
 * The kind goes through its own codec, while the other keys are mapped to a node field and go
 * through the field codec. The setters refuse parent and position, and turn a failed read into an
 * error that starts with the property's name.
 */
#include "zelto/collab/node_props.hpp"

#include "zelto/codec/node_field_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/base/internal_error.hpp"

namespace zelto {

Json collab_node_prop_value(NodeProp p, const Node& n) {
    if (p == NodeProp::kind) return ValueCodec<NodeKind>::write(n.kind);
    auto f = node_field_of(p);
    if (!f || p == NodeProp::parent) throw InternalError("collab_node_prop_value: no field value for this key");
    return node_field_write(n, *f);
}

namespace {

// The field a key other than `parent` and `position` names, or the sentence for those two.
std::expected<std::optional<NodeField>, CollabError> node_prop_field(NodeProp p) {
    if (p == NodeProp::parent) return std::unexpected(CollabMessage{"Parent is not a field"});
    if (p == NodeProp::position) return std::unexpected(CollabMessage{"Position is not a field"});
    // Empty stands for kind, which is no node field; callers must test the inner optional before
    // they use it.
    if (p == NodeProp::kind) return std::nullopt;
    const auto f = node_field_of(p);
    if (!f) throw InternalError("collab_set_node_prop: a store key without a field");
    return f;
}

std::expected<void, CollabError> node_prop_outcome(NodeField f, const std::optional<CodecError>& e) {
    if (e) return std::unexpected(CollabMessage{std::string(node_field_key(f)) + ": " + e->text});
    return {};
}

}  // namespace

std::expected<void, CollabError> collab_set_node_prop(NodeProp p, Node& n, const Json& v) {
    auto f = node_prop_field(p);
    if (!f) return std::unexpected(f.error());
    if (!*f) {
        auto k = ValueCodec<NodeKind>::read(v, kStoreRead);
        if (!k) return std::unexpected(CollabMessage{"kind: " + k.error().text});
        // Assigned once the read has succeeded, so a bad value leaves the old kind in place.
        n.kind = std::move(*k);
        return {};
    }
    return node_prop_outcome(**f, node_field_read(n, **f, v, kStoreRead));
}

std::expected<NodeKind, CollabError> collab_node_kind_from_text(std::string_view text) {
    auto k = json_de_node_kind_text(text, kStoreRead);
    if (!k) return std::unexpected(CollabMessage{"kind: " + k.error().text});
    return std::move(*k);
}

std::expected<void, CollabError> collab_set_new_node_prop_text(NodeProp p, Node& n, std::string_view text) {
    auto f = node_prop_field(p);
    if (!f) return std::unexpected(f.error());
    if (!*f) {
        auto k = collab_node_kind_from_text(text);
        if (!k) return std::unexpected(k.error());
        n.kind = std::move(*k);
        return {};
    }
    return node_prop_outcome(**f, node_field_read_text(n, **f, text, kStoreRead));
}

// Compares the JSON written for each node, so values that are written alike count as equal. Parent
// and position report false even where they differ; a caller that cares about them must compare
// them itself.
bool collab_node_prop_differs(NodeProp p, const Node& a, const Node& b) {
    if (p == NodeProp::parent || p == NodeProp::position || &a == &b) return false;
    return !json_strict_eq(collab_node_prop_value(p, a), collab_node_prop_value(p, b));
}

}  // namespace zelto
