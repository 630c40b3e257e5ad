#pragma once
// Local styles, style references, variable collections, variables and image presets as JSON values.
#include <vector>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// `id`, `name`, `description`, `type` with its payload key; `bound` only when not empty.
Json json_ser_style_e(const Style& s);
Json json_ser_styles_e(const std::vector<Style>& styles);
Json json_ser_style_refs_e(const StyleRefs& r);
Json json_ser_variable_type_e(VariableType t);
Json json_ser_mode_e(const Mode& m);
// `extends` only when set.
Json json_ser_collection_e(const Collection& c);
// `scopes`, `extends` when set, `hiddenFromPublishing` when true, `overrides`, `codeSyntax` when not empty.
Json json_ser_variable_e(const Variable& v);
Json json_ser_variables_e(const Variables& v);
Json json_ser_image_preset_e(const ImagePreset& p);

// Readers: a style's own members, then its kind from every other member (`type` a name or an index).
[[nodiscard]] CodecResult<Style> json_de_style_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Style>> json_de_styles_e(const Json& v);
[[nodiscard]] CodecResult<StyleRefs> json_de_style_refs_e(const Json& v);
[[nodiscard]] CodecResult<Variables> json_de_variables_e(const Json& v);
[[nodiscard]] CodecResult<Variable> json_de_variable_e(const Json& v);
[[nodiscard]] CodecResult<Collection> json_de_collection_e(const Json& v);
// The same straight from a whole text (one value and blanks).
[[nodiscard]] CodecResult<Style> json_de_style_text(std::string_view text);
[[nodiscard]] CodecResult<Variables> json_de_variables_text(std::string_view text);

template <>
struct RecordTraits<StyleRefs> {
    static const RecordDef<StyleRefs>& def();
};
template <>
struct RecordTraits<Mode> {
    static const RecordDef<Mode>& def();
};
template <>
struct RecordTraits<Collection> {
    static const RecordDef<Collection>& def();
};
template <>
struct RecordTraits<Variable> {
    static const RecordDef<Variable>& def();
};
template <>
struct RecordTraits<Variables> {
    static const RecordDef<Variables>& def();
};
template <>
struct ValueCodec<StyleRefs> : RecordCodec<StyleRefs> {};
template <>
struct ValueCodec<Mode> : RecordCodec<Mode> {};
template <>
struct ValueCodec<Collection> : RecordCodec<Collection> {};
template <>
struct ValueCodec<Variable> : RecordCodec<Variable> {};
template <>
struct ValueCodec<Variables> : RecordCodec<Variables> {};

// A style embeds its kind, so it is read from an object only.
template <>
struct ValueCodec<Style> {
    [[nodiscard]] static CodecResult<Style> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Style> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Style> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Style& s) { return json_ser_style_e(s); }
    static void write_text(JsonSink& s, const Style& v);
};

}  // namespace zelto
