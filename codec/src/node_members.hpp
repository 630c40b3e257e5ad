#pragma once
// The member codecs a layer record reads and writes through. A member type with a value codec of
// its own is taken through it; the few without one yet are read and written here by small field
// tables (`StandIn…`), which step aside by themselves once the type's own codec is declared in a
// header included above.
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"
#include "zelto/doc/node.hpp"

namespace zelto::node_codec {

// A type whose value codec is declared (complete) at this point.
template <class T>
concept has_value_codec = requires { &ValueCodec<T>::write; };
template <class T, class StandIn>
using codec_or = std::conditional_t<has_value_codec<T>, ValueCodec<T>, StandIn>;

// A record read and written by the table `Def()` returns.
template <class T, const RecordDef<T>& (*Def)()>
struct TableCodec {
    [[nodiscard]] static CodecResult<T> read(const Json& v, const ReadCtx& c) { return codec_read_record(Def(), v, c); }
    [[nodiscard]] static CodecResult<T> read_text(JsonReader& r, const ReadCtx& c) {
        return codec_read_record_text(Def(), r, c);
    }
    [[nodiscard]] static CodecResult<T> read_content(const Content& x, const ReadCtx& c) {
        return codec_read_record_content(Def(), x, c);
    }
    static Json write(const T& t) { return codec_write_record(Def(), t); }
    static void write_text(JsonSink& s, const T& t) { codec_write_record_text(s, Def(), t); }
};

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
            if (!e) return std::unexpected(std::move(e.error()));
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
            if (!e) return std::unexpected(std::move(e.error()));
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
        return read_content(content_from_json(v), c);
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
            if (!e) return std::unexpected(std::move(e.error()));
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
            if (!e) return std::unexpected(std::move(e.error()));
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

// ---- stand-in tables (the member types that have no codec of their own yet)

const RecordDef<Corners>& corners_def();
const RecordDef<ChildLayout>& child_layout_def();
const RecordDef<Guide>& guide_def();
const RecordDef<StyleRefs>& style_refs_def();
const RecordDef<Annotation>& annotation_def();
const RecordDef<CodeLink>& code_link_def();
const RecordDef<DevResource>& dev_resource_def();
const RecordDef<Flow>& flow_def();
const RecordDef<PrototypeSettings>& prototype_settings_def();
const RecordDef<ParaList>& para_list_def();
const RecordDef<WidthPoint>& width_point_def();
const RecordDef<WidthProfile>& width_profile_def();
const RecordDef<StrokeProps>& stroke_props_def();
const RecordDef<Vertex>& vertex_def();
const RecordDef<Segment>& segment_def();
const RecordDef<Region>& region_def();
const RecordDef<VectorNetwork>& vector_network_def();

using CornersCodec = codec_or<Corners, TableCodec<Corners, &corners_def>>;
using ChildLayoutCodec = codec_or<ChildLayout, TableCodec<ChildLayout, &child_layout_def>>;
using GuideCodec = codec_or<Guide, TableCodec<Guide, &guide_def>>;
using StyleRefsCodec = codec_or<StyleRefs, TableCodec<StyleRefs, &style_refs_def>>;
using AnnotationCodec = codec_or<Annotation, TableCodec<Annotation, &annotation_def>>;
using CodeLinkCodec = codec_or<CodeLink, TableCodec<CodeLink, &code_link_def>>;
using DevResourceCodec = codec_or<DevResource, TableCodec<DevResource, &dev_resource_def>>;
using FlowCodec = codec_or<Flow, TableCodec<Flow, &flow_def>>;
using PrototypeSettingsCodec = codec_or<PrototypeSettings, TableCodec<PrototypeSettings, &prototype_settings_def>>;
using ParaListCodec = codec_or<ParaList, TableCodec<ParaList, &para_list_def>>;
using WidthPointCodec = codec_or<WidthPoint, TableCodec<WidthPoint, &width_point_def>>;
using WidthProfileCodec = codec_or<WidthProfile, TableCodec<WidthProfile, &width_profile_def>>;
using StrokePropsCodec = codec_or<StrokeProps, TableCodec<StrokeProps, &stroke_props_def>>;
using VertexCodec = codec_or<Vertex, TableCodec<Vertex, &vertex_def>>;
using SegmentCodec = codec_or<Segment, TableCodec<Segment, &segment_def>>;
using RegionCodec = codec_or<Region, TableCodec<Region, &region_def>>;
using VectorNetworkCodec = codec_or<VectorNetwork, TableCodec<VectorNetwork, &vector_network_def>>;

// A component property: tag `type` (a name, or an index where buffered), then the variant's members.
struct StandInPropDef {
    [[nodiscard]] static CodecResult<PropDef> read(const Json& v, const ReadCtx& c);
    [[nodiscard]] static CodecResult<PropDef> read_text(JsonReader& r, const ReadCtx& c);
    [[nodiscard]] static CodecResult<PropDef> read_content(const Content& x, const ReadCtx& c);
    static Json write(const PropDef& p);
    static void write_text(JsonSink& s, const PropDef& p);
};
using PropDefCodec = codec_or<PropDef, StandInPropDef>;

// A 2D transform: an array of exactly six numbers [a, b, c, d, e, f].
struct AffineCodec {
    [[nodiscard]] static CodecResult<Affine> read(const Json& v, const ReadCtx& c);
    [[nodiscard]] static CodecResult<Affine> read_text(JsonReader& r, const ReadCtx& c);
    [[nodiscard]] static CodecResult<Affine> read_content(const Content& x, const ReadCtx& c);
    static Json write(const Affine& a);
    static void write_text(JsonSink& s, const Affine& a);
};

}  // namespace zelto::node_codec
