/*
 * Reads and writes paints and the records they are made of: color stops, gradients, image filters,
 * crops and patterns. Field tables, built on first use and kept for the life of the program, drive
 * the generic record functions, and most free functions here are thin entry points that choose the
 * input form (value tree, text or buffered content) and the reading context. A paint is flat: its
 * own opacity, visibility and blend stand in the same object as its kind's members, so it goes
 * through the flat functions with own_def and the kind member. Reading and writing share these
 * tables, so a change to a table shows in both directions.
 */
#include "zelto/codec/paint_codec.hpp"

#include "zelto/codec/flat_union.hpp"
#include "zelto/codec/pair_read.hpp"

namespace zelto {

// ---- stops

Json json_ser_color_stop_e(const ColorStop& s) {
    // The members are put in by hand here, while the text writer goes through the table below. A
    // member added to ColorStop therefore needs a line here as well as a table entry.
    Json o = Json::object();
    o["color"] = json_ser_color_e(s.color);
    o["position"] = json_f32(s.position);
    return o;
}

// Both members are required, so a stop that lacks its position or its color is refused rather than
// filled in.
const RecordDef<ColorStop>& RecordTraits<ColorStop>::def() {
    static const RecordDef<ColorStop> d{"ColorStop",
                                        {field<ColorStop, &ColorStop::position>("position", Absent::required),
                                         field<ColorStop, &ColorStop::color>("color", Absent::required)},
                                        {}};
    return d;
}

void json_text_color_stop(JsonSink& s, const ColorStop& stop) {
    codec_write_record_text(s, RecordTraits<ColorStop>::def(), stop);
}

// The buffered context asks for the rules of a value that was set aside before being read. It can
// change how a refusal is worded, as AffineCodec::read does for an array with too many elements.
CodecResult<ColorStop> json_de_color_stop_c_e(const Json& v) {
    return codec_read_record(RecordTraits<ColorStop>::def(), v, ReadCtx{}.as_buffered());
}

CodecResult<std::vector<ColorStop>> json_de_color_stops_c_e(const Json& v) {
    return codec_read_list<ColorStop>(v, ReadCtx{}.as_buffered());
}

// ---- pairs and enumerations

CodecResult<Point> json_de_f64_pair_c_e(const Json& v) {
    return codec_read_pair(v, ReadCtx{}.as_buffered(), "a tuple of size 2");
}

Json json_ser_gradient_kind_e(GradientKind k) { return json_ser_enum_e(k); }
Json json_ser_scale_mode_e(ScaleMode m) { return json_ser_enum_e(m); }
Json json_ser_pattern_tile(PatternTile t) { return json_ser_enum_e(t); }
Json json_ser_pattern_align(PatternAlign a) { return json_ser_enum_e(a); }

CodecResult<GradientKind> json_de_gradient_kind_c_e(const Json& v) {
    return EnumCodec<GradientKind>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<ScaleMode> json_de_scale_mode_c_e(const Json& v) {
    return EnumCodec<ScaleMode>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<PatternTile> json_de_pattern_tile_c_e(const Json& v) {
    return EnumCodec<PatternTile>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<PatternAlign> json_de_pattern_align_c_e(const Json& v) {
    return EnumCodec<PatternAlign>::read(v, ReadCtx{}.as_buffered());
}

// The name is matched before the payload is checked, so an unknown name is refused first whatever
// came with it. The matched position is cast straight to the enumeration, which holds as long as
// the names are listed in the order of the enumerators' values, counting from 0.
template <class E>
[[nodiscard]] static CodecResult<E> variant_step(std::string_view name, const Json* payload) {
    auto i = codec_match_name(name, codec_enum_names<E>());
    if (!i) return std::unexpected(std::move(i.error()));
    // These variants carry no data, so the payload is checked just for being acceptable as empty
    // and is then dropped.
    if (auto e = codec_check_unit_payload(payload, ReadCtx{})) return std::unexpected(std::move(*e));
    return static_cast<E>(*i);
}

CodecResult<PatternTile> json_variant_pattern_tile_e(std::string_view name, const Json* payload) {
    return variant_step<PatternTile>(name, payload);
}
CodecResult<PatternAlign> json_variant_pattern_align_e(std::string_view name, const Json* payload) {
    return variant_step<PatternAlign>(name, payload);
}

// Reads the form where the variant's name is the one key of an object and its payload the value.
// The size test has to come before begin(), since an empty object has no first entry. An object
// with no keys, one with two keys and a value that is no object are all refused with the same
// words.
template <class E>
[[nodiscard]] static CodecResult<E> single_entry_object(const Json& v) {
    if (!v.is_object() || v.size() != 1) return std::unexpected(codec_invalid_value_text("map", "map with a single key"));
    return variant_step<E>(v.begin().key(), &v.begin().value());
}

CodecResult<PatternTile> json_de_pattern_tile_obj_e(const Json& v) { return single_entry_object<PatternTile>(v); }
CodecResult<PatternAlign> json_de_pattern_align_obj_e(const Json& v) { return single_entry_object<PatternAlign>(v); }

// These two accept the same names as the readers with c in their suffix; the difference is the
// plain context here against the buffered one there.
CodecResult<PatternTile> json_de_pattern_tile_e(const Json& v) { return EnumCodec<PatternTile>::read(v, ReadCtx{}); }
CodecResult<PatternAlign> json_de_pattern_align_e(const Json& v) {
    return EnumCodec<PatternAlign>::read(v, ReadCtx{});
}

// Gives the position of a gradient key, so "stops" gives 1 and "focal_radius" gives 6, and nothing
// for an unknown key. The list repeats the Gradient table's keys in the same order, so a field
// added to that table needs a place here and a higher loop bound too.
std::optional<int> json_visit_gradient_fields(std::string_view key) {
    static constexpr std::string_view kFields[] = {"kind", "stops", "from", "to", "width", "focal", "focal_radius"};
    for (int i = 0; i < 7; ++i)
        if (kFields[i] == key) return i;
    return std::nullopt;
}

// ---- image filters

const RecordDef<ImageFilters>& RecordTraits<ImageFilters>::def() {
    using F = ImageFilters;
    // No field here states what its absence means, so the default of field() decides it for all
    // seven, unlike the preset below, which requires both of its members.
    static const RecordDef<F> d{"ImageFilters",
                                {field<F, &F::exposure>("exposure"), field<F, &F::contrast>("contrast"),
                                 field<F, &F::saturation>("saturation"), field<F, &F::temperature>("temperature"),
                                 field<F, &F::tint>("tint"), field<F, &F::highlights>("highlights"),
                                 field<F, &F::shadows>("shadows")},
                                {}};
    return d;
}

const RecordDef<ImagePreset>& RecordTraits<ImagePreset>::def() {
    static const RecordDef<ImagePreset> d{"ImagePreset",
                                          {field<ImagePreset, &ImagePreset::name>("name", Absent::required),
                                           field<ImagePreset, &ImagePreset::filters>("filters", Absent::required)},
                                          {}};
    return d;
}

CodecResult<std::vector<ImagePreset>> json_de_image_presets_f(JsonReader& r) {
    return codec_text_read<ValueCodec<std::vector<ImagePreset>>>(r, ReadCtx{});
}

// The tree reader, the text reader and both writers for filters go through the one table, so a
// filter added there reaches all four.
CodecResult<ImageFilters> json_de_image_filters_c_e(const Json& v) {
    return codec_read_record(RecordTraits<ImageFilters>::def(), v, ReadCtx{}.as_buffered());
}
CodecResult<ImageFilters> json_de_image_filters_f(JsonReader& r) {
    return codec_read_record_text(RecordTraits<ImageFilters>::def(), r, ReadCtx{});
}
Json json_ser_image_filters_e(const ImageFilters& f) { return codec_write_record(RecordTraits<ImageFilters>::def(), f); }
void json_text_image_filters(JsonSink& s, const ImageFilters& f) {
    codec_write_record_text(s, RecordTraits<ImageFilters>::def(), f);
}

// ---- paint kinds

namespace {

// Six numbers of an image crop: "an array of length 6".
struct CropCodec {
    // Null reads as no crop. Anything else must be an array of exactly six numbers, taken in order
    // into the matrix.
    static CodecResult<std::optional<Affine>> read(const Json& v, const ReadCtx& ctx) {
        constexpr std::string_view kText = "an array of length 6";
        if (v.is_null()) return std::optional<Affine>{};
        if (!v.is_array()) return std::unexpected(codec_invalid_type(v, kText));
        Affine a;
        for (std::size_t i = 0; i < 6; ++i) {
            // The length is tested as each element is reached, so a bad element is reported before
            // a short array. Two good numbers fail at i = 2 with length 2, while a single text
            // element fails as a bad number.
            if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), kText));
            auto r = codec_read_f64(v[i]);
            if (!r) return std::unexpected(r.error());
            a.m[i] = *r;
        }
        // A surplus is looked for after all six numbers have been read, so a bad number among them
        // is refused first. The context goes along because the reading rules have a say in this
        // refusal.
        if (v.size() > 6) return std::unexpected(codec_surplus(v.size(), 6, ctx));
        return std::optional<Affine>(a);
    }
    // An absent crop is written as null, which read turns back into an absent one, so the value
    // survives a round trip.
    static void write_text(JsonSink& s, const std::optional<Affine>& a) {
        if (!a) return s.null();
        auto arr = JsonFrame::array(s);
        for (double x : a->m) arr.element().f64(x);
        arr.close();
    }
    static Json write(const std::optional<Affine>& a) {
        if (!a) return nullptr;
        Json arr = Json::array();
        for (double x : a->m) arr.push_back(json_f64(x));
        return arr;
    }
};

const RecordDef<Paint>& own_def() {
    // The table holds just the paint's own members; the kind is left out because the flat
    // functions reach it through &Paint::kind. The last argument supplies the values for members
    // left out: full opacity, visible and normal blend, over a solid paint.
    static const RecordDef<Paint> d{"Paint",
                                    {field<Paint, &Paint::opacity>("opacity"), field<Paint, &Paint::visible>("visible"),
                                     field<Paint, &Paint::blend>("blend")},
                                    Paint{SolidPaint{}, 1, true, BlendMode::normal}};
    return d;
}

// Handed to each of the kind's readers below, so tree, text and content reads name the kind alike.
constexpr std::string_view kPaintKindName = "PaintKind";

}  // namespace

const RecordDef<SolidPaint>& RecordTraits<SolidPaint>::def() {
    static const RecordDef<SolidPaint> d{"SolidPaint", {field<SolidPaint, &SolidPaint::color>("color", Absent::required)}, {}};
    return d;
}
const RecordDef<Gradient>& RecordTraits<Gradient>::def() {
    // The first five members are required, while focal and focal_radius may be missing and are
    // left out on writing when they are the zero point and 0. Those skip tests must agree with the
    // defaults a missing member takes, or a value left out on writing would come back changed.
    static const RecordDef<Gradient> d{"Gradient",
                                       {field<Gradient, &Gradient::kind>("kind", Absent::required),
                                        field<Gradient, &Gradient::stops>("stops", Absent::required),
                                        field<Gradient, &Gradient::from, PairReadCodec<>>("from", Absent::required),
                                        field<Gradient, &Gradient::to, PairReadCodec<>>("to", Absent::required),
                                        field<Gradient, &Gradient::width, PairReadCodec<>>("width", Absent::required),
                                        field<Gradient, &Gradient::focal, PairReadCodec<>>(
                                            "focal", Absent::defaulted, {},
                                            +[](const Gradient& g) { return g.focal == Point{}; }),
                                        field<Gradient, &Gradient::focal_radius>(
                                            "focal_radius", Absent::defaulted, {},
                                            +[](const Gradient& g) { return g.focal_radius == 0; })},
                                       {}};
    return d;
}
const RecordDef<ImagePaint>& RecordTraits<ImagePaint>::def() {
    // The image is the one member marked as required. The crop names its own codec because it is
    // an optional matrix with null for absent and its own wording for a wrong shape.
    static const RecordDef<ImagePaint> d{"ImagePaint",
                                         {field<ImagePaint, &ImagePaint::image>("image", Absent::required),
                                          field<ImagePaint, &ImagePaint::scale_mode>("scale_mode"),
                                          field<ImagePaint, &ImagePaint::scale>("scale"),
                                          field<ImagePaint, &ImagePaint::rotation>("rotation"),
                                          field<ImagePaint, &ImagePaint::crop, CropCodec>("crop"),
                                          field<ImagePaint, &ImagePaint::filters>("filters")},
                                         {}};
    return d;
}
const RecordDef<PatternPaint>& RecordTraits<PatternPaint>::def() {
    static const RecordDef<PatternPaint> d{"PatternPaint",
                                           {field<PatternPaint, &PatternPaint::source>("source", Absent::required),
                                            field<PatternPaint, &PatternPaint::tile>("tile"),
                                            field<PatternPaint, &PatternPaint::scale>("scale"),
                                            field<PatternPaint, &PatternPaint::spacing, PairReadCodec<>>("spacing"),
                                            field<PatternPaint, &PatternPaint::align>("align")},
                                           {}};
    return d;
}
// This table covers the own members alone. Code that uses it with the plain record functions would
// pass over the kind, so whole paints go through the flat functions instead.
const RecordDef<Paint>& RecordTraits<Paint>::def() { return own_def(); }

// The result is the position of the kind among PaintKind's variants, not a kind with its members.
CodecResult<std::size_t> json_de_paint_kind_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, codec_variant_names<PaintKind>(), true);
}

