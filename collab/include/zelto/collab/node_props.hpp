#pragma once
// A layer's properties as the store keeps them: one JSON value per store key, read back into a
// record held for writing.
#include <expected>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

// The value of any key but `parent` and `position` (those come from the store's own fields):
// never left out, the kind by its own form.
[[nodiscard]] Json collab_node_prop_value(NodeProp p, const Node& n);
// `v` read into the property's field; fails "{label}: {reader's message}" with the record unchanged.
// `parent` and `position` are no fields here ("Parent is not a field"). No range is checked.
[[nodiscard]] std::expected<void, CollabError> collab_set_node_prop(NodeProp p, Node& n, const Json& v);
// The same from a value's checked text (a peer's), read straight into the field without a value
// tree where it can be; the record may be left half changed when it fails, so only for a record
// being made.
[[nodiscard]] std::expected<void, CollabError> collab_set_new_node_prop_text(NodeProp p, Node& n, std::string_view text);
// A layer kind from its checked text, as ValueCodec<NodeKind> reads its value tree ("kind: …").
[[nodiscard]] std::expected<NodeKind, CollabError> collab_node_kind_from_text(std::string_view text);

// Whether the two records differ at the property as the store sees them: their values differ
// (a NaN on both sides is null on both, so it is no change that could never settle). `parent` and
// `position` never differ here; the diff compares them itself.
[[nodiscard]] bool collab_node_prop_differs(NodeProp p, const Node& a, const Node& b);

}  // namespace zelto
