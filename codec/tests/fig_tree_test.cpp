// The export's value built straight from the writers against the value their text reads back as:
// the same tree for every kind of value, and the reader's own error where the text would not read.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "sink_values.hpp"
#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"

namespace zelto {
namespace {

using test::alternately_nested;
using test::sink_text;

using Write = std::function<void(JsonSink&)>;

// Whether the tree was built without falling back on the text.
bool built(const Write& write) {
    // The same writer that normally produces text is pointed at a tree builder, so no text is made
    // on this path.
    JsonTreeBuilder tree;
    JsonSink s(tree);
    write(s);
    // Both checks are needed: the sink can have failed during the writing, or the builder can have
    // no finished tree to give.
    return s.ok() && tree.take().has_value();
}

// `builds` says whether the direct route alone should succeed. In either case codec_fig_tree must
// agree with the route through text, in its value or in its error.
void expect_same(const Write& write, bool builds, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(built(write), builds);
    auto fast = codec_fig_tree(write);
    auto general = codec_fig_tree_by_text(write);
    // Stops here on a mismatch, since the lines below dereference both results or read both
    // errors.
    ASSERT_EQ(fast.has_value(), general.has_value());
    if (!general) {
        EXPECT_EQ(fast.error(), general.error());
        return;
    }
    EXPECT_TRUE(json_strict_eq(*fast, *general));
    // Also compares what the two trees write, so a difference that shows only in the output is
    // caught.
    EXPECT_EQ(sink_text(*fast), sink_text(*general));
}

Node layer(NodeId id, NodeKind kind) {
    Node n;
    n.id = id;
    n.name = "Layer " + std::to_string(id);
    n.kind = std::move(kind);
    n.width = 120.5;
    // Negative zero equals zero in an ordinary comparison, yet its sign has to survive the trip.
    n.height = -0.0;
    // As text this is 0.1, which reads back as the double 0.1; simply widening the float would
    // give about 0.100000001, so the builder must follow the text.
    n.opacity = 0.1f;
    return n;
}

TEST(FigTree, BuiltTreeIsTheTextReadBack) {
    constexpr double kTreeNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Node rect = layer(7, RectangleKind{});
    rect.parent = 3;
    rect.children = {9, 10, 11};
    // The components run from 1e-45f, the smallest positive float, to nearly the largest, so both
    // tiny and huge exponents are covered.
    rect.set_fills({doc_solid_paint(Color{0.3f, 1e-7f, 3.4e38f, 1e-45f}), doc_solid_paint(Color{0, -0.0f, 0.5f, 1})});
    DropShadow shadow;
    // Neither NaN nor infinity can be spelled in JSON, so the builder has to put in whatever the
    // text route yields for them.
    shadow.radius = kTreeNaN;
    shadow.offset = {kInf, 1e300};
    rect.set_effects({Effect{shadow, true}});
    rect.transform = Affine{{1, 5e-324, -2.5, 1e16, 1e-5, 123456.789}};
    Node text = layer(8, RectangleKind{});
    TextData t;
    // Mixes characters that JSON must escape (tab, quote, backslash, \x01) with some it may leave
    // alone (\x7f, the slash) and multi-byte ones.
    t.characters = "tab\tquote\" back\\ \x01 \x7f / é 名前";
    t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0.1f, 0.2f, 0.3f, 0.4f})};
    t.runs = {StyleRun{0, 3, t.style}};
    text.kind = KindBox<TextData>(std::move(t));
    InstanceKind inst{2, {}};
    // A positive number held as signed: the text is just 5, so the builder must choose the same
    // integer kind as the reader does.
    inst.props["z"] = DocValue(Json(std::int64_t{5}));
    inst.props["a"] = DocValue(Json(std::int64_t{-5}));
    inst.props["m"] = DocValue(json_parse(R"({"b":[1,-1,1.0,null,true,"s\n",{}],"a":{"d":[],"c":0.1}})"));
    // The key itself needs escaping in text, but the tree must hold it unescaped.
    inst.props["\"key\"\n"] = DocValue(Json(std::numeric_limits<std::uint64_t>::max()));
    inst.props["min"] = DocValue(Json(std::numeric_limits<std::int64_t>::min()));
    inst.props["nan"] = DocValue(Json(kTreeNaN));
    Node instance = layer(12, KindBox<InstanceKind>(std::move(inst)));
    VectorNetwork net;
    net.vertices = {Vertex{1.5, 2.25, 0, {}, {}, {}}, Vertex{-1, 1e-6, 3, HandleMirroring::angle, {}, StrokeJoin::Round}};
    net.segments = {Segment{0, 1, {1.5, 0}, {-1.5, 0}}};
    Node vector = layer(13, KindBox<VectorKind>(VectorKind{std::move(net)}));

    NodeMap map;
    // Ids whose digits sort otherwise than their numbers.
    for (NodeId id : {1, 2, 9, 10, 11, 100, 1000, 99}) doc_nodes_insert(map, id, NodeRef::make(layer(id, EllipseKind{})));

    // The lambdas refer to the locals above, so the cases must be run before this test returns.
    struct Case {
        std::string what;
        Write write;
    };
    const Case cases[] = {
        {"rectangle", [&](JsonSink& s) { ValueCodec<Node>::write_text(s, rect); }},
        {"text", [&](JsonSink& s) { ValueCodec<Node>::write_text(s, text); }},
        {"instance", [&](JsonSink& s) { ValueCodec<Node>::write_text(s, instance); }},
        {"vector", [&](JsonSink& s) { ValueCodec<Node>::write_text(s, vector); }},
        {"node map", [&](JsonSink& s) { json_text_node_map(s, map); }},
        {"empty node map", [&](JsonSink& s) { json_text_node_map(s, NodeMap{}); }},
        {"filters", [&](JsonSink& s) { json_text_image_filters(s, ImageFilters{0.1f, -0.0f, 1e-7f, 1e13f, 3e-39f, 0, 1}); }},
        {"scalars", [&](JsonSink& s) {
             // Each value needs its own element() call, and close() must come last to complete the
             // array.
             auto a = JsonFrame::array(s);
             a.element().i64(7);
             a.element().i64(-7);
             a.element().u64(0);
             a.element().f32(std::numeric_limits<float>::infinity());
             a.element().f64(-kTreeNaN);
             a.element().boolean(false);
             a.element().null();
             a.element().string("");
             a.close();
         }},
        {"nested 126", [&](JsonSink& s) { s.value(alternately_nested(126)); }},
        {"nested 127", [&](JsonSink& s) { s.value(alternately_nested(127)); }},
    };
    // All of these must build directly, including 127 levels of nesting; the next test shows 128
    // being refused.
    for (const auto& c : cases) expect_same(c.write, true, c.what);
}