// The tag is looked up and left in the object. A missing tag is refused as a missing field, before
// any question of whether its value names a kind.
CodecResult<std::size_t> json_take_paint_tag_e(const Json& obj) {
    auto it = obj.find("type");
    if (it == obj.end()) return std::unexpected(codec_missing_field("type"));
    return json_de_paint_kind_tag_c_e(*it);
}

// Reads the kind alone from the object, without the paint's opacity, visibility or blend.
CodecResult<PaintKind> json_de_paint_kind_c_e(const Json& obj) {
    return codec_read_internally_tagged<PaintKind>(obj, ReadCtx{}, "type", kPaintKindName, true);
}

// The reading rules (an f32's range, the depth reached) are the caller's.
CodecResult<Paint> ValueCodec<Paint>::read(const Json& v, const ReadCtx& ctx) {
    // For an object holding type, color and opacity side by side, own_def takes the opacity and
    // the solid paint's table takes the color.
    return codec_read_flat(own_def(), &Paint::kind, v, ctx, kPaintKindName);
}

// Starts from a fresh context, which suits a paint standing by itself. A reader already inside a
// larger value calls ValueCodec<Paint>::read with its own context, or the depth reached so far
// would be lost.
CodecResult<Paint> json_de_paint_e(const Json& obj) { return ValueCodec<Paint>::read(obj, ReadCtx{}); }

CodecResult<Paint> json_de_paint_elem_e(const Json& v) { return json_de_paint_e(v); }

CodecResult<std::vector<Paint>> json_de_vec_paint_e(const Json& v) { return codec_read_list<Paint>(v, ReadCtx{}); }

// The text and content forms take the caller's context and use the same own_def and kind member as
// the tree form, so the three accept the same members.
CodecResult<Paint> json_de_paint_f(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_flat_text(own_def(), &Paint::kind, r, ctx, kPaintKindName);
}
CodecResult<Paint> json_de_paint_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_flat_content(own_def(), &Paint::kind, c, ctx, kPaintKindName);
}
CodecResult<std::vector<Paint>> json_de_vec_paint_f(JsonReader& r) {
    return codec_text_read<ValueCodec<std::vector<Paint>>>(r, ReadCtx{});
}

Json json_ser_paint_e(const Paint& p) { return codec_write_flat(own_def(), &Paint::kind, p); }
void json_text_paint(JsonSink& s, const Paint& p) { codec_write_flat_text(s, own_def(), &Paint::kind, p); }

Json json_ser_paints_e(const std::vector<Paint>& paints) { return codec_write_list<Paint>(paints); }

}  // namespace zelto
