#include "zelto/codec/paint_codec.hpp"

#include <cmath>
#include <fmt/format.h>

namespace zelto {

namespace {

// A colour component from any JSON number; one that is not finite (also beyond the 32-bit range) is 0.
std::optional<float> component(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    auto r = codec_read_f32(v);
    return r ? *r : 0.0f;
}

float sanitize(float v) {
    if (!std::isfinite(v)) return 0;
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

constexpr std::string_view kPaintKinds[] = {"solid", "gradient", "image", "pattern"};

}  // namespace

// ---- colours

CodecResult<Color> json_de_color_obj_c_e(const Json& v) {
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, "struct Obj"));
    float c[4] = {0, 0, 0, 1};
    bool seen[4] = {false, false, false, false};
    static constexpr std::string_view kKeys[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        auto it = v.find(std::string(kKeys[i]));
        if (it == v.end()) continue;
        auto r = component(*it);
        if (!r) return std::unexpected(codec_invalid_type(*it, "f32"));
        c[i] = *r;
        seen[i] = true;
    }
    for (int i = 0; i < 3; ++i)
        if (!seen[i]) return std::unexpected(codec_missing_field(kKeys[i]));
    return Color{c[0], c[1], c[2], c[3]};
}

CodecResult<Color> json_de_color_e(const Json& v) {
    if (auto obj = json_de_color_obj_c_e(v))
        return Color{sanitize(obj->r), sanitize(obj->g), sanitize(obj->b), sanitize(obj->a)};
    if (v.is_array()) {
        bool all_numbers = true;
        for (const auto& e : v)
            if (!e.is_number()) all_numbers = false;
        if (all_numbers) {
            if (v.size() != 3 && v.size() != 4)
                return std::unexpected(CodecError("colour arrays have 3 or 4 components"));
            float c[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < v.size(); ++i) c[i] = sanitize(component(v[i]).value_or(0));
            return Color{c[0], c[1], c[2], c[3]};
        }
    }
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        if (auto c = doc_parse_color(text)) return *c;
        return std::unexpected(fmt::format("not a colour: {}", text));
    }
    return std::unexpected(codec_untagged("ColorRepr"));
}

CodecResult<Color> json_de_color_c_e(const Json& v) { return json_de_color_e(v); }

Json json_ser_color_e(const Color& c) {
    Json o = Json::object();
    codec_put(o, "a", json_f32(c.a));
    codec_put(o, "b", json_f32(c.b));
    codec_put(o, "g", json_f32(c.g));
    codec_put(o, "r", json_f32(c.r));
    return o;
}

void json_text_color(JsonSink& s, const Color& c) {
    auto o = JsonFrame::object(s);
    o.key("r").f32(c.r);
    o.key("g").f32(c.g);
    o.key("b").f32(c.b);
    o.key("a").f32(c.a);
    o.close();
}

// ---- stops

Json json_ser_color_stop_e(const ColorStop& s) {
    Json o = Json::object();
    o["color"] = json_ser_color_e(s.color);
    o["position"] = json_f32(s.position);
    return o;
}

template <>
struct RecordTraits<ColorStop> {
    static const RecordDef<ColorStop>& def() {
        static const RecordDef<ColorStop> d{"ColorStop",
                                            {field<ColorStop, &ColorStop::position>("position", Absent::required),
                                             field<ColorStop, &ColorStop::color>("color", Absent::required)},
                                            {}};
        return d;
    }
};

void json_text_color_stop(JsonSink& s, const ColorStop& stop) {
    codec_write_record_text(s, RecordTraits<ColorStop>::def(), stop);
}

CodecResult<ColorStop> json_de_color_stop_c_e(const Json& v) {
    return codec_read_record(RecordTraits<ColorStop>::def(), v, ReadCtx{}.as_buffered());
}

namespace {
struct StopCodec {
    static CodecResult<ColorStop> read(const Json& v, const ReadCtx& ctx) {
        return codec_read_record(RecordTraits<ColorStop>::def(), v, ctx.as_buffered());
    }
    static Json write(const ColorStop& s) { return json_ser_color_stop_e(s); }
    static void write_text(JsonSink& s, const ColorStop& stop) { json_text_color_stop(s, stop); }
};
}  // namespace