// Where the text wouldn't read back, the export fails with the reader's own error as before.
TEST(FigTree, TextTheReaderRefusesGivesTheReadersError) {
    struct Case {
        std::string what;
        Write write;
    };
    // The name is captured by value because the returned function outlives this parameter.
    auto with_name = [](std::string name) {
        return Write([name](JsonSink& s) {
            Node n = layer(1, FrameKind{});
            n.name = name;
            ValueCodec<Node>::write_text(s, n);
        });
    };
    // Puts the bad bytes in an object key, next to a valid key, since keys and string values both
    // need checking.
    auto with_key = [](std::string key) {
        return Write([key](JsonSink& s) { s.value(Json::object({{"a", 1}, {key, 2}})); });
    };
    // The strings break UTF-8 in different ways: \xc3 promises one more byte and \x28 is not a
    // continuation byte, while \xf0\x9f\x98 is three bytes of a four-byte sequence, placed after
    // sixteen ASCII bytes.
    const Case cases[] = {
        {"lone continuation byte", with_name("a\x80")},
        {"bad lead byte", with_name("\xff")},
        {"two-byte sequence cut short", with_name("ok\xc3")},
        {"three-byte sequence cut short", with_name("\xe2\x82")},
        {"bad continuation", with_name("\xc3\x28")},
        {"four-byte sequence after ascii words", with_name("0123456789abcdef\xf0\x9f\x98")},
        {"key not UTF-8", with_key("k\xfe")},
        {"nested 128", [](JsonSink& s) { s.value(alternately_nested(128)); }},
        {"nested 400 in a layer", [](JsonSink& s) {
             // The excess nesting sits inside a layer's property, so the limit is hit partway
             // through a larger write.
             InstanceKind inst{2, {}};
             inst.props["deep"] = DocValue(alternately_nested(400));
             ValueCodec<Node>::write_text(s, layer(1, KindBox<InstanceKind>(std::move(inst))));
         }},
    };
    for (const auto& c : cases) {
        expect_same(c.write, false, c.what);
        // expect_same would also accept both routes succeeding, so this line pins that the export
        // as a whole fails.
        EXPECT_FALSE(codec_fig_tree(c.write)) << c.what;
    }
    // Valid sequences of every length still build.
    expect_same(with_name("é€😀 0123456789abcdef é"), true, "valid sequences");
}

// The double of a 32-bit float's shortest text, against reading that text, over every exponent.
TEST(FigTree, FloatValueIsItsShortestTextRead) {
    // The fixed seed gives the same floats on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    auto check = [](float v) {
        char b[kJsonNumberPlaces];
        const std::size_t n = json_format_f32(b, v);
        double read = 0;
        // The buffer is not treated as zero-terminated; n marks the end of the number.
        std::from_chars(b, b + n, read);
        const double got = json_f32_text_value(v);
        // Comparing bits tells -0.0 from 0.0. A failed ASSERT leaves only this lambda, so the
        // loops below carry on with the next float.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(read)) << std::string(b, n);
    };
    // Edge values: both zeros, the smallest subnormal, the smallest normal and the largest float.
    // 1e22 is the last power of ten a double holds exactly, so 1e23 needs rounding, and 16777217
    // is itself rounded to 16777216 as a float.
    for (float v : {0.1f, -0.0f, 0.0f, 1e-45f, -1e-45f, 1.17549435e-38f, 3.4028235e38f, 1e22f, 1e23f, 1e-22f, 1e-23f, 16777217.0f})
        check(v);
    for (int i = 0; i < 200000; ++i) {
        // Random bits spread evenly over the exponents, unlike random values in a range. About 1
        // in 256 has the all-ones exponent of infinity or NaN and is skipped, having no number
        // text to read.
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(v)) check(v);
    }
}

}  // namespace
}  // namespace zelto
