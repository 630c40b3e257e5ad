// Export settings: the written text under the skip rules, and the size union read by `by` from
// the text, from buffered content and from value trees.
#include <gtest/gtest.h>

#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {
namespace {

template <class T>
std::string export_text(const T& v) {
    return codec_text_of<ValueCodec<T>>(v);
}
// Returns either the value written again or the error message, so a test can compare one string
// for both outcomes. An error from finish(), asked once the value has been read, counts as a
// failure too.
template <class T>
std::string export_from_text(std::string_view text) {
    JsonReader r(text);
    auto v = codec_text_read<ValueCodec<T>>(r, ReadCtx{});
    if (!v) return v.error().text;
    if (auto e = r.finish(); !e) return e.error().text;
    return export_text(*v);
}
// Reads the text into a buffer first and decodes from that; the buffer is used unchecked, so the
// text must be well-formed JSON.
template <class T>
std::string export_from_content(std::string_view text) {
    JsonReader r(text);
    auto c = r.buffer();
    auto v = codec_content_read<ValueCodec<T>>(*c, ReadCtx{});
    return v ? export_text(*v) : v.error().text;
}
// Parses a whole tree before decoding, with the same need for well-formed text.
template <class T>
std::string export_from_tree(std::string_view text) {
    auto v = ValueCodec<T>::read(*codec_parse_json(text), ReadCtx{});
    return v ? export_text(*v) : v.error().text;
}

// print, contentsOnly and svgIdAttribute are left out while unset; size, suffix and format are
// written every time.
TEST(ExportForms, SettingsWrittenUnderTheirSkipRules) {
    EXPECT_EQ(export_text(ExportSetting{}), R"({"size":{"by":"scale","value":1.0},"suffix":"","format":"png"})");
    ExportSetting s;
    s.size = ExportScale{2};
    EXPECT_EQ(export_text(s), R"({"size":{"by":"scale","value":2.0},"suffix":"","format":"png"})");
    s.print.cropMarks = true;
    // False is written out below, so for this field it is a set value and differs from the
    // default, which is skipped.
    s.contentsOnly = false;
    s.svgIdAttribute = true;
    EXPECT_EQ(export_text(s),
              R"({"size":{"by":"scale","value":2.0},"suffix":"","format":"png","print":{"bleed":0.0,"cropMarks":true,"bleedMarks":false,"cmyk":false},"contentsOnly":false,"svgIdAttribute":true})");
    EXPECT_EQ(export_from_text<ExportSetting>("{}"), export_text(ExportSetting{}));
    // An array is read by position, so an empty one leaves each field at its default just as {}
    // does.
    EXPECT_EQ(export_from_text<ExportSetting>("[]"), export_text(ExportSetting{}));
    EXPECT_EQ(export_from_text<ExportSetting>(export_text(s)), export_text(s));
    // A partly given print object fills its other members with defaults and is then written in
    // full.
    EXPECT_EQ(export_from_text<ExportSetting>(R"({"print":{"cmyk":true}})"),
              R"({"size":{"by":"scale","value":1.0},"suffix":"","format":"png","print":{"bleed":0.0,"cropMarks":false,"bleedMarks":false,"cmyk":true}})");
    // Column 16 is the closing quote of "jpeg", where the reader stands once it has the name.
    EXPECT_EQ(export_from_text<ExportSetting>(R"({"format":"jpeg"})"),
              "unknown variant `jpeg`, expected one of `png`, `jpg`, `svg`, `pdf`, `webp` at line 1 column 16");
    EXPECT_EQ(export_from_text<ExportSetting>(R"({"format":{"webp":null}})"),
              R"({"size":{"by":"scale","value":1.0},"suffix":"","format":"webp"})");
    // Column 22 ends the second key, so the repeat is refused before its value is read.
    EXPECT_EQ(export_from_text<ExportSetting>(R"({"suffix":"a","suffix":"b"})"), "duplicate field `suffix` at line 1 column 22");
}

TEST(ExportForms, SizeFromEverySource) {
    struct Case {
        const char* text;
        const char* want;  // the size written back, or the message without its place
    };
    // `by` may come after `value`, and unknown keys are ignored. In array form the tag is the
    // first element, so ["width"] leaves 0 elements for the value, hence "invalid length 0".
    const Case cases[] = {
        {R"({"value":64,"by":"height"})", R"({"by":"height","value":64.0})"},
        {R"(["scale",0.5])", R"({"by":"scale","value":0.5})"},
        {R"({"by":"width","value":100,"unit":"px"})", R"({"by":"width","value":100.0})"},
        {R"({"by":"scale"})", "missing field `value`"},
        {R"({"value":1})", "missing field `by`"},
        {R"([])", "missing field `by`"},
        {R"({"by":"Scale","value":1})", "unknown variant `Scale`, expected one of `scale`, `width`, `height`"},
        {R"({"by":0,"value":1})", "invalid type: integer `0`, expected variant identifier"},
        {R"(["width"])", "invalid length 0, expected struct variant ExportSize::Width with 1 element"},
        {R"("scale")", "invalid type: string \"scale\", expected internally tagged enum ExportSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = export_from_text<ExportSize>(c.text);
        // Only the text reader adds a place. Without one, find gives npos and substr keeps the
        // whole string.
        EXPECT_EQ(text.substr(0, text.find(" at line ")), c.want);
        EXPECT_EQ(export_from_content<ExportSize>(c.text), c.want);
        EXPECT_EQ(export_from_tree<ExportSize>(c.text), c.want);
    }
    EXPECT_EQ(export_from_content<ExportSize>(R"({"by":"scale","value":1,"value":2})"), "duplicate field `value`");
    // Column 37 is the closing brace, not the second `by`, which ends at column 18.
    EXPECT_EQ(export_from_text<ExportSize>(R"({"by":"scale","by":"width","value":2})"), "duplicate field `by` at line 1 column 37");
}

}  // namespace
}  // namespace zelto
