#include "zelto/codec/effect_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kEffectKinds[] = {"dropShadow", "innerShadow", "layerBlur", "backgroundBlur",
                                             "noise",      "texture",     "glass"};
// Accepted blur type names, in the order the error lists them, and what each reads as.
constexpr std::string_view kBlurTypeNames[] = {"NORMAL", "UNIFORM", "normal", "uniform", "PROGRESSIVE", "progressive"};
constexpr BlurType kBlurTypeValues[] = {BlurType::uniform,     BlurType::uniform,    BlurType::uniform,
                                        BlurType::uniform,     BlurType::progressive, BlurType::progressive};

struct BlurTypeCodec {
    static CodecResult<BlurType> read(const Json& v, const ReadCtx& ctx) {
        auto i = codec_read_unit_variant(v, kBlurTypeNames, ctx);
        if (!i) return std::unexpected(std::move(i.error()));
        return kBlurTypeValues[*i];
    }
    static Json write(BlurType t) { return Json(std::string(doc_enum_name(t))); }
};

struct OptF64Codec {
    static CodecResult<std::optional<double>> read(const Json& v, const ReadCtx&) { return json_de_opt_f64_c_e(v); }
    static Json write(const std::optional<double>& v) { return v ? json_f64(*v) : Json(nullptr); }
};

template <class T>
bool no_size_y(const T& t) {
    return !t.size_y;
}

template <class T>
const RecordDef<T>& shadow_def() {
    static const RecordDef<T> d{"Shadow",
                                {field<T, &Shadow::color>("color"), field<T, &Shadow::offset>("offset"),
                                 field<T, &Shadow::radius>("radius"), field<T, &Shadow::spread>("spread"),
                                 field<T, &Shadow::blend>("blend"),
                                 field<T, &Shadow::show_behind>("show_behind", Absent::defaulted, "showBehind")},
                                T{}};
    return d;
}

template <class T>
const RecordDef<T>& blur_def() {
    static const RecordDef<T> d{"Blur",
                                {field<T, &Blur::radius>("radius"),
                                 field<T, &Blur::blur_type, BlurTypeCodec>("blur_type", Absent::defaulted, "blurType"),
                                 field<T, &Blur::start_radius>("start_radius", Absent::defaulted, "startRadius"),
                                 field<T, &Blur::start>("start", Absent::defaulted, "startOffset"),
                                 field<T, &Blur::end>("end", Absent::defaulted, "endOffset")},
                                T{}};
    return d;
}

const RecordDef<Noise>& noise_def() {
    static const RecordDef<Noise> d{
        "Noise",
        {field<Noise, &Noise::mode>("mode"), field<Noise, &Noise::size>("size"),
         field<Noise, &Noise::size_y, OptF64Codec>("size_y", Absent::defaulted, "sizeY", &no_size_y<Noise>),
         field<Noise, &Noise::density>("density"), field<Noise, &Noise::color>("color"),
         field<Noise, &Noise::secondary>("secondary"), field<Noise, &Noise::opacity>("opacity"),
         field<Noise, &Noise::blend>("blend")},
        {}};
    return d;
}

const RecordDef<Texture>& texture_def() {
    static const RecordDef<Texture> d{
        "Texture",
        {field<Texture, &Texture::size>("size"),
         field<Texture, &Texture::size_y, OptF64Codec>("size_y", Absent::defaulted, "sizeY", &no_size_y<Texture>),
         field<Texture, &Texture::radius>("radius"),
         field<Texture, &Texture::clip_to_shape>("clip_to_shape", Absent::defaulted, "clipToShape")},
        {}};
    return d;
}

const RecordDef<Glass>& glass_def() {
    static const RecordDef<Glass> d{"Glass",
                                    {field<Glass, &Glass::light_angle>("light_angle", Absent::defaulted, "lightAngle"),
                                     field<Glass, &Glass::light_intensity>("light_intensity", Absent::defaulted,
                                                                           "lightIntensity"),
                                     field<Glass, &Glass::refraction>("refraction"), field<Glass, &Glass::depth>("depth"),
                                     field<Glass, &Glass::dispersion>("dispersion"), field<Glass, &Glass::frost>("frost"),
                                     field<Glass, &Glass::splay>("splay")},
                                    {}};
    return d;
}

template <class T>
std::optional<std::size_t> visit_fields(const RecordDef<T>& d, std::string_view key) {
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].key == key || (!d.fields[i].alias.empty() && d.fields[i].alias == key)) return i;
    return std::nullopt;
}

template <class K>
[[nodiscard]] CodecResult<EffectKind> read_body(const RecordDef<K>& d, const Json& obj) {
    auto r = codec_read_record_object(d, obj, ReadCtx{true, 1});
    if (!r) return std::unexpected(std::move(r.error()));
    return EffectKind(std::move(*r));
}

}  // namespace

Json json_ser_noise_mode(NoiseMode m) { return json_ser_enum_e(m); }
Json json_ser_blend_mode_e(BlendMode m) { return json_ser_enum_e(m); }

