/*
 * Reads and writes layer effects, each one a flat object that holds the effect's own field, a
 * "type" tag and the fields of the chosen kind side by side. Field tables describe the kinds, and
 * shadows and blurs share one table template for their variants. Trees, text and buffered Content
 * each have a reader, and all three use own_def() for the outer part. The json_visit functions
 * expose single steps of reading, such as matching a name or finding a field's position.
 */
#include "zelto/codec/effect_codec.hpp"

#include "zelto/codec/flat_union.hpp"
#include "zelto/codec/pair_read.hpp"

namespace zelto {

namespace {

// Accepted blur type names, in the order the error lists them, and what each reads as.
constexpr std::string_view kBlurTypeNames[] = {"NORMAL", "UNIFORM", "normal", "uniform", "PROGRESSIVE", "progressive"};
// Runs parallel to kBlurTypeNames: the position of the matched name picks the value. "normal" is
// at 2 and gives uniform, "progressive" is at 5 and gives progressive. A name added or moved in
// one array needs the same change in the other.
constexpr BlurType kBlurTypeValues[] = {BlurType::uniform,     BlurType::uniform,    BlurType::uniform,
                                        BlurType::uniform,     BlurType::progressive, BlurType::progressive};

// Blur types need their own codec because several names read as one value. The three readers
// differ only in their source; each gets a position in the name list and looks the value up.
struct BlurTypeCodec {
    static CodecResult<BlurType> read(const Json& v, const ReadCtx& ctx) {
        auto i = codec_read_unit_variant(v, kBlurTypeNames, ctx);
        if (!i) return std::unexpected(std::move(i.error()));
        return kBlurTypeValues[*i];
    }
    [[nodiscard]] static CodecResult<BlurType> read_content(const Content& c, const ReadCtx&) {
        auto i = codec_content_unit_variant(c, kBlurTypeNames);
        if (!i) return std::unexpected(std::move(i.error()));
        return kBlurTypeValues[*i];
    }
    [[nodiscard]] static CodecResult<BlurType> read_text(JsonReader& r, const ReadCtx&) {
        auto i = codec_text_unit_variant(r, kBlurTypeNames);
        if (!i) return std::unexpected(std::move(i.error()));
        return kBlurTypeValues[*i];
    }
    // Writes the one name doc_enum_name() has for the value, so the spelling that was read is not
    // kept: "NORMAL" and "uniform" are written alike.
    static Json write(BlurType t) { return Json(std::string(doc_enum_name(t))); }
    static void write_text(JsonSink& s, BlurType t) { s.string(doc_enum_name(t)); }
};

using OptF64Codec = ValueCodec<std::optional<double>>;

template <class T>
bool no_size_y(const T& t) {
    // True when the value is unset, which is when the key is left out. A size_y of 0 is a set
    // value and is still written.
    return !t.size_y;
}

template <class T>
const RecordDef<T>& shadow_def() {
    // Built once for each T. The members are named through Shadow, so T has to be Shadow itself or
    // derive from it. The T{} at the end is the record that defaulted fields take their values
    // from.
    static const RecordDef<T> d{"Shadow",
                                {field<T, &Shadow::color>("color"), field<T, &Shadow::offset, PairReadCodec<>>("offset"),
                                 field<T, &Shadow::radius>("radius"), field<T, &Shadow::spread>("spread"),
                                 field<T, &Shadow::blend>("blend"),
                                 field<T, &Shadow::show_behind>("show_behind", Absent::defaulted, "showBehind")},
                                T{}};
    return d;
}

template <class T>
const RecordDef<T>& blur_def() {
    // Four of the five keys have a second spelling. For start and end it is not just another case:
    // they also answer to startOffset and endOffset.
    static const RecordDef<T> d{"Blur",
                                {field<T, &Blur::radius>("radius"),
                                 field<T, &Blur::blur_type, BlurTypeCodec>("blur_type", Absent::defaulted, "blurType"),
                                 field<T, &Blur::start_radius>("start_radius", Absent::defaulted, "startRadius"),
                                 field<T, &Blur::start, PairReadCodec<>>("start", Absent::defaulted, "startOffset"),
                                 field<T, &Blur::end, PairReadCodec<>>("end", Absent::defaulted, "endOffset")},
                                T{}};
    return d;
}

const RecordDef<Noise>& noise_def() {
    // An unset size_y is dropped on writing and defaulted on reading, so the difference between
    // unset and equal to size survives a round trip.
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
    // Follows the noise table for size and size_y, but keeps its own list, since the two records
    // share no base here.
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
    // Only the two light fields have an alias; the others are single words with one spelling.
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
    // Returns the field's place in its table, under either spelling: in the shadow table both
    // show_behind and showBehind give 5. Reordering a table therefore changes the numbers callers
    // get. The test for an empty alias matters, because otherwise an empty key would match the
    // first field that has none.
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].key == key || (!d.fields[i].alias.empty() && d.fields[i].alias == key)) return i;
    return std::nullopt;
}

const RecordDef<Effect>& own_def() {
    // Holds only what belongs to the effect itself; the kind's fields come from the tables above.
    // The default record is a drop shadow with visible set to true.
    static const RecordDef<Effect> d{"Effect", {field<Effect, &Effect::visible>("visible")}, Effect{DropShadow{}, true}};
    return d;
}

constexpr std::string_view kEffectKindName = "EffectKind";

}  // namespace

