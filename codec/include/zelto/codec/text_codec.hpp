#pragma once
// Text styling as JSON values: line height, letter spacing, decoration look, character styles,
// styled runs, paragraph lists, text on a path and the body of a text layer.
#include <optional>
#include <vector>

#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"

namespace zelto {

Json json_ser_line_height_e(const LineHeight& v);
Json json_ser_letter_spacing_e(const LetterSpacing& v);
Json json_ser_decoration_look_e(const DecorationLook& v);
// Leaves out `decoration_look` when none, `variations` when empty and `style_id` when none;
// `fills` and `link` are null when none.
Json json_ser_text_style_e(const TextStyle& v);
Json json_ser_style_run_e(const StyleRun& v);
Json json_ser_text_path_e(const TextPath& v);
Json json_ser_para_list_e(const ParaList& v);
// `characters` and `style` always; every other member only when it differs from the empty body.
Json json_ser_text_data_e(const TextData& v);

// Adjacently tagged by `unit` with `value`: an object or [unit, value].
[[nodiscard]] CodecResult<LineHeight> json_de_line_height_e(const Json& v);
[[nodiscard]] CodecResult<LetterSpacing> json_de_letter_spacing_e(const Json& v);
[[nodiscard]] CodecResult<DecorationLook> json_de_decoration_look_e(const Json& v);
[[nodiscard]] CodecResult<TextStyle> json_de_text_style_e(const Json& v);
[[nodiscard]] CodecResult<StyleRun> json_de_style_run_e(const Json& v);
[[nodiscard]] CodecResult<TextPath> json_de_text_path_e(const Json& v);
[[nodiscard]] CodecResult<ParaList> json_de_para_list_e(const Json& v);
[[nodiscard]] CodecResult<TextData> json_de_text_data_e(const Json& v);

// The text enumerations read from free text after normalising (nothing when refused).
std::optional<TextCase> json_de_text_case_text(const Json& v);
std::optional<TextAlignH> json_de_text_align_h_text(const Json& v);
std::optional<AutoResize> json_de_auto_resize_text(const Json& v);

// `unit` first, then `value` (none for auto). Buffered content follows the order rules of the two
// keys (a unit read before its value, duplicates refused); the text is buffered first.
template <>
struct ValueCodec<LineHeight> {
    [[nodiscard]] static CodecResult<LineHeight> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<LineHeight> read_content(const Content& c, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<LineHeight> read_text(JsonReader& r, const ReadCtx& ctx);
    static Json write(const LineHeight& v) { return json_ser_line_height_e(v); }
    static void write_text(JsonSink& s, const LineHeight& v);
};
template <>
struct ValueCodec<LetterSpacing> {
    [[nodiscard]] static CodecResult<LetterSpacing> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<LetterSpacing> read_content(const Content& c, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<LetterSpacing> read_text(JsonReader& r, const ReadCtx& ctx);
    static Json write(const LetterSpacing& v) { return json_ser_letter_spacing_e(v); }
    static void write_text(JsonSink& s, const LetterSpacing& v);
};
template <>
struct RecordTraits<DecorationLook> {
    static const RecordDef<DecorationLook>& def();
};
template <>
struct RecordTraits<TextStyle> {
    static const RecordDef<TextStyle>& def();
};
template <>
struct RecordTraits<StyleRun> {
    static const RecordDef<StyleRun>& def();
};
template <>
struct RecordTraits<TextPath> {
    static const RecordDef<TextPath>& def();
};
template <>
struct RecordTraits<ParaList> {
    static const RecordDef<ParaList>& def();
};
template <>
struct RecordTraits<TextData> {
    static const RecordDef<TextData>& def();
};
template <>
struct ValueCodec<DecorationLook> : RecordCodec<DecorationLook> {};
// The one-pass roads alone, at a style's or a run's written form (members in table order with no
// blanks; a style may leave members out and give any value a shape of its own): true with `out`
// set in full as the general road sets it, else false with the reader anywhere in the value, to be
// rewound.
bool codec_text_style_one_pass(JsonReader& r, const ReadCtx& ctx, TextStyle& out);
bool codec_style_run_one_pass(JsonReader& r, const ReadCtx& ctx, StyleRun& out);

// From the text, a style is buffered whole and read as content; where the text gives its members
// in table order without blanks, each value is read where it stands in one pass instead, with the
// same result. A refusal is the buffered one, placed after the value.
template <>
struct ValueCodec<TextStyle> : RecordCodec<TextStyle> {
    [[nodiscard]] static CodecResult<TextStyle> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<void> read_text_into(JsonReader& r, const ReadCtx& ctx, TextStyle& out);
};
// A run in its written form is read in one pass, its style in place; any other by the record rule.
template <>
struct ValueCodec<StyleRun> : RecordCodec<StyleRun> {
    [[nodiscard]] static CodecResult<StyleRun> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<void> read_text_into(JsonReader& r, const ReadCtx& ctx, StyleRun& out);
};
template <>
struct ValueCodec<TextPath> : RecordCodec<TextPath> {};
template <>
struct ValueCodec<ParaList> : RecordCodec<ParaList> {};
template <>
struct ValueCodec<TextData> : RecordCodec<TextData> {};

}  // namespace zelto
