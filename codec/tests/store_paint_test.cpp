// Colours and paints as the store reads them: the three colour forms and their clamping, the paint's
// flattened kind and its tag, the variant bodies, and 32-bit floats beyond their range refused.
#include "store_reads.hpp"

#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"

namespace zelto {
namespace {

using test::kBuffered;
using test::kDirect;
using test::store_cases;

// Reads colours, paints and one effect under the store's rules. Two tables go through store_cases
// in both settings; the last test loops over its inputs by hand, because either sign of the range
// error is accepted there, and ends by reading a paint with a default ReadCtx to show the other
// rule. Colour components behave differently from the other floats: they are clamped or zeroed,
// where an opacity, stop position or filter beyond the 32-bit range is refused.
constexpr const char* kNoColor = "data did not match any variant of untagged enum ColorRepr";
// 1e39 is printed without an exponent, as a 1 and 39 zeros. The number begins at offset 31 of this
// text, and the huge-float test inserts a minus sign there, so a change to the words before it
// must change that offset too.
constexpr const char* kTooBig = "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32";

// Components are clamped to 0 through 1, so 2 becomes 1.0 and an alpha of -3 becomes 0.0; a colour
// without alpha is opaque. A wrong array length and malformed colour text have their own errors.
// Other mismatches, such as a missing component or a text inside an array of the right length, end
// in the general one.
TEST(StorePaint, ColourForms) {
    store_cases<Color>({
        {"[1, 0.5, 2]", R"(={"r": 1.0, "g": 0.5, "b": 1.0, "a": 1.0})"},
        {"[0, 0.5, 1, -3]", R"(={"r": 0.0, "g": 0.5, "b": 1.0, "a": 0.0})"},
        {R"({"r": 1, "g": 1, "b": 1})", R"(={"r": 1.0, "g": 1.0, "b": 1.0, "a": 1.0})"},
        {R"({"r": 1, "g": 0.5, "b": 0, "hex": "ignored"})", R"(={"r": 1.0, "g": 0.5, "b": 0.0, "a": 1.0})"},
        {R"("#ff0000")", R"(={"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0})"},
        // The one colour reader of the document: a component beyond the 32-bit range is not finite and reads as 0.
        {R"({"r": 1e39, "g": -1e39, "b": 0.5})", R"(={"r": 0.0, "g": 0.0, "b": 0.5, "a": 1.0})"},
        {R"({"r": 1, "g": 1})", kNoColor},
        {"[1, 1]", "colour arrays have 3 or 4 components"},
        {"[]", "colour arrays have 3 or 4 components"},
        {R"([1, "x", 1])", kNoColor},
        {"null", kNoColor},
        {"true", kNoColor},
        {"5", kNoColor},
        {R"("#12345")", "not a colour: #12345"},
    });
}

TEST(StorePaint, PaintTagsAndBodies) {
    // The expected texts are put together from shared pieces. They stay in named strings because
    // StoreCase keeps only a const char*, which must remain valid until store_cases returns.
    const std::string filters =
        R"("filters": {"exposure": 0.0, "contrast": 0.0, "saturation": 0.0, "temperature": 0.0, "tint": 0.0, "highlights": 0.0, "shadows": 0.0})";
    // The members that belong to the paint itself, at their defaults; they are written after those
    // of whichever kind it has.
    const std::string own = R"("opacity": 1.0, "visible": true, "blend": "normal")";
    const std::string solid = R"(={"type": "solid", "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}, )" + own + "}";
    // Serves two rows, the image chosen by index 2 and the one with an explicit null crop, which
    // must therefore read alike. The defaults are written out, including the null crop.
    const std::string image =
        R"(={"type": "image", "image": "abc", "scale_mode": "fill", "scale": 1.0, "rotation": 0, "crop": null, )" + filters + ", " + own + "}";
    // Expected for a gradient kind given as {"radial": {}}. The gradient's body is read from
    // buffered content even when the paint is read directly, so the empty payload passes in both
    // settings.
    const std::string radial =
        R"(={"type": "gradient", "kind": "radial", "stops": [], "from": [0.0, 0.0], "to": [1.0, 1.0], "width": [0.0, 1.0], )" + own + "}";
    // Indexes count solid, gradient, image and pattern from 0, so 2 is an image and 4 the first
    // one outside. A paint has no array form, though its stops and filters do. Rotation takes
    // integers only and refuses even 2.0. Unlike a colour component, an opacity of 7 is kept as it
    // is.
    store_cases<Paint>({
        {R"({"type": "solid", "color": [0, 0, 0]})", solid.c_str()},
        {"{}", "missing field `type`"},
        {R"({"type": "solid"})", "missing field `color`"},
        {R"({"type": "linear"})", "unknown variant `linear`, expected one of `solid`, `gradient`, `image`, `pattern`"},
        // The kind is flattened: its tag is read from buffered content, so an index selects in both settings.
        {R"({"type": 2, "image": "abc"})", image.c_str()},
        {R"({"type": 4, "color": [0, 0, 0]})", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {R"({"type": true, "color": [0, 0, 0]})", "invalid type: boolean `true`, expected variant identifier"},
        {R"(["solid", [0, 0, 0]])", "invalid type: sequence, expected struct Paint"},
        {R"({"type": "image", "image": "abc", "rotation": 1.5})", "invalid type: floating point `1.5`, expected i32"},
        {R"({"type": "image", "image": "abc", "rotation": 2.0})", "invalid type: floating point `2.0`, expected i32"},
        {R"({"type": "image", "image": "abc", "crop": [1, 0, 0, 1, 0]})", "invalid length 5, expected an array of length 6"},
        {R"({"type": "image", "image": "abc", "crop": null})", image.c_str()},
        {R"({"type": "image", "image": "abc", "filters": [0, 0, 0, 0, 0, 0, 0, 1]})", "invalid length 8, expected 7 elements in sequence"},
        {R"({"type": "pattern", "source": -1})", "invalid value: integer `-1`, expected u64"},
        {R"({"type": "gradient", "kind": "linear", "stops": [], "from": [0, 0], "to": [1, 1]})", "missing field `width`"},
        {R"({"type": "gradient", "kind": {"radial": {}}, "stops": [], "from": [0, 0], "to": [1, 1], "width": [0, 1]})", radial.c_str()},
        {R"({"type": "gradient", "kind": {"radial": 1}, "stops": [], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
         "invalid type: integer `1`, expected unit"},
        {R"({"type": "gradient", "kind": {}, "stops": [], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
         "invalid value: map, expected map with a single key"},
        {R"({"type": "gradient", "kind": 3, "stops": [], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
         "invalid type: integer `3`, expected string or map"},
        {R"({"type": "gradient", "kind": "linear", "stops": [[0.5]], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
         "invalid length 1, expected struct ColorStop with 2 elements"},
        {R"({"type": "gradient", "kind": "linear", "stops": [[0.5, [0, 0, 0], 1]], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"type": "gradient", "kind": "linear", "stops": [], "from": [0], "to": [1, 1], "width": [0, 1]})",
         "invalid length 1, expected a tuple of size 2"},
        // The paint's own members: the blend's {} payload passes only where the paint itself is buffered.
        {R"({"type": "solid", "color": [0, 0, 0], "blend": {"multiply": {}}})", "invalid type: map, expected unit", kDirect},
        {R"({"type": "solid", "color": [0, 0, 0], "blend": {"multiply": {}}})",
         R"(={"type": "solid", "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}, "opacity": 1.0, "visible": true, "blend": "multiply"})",
         kBuffered},
        {R"({"type": "solid", "color": [0, 0, 0], "opacity": "1"})", R"(invalid type: string "1", expected f32)"},
        {R"({"type": "solid", "color": [0, 0, 0], "opacity": 7})",
         R"(={"type": "solid", "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}, "opacity": 7.0, "visible": true, "blend": "normal"})"},
        {R"({"type": "solid", "color": [0, 0, 0], "visible": 1})", "invalid type: integer `1`, expected a boolean"},
    });
}

