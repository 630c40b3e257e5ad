/*
 * Reads and writes styles, style references, variables, collections and modes, mostly through one
 * field table a type. A style is the exception: its own members and those of its kind lie side by
 * side in one object, with `type` naming the kind. The tree road reads that object twice, once for
 * each part. The text and buffered roads read the own members first and hand what is left over to
 * with_kind, which reads the kind from it.
 */
#include "zelto/codec/style_codec.hpp"

#include <set>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {

namespace {

using TextMap = std::map<std::string, std::string>;

// A style's own members; every other member belongs to its kind.
const RecordDef<Style>& style_def() {
    // `bound` is the one member here with a skip test: an empty one is left out. `id` and `name`
    // must be present.
    static const RecordDef<Style> d{"Style",
                                    {field<Style, &Style::id>("id", Absent::required),
                                     field<Style, &Style::name>("name", Absent::required),
                                     field<Style, &Style::description>("description"),
                                     field<Style, &Style::bound>("bound", Absent::defaulted, {},
                                                                 +[](const Style& s) { return s.bound.empty(); })},
                                    {}};
    return d;
}
// The place of `bound` in the table above: id 0, name 1, description 2, bound 3. The text writer
// puts the fields before it first, then the kind, then this one. A field added or moved in the
// table has to be matched here and in write_text, or the text loses or misplaces it.
constexpr std::size_t kStyleBound = 3;

// Completes a style from the result of reading its own members. A failed `own` is passed on before
// `rest` is looked at, so an error in an own member wins over one in the kind. Otherwise `rest` is
// moved from and is spent afterwards.
[[nodiscard]] CodecResult<Style> with_kind(CodecResult<Style> own, Leftover& rest, const ReadCtx& ctx) {
    if (!own) return own;
    // The leftover members are wrapped as an object again, the shape in which the tagged reader
    // looks for `type`.
    Content members;
    members.kind = Content::Kind::object;
    members.entries = std::move(rest);
    auto kind = codec_read_internally_tagged_content<StyleKind>(members, ctx, "type", "StyleKind", true);
    if (!kind) return std::unexpected(std::move(kind.error()));
    own->kind = std::move(*kind);
    return own;
}

}  // namespace

