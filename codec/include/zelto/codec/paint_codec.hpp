#pragma once
// Colours, colour stops and paints (solid, gradient, image, pattern) as JSON values.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// ---- stops
Json json_ser_color_stop_e(const ColorStop& s);
[[nodiscard]] CodecResult<ColorStop> json_de_color_stop_c_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<ColorStop>> json_de_color_stops_c_e(const Json& v);
void json_text_color_stop(JsonSink& s, const ColorStop& stop);

template <>
struct RecordTraits<ColorStop> {
    static const RecordDef<ColorStop>& def();
};
template <>
struct ValueCodec<ColorStop> : RecordCodec<ColorStop> {};

// ---- pairs and enumerations inside paints
[[nodiscard]] CodecResult<Point> json_de_f64_pair_c_e(const Json& v);
Json json_ser_gradient_kind_e(GradientKind k);
Json json_ser_scale_mode_e(ScaleMode m);
Json json_ser_pattern_tile(PatternTile t);
Json json_ser_pattern_align(PatternAlign a);
[[nodiscard]] CodecResult<GradientKind> json_de_gradient_kind_c_e(const Json& v);
[[nodiscard]] CodecResult<ScaleMode> json_de_scale_mode_c_e(const Json& v);
[[nodiscard]] CodecResult<PatternTile> json_de_pattern_tile_c_e(const Json& v);
[[nodiscard]] CodecResult<PatternAlign> json_de_pattern_align_c_e(const Json& v);
// As command arguments: a one-entry object's value must be null.
[[nodiscard]] CodecResult<PatternTile> json_de_pattern_tile_e(const Json& v);
[[nodiscard]] CodecResult<PatternAlign> json_de_pattern_align_e(const Json& v);
[[nodiscard]] CodecResult<PatternTile> json_variant_pattern_tile_e(std::string_view name, const Json* payload);
[[nodiscard]] CodecResult<PatternAlign> json_variant_pattern_align_e(std::string_view name, const Json* payload);
[[nodiscard]] CodecResult<PatternTile> json_de_pattern_tile_obj_e(const Json& v);
[[nodiscard]] CodecResult<PatternAlign> json_de_pattern_align_obj_e(const Json& v);

// Which gradient field a key names (0 kind .. 4 width), or nothing for a key to ignore.
std::optional<int> json_visit_gradient_fields(std::string_view key);

// ---- image filters
[[nodiscard]] CodecResult<ImageFilters> json_de_image_filters_c_e(const Json& v);
// Straight from the text, through the same field table.
[[nodiscard]] CodecResult<ImageFilters> json_de_image_filters_f(JsonReader& r);
Json json_ser_image_filters_e(const ImageFilters& f);
void json_text_image_filters(JsonSink& s, const ImageFilters& f);

template <>
struct RecordTraits<ImageFilters> {
    static const RecordDef<ImageFilters>& def();
};
template <>
struct ValueCodec<ImageFilters> : RecordCodec<ImageFilters> {};

// ---- image presets: `name` and `filters`, both required
template <>
struct RecordTraits<ImagePreset> {
    static const RecordDef<ImagePreset>& def();
};
template <>
struct ValueCodec<ImagePreset> : RecordCodec<ImagePreset> {};
[[nodiscard]] CodecResult<std::vector<ImagePreset>> json_de_image_presets_f(JsonReader& r);

// ---- paints
// The kinds' records (the tag `type` and the kind's fields stand in the paint's own object).
template <>
struct RecordTraits<SolidPaint> {
    static const RecordDef<SolidPaint>& def();
};
template <>
struct RecordTraits<Gradient> {
    static const RecordDef<Gradient>& def();
};
template <>
struct RecordTraits<ImagePaint> {
    static const RecordDef<ImagePaint>& def();
};
template <>
struct RecordTraits<PatternPaint> {
    static const RecordDef<PatternPaint>& def();
};
// The paint's own fields: `opacity`, `visible`, `blend`.
template <>
struct RecordTraits<Paint> {
    static const RecordDef<Paint>& def();
};

// The flat paint object: `type`, the kind's fields, `opacity`, `visible`, `blend`.
Json json_ser_paint_e(const Paint& p);
// A paint object: `opacity`, `visible`, `blend` read here, the rest by the kind reader.
[[nodiscard]] CodecResult<Paint> json_de_paint_e(const Json& obj);
// A paint of a list: an object, else "struct Paint".
[[nodiscard]] CodecResult<Paint> json_de_paint_elem_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Paint>> json_de_vec_paint_e(const Json& v);
Json json_ser_paints_e(const std::vector<Paint>& paints);
// The kind from the paint object's entries (its own three keys are ignored here).
[[nodiscard]] CodecResult<PaintKind> json_de_paint_kind_c_e(const Json& obj);
[[nodiscard]] CodecResult<std::size_t> json_de_paint_kind_tag_c_e(const Json& tag);
// The kind named by `type` (missing: "missing field `type`").
[[nodiscard]] CodecResult<std::size_t> json_take_paint_tag_e(const Json& obj);

// From the text and from buffered content: `opacity`, `visible`, `blend` read as met, every other
// member set aside for the kind.
[[nodiscard]] CodecResult<Paint> json_de_paint_f(JsonReader& r, const ReadCtx& ctx);
[[nodiscard]] CodecResult<Paint> json_de_paint_content(const Content& c, const ReadCtx& ctx);
[[nodiscard]] CodecResult<std::vector<Paint>> json_de_vec_paint_f(JsonReader& r);
// `type`, the kind's fields, `opacity`, `visible`, `blend`, in that order.
void json_text_paint(JsonSink& s, const Paint& p);

template <>
struct ValueCodec<Paint> {
    [[nodiscard]] static CodecResult<Paint> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Paint> read_text(JsonReader& r, const ReadCtx& ctx) { return json_de_paint_f(r, ctx); }
    [[nodiscard]] static CodecResult<Paint> read_content(const Content& c, const ReadCtx& ctx) {
        return json_de_paint_content(c, ctx);
    }
    static Json write(const Paint& p) { return json_ser_paint_e(p); }
    static void write_text(JsonSink& s, const Paint& p) { json_text_paint(s, p); }
};

}  // namespace zelto