// A peer's number beyond the 32-bit range in any f32 of a paint or an effect is refused in the
// store; a value tree from outside keeps its own rule (an infinity, written back as null).
TEST(StorePaint, HugeFloatsAreRefusedNotMadeInfinite) {
    // The huge number sits in turn in the paint's own opacity, in a stop's position in array and
    // object form, and in a filter given by name and by place, so both the paint's members and its
    // flattened body are covered.
    for (const char* input : {
             R"({"type": "solid", "color": [0, 0, 0], "opacity": 1e39})",
             R"({"type": "gradient", "kind": "linear", "stops": [[1e39, [0, 0, 0]]], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
             R"({"type": "gradient", "kind": "linear", "stops": [{"position": -1e39, "color": [0, 0, 0]}], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
             R"({"type": "image", "image": "abc", "filters": {"contrast": 1e39}})",
             R"({"type": "image", "image": "abc", "filters": [0, 0, 0, 0, 0, 0, 1e39]})",
         }) {
        const Json v = test::store_json(input);
        for (unsigned how : {kDirect, kBuffered}) {
            auto r = test::store_read<Paint>(v, how);
            // The message writes out the paint that was read; it is evaluated only when the read
            // wrongly succeeds, which is when there is a value to write.
            ASSERT_FALSE(r) << input << ": " << ValueCodec<Paint>::write(*r).dump();
            // The stop at -1e39 gives the same text with a minus before the number; the other
            // inputs give it unchanged.
            EXPECT_TRUE(r.error().text == kTooBig || r.error().text == std::string(kTooBig).insert(31, "-")) << r.error();
        }
    }
    // The same rule is checked for an effect's opacity, here with the direct read only.
    const Json noise = test::store_json(R"({"type": "noise", "opacity": 1e39})");
    auto effect = ValueCodec<Effect>::read(noise, kStoreRead);
    ASSERT_FALSE(effect);
    EXPECT_EQ(effect.error().text, kTooBig);

    const Json outside = test::store_json(R"({"type": "solid", "color": [0, 0, 0], "opacity": 1e39})");
    // The same kind of input under a default ReadCtx: 1e39 fits a double but lies beyond the
    // largest float, about 3.4e38, so the read succeeds and the opacity becomes infinite.
    auto kept = ValueCodec<Paint>::read(outside, ReadCtx{});
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_TRUE(std::isinf(kept->opacity));
}

}  // namespace
}  // namespace zelto
