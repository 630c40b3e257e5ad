#pragma once
// The one colour reader of every record that holds a colour, from a value tree, buffered content or
// the text: an {r, g, b[, a]} object, a list of 3 or 4 numbers, or a colour text.
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

// Tried as an {r, g, b[, a]} object, a list of 3 or 4 numbers, then a colour text; after the first
// two forms each component is clamped to 0..1, a non-finite one read as 0.
[[nodiscard]] CodecResult<Color> json_de_color_e(const Json& v);
[[nodiscard]] CodecResult<Color> json_de_color_c_e(const Json& v);
[[nodiscard]] CodecResult<Color> json_de_color_content(const Content& c);
// From the text: the value is taken whole, an error placed after it.
[[nodiscard]] CodecResult<Color> json_de_color_f(JsonReader& r);
// The object form alone (r, g, b required; a is 1 when absent); unclamped.
[[nodiscard]] CodecResult<Color> json_de_color_obj_c_e(const Json& v);
Json json_ser_color_e(const Color& c);
// {"r","g","b","a"}, each from its 32-bit value.
void json_text_color(JsonSink& s, const Color& c);

template <>
struct ValueCodec<Color> {
    [[nodiscard]] static CodecResult<Color> read(const Json& v, const ReadCtx&) { return json_de_color_e(v); }
    [[nodiscard]] static CodecResult<Color> read_text(JsonReader& r, const ReadCtx&) { return json_de_color_f(r); }
    [[nodiscard]] static CodecResult<Color> read_content(const Content& c, const ReadCtx&) {
        return json_de_color_content(c);
    }
    static Json write(const Color& c) { return json_ser_color_e(c); }
    static void write_text(JsonSink& s, const Color& c) { json_text_color(s, c); }
};

}  // namespace zelto
