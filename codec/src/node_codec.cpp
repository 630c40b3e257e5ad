// The layer read and written whole (its own fields by node_table.cpp's table, then its kind), the
// dev snapshots, and the maps of both keyed by node id.
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/node_codec.hpp"

#include "node_map_read.hpp"
#include "node_members.hpp"
#include "node_table.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {

namespace {

using namespace node_codec;

// The kind's tag and members stand after `id` and `name`.
constexpr std::size_t kKindAt = 2;

// The kind from the members set aside; a page takes the `guides` read as the layer's.
std::optional<CodecError> settle_kind(Node& n, const Leftover& rest, const ReadCtx& ctx) {
    // The leftover must hold exactly one `type`: a missing or second one is an error, and so is an
    // unknown name. The members are read at the layer's own depth, because they stand flat in its
    // object and not in one of their own.
    auto k = json_de_node_kind_entries(rest, ctx);
    if (!k) return std::move(k.error());
    n.kind = std::move(*k);
    // Runs only once `n.kind` is set, since it looks for a page there. The layer's table has its
    // own `guides` entry, so a page's guides land on the layer first; left there they would be
    // lost on writing, as that entry is skipped for pages.
    node_page_takes_guides(n);
    return std::nullopt;
}

const RecordDef<DevSnapshot>& snapshot_def() {
    using R = DevSnapshot;
    // Built on the first call and shared by every road below, so the readers and writers can't
    // disagree on the keys.
    static const RecordDef<R> d{"DevSnapshot", {field<R, &R::nodes, ListOf<ValueCodec<NodeRef>>>("nodes", kReq)}, {}};
    return d;
}

}  // namespace

CodecResult<Node> ValueCodec<Node>::read(const Json& v, const ReadCtx& ctx) {
    // An empty result means only that the quick road gave up, not that the value is bad. The
    // general road then reads the value again from the start and decides whether it is refused and
    // with which error.
    if (auto quick = node_tree_quick(node_def(), v, ctx)) return std::move(*quick);
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return read_content(*c, ctx);
}

CodecResult<Node> ValueCodec<Node>::read_text(JsonReader& r, const ReadCtx& ctx) {
    // The quick road may stop partway through the object, so the place is marked before it and
    // restored after it; without the rewind the second read would start in the middle of the
    // layer.
    const auto start = r.mark();
    if (auto quick = node_text_quick(node_def(), r, ctx)) return std::move(*quick);
    r.rewind(start);
    Leftover rest;
    // Members the layer's table doesn't know are set aside in `rest` and not refused here, as they
    // can only be judged once the kind is known.
    auto n = codec_read_record_text(node_def(), r, ctx, &rest);
    if (!n) return n;
    // The kind is read from buffered members, so its error is handed to the reader on the way out;
    // read_content has no reader and passes the error on as it is.
    if (auto e = settle_kind(*n, rest, ctx)) return std::unexpected(r.error_taken(*e));
    return n;
}

CodecResult<Node> ValueCodec<Node>::read_content(const Content& c, const ReadCtx& ctx) {
    Leftover rest;
    auto n = codec_read_record_content(node_def(), c, ctx, &rest);
    if (!n) return n;
    if (auto e = settle_kind(*n, rest, ctx)) return std::unexpected(std::move(*e));
    return n;
}

Json ValueCodec<Node>::write(const Node& n) {
    Json o = Json::object();
    // The kind goes in after all the layer's fields here, while write_text puts it among them at
    // kKindAt.
    codec_write_fields(node_def(), n, o);
    json_put_node_kind_fields(o, n.kind);
    return o;
}

void ValueCodec<Node>::write_text(JsonSink& s, const Node& n) {
    const auto& d = node_def();
    auto o = JsonFrame::object(s);
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        // Tested before the skip below, so the kind is written even when the field at this index
        // is left out. For a layer whose third field is skipped, the text still runs `id`, `name`,
        // `type`, the kind's members, then the fourth field.
        if (i == kKindAt) json_text_node_kind_fields(o, n.kind);
        const auto& f = d.fields[i];
        if (f.skip && f.skip(n)) continue;
        f.write_text(n, codec_field_key(o, f));
    }
    o.close();
}

CodecResult<NodeRef> ValueCodec<NodeRef>::read(const Json& v, const ReadCtx& ctx) {
    auto n = ValueCodec<Node>::read(v, ctx);
    if (!n) return std::unexpected(std::move(n.error()));
    // The layer is read by value first and wrapped only on success, so a failed read makes no
    // NodeRef.
    return NodeRef::make(std::move(*n));
}
CodecResult<NodeRef> ValueCodec<NodeRef>::read_text(JsonReader& r, const ReadCtx& ctx) {
    auto n = ValueCodec<Node>::read_text(r, ctx);
    if (!n) return std::unexpected(std::move(n.error()));
    return NodeRef::make(std::move(*n));
}
CodecResult<NodeRef> ValueCodec<NodeRef>::read_content(const Content& c, const ReadCtx& ctx) {
    auto n = ValueCodec<Node>::read_content(c, ctx);
    if (!n) return std::unexpected(std::move(n.error()));
    return NodeRef::make(std::move(*n));
}

