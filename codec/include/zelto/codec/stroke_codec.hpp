#pragma once
// A layer's stroke settings as JSON: `StrokeProps` with its width profile, width points and brush
// (the brush's table stands with the other layer records).
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/stroke.hpp"

namespace zelto {

// Every member defaulted; `sides` written as null when absent, `width_profile` and `brush` left out
// when absent (null reads as absent).
template <>
struct RecordTraits<StrokeProps> {
    static const RecordDef<StrokeProps>& def();
};
// `points`, written always, absent reads as none.
template <>
struct RecordTraits<WidthProfile> {
    static const RecordDef<WidthProfile>& def();
};
// `t` and `scale` required; `bias` left out when zero.
template <>
struct RecordTraits<WidthPoint> {
    static const RecordDef<WidthPoint>& def();
};
template <>
struct ValueCodec<StrokeProps> : RecordCodec<StrokeProps> {};
template <>
struct ValueCodec<WidthProfile> : RecordCodec<WidthProfile> {};
template <>
struct ValueCodec<WidthPoint> : RecordCodec<WidthPoint> {};

Json json_ser_stroke_props_e(const StrokeProps& s);
void json_text_stroke_props(JsonSink& out, const StrokeProps& s);
[[nodiscard]] CodecResult<StrokeProps> json_de_stroke_props_e(const Json& v);
[[nodiscard]] CodecResult<StrokeProps> json_de_stroke_props_f(JsonReader& r);
[[nodiscard]] CodecResult<WidthProfile> json_de_width_profile_f(JsonReader& r);
[[nodiscard]] CodecResult<WidthPoint> json_de_width_point_f(JsonReader& r);
[[nodiscard]] CodecResult<Brush> json_de_brush_f(JsonReader& r);

}  // namespace zelto