Json json_ser_noise_mode(NoiseMode m) { return json_ser_enum_e(m); }
Json json_ser_blend_mode_e(BlendMode m) { return json_ser_enum_e(m); }

// Writes the plain shared fields through the Shadow table, without a type tag or visible;
// json_ser_effect_e adds those.
Json json_ser_shadow_e(const Shadow& s) { return codec_write_record(shadow_def<Shadow>(), s); }
Json json_ser_blur_e(const Blur& b) { return codec_write_record(blur_def<Blur>(), b); }

// The variants share a table template but not a table: each instantiation has its own static, with
// defaults of its own type.
const RecordDef<DropShadow>& RecordTraits<DropShadow>::def() { return shadow_def<DropShadow>(); }
const RecordDef<InnerShadow>& RecordTraits<InnerShadow>::def() { return shadow_def<InnerShadow>(); }
const RecordDef<LayerBlur>& RecordTraits<LayerBlur>::def() { return blur_def<LayerBlur>(); }
const RecordDef<BackgroundBlur>& RecordTraits<BackgroundBlur>::def() { return blur_def<BackgroundBlur>(); }
const RecordDef<Noise>& RecordTraits<Noise>::def() { return noise_def(); }
const RecordDef<Texture>& RecordTraits<Texture>::def() { return texture_def(); }
const RecordDef<Glass>& RecordTraits<Glass>::def() { return glass_def(); }
const RecordDef<Effect>& RecordTraits<Effect>::def() { return own_def(); }

Json json_ser_effect_e(const Effect& e) { return codec_write_flat(own_def(), &Effect::kind, e); }
void json_text_effect(JsonSink& s, const Effect& e) { codec_write_flat_text(s, own_def(), &Effect::kind, e); }

Json json_ser_effects_e(const std::vector<Effect>& effects) { return codec_write_list<Effect>(effects); }

// The result is a position among the variant names of EffectKind, not an effect; an unknown name
// gives an error.
CodecResult<std::size_t> json_visit_effect_kind_tag_e(std::string_view name) {
    return codec_match_name(name, codec_variant_names<EffectKind>());
}

CodecResult<std::size_t> json_de_effect_kind_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, codec_variant_names<EffectKind>(), true);
}

CodecResult<std::size_t> json_take_effect_tag_e(const Json& obj) {
    // Looking up a key in a value that is not an object finds nothing, so such input is also
    // reported as a missing "type".
    auto it = obj.find("type");
    if (it == obj.end()) return std::unexpected(codec_missing_field("type"));
    return json_de_effect_kind_tag_c_e(*it);
}

// Reads the kind alone from an object that carries its tag, treating it as buffered; visible plays
// no part here.
CodecResult<EffectKind> json_de_effect_kind_c_e(const Json& obj) {
    return codec_read_internally_tagged<EffectKind>(obj, ReadCtx{}, "type", kEffectKindName, true);
}

// The reading rules (an f32's range, the depth reached) are the caller's.
CodecResult<Effect> ValueCodec<Effect>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_flat(own_def(), &Effect::kind, v, ctx, kEffectKindName);
}

CodecResult<Effect> json_de_effect_e(const Json& obj) { return ValueCodec<Effect>::read(obj, ReadCtx{}); }

CodecResult<Effect> json_de_effect_elem_e(const Json& v) { return json_de_effect_e(v); }

// The caller's ctx is passed on, while json_de_effect_e starts from a default one.
CodecResult<Effect> json_de_effect_f(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_flat_text(own_def(), &Effect::kind, r, ctx, kEffectKindName);
}
CodecResult<Effect> json_de_effect_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_flat_content(own_def(), &Effect::kind, c, ctx, kEffectKindName);
}
CodecResult<std::vector<Effect>> json_de_vec_effect_f(JsonReader& r) {
    return codec_text_read<ValueCodec<std::vector<Effect>>>(r, ReadCtx{});
}

CodecResult<std::vector<Effect>> json_de_vec_effect_e(const Json& v) { return codec_read_list<Effect>(v, ReadCtx{}); }

CodecResult<BlurType> json_de_blur_type_c_e(const Json& v) { return BlurTypeCodec::read(v, ReadCtx{}.as_buffered()); }
CodecResult<BlurType> json_visit_blur_type_e(std::string_view name) {
    auto i = codec_match_name(name, kBlurTypeNames);
    // An unknown name returns the matcher's error before the table is indexed, so *i is always a
    // valid position.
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
    // Here the position is the value, without a table as for blur types. This holds only while the
    // names are listed in the order of the enumerators, counted from zero.
    return static_cast<BlendMode>(*i);
}

// An empty result means the key names no field of the record, which is left to the caller to treat
// as an error or to ignore.
std::optional<std::size_t> json_visit_shadow_fields_e(std::string_view key) {
    return visit_fields(shadow_def<Shadow>(), key);
}
std::optional<std::size_t> json_visit_blur_fields_e(std::string_view key) { return visit_fields(blur_def<Blur>(), key); }
std::optional<std::size_t> json_visit_noise_fields_e(std::string_view key) { return visit_fields(noise_def(), key); }
std::optional<std::size_t> json_visit_texture_fields_e(std::string_view key) {
    return visit_fields(texture_def(), key);
}
std::optional<std::size_t> json_visit_glass_fields_e(std::string_view key) { return visit_fields(glass_def(), key); }

CodecResult<std::optional<double>> json_de_opt_f64_c_e(const Json& v) { return OptF64Codec::read(v, ReadCtx{}); }

}  // namespace zelto