CodecResult<DevSnapshot> ValueCodec<DevSnapshot>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(snapshot_def(), v, ctx);
}
CodecResult<DevSnapshot> ValueCodec<DevSnapshot>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_record_text(snapshot_def(), r, ctx);
}
CodecResult<DevSnapshot> ValueCodec<DevSnapshot>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_record_content(snapshot_def(), c, ctx);
}
Json ValueCodec<DevSnapshot>::write(const DevSnapshot& s) { return codec_write_record(snapshot_def(), s); }
void ValueCodec<DevSnapshot>::write_text(JsonSink& s, const DevSnapshot& snap) {
    codec_write_record_text(s, snapshot_def(), snap);
}

namespace {

// The `{` of an object keyed by quoted node ids, taken.
CodecResult<void> begin_id_object(JsonReader& r) {
    // The token is taken only to say what stood there instead of `{`. If it is itself malformed,
    // its own error is returned and not the wrong-type one.
    if (r.peek() != '{') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a map")));
    }
    return r.begin_object();
}

// An object keyed by quoted node ids; each value by `read`, handed to `put`.
template <class Read, class Put>
CodecResult<void> read_id_object(JsonReader& r, Read&& read, Put&& put) {
    if (auto b = begin_id_object(r); !b) return std::unexpected(std::move(b.error()));
    for (bool first = true;;) {
        std::uint64_t id = 0;
        auto more = r.next_id_key(first, id);
        if (!more) return std::unexpected(std::move(more.error()));
        // No further key means the object has ended, which is the one successful way out of the
        // loop; an empty object gets here on the first pass.
        if (!*more) return {};
        if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
        auto v = read();
        // The id is added to the error's path, so a fault inside the value under key "42" is
        // reported within 42.
        if (!v) return std::unexpected(std::move(v.error()).within(std::to_string(id)));
        // Called in the order of the text, and again for a repeated id; what a repeat does is up
        // to `put`.
        put(id, std::move(*v));
    }
}

}  // namespace

void json_text_node_map(JsonSink& s, const NodeMap& nodes) {
    // The frame is told up front whether the object will have entries.
    auto o = JsonFrame::object(s, nodes.begin() == nodes.end());
    for (auto [id, ref] : nodes) {
        ValueCodec<Node>::write_text(o.id_key(id), *ref);
    }
    o.close();
}

CodecResult<NodeMap> json_de_node_map_f(JsonReader& r) { return json_de_node_map_f(r, NodeMapPieces{}); }

CodecResult<NodeMap> json_de_node_map_f(JsonReader& r, const NodeMapPieces& sizes) {
    // Only the opening brace is taken here; the entries are left to node_map_read_entries, which
    // uses `sizes`.
    if (auto b = begin_id_object(r); !b) return std::unexpected(std::move(b.error()));
    return node_map_read_entries(r, sizes);
}

void json_text_dev_snapshots(JsonSink& s, const DevSnapshots& snaps) {
    auto o = JsonFrame::object(s, snaps.empty());
    for (const auto& [id, snap] : snaps) {
        ValueCodec<DevSnapshot>::write_text(o.id_key(id), *snap);
    }
    o.close();
}

CodecResult<DevSnapshots> json_de_dev_snapshots_f(JsonReader& r) {
    DevSnapshots out;
    // insert_or_assign lets the last of repeated ids win: with key 7 given twice, the second
    // snapshot replaces the first. If a later entry fails, the snapshots read so far are dropped
    // with `out`.
    auto done = read_id_object(
        r, [&] { return ValueCodec<DevSnapshot>::read_text(r, ReadCtx{}); },
        [&](std::uint64_t id, DevSnapshot s) { out.insert_or_assign(id, Shared<DevSnapshot>::make(std::move(s))); });
    if (!done) return std::unexpected(std::move(done.error()));
    return out;
}

CodecResult<Node> json_de_node_text(std::string_view text) {
    JsonReader r(text);
    auto v = ValueCodec<Node>::read_text(r, ReadCtx{});
    if (!v) return v;
    // Reading the layer stops at its closing brace, so this check is what refuses further text
    // after it.
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

std::string json_text_node(const Node& n) { return codec_text_of<ValueCodec<Node>>(n); }

}  // namespace zelto