CodecResult<std::vector<ColorStop>> json_de_color_stops_c_e(const Json& v) {
    return codec_read_list<ColorStop, StopCodec>(v, ReadCtx{}.as_buffered());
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

template <class E>
[[nodiscard]] static CodecResult<E> variant_step(std::string_view name, const Json* payload) {
    auto i = codec_match_name(name, codec_enum_names<E>());
    if (!i) return std::unexpected(std::move(i.error()));
    if (auto e = codec_check_unit_payload(payload, ReadCtx{})) return std::unexpected(std::move(*e));
    return static_cast<E>(*i);
}

CodecResult<PatternTile> json_variant_pattern_tile_e(std::string_view name, const Json* payload) {
    return variant_step<PatternTile>(name, payload);
}
CodecResult<PatternAlign> json_variant_pattern_align_e(std::string_view name, const Json* payload) {
    return variant_step<PatternAlign>(name, payload);
}

template <class E>
[[nodiscard]] static CodecResult<E> single_entry_object(const Json& v) {
    if (!v.is_object() || v.size() != 1) return std::unexpected(codec_invalid_value_text("map", "map with a single key"));
    return variant_step<E>(v.begin().key(), &v.begin().value());
}

CodecResult<PatternTile> json_de_pattern_tile_obj_e(const Json& v) { return single_entry_object<PatternTile>(v); }
CodecResult<PatternAlign> json_de_pattern_align_obj_e(const Json& v) { return single_entry_object<PatternAlign>(v); }

CodecResult<PatternTile> json_de_pattern_tile_e(const Json& v) { return EnumCodec<PatternTile>::read(v, ReadCtx{}); }
CodecResult<PatternAlign> json_de_pattern_align_e(const Json& v) {
    return EnumCodec<PatternAlign>::read(v, ReadCtx{});
}

std::optional<int> json_visit_gradient_fields(std::string_view key) {
    static constexpr std::string_view kFields[] = {"kind", "stops", "from", "to", "width"};
    for (int i = 0; i < 5; ++i)
        if (kFields[i] == key) return i;
    return std::nullopt;
}

// ---- image filters

template <>
struct RecordTraits<ImageFilters> {
    static const RecordDef<ImageFilters>& def() {
        static const RecordDef<ImageFilters> d{"ImageFilters",
                                               {field<ImageFilters, &ImageFilters::exposure>("exposure"),
                                                field<ImageFilters, &ImageFilters::contrast>("contrast"),
                                                field<ImageFilters, &ImageFilters::saturation>("saturation"),
                                                field<ImageFilters, &ImageFilters::temperature>("temperature"),
                                                field<ImageFilters, &ImageFilters::tint>("tint"),
                                                field<ImageFilters, &ImageFilters::highlights>("highlights"),
                                                field<ImageFilters, &ImageFilters::shadows>("shadows")},
                                               {}};
        return d;
    }
};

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

template <>
struct ValueCodec<ImageFilters> : RecordCodec<ImageFilters> {};

// ---- paint kinds

namespace {

// Six numbers of an image crop: "an array of length 6".
struct CropCodec {
    static CodecResult<std::optional<Affine>> read(const Json& v, const ReadCtx& ctx) {
        constexpr std::string_view kText = "an array of length 6";
        if (v.is_null()) return std::optional<Affine>{};
        if (!v.is_array()) return std::unexpected(codec_invalid_type(v, kText));
        Affine a;
        for (std::size_t i = 0; i < 6; ++i) {
            if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), kText));
            auto r = codec_read_f64(v[i]);
            if (!r) return std::unexpected(r.error());
            a.m[i] = *r;
        }
        if (v.size() > 6) return std::unexpected(codec_surplus(v.size(), 6, ctx));
        return std::optional<Affine>(a);
    }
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

struct StopsCodec {
    static CodecResult<std::vector<ColorStop>> read(const Json& v, const ReadCtx& ctx) {
        return codec_read_list<ColorStop, StopCodec>(v, ctx);
    }
    static Json write(const std::vector<ColorStop>& v) { return codec_write_list<ColorStop, StopCodec>(v); }
    static void write_text(JsonSink& s, const std::vector<ColorStop>& v) { codec_write_list_text<ColorStop, StopCodec>(s, v); }
};

