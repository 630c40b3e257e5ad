#pragma once
// One member of a layer at a time, as the collaborative store keeps a layer: the member's JSON value,
// never left out (an empty paint list is [], no auto layout null), and a JSON value read back into
// that member of a record held for writing. The keys are the layer table's (`child_layout`, `is_mask`).
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

// A member of the layer table by its position there.
struct NodeField {
    std::uint8_t index = 0;
    friend bool operator==(NodeField, NodeField) = default;
};

// The member a store key names; none for `position` (the ordering key beside the layer) and `kind`
// (ValueCodec<NodeKind> alone).
[[nodiscard]] std::optional<NodeField> node_field_of(NodeProp p);
// The member whose table key is `key`, none for any other text.
[[nodiscard]] std::optional<NodeField> node_field_named(std::string_view key);
[[nodiscard]] std::string_view node_field_key(NodeField f);
// Every member of the table, in table order (`id` and `children` too).
[[nodiscard]] std::size_t node_field_count();

// The member's value as it would stand under its key in the layer's object, also where that object
// leaves the key out.
[[nodiscard]] Json node_field_write(const Node& n, NodeField f);
// The same value's text appended to `out`, with no value tree: two values are equal exactly when
// their texts are.
void node_field_write_text(const Node& n, NodeField f, std::string& out);
// The same in another text form; the write's first error (a value the form refuses), `out` then unfit.
[[nodiscard]] std::expected<void, std::string> node_field_write_text(const Node& n, NodeField f, std::string& out,
                                                                     const JsonTextForm& form);
// `v` read straight into the member (a lone value: surplus elements "fewer elements in array", tags
// by name only); `n` is unchanged when it fails.
[[nodiscard]] std::optional<CodecError> node_field_read(Node& n, NodeField f, const Json& v, const ReadCtx& ctx = kStoreRead);
// The same from the value's text, without a value tree where it reads; a refusal is the value tree's
// (`n`'s member may be left half read then, so this is for a record being made).
[[nodiscard]] std::optional<CodecError> node_field_read_text(Node& n, NodeField f, std::string_view text,
                                                             const ReadCtx& ctx = kStoreRead);

}  // namespace zelto
