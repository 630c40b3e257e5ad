#pragma once
// Layer effects as JSON values: a flat object of `visible`, the kind's `type` and its fields.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/effect.hpp"

namespace zelto {

Json json_ser_effect_e(const Effect& e);
Json json_ser_shadow_e(const Shadow& s);
Json json_ser_blur_e(const Blur& b);
Json json_ser_noise_mode(NoiseMode m);

// An effect object: `visible` read as met, the rest handed to the kind reader after the walk.
[[nodiscard]] CodecResult<Effect> json_de_effect_e(const Json& obj);
// An element of an effect list: an object, else "struct Effect".
[[nodiscard]] CodecResult<Effect> json_de_effect_elem_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Effect>> json_de_vec_effect_e(const Json& v);
Json json_ser_effects_e(const std::vector<Effect>& effects);

[[nodiscard]] CodecResult<EffectKind> json_de_effect_kind_c_e(const Json& obj);
[[nodiscard]] CodecResult<std::size_t> json_take_effect_tag_e(const Json& obj);
[[nodiscard]] CodecResult<std::size_t> json_de_effect_kind_tag_c_e(const Json& tag);
[[nodiscard]] CodecResult<std::size_t> json_visit_effect_kind_tag_e(std::string_view name);

[[nodiscard]] CodecResult<BlurType> json_de_blur_type_c_e(const Json& v);
[[nodiscard]] CodecResult<BlurType> json_visit_blur_type_e(std::string_view name);
[[nodiscard]] CodecResult<NoiseMode> json_de_noise_mode_c_e(const Json& v);
[[nodiscard]] CodecResult<BlendMode> json_de_blend_mode_c_e(const Json& v);
[[nodiscard]] CodecResult<BlendMode> json_visit_blend_mode_e(std::string_view name);
// Straight from a JSON value (payload null only).
[[nodiscard]] CodecResult<BlendMode> json_de_blend_mode_e(const Json& v);
Json json_ser_blend_mode_e(BlendMode m);

// Field index (declaration order) that a key names, first name or alias; nothing for other keys.
std::optional<std::size_t> json_visit_shadow_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_blur_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_noise_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_texture_fields_e(std::string_view key);
std::optional<std::size_t> json_visit_glass_fields_e(std::string_view key);

[[nodiscard]] CodecResult<std::optional<double>> json_de_opt_f64_c_e(const Json& v);

// The kinds' records (the tag `type` and the kind's fields stand in the effect's own object).
template <>
struct RecordTraits<DropShadow> {
    static const RecordDef<DropShadow>& def();
};
template <>
struct RecordTraits<InnerShadow> {
    static const RecordDef<InnerShadow>& def();
};
template <>
struct RecordTraits<LayerBlur> {
    static const RecordDef<LayerBlur>& def();
};
template <>
struct RecordTraits<BackgroundBlur> {
    static const RecordDef<BackgroundBlur>& def();
};
template <>
struct RecordTraits<Noise> {
    static const RecordDef<Noise>& def();
};
template <>
struct RecordTraits<Texture> {
    static const RecordDef<Texture>& def();
};
template <>
struct RecordTraits<Glass> {
    static const RecordDef<Glass>& def();
};
// The effect's own field: `visible`.
template <>
struct RecordTraits<Effect> {
    static const RecordDef<Effect>& def();
};

// From the text and from buffered content: `visible` read as met, every other member set aside for
// the kind.
[[nodiscard]] CodecResult<Effect> json_de_effect_f(JsonReader& r, const ReadCtx& ctx);
[[nodiscard]] CodecResult<Effect> json_de_effect_content(const Content& c, const ReadCtx& ctx);
[[nodiscard]] CodecResult<std::vector<Effect>> json_de_vec_effect_f(JsonReader& r);
// `type`, the kind's fields, `visible`, in that order.
void json_text_effect(JsonSink& s, const Effect& e);

template <>
struct ValueCodec<Effect> {
    [[nodiscard]] static CodecResult<Effect> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Effect> read_text(JsonReader& r, const ReadCtx& ctx) { return json_de_effect_f(r, ctx); }
    [[nodiscard]] static CodecResult<Effect> read_content(const Content& c, const ReadCtx& ctx) {
        return json_de_effect_content(c, ctx);
    }
    static Json write(const Effect& e) { return json_ser_effect_e(e); }
    static void write_text(JsonSink& s, const Effect& e) { json_text_effect(s, e); }
};

}  // namespace zelto
