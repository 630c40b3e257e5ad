#pragma once
// The layer's field table in three runs of fields, each built in a file of its own: every field
// compiles its readers for every road, and the whole table in one file was the slowest of the
// codec's files to compile. node_table.cpp joins them in this order.
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "node_member_readers.hpp"
#include "shared_text_read.hpp"

namespace zelto::node_codec {

// id to effects: the layer's identity, place in the tree, flags, geometry, paints and effects
// (node_fields_shape.cpp).
std::vector<FieldDef<Node>> node_shape_fields();
// corners to styles: corners, constraints, auto layout, grids, guides, exports, interactions and
// style references (node_fields_layout.cpp).
std::vector<FieldDef<Node>> node_layout_fields();
// bound to dev_resources: variable bindings, component links, dev mode's records, plugin data and
// annotations (node_fields_dev.cpp).
std::vector<FieldDef<Node>> node_dev_fields();

// A member reached through the layer's accessors (shared and rare fields, flags).
template <auto Get, auto Set, class Codec = ValueCodec<std::decay_t<std::invoke_result_t<decltype(Get), const Node&>>>>
FieldDef<Node> acc(std::string_view key, bool (*skip)(const Node&)) {
    FieldDef<Node> f;
    f.key = key;
    f.absent = Absent::defaulted;
    f.read = +[](Node& t, const Json& j, const ReadCtx& c) -> std::optional<CodecError> {
        auto r = Codec::read(j, c);
        if (!r) return std::move(r.error());
        std::invoke(Set, t, std::move(*r));
        return std::nullopt;
    };
    f.read_text = +[](Node& t, JsonReader& r, const ReadCtx& c) -> std::optional<CodecError> {
        auto v = codec_text_read<Codec>(r, c);
        if (!v) return std::move(v.error());
        std::invoke(Set, t, std::move(*v));
        return std::nullopt;
    };
    f.read_content = +[](Node& t, const Content& x, const ReadCtx& c) -> std::optional<CodecError> {
        auto v = codec_content_read<Codec>(x, c);
        if (!v) return std::move(v.error());
        std::invoke(Set, t, std::move(*v));
        return std::nullopt;
    };
    f.read_tree = +[](Node& t, const Json& j, const ReadCtx& c) -> std::optional<CodecError> {
        auto v = codec_tree_read<Codec>(j, c);
        if (!v) return std::move(v.error());
        std::invoke(Set, t, std::move(*v));
        return std::nullopt;
    };
    f.write = +[](const Node& t, Json& o, std::string_view k) { codec_put(o, k, Codec::write(std::invoke(Get, t))); };
    f.write_text = +[](const Node& t, JsonSink& s) { codec_write_text<Codec>(s, std::invoke(Get, t)); };
    f.skip = skip;
    f.key_plain = json_key_plain(key);
    return f;
}

// A shared member (a Cow field with a `_shared` setter): as acc, but read from the text through the
// thread's table of texts already read, so repeated lists share one record.
template <auto Get, auto Set, auto SetShared,
          class Codec = ValueCodec<std::decay_t<std::invoke_result_t<decltype(Get), const Node&>>>>
FieldDef<Node> shared_acc(std::string_view key, bool (*skip)(const Node&)) {
    using T = std::decay_t<std::invoke_result_t<decltype(Get), const Node&>>;
    FieldDef<Node> f = acc<Get, Set, Codec>(key, skip);
    f.read_text = +[](Node& t, JsonReader& r, const ReadCtx& c) -> std::optional<CodecError> {
        auto v = codec_detail::codec_text_read_shared<Codec, T>(r, c);
        if (!v) return std::move(v.error());
        std::invoke(SetShared, t, std::move(*v));
        return std::nullopt;
    };
    return f;
}

// A boolean flag's getter and setter, for acc.
#define ZELTO_NODE_FLAG(name)                         \
    bool get_##name(const Node& n) { return n.name; } \
    void set_##name(Node& n, bool v) { n.name = v; }

}  // namespace zelto::node_codec