const RecordDef<SolidPaint>& solid_def() {
    static const RecordDef<SolidPaint> d{"SolidPaint", {field<SolidPaint, &SolidPaint::color>("color", Absent::required)}, {}};
    return d;
}
const RecordDef<Gradient>& gradient_def() {
    static const RecordDef<Gradient> d{"Gradient",
                                       {field<Gradient, &Gradient::kind>("kind", Absent::required),
                                        field<Gradient, &Gradient::stops, StopsCodec>("stops", Absent::required),
                                        field<Gradient, &Gradient::from>("from", Absent::required),
                                        field<Gradient, &Gradient::to>("to", Absent::required),
                                        field<Gradient, &Gradient::width>("width", Absent::required)},
                                       {}};
    return d;
}
const RecordDef<ImagePaint>& image_def() {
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
const RecordDef<PatternPaint>& pattern_def() {
    static const RecordDef<PatternPaint> d{"PatternPaint",
                                           {field<PatternPaint, &PatternPaint::source>("source", Absent::required),
                                            field<PatternPaint, &PatternPaint::tile>("tile"),
                                            field<PatternPaint, &PatternPaint::scale>("scale"),
                                            field<PatternPaint, &PatternPaint::spacing>("spacing"),
                                            field<PatternPaint, &PatternPaint::align>("align")},
                                           {}};
    return d;
}

template <class K>
[[nodiscard]] CodecResult<PaintKind> read_body(const RecordDef<K>& d, const Json& obj) {
    auto r = codec_read_record_object(d, obj, ReadCtx{true, 1});
    if (!r) return std::unexpected(std::move(r.error()));
    return PaintKind(std::move(*r));
}

}  // namespace

CodecResult<std::size_t> json_de_paint_kind_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, kPaintKinds, true);
}

CodecResult<std::size_t> json_take_paint_tag_e(const Json& obj) {
    auto it = obj.find("type");
    if (it == obj.end()) return std::unexpected(codec_missing_field("type"));
    return json_de_paint_kind_tag_c_e(*it);
}

CodecResult<PaintKind> json_de_paint_kind_c_e(const Json& obj) {
    auto tag = json_take_paint_tag_e(obj);
    if (!tag) return std::unexpected(std::move(tag.error()));
    switch (*tag) {
        case 0: return read_body(solid_def(), obj);
        case 1: return read_body(gradient_def(), obj);
        case 2: return read_body(image_def(), obj);
        default: return read_body(pattern_def(), obj);
    }
}

CodecResult<Paint> json_de_paint_e(const Json& obj) {
    if (!obj.is_object()) return std::unexpected(codec_invalid_type(obj, "struct Paint"));
    Paint p{SolidPaint{}, 1, true, BlendMode::normal};
    // Keys arrive sorted; the paint's own three are read as they are met, the rest go to the kind.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        if (k == "opacity") {
            auto r = codec_read_f32(it.value());
            if (!r) return std::unexpected(r.error());
            p.opacity = *r;
        } else if (k == "visible") {
            auto r = codec_read_bool(it.value());
            if (!r) return std::unexpected(r.error());
            p.visible = *r;
        } else if (k == "blend") {
            auto r = EnumCodec<BlendMode>::read(it.value(), ReadCtx{});
            if (!r) return std::unexpected(r.error());
            p.blend = *r;
        }
    }
    auto kind = json_de_paint_kind_c_e(obj);
    if (!kind) return std::unexpected(std::move(kind.error()));
    p.kind = std::move(*kind);
    return p;
}

CodecResult<Paint> json_de_paint_elem_e(const Json& v) {
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, "struct Paint"));
    return json_de_paint_e(v);
}

CodecResult<std::vector<Paint>> json_de_vec_paint_e(const Json& v) { return codec_read_list<Paint>(v, ReadCtx{}); }

Json json_ser_paint_e(const Paint& p) {
    Json o = Json::object();
    codec_put(o, "type", Json(doc_variant_name(p.kind)));
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, SolidPaint>) codec_write_fields(solid_def(), k, o);
            else if constexpr (std::is_same_v<K, Gradient>) codec_write_fields(gradient_def(), k, o);
            else if constexpr (std::is_same_v<K, ImagePaint>) codec_write_fields(image_def(), k, o);
            else codec_write_fields(pattern_def(), k, o);
        },
        p.kind);
    codec_put(o, "opacity", json_f32(p.opacity));
    codec_put(o, "visible", Json(p.visible));
    codec_put(o, "blend", Json(doc_enum_name(p.blend)));
    return o;
}

Json json_ser_paints_e(const std::vector<Paint>& paints) { return codec_write_list<Paint>(paints); }

}  // namespace zelto
