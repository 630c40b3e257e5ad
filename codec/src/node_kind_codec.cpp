#include "zelto/codec/union_read.hpp"
#include "zelto/codec/node_kind_codec.hpp"

#include "zelto/codec/flat_union.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "node_members.hpp"
#include "zelto/codec/tree_read.hpp"

namespace zelto {

namespace {

using namespace node_codec;

constexpr auto kReq = Absent::required;
constexpr auto kDef = Absent::defaulted;

constexpr std::string_view kKindNames[] = {"page",  "frame",  "group",     "section",   "rectangle",    "ellipse",
                                           "polygon", "star", "line",      "vector",    "text",         "booleanOp",
                                           "component", "componentSet", "instance", "slice"};
constexpr std::string_view kKindIdents[] = {"Page",  "Frame",  "Group",     "Section",   "Rectangle",    "Ellipse",
                                            "Polygon", "Star", "Line",      "Vector",    "Text",         "BooleanOp",
                                            "Component", "ComponentSet", "Instance", "Slice"};
static_assert(std::size(kKindNames) == std::variant_size_v<NodeKind>);

// The members of each kind, in written order; all written always.
template <class K>
const RecordDef<K>& kind_def() {
    static const RecordDef<K> d{K::kName, {}, {}};
    return d;
}
template <>
const RecordDef<PageKind>& kind_def() {
    using R = PageKind;
    static const RecordDef<R> d{
        "PageKind",
        {tree_field<R, &R::background>("background"), tree_field<R, &R::flows, ListOf<FlowCodec>>("flows"),
         tree_field<R, &R::prototype, PrototypeSettingsCodec>("prototype"),
         tree_field<R, &R::guides, ListOf<GuideCodec>>("guides")},
        {}};
    return d;
}
template <>
const RecordDef<SectionKind>& kind_def() {
    using R = SectionKind;
    static const RecordDef<R> d{"SectionKind", {tree_field<R, &R::contents_hidden>("contents_hidden")}, {}};
    return d;
}
template <>
const RecordDef<EllipseKind>& kind_def() {
    using R = EllipseKind;
    static const RecordDef<R> d{
        "EllipseKind",
        {tree_field<R, &R::start>("start"), tree_field<R, &R::sweep>("sweep"), tree_field<R, &R::inner>("inner")},
        {}};
    return d;
}
template <>
const RecordDef<PolygonKind>& kind_def() {
    using R = PolygonKind;
    static const RecordDef<R> d{"PolygonKind", {tree_field<R, &R::count>("count", kReq)}, {}};
    return d;
}
template <>
const RecordDef<StarKind>& kind_def() {
    using R = StarKind;
    static const RecordDef<R> d{
        "StarKind", {tree_field<R, &R::count>("count", kReq), tree_field<R, &R::inner_ratio>("inner_ratio", kReq)}, {}};
    return d;
}
template <>
const RecordDef<VectorKind>& kind_def() {
    using R = VectorKind;
    static const RecordDef<R> d{"VectorKind", {tree_field<R, &R::network, VectorNetworkCodec>("network", kReq)}, {}};
    return d;
}
template <>
const RecordDef<TextData>& kind_def() {
    return RecordTraits<TextData>::def();
}
template <>
const RecordDef<BooleanOpKind>& kind_def() {
    using R = BooleanOpKind;
    static const RecordDef<R> d{"BooleanOpKind", {tree_field<R, &R::op>("op", kReq)}, {}};
    return d;
}
template <>
const RecordDef<ComponentKind>& kind_def() {
    using R = ComponentKind;
    static const RecordDef<R> d{
        "ComponentKind",
        {tree_field<R, &R::description>("description"), tree_field<R, &R::props, MapOf<PropDefCodec>>("props")},
        {}};
    return d;
}
template <>
const RecordDef<ComponentSetKind>& kind_def() {
    using R = ComponentSetKind;
    static const RecordDef<R> d{"ComponentSetKind", {tree_field<R, &R::description>("description")}, {}};
    return d;
}
template <>
const RecordDef<InstanceKind>& kind_def() {
    using R = InstanceKind;
    static const RecordDef<R> d{
        "InstanceKind", {tree_field<R, &R::component>("component", kReq), tree_field<R, &R::props>("props")}, {}};
    return d;
}

template <class Slot>
using payload_t = std::decay_t<decltype(detail::unbox(std::declval<const Slot&>()))>;

// The variant `index` built from a payload read by `read(def)`.
template <class Read>
CodecResult<NodeKind> make_kind(std::size_t index, Read&& read) {
    return codec_make_variant<NodeKind>(index, [&]<class Slot>(std::type_identity<Slot>) -> CodecResult<Slot> {
        using P = payload_t<Slot>;
        auto p = read(kind_def<P>(), kKindIdents[index]);
        if (!p) return std::unexpected(std::move(p.error()));
        return Slot(std::move(*p));
    });
}

CodecResult<NodeKind> kind_from_content(const Content& c, const ReadCtx& ctx) {
    if (c.is_object()) {
        const Content* tag = nullptr;
        std::size_t index = 0;
        for (const auto& [k, v] : c.entries) {
            if (k != "type") continue;
            if (tag) return std::unexpected(codec_duplicate_field("type"));
            tag = &v;
            auto i = codec_content_variant_id(v, kKindNames, false);
            if (!i) return std::unexpected(std::move(i.error()));
            index = *i;
        }
        if (!tag) return std::unexpected(codec_missing_field("type"));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        const ReadCtx body = inner->as_buffered();
        return make_kind(index, [&](const auto& d, std::string_view) { return codec_read_record_entries(d, c.entries, body, "type"); });
    }
    if (c.is_array()) {
        if (c.items.empty()) return std::unexpected(codec_missing_field("type"));
        auto i = codec_content_variant_id(c.items[0], kKindNames, false);
        if (!i) return std::unexpected(std::move(i.error()));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        const ReadCtx body = inner->as_buffered();
        auto rest = std::span<const Content>(c.items).subspan(1);
        return make_kind(*i, [&](const auto& d, std::string_view ident) {
            return codec_read_record_items(
                d, rest, body, codec_struct_len_text(fmt::format("struct variant NodeKind::{}", ident), d.fields.size()));
        });
    }
    return std::unexpected(codec_invalid_type(codec_found(c), "internally tagged enum NodeKind"));
}

}  // namespace

std::span<const std::string_view> node_kind_names() { return kKindNames; }

void json_text_node_kind_fields(JsonFrame& obj, const NodeKind& k) {
    obj.plain_key("type").string(kKindNames[k.index()]);
    doc_kind_visit([&]<class P>(const P& p) { codec_write_fields_text(kind_def<P>(), p, obj); }, k);
}

void json_put_node_kind_fields(Json& obj, const NodeKind& k) {
    codec_put(obj, "type", std::string(kKindNames[k.index()]));
    doc_kind_visit([&]<class P>(const P& p) { codec_write_fields(kind_def<P>(), p, obj); }, k);
}

CodecResult<NodeKind> json_de_node_kind_entries(const std::vector<ContentEntry>& entries, const ReadCtx& ctx) {
    const Content* tag = nullptr;
    std::size_t index = 0;
    for (const auto& [k, v] : entries) {
        if (k != "type") continue;
        if (tag) return std::unexpected(codec_duplicate_field("type"));
        tag = &v;
        auto i = codec_content_variant_id(v, kKindNames, true);
        if (!i) return std::unexpected(std::move(i.error()));
        index = *i;
    }
    if (!tag) return std::unexpected(codec_missing_field("type"));
    const ReadCtx body = ctx.as_buffered();
    return make_kind(index, [&](const auto& d, std::string_view) { return codec_read_record_entries(d, entries, body, "type"); });
}

std::optional<Node> node_codec::node_text_quick(const RecordDef<Node>& own, JsonReader& r, const ReadCtx& ctx) {
    auto n = codec_detail::flat_text_one_pass(own, &Node::kind, kKindNames, r, ctx, [](std::size_t index, auto body) {
        return make_kind(index, [&](const auto& d, std::string_view) { return body(d); });
    });
    if (n) node_page_takes_guides(*n);
    return n;
}

std::optional<Node> node_codec::node_tree_quick(const RecordDef<Node>& own, const Json& v, const ReadCtx& ctx) {
    // The general rule converts the whole tree first and refuses it past the depth left.
    if (!v.is_object() || !codec_tree_within(v, ctx)) return std::nullopt;
    auto inner = codec_enter(ctx);
    if (!inner) return std::nullopt;
    TreeLeftover rest;
    auto n = codec_read_record_tree_object(own, v, inner->as_buffered(), &rest);
    if (!n) return std::nullopt;
    const Json* tag = nullptr;
    for (const auto& e : rest)
        if (e.key == "type") tag = e.value;
    if (!tag) return std::nullopt;
    auto index = codec_content_variant_id(content_from_json(*tag), kKindNames, true);
    if (!index) return std::nullopt;
    const ReadCtx body = ctx.as_buffered();
    auto kind =
        make_kind(*index, [&](const auto& d, std::string_view) { return codec_read_record_tree_entries(d, rest, body, "type"); });
    if (!kind) return std::nullopt;
    n->kind = std::move(*kind);
    node_page_takes_guides(*n);
    return std::move(*n);
}

void node_codec::node_page_takes_guides(Node& n) {
    if (n.guides().empty()) return;
    if (auto* page = n.as_mut<PageKind>()) {
        page->guides = std::move(n.guides_mut());
        n.guides_mut().clear();
    }
}

CodecResult<NodeKind> ValueCodec<NodeKind>::read(const Json& v, const ReadCtx& ctx) {
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return kind_from_content(*c, ctx);
}
CodecResult<NodeKind> ValueCodec<NodeKind>::read_content(const Content& c, const ReadCtx& ctx) {
    return kind_from_content(c, ctx);
}
Json ValueCodec<NodeKind>::write(const NodeKind& k) {
    Json o = Json::object();
    json_put_node_kind_fields(o, k);
    return o;
}
void ValueCodec<NodeKind>::write_text(JsonSink& s, const NodeKind& k) {
    auto o = JsonFrame::object(s);
    json_text_node_kind_fields(o, k);
    o.close();
}

}  // namespace zelto
