#include "zelto/codec/union_read.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_field_codec.hpp"

#include <functional>
#include <set>

#include "node_map_read.hpp"
#include "node_members.hpp"
#include "zelto/codec/tree_read.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/doc/stroke.hpp"

namespace zelto {

namespace {

using namespace node_codec;

constexpr auto kReq = Absent::required;
constexpr auto kDef = Absent::defaulted;
// The kind's tag and members stand after `id` and `name`.
constexpr std::size_t kKindAt = 2;

// A member reached through the layer's accessors (shared and rare fields, flags).
template <auto Get, auto Set, class Codec = ValueCodec<std::decay_t<std::invoke_result_t<decltype(Get), const Node&>>>>
FieldDef<Node> acc(std::string_view key, bool (*skip)(const Node&)) {
    FieldDef<Node> f;
    f.key = key;
    f.absent = kDef;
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

#define ZELTO_NODE_FLAG(name)                                     \
    bool get_##name(const Node& n) { return n.name; }             \
    void set_##name(Node& n, bool v) { n.name = v; }
ZELTO_NODE_FLAG(visible)
ZELTO_NODE_FLAG(locked)
ZELTO_NODE_FLAG(clip)
ZELTO_NODE_FLAG(is_mask)
ZELTO_NODE_FLAG(constrain_proportions)
ZELTO_NODE_FLAG(exposed)
ZELTO_NODE_FLAG(dev_changed)
#undef ZELTO_NODE_FLAG

bool no_style(const StyleRefs& r) { return !r.fill && !r.stroke && !r.effect && !r.grid && !r.text; }

const RecordDef<Node>& node_def() {
    using R = Node;
    static const RecordDef<R> d{
        "Node",
        {
            tree_field<R, &R::id>("id", kReq),
            tree_field<R, &R::name>("name", kReq),
            tree_field<R, &R::parent>("parent", kDef, {}, +[](const R& n) { return !n.parent; }),
            tree_field<R, &R::children>("children", kDef, {}, +[](const R& n) { return n.children.empty(); }),
            acc<&get_visible, &set_visible>("visible", +[](const R& n) { return bool(n.visible); }),
            acc<&get_locked, &set_locked>("locked", +[](const R& n) { return !n.locked; }),
            tree_field<R, &R::opacity>("opacity", kDef, {}, +[](const R& n) { return n.opacity == 1; }),
            tree_field<R, &R::blend>("blend", kDef, {}, +[](const R& n) { return n.blend == BlendMode::passThrough; }),
            tree_field<R, &R::transform, AffineCodec>("transform", kDef, {},
                                                      +[](const R& n) { return n.transform.m == Affine{}.m; }),
            tree_field<R, &R::width>("width", kReq),
            tree_field<R, &R::height>("height", kReq),
            acc<&R::fills, &R::set_fills>("fills", +[](const R& n) { return n.fills().empty(); }),
            acc<&R::strokes, &R::set_strokes>("strokes", +[](const R& n) { return n.strokes().empty(); }),
            acc<&R::stroke, &R::set_stroke, StrokePropsCodec>("stroke",
                                                               +[](const R& n) { return doc_stroke_props_is_default(n.stroke()); }),
            acc<&R::effects, &R::set_effects>("effects", +[](const R& n) { return n.effects().empty(); }),
            acc<&R::corners, &R::set_corners, CornersCodec>("corners", +[](const R& n) { return n.corners() == Corners{}; }),
            tree_field<R, &R::constraints>("constraints", kDef, {}, +[](const R& n) { return n.constraints == Constraints{}; }),
            acc<&R::layout, &R::set_layout>("layout", +[](const R& n) { return !n.layout(); }),
            acc<&R::child_layout, &R::set_child_layout, ChildLayoutCodec>(
                "child_layout", +[](const R& n) { return n.child_layout() == ChildLayout{}; }),
            acc<&get_clip, &set_clip>("clip", +[](const R& n) { return !n.clip; }),
            acc<&get_is_mask, &set_is_mask>("is_mask", +[](const R& n) { return !n.is_mask; }),
            tree_field<R, &R::mask_type>("mask_type", kDef, {}, +[](const R& n) { return n.mask_type == MaskType::alpha; }),
            acc<&R::grids, &R::set_grids>("grids", +[](const R& n) { return n.grids().empty(); }),
            // A page's guides are written by its kind.
            acc<&R::guides, &R::set_guides, ListOf<GuideCodec>>(
                "guides", +[](const R& n) { return n.guides().empty() || n.is<PageKind>(); }),
            acc<&R::exports, &R::set_exports>("exports", +[](const R& n) { return n.exports().empty(); }),
            acc<&R::interactions, &R::set_interactions>("interactions", +[](const R& n) { return n.interactions().empty(); }),
            tree_field<R, &R::overflow>("overflow", kDef, {}, +[](const R& n) { return n.overflow == Overflow::none; }),
            tree_field<R, &R::scroll_position>("scroll_position", kDef, {},
                                               +[](const R& n) { return n.scroll_position == ScrollPosition::scrolls; }),
            acc<&R::styles, &R::set_styles, StyleRefsCodec>("styles", +[](const R& n) { return no_style(n.styles()); }),
            acc<&R::bound, &R::set_bound>("bound", +[](const R& n) { return n.bound().empty(); }),
            acc<&R::var_modes, &R::set_var_modes>("var_modes", +[](const R& n) { return n.var_modes().empty(); }),
            tree_field<R, &R::bool_op>("bool_op", kDef, {}, +[](const R& n) { return !n.bool_op; }),
            acc<&get_constrain_proportions, &set_constrain_proportions>("constrain_proportions",
                                                                        +[](const R& n) { return !n.constrain_proportions; }),
            tree_field<R, &R::source>("source", kDef, {}, +[](const R& n) { return !n.source; }),
            acc<&get_exposed, &set_exposed>("exposed", +[](const R& n) { return !n.exposed; }),
            tree_field<R, &R::dev_status>("dev_status", kDef, {}, +[](const R& n) { return n.dev_status == DevStatus::none; }),
            acc<&get_dev_changed, &set_dev_changed>("dev_changed", +[](const R& n) { return !n.dev_changed; }),
            acc<&R::dev_note, &R::set_dev_note>("dev_note", +[](const R& n) { return n.dev_note().empty(); }),
            acc<&R::overrides, &R::set_overrides, TextSetCodec>("overrides", +[](const R& n) { return n.overrides().empty(); }),
            acc<&R::prop_refs, &R::set_prop_refs>("prop_refs", +[](const R& n) { return n.prop_refs().empty(); }),
            acc<&R::plugin_data, &R::set_plugin_data>("plugin_data", +[](const R& n) { return n.plugin_data().empty(); }),
            acc<&R::annotations, &R::set_annotations, ListOf<AnnotationCodec>>(
                "annotations", +[](const R& n) { return n.annotations().empty(); }),
            acc<&R::code_links, &R::set_code_links, ListOf<CodeLinkCodec>>("code_links",
                                                                           +[](const R& n) { return n.code_links().empty(); }),
            acc<&R::dev_resources, &R::set_dev_resources, ListOf<DevResourceCodec>>(
                "dev_resources", +[](const R& n) { return n.dev_resources().empty(); }),
        },
        {}};
    return d;
}

// The kind from the members set aside; a page takes the `guides` read as the layer's.
std::optional<CodecError> settle_kind(Node& n, const Leftover& rest, const ReadCtx& ctx) {
    auto k = json_de_node_kind_entries(rest, ctx);
    if (!k) return std::move(k.error());
    n.kind = std::move(*k);
    node_page_takes_guides(n);
    return std::nullopt;
}

const RecordDef<DevSnapshot>& snapshot_def() {
    using R = DevSnapshot;
    static const RecordDef<R> d{"DevSnapshot", {field<R, &R::nodes, ListOf<ValueCodec<NodeRef>>>("nodes", kReq)}, {}};
    return d;
}

}  // namespace

namespace {

// The table position of each store key, found once from the key's name ("childLayout" is the table's
// "child_layout"); the table's size where the store key names no member.
const std::array<std::uint8_t, EnumNames<NodeProp>::count>& prop_fields() {
    static const auto table = [] {
        const auto& d = node_def();
        std::array<std::uint8_t, EnumNames<NodeProp>::count> out{};
        for (std::size_t p = 0; p < out.size(); ++p) {
            std::string key;
            for (char c : change_node_prop_name(static_cast<NodeProp>(p))) {
                if (c >= 'A' && c <= 'Z') {
                    key += '_';
                    c = static_cast<char>(c - 'A' + 'a');
                }
                key += c;
            }
            out[p] = static_cast<std::uint8_t>(codec_detail::field_index(d, key));
        }
        return out;
    }();
    return table;
}

}  // namespace

std::optional<NodeField> node_field_of(NodeProp p) {
    const auto i = prop_fields().at(static_cast<std::size_t>(p));
    if (i >= node_def().fields.size()) return std::nullopt;
    return NodeField{i};
}

std::optional<NodeField> node_field_named(std::string_view key) {
    const auto& d = node_def();
    const auto i = codec_detail::field_index(d, key);
    if (i >= d.fields.size()) return std::nullopt;
    return NodeField{static_cast<std::uint8_t>(i)};
}

std::string_view node_field_key(NodeField f) { return node_def().fields.at(f.index).key; }

std::size_t node_field_count() { return node_def().fields.size(); }

Json node_field_write(const Node& n, NodeField f) {
    const auto& field = node_def().fields.at(f.index);
    Json o = Json::object();
    field.write(n, o, field.key);
    return std::move(o.begin().value());
}

std::optional<CodecError> node_field_read(Node& n, NodeField f, const Json& v, const ReadCtx& ctx) {
    return node_def().fields.at(f.index).read(n, v, ctx);
}

CodecResult<Node> ValueCodec<Node>::read(const Json& v, const ReadCtx& ctx) {
    if (auto quick = node_tree_quick(node_def(), v, ctx)) return std::move(*quick);
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return read_content(*c, ctx);
}

CodecResult<Node> ValueCodec<Node>::read_text(JsonReader& r, const ReadCtx& ctx) {
    const auto start = r.mark();
    if (auto quick = node_text_quick(node_def(), r, ctx)) return std::move(*quick);
    r.rewind(start);
    Leftover rest;
    auto n = codec_read_record_text(node_def(), r, ctx, &rest);
    if (!n) return n;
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
    codec_write_fields(node_def(), n, o);
    json_put_node_kind_fields(o, n.kind);
    return o;
}

void ValueCodec<Node>::write_text(JsonSink& s, const Node& n) {
    const auto& d = node_def();
    auto o = JsonFrame::object(s);
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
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
        if (!*more) return {};
        if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
        auto v = read();
        if (!v) return std::unexpected(std::move(v.error()));
        put(id, std::move(*v));
    }
}

}  // namespace

void json_text_node_map(JsonSink& s, const NodeMap& nodes) {
    auto o = JsonFrame::object(s, nodes.begin() == nodes.end());
    for (auto [id, ref] : nodes) {
        ValueCodec<Node>::write_text(o.id_key(id), *ref);
    }
    o.close();
}

CodecResult<NodeMap> json_de_node_map_f(JsonReader& r) {
    if (auto b = begin_id_object(r); !b) return std::unexpected(std::move(b.error()));
    return node_map_read_entries(r);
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
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

std::string json_text_node(const Node& n) { return codec_text_of<ValueCodec<Node>>(n); }

}  // namespace zelto
