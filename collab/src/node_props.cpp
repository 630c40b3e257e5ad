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

std::expected<void, CollabError> collab_set_node_prop(NodeProp p, Node& n, const Json& v) {
    if (p == NodeProp::parent) return std::unexpected(CollabMessage{"Parent is not a field"});
    if (p == NodeProp::position) return std::unexpected(CollabMessage{"Position is not a field"});
    if (p == NodeProp::kind) {
        auto k = ValueCodec<NodeKind>::read(v, kStoreRead);
        if (!k) return std::unexpected(CollabMessage{"kind: " + k.error()});
        n.kind = std::move(*k);
        return {};
    }
    const auto f = node_field_of(p);
    if (!f) throw InternalError("collab_set_node_prop: a store key without a field");
    if (auto e = node_field_read(n, *f, v, kStoreRead))
        return std::unexpected(CollabMessage{std::string(node_field_key(*f)) + ": " + *e});
    return {};
}

bool collab_node_prop_differs(NodeProp p, const Node& a, const Node& b) {
    if (p == NodeProp::parent || p == NodeProp::position || &a == &b) return false;
    return !json_strict_eq(collab_node_prop_value(p, a), collab_node_prop_value(p, b));
}

}  // namespace zelto
