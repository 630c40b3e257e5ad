#pragma once
// The kind of a layer: the tag `type` and the kind's own members, written inside the layer's object
// (or on its own), and read back from the members the layer's reader set aside.
#include <string_view>
#include <vector>

#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

// The sixteen tag names in variant order ("page" … "slice").
std::span<const std::string_view> node_kind_names();

// The tag and the kind's members into an open object, in declared order under the skip rules.
void json_text_node_kind_fields(JsonFrame& obj, const NodeKind& k);
void json_put_node_kind_fields(Json& obj, const NodeKind& k);

// From the members a layer's reader set aside (in the order read): the tag by name or index 0–15,
// then the kind's members; members the kind doesn't know are dropped.
[[nodiscard]] CodecResult<NodeKind> json_de_node_kind_entries(const std::vector<ContentEntry>& entries, const ReadCtx& ctx);

// The kind standing alone, from its text: an object read straight into the kind's record once its
// tag is found among the members; any other form, or a fault, read as its value tree would be (so a
// refusal reads as that road's).
[[nodiscard]] CodecResult<NodeKind> json_de_node_kind_text(std::string_view text, const ReadCtx& ctx);

// The kind standing alone: an object holding the tag (a name) and the members, or the array
// [tag, members…].
template <>
struct ValueCodec<NodeKind> {
    [[nodiscard]] static CodecResult<NodeKind> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<NodeKind> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const NodeKind& k);
    static void write_text(JsonSink& s, const NodeKind& k);
};

}  // namespace zelto
