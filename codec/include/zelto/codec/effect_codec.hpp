#pragma once
// Layer effects as JSON values: a flat object of `visible`, the kind's `type` and its fields.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/codec/paint_codec.hpp"
#include "zelto/doc/effect.hpp"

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

template <>
struct ValueCodec<Effect> {
    [[nodiscard]] static CodecResult<Effect> read(const Json& v, const ReadCtx&) { return json_de_effect_elem_e(v); }
    static Json write(const Effect& e) { return json_ser_effect_e(e); }
};

}  // namespace zelto