// The members of one style kind. Its single member is required, so a paint style without `paints`
// is refused rather than read as an empty one. The text, effect and grid kinds below follow the
// same rule.
template <>
struct RecordTraits<StylePaint> {
    static const RecordDef<StylePaint>& def() {
        static const RecordDef<StylePaint> d{"Paint", {field<StylePaint, &StylePaint::paints>("paints", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<StyleText> {
    static const RecordDef<StyleText>& def() {
        static const RecordDef<StyleText> d{"Text", {field<StyleText, &StyleText::style>("style", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<StyleEffect> {
    static const RecordDef<StyleEffect>& def() {
        static const RecordDef<StyleEffect> d{
            "Effect", {field<StyleEffect, &StyleEffect::effects>("effects", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<StyleGrid> {
    static const RecordDef<StyleGrid>& def() {
        static const RecordDef<StyleGrid> d{"Grid", {field<StyleGrid, &StyleGrid::grids>("grids", Absent::required)}, {}};
        return d;
    }
};

const RecordDef<StyleRefs>& RecordTraits<StyleRefs>::def() {
    using R = StyleRefs;
    static const RecordDef<R> d{"StyleRefs",
                                {field<R, &R::fill>("fill"), field<R, &R::stroke>("stroke"), field<R, &R::effect>("effect"),
                                 field<R, &R::grid>("grid"), field<R, &R::text>("text")},
                                {}};
    return d;
}

const RecordDef<Mode>& RecordTraits<Mode>::def() {
    static const RecordDef<Mode> d{
        "Mode", {field<Mode, &Mode::id>("id", Absent::required), field<Mode, &Mode::name>("name", Absent::required)}, {}};
    return d;
}

const RecordDef<Collection>& RecordTraits<Collection>::def() {
    using C = Collection;
    // An unset `extends` is left out in writing rather than written as null.
    static const RecordDef<C> d{"Collection",
                                {field<C, &C::id>("id", Absent::required), field<C, &C::name>("name", Absent::required),
                                 field<C, &C::modes>("modes", Absent::required),
                                 field<C, &C::extends>("extends", Absent::defaulted, {},
                                                       +[](const C& c) { return !c.extends; })},
                                {}};
    return d;
}

const RecordDef<Variable>& RecordTraits<Variable>::def() {
    using V = Variable;
    // The first five members are required. Those with a skip test leave no trace in the output
    // when unset, false or empty, so their defaults must stay that way for a variable to survive
    // being written and read.
    static const RecordDef<V> d{
        "Variable",
        {field<V, &V::id>("id", Absent::required), field<V, &V::name>("name", Absent::required),
         field<V, &V::collection>("collection", Absent::required),
         field<V, &V::resolvedType>("resolvedType", Absent::required), field<V, &V::values>("values", Absent::required),
         field<V, &V::description>("description"),
         field<V, &V::scopes>("scopes", Absent::defaulted, {}, +[](const V& v) { return !v.scopes; }),
         field<V, &V::hiddenFromPublishing>("hiddenFromPublishing", Absent::defaulted, {},
                                            +[](const V& v) { return !v.hiddenFromPublishing; }),
         field<V, &V::extends>("extends", Absent::defaulted, {}, +[](const V& v) { return !v.extends; }),
         field<V, &V::overrides, TextSetCodec>("overrides", Absent::defaulted, {},
                                               +[](const V& v) { return v.overrides.empty(); }),
         field<V, &V::codeSyntax>("codeSyntax", Absent::defaulted, {}, +[](const V& v) { return v.codeSyntax.empty(); })},
        {}};
    return d;
}

const RecordDef<Variables>& RecordTraits<Variables>::def() {
    using V = Variables;
    static const RecordDef<V> d{"Variables", {field<V, &V::collections>("collections"), field<V, &V::variables>("variables")}, {}};
    return d;
}

// ---- styles

CodecResult<Style> ValueCodec<Style>::read(const Json& v, const ReadCtx& ctx) {
    // Both reads below look for members by name in the same object, so anything else is refused
    // before them, under the name of Style.
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, codec_struct_text("Style")));
    // The nesting level is entered once and shared by both reads, because they go over one and the
    // same object.
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    // Own members come first, so where both parts are wrong the error is the own member's, as in
    // with_kind.
    auto own = codec_read_record_object(style_def(), v, *inner);
    if (!own) return own;
    auto kind = codec_read_internally_tagged<StyleKind>(v, *inner, "type", "StyleKind", true);
    if (!kind) return std::unexpected(std::move(kind.error()));
    own->kind = std::move(*kind);
    return own;
}

CodecResult<Style> ValueCodec<Style>::read_text(JsonReader& r, const ReadCtx& ctx) {
    Leftover rest;
    auto own = codec_read_record_text(style_def(), r, ctx, &rest);
    if (!own) return own;
    auto v = with_kind(std::move(own), rest, ctx);
    // By now the reader has passed the whole object and the kind was read from buffered leftovers,
    // so the error is placed as for a value already taken.
    if (!v) return std::unexpected(r.error_taken(v.error()));
    return v;
}

CodecResult<Style> ValueCodec<Style>::read_content(const Content& c, const ReadCtx& ctx) {
    Leftover rest;
    // `rest` is passed by reference, so with_kind sees it filled whichever argument is evaluated
    // first.
    return with_kind(codec_read_record_content(style_def(), c, ctx, &rest), rest, ctx);
}

void ValueCodec<Style>::write_text(JsonSink& s, const Style& v) {
    const auto& f = style_def().fields;
    auto o = JsonFrame::object(s);
    // Gives the order id, name, description, the kind's members, then `bound` if it is not empty.
    // These three are written without asking for a skip test, so a field given one must not be
    // placed among them.
    for (std::size_t i = 0; i < kStyleBound; ++i) f[i].write_text(v, o.key(f[i].key));
    codec_write_internally_tagged_text(o, v.kind, "type");
    if (!f[kStyleBound].skip(v)) f[kStyleBound].write_text(v, o.key(f[kStyleBound].key));
    o.close();
}

// Own members and the kind's go into one flat object. A kind therefore must not have a member
// called id, name, description, bound or type, which would clash with the one already there.
Json json_ser_style_e(const Style& s) {
    Json o = codec_write_record(style_def(), s);
    codec_write_internally_tagged(s.kind, o, "type");
    return o;
}

Json json_ser_styles_e(const std::vector<Style>& styles) { return codec_write_list<Style>(styles); }
Json json_ser_style_refs_e(const StyleRefs& r) { return ValueCodec<StyleRefs>::write(r); }

// ---- variables

Json json_ser_variable_type_e(VariableType t) { return json_ser_enum_e(t); }
Json json_ser_mode_e(const Mode& m) { return ValueCodec<Mode>::write(m); }
Json json_ser_collection_e(const Collection& c) { return ValueCodec<Collection>::write(c); }
Json json_ser_variable_e(const Variable& v) { return ValueCodec<Variable>::write(v); }
Json json_ser_variables_e(const Variables& v) { return ValueCodec<Variables>::write(v); }

Json json_ser_image_preset_e(const ImagePreset& p) {
    Json o = Json::object();
    o["name"] = p.name;
    o["filters"] = json_ser_image_filters_e(p.filters);
    return o;
}

// The tree entries start from default settings (`{}`), as for a value that stands at the top.
CodecResult<Style> json_de_style_e(const Json& v) { return ValueCodec<Style>::read(v, {}); }
CodecResult<std::vector<Style>> json_de_styles_e(const Json& v) { return codec_read_list<Style>(v, {}); }
CodecResult<StyleRefs> json_de_style_refs_e(const Json& v) { return ValueCodec<StyleRefs>::read(v, {}); }
CodecResult<Variables> json_de_variables_e(const Json& v) { return ValueCodec<Variables>::read(v, {}); }
CodecResult<Variable> json_de_variable_e(const Json& v) { return ValueCodec<Variable>::read(v, {}); }
CodecResult<Collection> json_de_collection_e(const Json& v) { return ValueCodec<Collection>::read(v, {}); }

CodecResult<Style> json_de_style_text(std::string_view text) {
    JsonReader r(text);
    auto v = ValueCodec<Style>::read_text(r, {});
    if (!v) return v;
    // read_text stops after the style, so finish is needed to refuse text that goes on behind it.
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}
CodecResult<Variables> json_de_variables_text(std::string_view text) { return codec_read_text<Variables>(text); }

}  // namespace zelto
