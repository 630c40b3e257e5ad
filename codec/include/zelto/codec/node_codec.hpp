#pragma once
// Layer records in the document's JSON: one object per layer with its own members and its kind's,
// the node map keyed by quoted id and the developer snapshots.
#include <map>
#include <string_view>

#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

// A layer: `id`, `name`, the kind's tag and members, then the remaining members in declared order,
// each left out under its skip rule. Read from an object only ("struct Node"); `parent`, `source`,
// `layout` and `bool_op` take null as absent; a page's `guides` are its page kind's.
template <>
struct ValueCodec<Node> {
    [[nodiscard]] static CodecResult<Node> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Node> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Node> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Node& n);
    static void write_text(JsonSink& s, const Node& n);
};

// A shared layer record: the same forms.
template <>
struct ValueCodec<NodeRef> {
    [[nodiscard]] static CodecResult<NodeRef> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<NodeRef> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<NodeRef> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const NodeRef& n) { return ValueCodec<Node>::write(*n); }
    static void write_text(JsonSink& s, const NodeRef& n) { ValueCodec<Node>::write_text(s, *n); }
};

// A snapshot: {"nodes":[…]} (also the array of that one member); `nodes` required.
template <>
struct ValueCodec<DevSnapshot> {
    [[nodiscard]] static CodecResult<DevSnapshot> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<DevSnapshot> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<DevSnapshot> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const DevSnapshot& s);
    static void write_text(JsonSink& s, const DevSnapshot& snap);
};

using DevSnapshots = std::map<NodeId, Shared<DevSnapshot>>;

// The node map: keys the decimal id in quotes, ascending; a repeated key keeps the later layer.
void json_text_node_map(JsonSink& s, const NodeMap& nodes);
[[nodiscard]] CodecResult<NodeMap> json_de_node_map_f(JsonReader& r);
// The developer snapshots, keyed the same way.
void json_text_dev_snapshots(JsonSink& s, const DevSnapshots& snaps);
[[nodiscard]] CodecResult<DevSnapshots> json_de_dev_snapshots_f(JsonReader& r);

// The node map as the export's value: the text's members, objects ordered by key.
[[nodiscard]] CodecResult<Json> json_fig_node_map(const NodeMap& nodes);

// One layer from its whole text (one value and blanks).
[[nodiscard]] CodecResult<Node> json_de_node_text(std::string_view text);
std::string json_text_node(const Node& n);

}  // namespace zelto