Json json_ser_shadow_e(const Shadow& s) { return codec_write_record(shadow_def<Shadow>(), s); }
Json json_ser_blur_e(const Blur& b) { return codec_write_record(blur_def<Blur>(), b); }

Json json_ser_effect_e(const Effect& e) {
    Json o = Json::object();
    codec_put(o, "type", Json(doc_variant_name(e.kind)));
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, DropShadow> || std::is_same_v<K, InnerShadow>)
                codec_write_fields(shadow_def<Shadow>(), static_cast<const Shadow&>(k), o);
            else if constexpr (std::is_same_v<K, LayerBlur> || std::is_same_v<K, BackgroundBlur>)
                codec_write_fields(blur_def<Blur>(), static_cast<const Blur&>(k), o);
            else if constexpr (std::is_same_v<K, Noise>)
                codec_write_fields(noise_def(), k, o);
            else if constexpr (std::is_same_v<K, Texture>)
                codec_write_fields(texture_def(), k, o);
            else
                codec_write_fields(glass_def(), k, o);
        },
        e.kind);
    codec_put(o, "visible", Json(e.visible));
    return o;
}

Json json_ser_effects_e(const std::vector<Effect>& effects) { return codec_write_list<Effect>(effects); }

CodecResult<std::size_t> json_visit_effect_kind_tag_e(std::string_view name) {
    return codec_match_name(name, kEffectKinds);
}

CodecResult<std::size_t> json_de_effect_kind_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, kEffectKinds, true);
}

CodecResult<std::size_t> json_take_effect_tag_e(const Json& obj) {
    auto it = obj.find("type");
    if (it == obj.end()) return std::unexpected(codec_missing_field("type"));
    return json_de_effect_kind_tag_c_e(*it);
}

CodecResult<EffectKind> json_de_effect_kind_c_e(const Json& obj) {
    auto tag = json_take_effect_tag_e(obj);
    if (!tag) return std::unexpected(std::move(tag.error()));
    switch (*tag) {
        case 0: return read_body(shadow_def<DropShadow>(), obj);
        case 1: return read_body(shadow_def<InnerShadow>(), obj);
        case 2: return read_body(blur_def<LayerBlur>(), obj);
        case 3: return read_body(blur_def<BackgroundBlur>(), obj);
        case 4: return read_body(noise_def(), obj);
        case 5: return read_body(texture_def(), obj);
        default: return read_body(glass_def(), obj);
    }
}

CodecResult<Effect> json_de_effect_e(const Json& obj) {
    if (!obj.is_object()) return std::unexpected(codec_invalid_type(obj, "struct Effect"));
    bool visible = true;
    if (auto it = obj.find("visible"); it != obj.end()) {
        auto r = codec_read_bool(*it);
        if (!r) return std::unexpected(r.error());
        visible = *r;
    }
    auto kind = json_de_effect_kind_c_e(obj);
    if (!kind) return std::unexpected(std::move(kind.error()));
    return Effect{std::move(*kind), visible};
}

CodecResult<Effect> json_de_effect_elem_e(const Json& v) { return json_de_effect_e(v); }

CodecResult<std::vector<Effect>> json_de_vec_effect_e(const Json& v) { return codec_read_list<Effect>(v, ReadCtx{}); }

CodecResult<BlurType> json_de_blur_type_c_e(const Json& v) { return BlurTypeCodec::read(v, ReadCtx{}.as_buffered()); }
CodecResult<BlurType> json_visit_blur_type_e(std::string_view name) {
    auto i = codec_match_name(name, kBlurTypeNames);
    if (!i) return std::unexpected(std::move(i.error()));
    return kBlurTypeValues[*i];
}
CodecResult<NoiseMode> json_de_noise_mode_c_e(const Json& v) {
    return EnumCodec<NoiseMode>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<BlendMode> json_de_blend_mode_c_e(const Json& v) {
    return EnumCodec<BlendMode>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<BlendMode> json_de_blend_mode_e(const Json& v) { return EnumCodec<BlendMode>::read(v, ReadCtx{}); }
CodecResult<BlendMode> json_visit_blend_mode_e(std::string_view name) {
    auto i = codec_match_name(name, codec_enum_names<BlendMode>());
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<BlendMode>(*i);
}

std::optional<std::size_t> json_visit_shadow_fields_e(std::string_view key) {
    return visit_fields(shadow_def<Shadow>(), key);
}
std::optional<std::size_t> json_visit_blur_fields_e(std::string_view key) { return visit_fields(blur_def<Blur>(), key); }
std::optional<std::size_t> json_visit_noise_fields_e(std::string_view key) { return visit_fields(noise_def(), key); }
std::optional<std::size_t> json_visit_texture_fields_e(std::string_view key) {
    return visit_fields(texture_def(), key);
}
std::optional<std::size_t> json_visit_glass_fields_e(std::string_view key) { return visit_fields(glass_def(), key); }

CodecResult<std::optional<double>> json_de_opt_f64_c_e(const Json& v) {
    if (v.is_null()) return std::optional<double>{};
    auto r = codec_read_f64(v);
    if (!r) return std::unexpected(r.error());
    return std::optional<double>(*r);
}

}  // namespace zelto
