#pragma once
// The member codecs a layer record reads and writes through: each member record's own table, and
// the generic list, optional and map forms around them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/codec/union_read.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto::node_codec {

// A field the tables require, and one they may leave out for its default.
inline constexpr auto kReq = Absent::required;
inline constexpr auto kDef = Absent::defaulted;

// A list whose elements go through the codec E.
template <class E>
struct ListOf {
    using Elem = codec_value_t<E>;
    using V = std::vector<Elem>;
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx& c) { return codec_read_list<Elem, E>(v, c); }
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx& ctx) {
        if (r.peek() != '[') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a sequence")));
        }
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        V out;
        for (bool first = true;;) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return out;
            auto e = codec_text_read<E>(r, ctx);
            if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
            out.push_back(std::move(*e));
        }
    }
    [[nodiscard]] static CodecResult<V> read_content(const Content& c, const ReadCtx& ctx) {
        if (!c.is_array()) return std::unexpected(codec_invalid_type(codec_found(c), "a sequence"));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        V out;
        out.reserve(c.items.size());
        for (const auto& item : c.items) {
            auto e = codec_content_read<E>(item, *inner);
            if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
            out.push_back(std::move(*e));
        }
        return out;
    }
    static Json write(const V& v) { return codec_write_list<Elem, E>(v); }
    static void write_text(JsonSink& s, const V& v) { codec_write_list_text<Elem, E>(s, v); }
};

// An optional value through the codec E; null reads as absent and is written for it.
template <class E>
struct OptOf {
    using V = std::optional<codec_value_t<E>>;
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx& c) {
        if (v.is_null()) return V{};
        auto r = E::read(v, c);
        if (!r) return std::unexpected(std::move(r.error()));
        return V(std::move(*r));
    }
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx& ctx) {
        if (r.peek() == 'n') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            if (tok->kind == FoundValue::Kind::null) return V{};
        }
        auto v = codec_text_read<E>(r, ctx);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    }
    [[nodiscard]] static CodecResult<V> read_content(const Content& c, const ReadCtx& ctx) {
        if (c.is_null()) return V{};
        auto v = codec_content_read<E>(c, ctx);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    }
    static Json write(const V& v) { return v ? E::write(*v) : Json(nullptr); }
    static void write_text(JsonSink& s, const V& v) {
        if (v)
            codec_write_text<E>(s, *v);
        else
            s.null();
    }
};

// A text-keyed map whose values go through the codec E; a repeated key keeps the later value.
template <class E>
struct MapOf {
    using V = std::map<std::string, codec_value_t<E>>;
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx& c) {
        auto content = codec_tree_content(v, c);
        if (!content) return std::unexpected(std::move(content.error()));
        return read_content(*content, c);
    }
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx& ctx) {
        if (r.peek() != '{') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a map")));
        }
        if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
        V out;
        for (bool first = true;;) {
            std::string_view k;
            auto more = r.next_key(first, k);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return out;
            std::string key(k);
            if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
            auto e = codec_text_read<E>(r, ctx);
            if (!e) return std::unexpected(std::move(e.error()).within(key));
            out.insert_or_assign(std::move(key), std::move(*e));
        }
    }
    [[nodiscard]] static CodecResult<V> read_content(const Content& c, const ReadCtx& ctx) {
        if (!c.is_object()) return std::unexpected(codec_invalid_type(codec_found(c), "a map"));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        V out;
        for (const auto& [k, item] : c.entries) {
            auto e = codec_content_read<E>(item, *inner);
            if (!e) return std::unexpected(std::move(e.error()).within(k));
            out.insert_or_assign(k, std::move(*e));
        }
        return out;
    }
    static Json write(const V& m) {
        Json o = Json::object();
        for (const auto& [k, e] : m) o[k] = E::write(e);
        return o;
    }
    static void write_text(JsonSink& s, const V& m) {
        auto o = JsonFrame::object(s, m.empty());
        for (const auto& [k, e] : m) codec_write_text<E>(o.key(k), e);
        o.close();
    }
};

// ---- member codecs by their records' own tables

using CornersCodec = ValueCodec<Corners>;
using ChildLayoutCodec = ValueCodec<ChildLayout>;
using GuideCodec = ValueCodec<Guide>;
using StyleRefsCodec = ValueCodec<StyleRefs>;
using AnnotationCodec = ValueCodec<Annotation>;
using CodeLinkCodec = ValueCodec<CodeLink>;
using DevResourceCodec = ValueCodec<DevResource>;
using FlowCodec = ValueCodec<Flow>;
using PrototypeSettingsCodec = ValueCodec<PrototypeSettings>;
using ParaListCodec = ValueCodec<ParaList>;
using WidthPointCodec = ValueCodec<WidthPoint>;
using WidthProfileCodec = ValueCodec<WidthProfile>;
using StrokePropsCodec = ValueCodec<StrokeProps>;
using VertexCodec = ValueCodec<Vertex>;
using SegmentCodec = ValueCodec<Segment>;
using RegionCodec = ValueCodec<Region>;
using VectorNetworkCodec = ValueCodec<VectorNetwork>;
using PropDefCodec = ValueCodec<PropDef>;

// A layer in its written form (its own members, then `type` as a name, the kind's members and the
// rest) read in one pass straight from the text, `own` giving the layer's own members. Any other
// shape, or any fault, gives nothing: the caller reads the layer again by the general rule, which
// sets the kind's members aside and alone decides what is refused and how.
std::optional<Node> node_text_quick(const RecordDef<Node>& own, JsonReader& r, const ReadCtx& ctx);
// A layer from a value tree read member by member as its buffered content reads (the kind's members
// set aside by reference), `own` giving the layer's own members. Any fault gives nothing: the caller
// reads the layer again by the general rule, which alone words the refusals.
std::optional<Node> node_tree_quick(const RecordDef<Node>& own, const Json& v, const ReadCtx& ctx);
// A page takes the `guides` read as the layer's: they belong to its kind.
void node_page_takes_guides(Node& n);

}  // namespace zelto::node_codec
