// Values as a peer's snapshot carries them: compact text with every object's keys in byte order, so
// a paint's, an effect's or a layer kind's tag `type` stands among the other members. Read from the
// text straight into records, each reads back to the value written and to what the value tree's
// reader makes of the same text; faulty texts are refused with the sentences they always had.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "layer_gen.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

template <class Codec, class V = codec_value_t<Codec>>
CodecResult<V> key_order_read(std::string_view text) {
    JsonReader r(text);
    auto v = codec_text_read<Codec>(r, kStoreRead);
    if (!v) return v;
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

// The text read; what it reads, the value tree's reader reads from the same text too.
template <class Codec, class V = codec_value_t<Codec>>
CodecResult<V> key_order_read_both(std::string_view text) {
    auto direct = key_order_read<Codec>(text);
    if (!direct) return direct;
    auto tree = codec_parse_json(text);
    EXPECT_TRUE(tree) << tree.error();
    if (!tree) return direct;
    auto from_tree = Codec::read(*tree, kStoreRead);
    EXPECT_TRUE(from_tree) << from_tree.error();
    if (from_tree) {
        EXPECT_TRUE(*direct == *from_tree);
    }
    return direct;
}

template <class Codec, class V = codec_value_t<Codec>>
void key_order_read_back(const std::vector<V>& values) {
    for (const V& v : values) {
        const std::string text = Codec::write(v).dump();
        SCOPED_TRACE(text);
        auto back = key_order_read_both<Codec>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == v);
    }
}

Paint key_order_paint(PaintKind k, float opacity, bool visible, BlendMode blend) {
    Paint p;
    p.kind = std::move(k);
    p.opacity = opacity;
    p.visible = visible;
    p.blend = blend;
    return p;
}

// Numbers a writer gives at the edges of their forms.
constexpr double kKeyOrderOdd[] = {5e-324, -0.0, 1.7976931348623157e308, 0.1 + 0.2, 123456789012345678.0, -1e-7};

TEST(KeyOrderReads, EveryPaintKindReadsBackWithItsTagAmongTheMembers) {
    std::vector<Paint> paints;
    paints.push_back(key_order_paint(SolidPaint{Color{0.3f, 1e-45f, 1, 0.5f}}, 0.25f, false, BlendMode::multiply));
    for (auto kind : {GradientKind::linear, GradientKind::radial, GradientKind::angular, GradientKind::diamond}) {
        Gradient g;
        g.kind = kind;
        g.stops = {ColorStop{0, Color{1, 0, 0, 1}}, ColorStop{0.75f, Color{0, 0.5f, 1, 0.25f}}};
        g.from = {kKeyOrderOdd[0], kKeyOrderOdd[1]};
        g.to = {kKeyOrderOdd[2], kKeyOrderOdd[3]};
        g.width = {kKeyOrderOdd[4], kKeyOrderOdd[5]};
        g.focal = {0.25, -0.5};
        g.focal_radius = 0.125;
        paints.push_back(key_order_paint(g, 1, true, BlendMode::screen));
    }
    ImagePaint image;
    // Quotes, backslashes, a control character and a tag's text inside a string the scan passes over.
    image.image = "a\"b\\c\n\xc3\xa9 \",\"type\":\"gradient\"} [";
    image.scale_mode = ScaleMode::tile;
    image.scale = 0.5;
    image.rotation = -3;
    image.crop = Affine{{1, 0, 0, 1, kKeyOrderOdd[0], kKeyOrderOdd[5]}};
    image.filters = ImageFilters{0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f, 0.7f};
    paints.push_back(key_order_paint(image, 0.5f, true, BlendMode::normal));
    image.crop.reset();
    image.scale_mode = ScaleMode::crop;
    paints.push_back(key_order_paint(image, 1, false, BlendMode::overlay));
    paints.push_back(key_order_paint(PatternPaint{7, PatternTile::horizontalHex, 2.5, {3, -4}, PatternAlign::end}, 0.75f, true,
                             BlendMode::darken));
    key_order_read_back<ValueCodec<Paint>>(paints);
    key_order_read_back<ValueCodec<std::vector<Paint>>>({paints});
}

TEST(KeyOrderReads, EveryEffectKindStrokeAndTransformReadBack) {
    Shadow s;
    s.color = Color{0.1f, 0.2f, 0.3f, 0.4f};
    s.offset = {kKeyOrderOdd[3], -2};
    s.radius = kKeyOrderOdd[4];
    s.spread = kKeyOrderOdd[5];
    s.blend = BlendMode::multiply;
    s.show_behind = true;
    Blur b;
    b.radius = 6;
    b.blur_type = BlurType::progressive;
    b.start_radius = 1.5;
    b.start = {0.25, 0.125};
    b.end = {kKeyOrderOdd[0], 1};
    Noise n;
    n.mode = NoiseMode::duo;
    n.size_y = 0.75;
    n.opacity = 0.5f;
    n.blend = BlendMode::screen;
    Texture t;
    t.size_y = 2;
    t.clip_to_shape = true;
    Glass g;
    g.splay = kKeyOrderOdd[1];
    key_order_read_back<ValueCodec<Effect>>({Effect{DropShadow{s}, true}, Effect{InnerShadow{s}, false}, Effect{LayerBlur{b}, true},
                                          Effect{BackgroundBlur{b}, false}, Effect{n, true}, Effect{t, false},
                                          Effect{g, true}});

    StrokeProps stroke;
    stroke.weight = kKeyOrderOdd[3];
    stroke.align = StrokeAlignment::Outside;
    stroke.sides = std::array<double, 4>{1, kKeyOrderOdd[0], 3, kKeyOrderOdd[2]};
    stroke.cap_start = CapStyle::Round;
    stroke.join = LineJoin::Bevel;
    stroke.dashes = {4, kKeyOrderOdd[5]};
    stroke.width_profile = WidthProfile{{WidthPoint{0.5f, 1, 2}}};
    key_order_read_back<ValueCodec<StrokeProps>>({stroke, StrokeProps{}});

    key_order_read_back<AffineCodec>({Affine{{kKeyOrderOdd[0], kKeyOrderOdd[1], kKeyOrderOdd[2], kKeyOrderOdd[3], kKeyOrderOdd[4], kKeyOrderOdd[5]}}, Affine::translate(3, 1.5)});
}

// Layer kinds as the snapshot sends them, read by the kind's own text reader.
TEST(KeyOrderReads, GeneratedLayerKindsReadBack) {
    test::LayerGen gen(20270101);
    for (int i = 0; i < 300; ++i) {
        const NodeKind k = gen.kind();
        const std::string text = ValueCodec<NodeKind>::write(k).dump();
        SCOPED_TRACE(text);
        auto back = json_de_node_kind_text(text, kStoreRead);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == k);
    }
    // A member's value that holds a tag of its own, before and after the kind's.
    InstanceKind inst{4, {}};
    inst.props["type"] = DocValue(json_parse(R"({"type":"frame","x":["type"]})"));
    inst.props["z"] = DocValue(Json("\"type\":\"star\""));
    const NodeKind k = KindBox<InstanceKind>(std::move(inst));
    auto back = json_de_node_kind_text(ValueCodec<NodeKind>::write(k).dump(), kStoreRead);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(*back == k);
}

// Texts no writer makes: spellings a reader must take as the value tree's reader does, and faults
// refused with the sentence the reader gave before it found the tag by a scan.
struct KeyOrderCase {
    const char* text;
    const char* error;  // empty: read, as the value tree's reader reads it
};

const char* const kKeyOrderRed = R"({"a":1.0,"b":0.0,"g":0.0,"r":1.0})";

std::string key_order_text(const char* text) {
    std::string out = text;
    for (std::size_t at; (at = out.find("RED")) != std::string::npos;) out.replace(at, 3, kKeyOrderRed);
    return out;
}

template <class Read>
void key_order_cases(std::initializer_list<KeyOrderCase> cases, Read&& read) {
    for (const auto& c : cases) {
        const std::string text = key_order_text(c.text);
        SCOPED_TRACE(text);
        auto r = read(text);
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << r.error();
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, c.error);
    }
}

TEST(KeyOrderReads, OddSpellingsReadAndFaultsKeepTheirSentences) {
    key_order_cases(
        {
            {R"({"blend":"normal","color":RED,"opacity":1.0,"typ\u0065":"solid","visible":true})", ""},
            {R"({"blend":"normal","color":RED,"opacity":1.0,"type":"s\u006flid","visible":true})", ""},
            {R"( { "blend" : "normal" , "color" : RED , "type" : "solid" } )", ""},
            {R"({"blend":"normal","col\u006fr":RED,"type":"solid"})", ""},
            {R"({"blend":"normal","color":RED,"opacity":1.0,"type":"solid","type":"solid","visible":true})", "duplicate field `type` at line 1 column 119"},
            {R"({"blend":"normal","color":RED,"typ\u0065":"solid","type":"solid"})", "duplicate field `type` at line 1 column 95"},
            {R"({"blend":"normal","opacity":1.0,"type":"hexagon"})", "unknown variant `hexagon`, expected one of `solid`, `gradient`, `image`, `pattern` at line 1 column 49"},
            {R"({"blend":"normal","opacity":1.0,"type":7})", "invalid value: integer `7`, expected variant index 0 <= i < 4 at line 1 column 41"},
            {R"({"blend":"normal","opacity":1.0,"visible":true})", "missing field `type` at line 1 column 47"},
            {R"({"blend":"normal","color":{"a":1.0,"b":0.0,"g":0.0,"r":1.0],"type":"solid"})", "expected `,` or `}` at line 1 column 59"},
            {R"({"blend":"normal","color":RED,"opacity":1.0,"type":"solid")", "EOF while parsing an object at line 1 column 88"},
            {R"({"blend":"normal","color":RED,"opacity":"x","type":"solid"})", "invalid type: string \"x\", expected f32 at line 1 column 73"},
            {R"({"blend":"normal","color":7,"type":"solid"})", "data did not match any variant of untagged enum ColorRepr at line 1 column 43"},
            {R"({"blend":"normal","color":RED"type":"solid"})", "expected `,` or `}` at line 1 column 60"},
            {R"({"blend":"normal","color":RED,"opacity":1.0,"type":"solid",})", "trailing comma at line 1 column 90"},
            {R"({"blend":"normal","color":RED,"type":"solid","visible":tru})", "expected ident at line 1 column 89"},
            {R"({"blend":"normal","color":RED,"note":"\q","type":"solid"})", "invalid escape at line 1 column 70"},
            {R"({"blend":"normal","color":RED,"type":"solid\"})", "EOF while parsing a string at line 1 column 76"},
        },
        [](const std::string& t) { return key_order_read_both<ValueCodec<Paint>>(t); });
    key_order_cases(
        {
            {R"({"radius":4.0,"type":"layerBlur","type":"dropShadow","visible":true})", "duplicate field `type` at line 1 column 68"},
            {R"({"radius":"4","type":"dropShadow","visible":true})", "invalid type: string \"4\", expected f64 at line 1 column 49"},
            {R"({"radius":4.0,"type":"layerBlur","visible":true)", "EOF while parsing an object at line 1 column 47"},
        },
        [](const std::string& t) { return key_order_read_both<ValueCodec<Effect>>(t); });
    // Records read by their tables with the keys out of table order: the field guess stops at the
    // first key out of place, and each member is found, repeated or refused as before.
    key_order_cases(
        {
            {R"({"radius":0.0,"x":1.5,"y":-2.0})", ""},
            {R"({"y":-2.0,"x":1.5,"radius":0.0,"x":1.5})", "duplicate field `x` at line 1 column 34"},
            {R"({"radius":0.0,"y":"2","x":1.5})", "invalid type: string \"2\", expected f64 at line 1 column 21"},
            {R"({"radius":0.0,"zz":[1,{"a":2}],"y":2.0,"x":1.5})", ""},
            {R"({"radius":0.0,"y":2.0})", "missing field `x` at line 1 column 22"},
            {R"({"radius":0.0,"y":2.0,"x":1.5,})", "trailing comma at line 1 column 31"},
        },
        [](const std::string& t) { return key_order_read_both<ValueCodec<Vertex>>(t); });
    key_order_cases(
        {
            {R"({"a":0,"b":1,"ta":[1.5,0.0],"tb":[-1.5,0.0]})", ""},
            {R"({"tb":[-1.5,0.0],"ta":[1.5,0.0],"b":1,"a":0,"b":2})", "duplicate field `b` at line 1 column 47"},
            {R"({"a":0,"b":-1,"ta":[1.5,0.0],"tb":[-1.5,0.0]})", "invalid value: integer `-1`, expected usize at line 1 column 13"},
            {R"({"a":0,"b":1,"ta":[1.5],"tb":[-1.5,0.0]})", "invalid length 1, expected a tuple of size 2 at line 1 column 23"},
        },
        [](const std::string& t) { return key_order_read_both<ValueCodec<Segment>>(t); });
    key_order_cases(
        {
            {R"({"align":"inside","cap_end":"none","cap_start":"none","dashes":[],"join":"miter","miter_limit":4.0,"sides":null,"weight":1.0})", ""},
            {R"({"weight":1.0,"align":"inside","weight":2.0})", "duplicate field `weight` at line 1 column 39"},
            {R"({"align":"inward","weight":1.0})", "unknown variant `inward`, expected one of `inside`, `center`, `outside` at line 1 column 17"},
            {R"({"dashes":[1,"2"],"weight":1.0})", "invalid type: string \"2\", expected f64 at line 1 column 16"},
        },
        [](const std::string& t) { return key_order_read_both<ValueCodec<StrokeProps>>(t); });
    key_order_cases(
        {
            {R"({"count":5,"type":"polygon","type":"star"})", "missing field `inner_ratio`"},
            {R"({"count":5,"typ\u0065":"star","type":"polygon"})", ""},
            {R"({"count":"5","type":"polygon"})", "invalid type: string \"5\", expected u32"},
            {R"({"count":5,"type":"polygon"} x)", "trailing characters at line 1 column 30"},
            {R"({"count":5,"type":"polygon","x":{"type":"star"})", "EOF while parsing an object at line 1 column 47"},
            {R"({"count":5,"inner_ratio":0.5,"type":"star"})", ""},
            {R"({"type":"star","count":5,"ratio":0.5})", "missing field `inner_ratio`"},
        },
        [](const std::string& t) { return json_de_node_kind_text(t, kStoreRead); });
    // A member the kind doesn't know, after the tag, nested to the reader's limit and one past it.
    const auto nested = [](const char* open, int levels) {
        const std::string close = std::string(open) == "{\"a\":" ? "}" : "]";
        std::string out;
        for (int i = 0; i < levels; ++i) out += open;
        out += "0";
        for (int i = 0; i < levels; ++i) out += close;
        return out;
    };
    // Refused where the value tree's reader and the general rule refuse them: at the bracket too many.
    const std::pair<const char*, std::pair<int, int>> forms[] = {{"[", {160, 207}}, {"{\"a\":", {664, 711}}};
    for (const auto& [open, columns] : forms) {
        const std::string last = R"({"count":5,"type":"polygon","zz":)" + nested(open, kJsonMaxDepth - 2) + "}";
        const std::string past = R"({"count":5,"type":"polygon","zz":)" + nested(open, kJsonMaxDepth - 1) + "}";
        SCOPED_TRACE(open);
        EXPECT_TRUE(json_de_node_kind_text(last, kStoreRead));
        auto r = json_de_node_kind_text(past, kStoreRead);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, "recursion limit exceeded at line 1 column " + std::to_string(columns.first));
        const std::string paint = R"({"blend":"normal","color":RED,"type":"solid","zz":)" + nested(open, kJsonMaxDepth - 1) + "}";
        auto p = key_order_read<ValueCodec<Paint>>(key_order_text(paint.c_str()));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().text, "recursion limit exceeded at line 1 column " + std::to_string(columns.second));
    }
}

// Colours in both written orders (sorted keys, and r, g, b, a as this program writes them) with
// the odd numbers, and the spellings beside them: each reads as the value tree's reader reads it.
TEST(KeyOrderReads, ColoursReadInEitherWrittenOrderAndEveryOtherSpelling) {
    const struct {
        const char* text;
        Color want;
    } cases[] = {
        {R"({"a":1.0,"b":0.5,"g":0.25,"r":0.125})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"r":0.125,"g":0.25,"b":0.5,"a":1.0})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"a":0.003921568859368563,"b":0.4000000059604645,"g":5e-324,"r":-0.0})", {0, 0, 0.4f, 1.0f / 255}},
        {R"({"r":1e-45,"g":0.1,"b":0.30000000000000004,"a":0.699999988079071})", {1e-45f, 0.1f, 0.3f, 0.7f}},
        {R"({"a":2,"b":-1,"g":1.7976931348623157e308,"r":-3})", {0, 0, 0, 1}},
        {R"({"r":1e39,"g":1,"b":0,"a":0})", {0, 1, 0, 0}},
        {R"({"b":0.5,"g":0.25,"r":0.125})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"r":0.125,"g":0.25,"b":0.5})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"a":1.0,"b":0.5,"g":0.25,"r":0.125,"x":[true]})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"r":0.125,"g":0.25,"b":0.5,"a":1.0,"x":{}})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"g":0.25,"r":0.125,"a":1.0,"b":0.5})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({ "a":1.0,"b":0.5,"g":0.25,"r":0.125})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"a": 1.0,"b":0.5,"g":0.25,"r":0.125 })", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"\u0061":1.0,"b":0.5,"g":0.25,"r":0.125})", {0.125f, 0.25f, 0.5f, 1}},
        {R"({"a":1,"b":0,"g":0,"r":1})", {1, 0, 0, 1}},
        {R"([0.125,0.25,0.5])", {0.125f, 0.25f, 0.5f, 1}},
        {R"("#FF0000")", {1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto back = key_order_read_both<ValueCodec<Color>>(c.text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == c.want) << back->r << " " << back->g << " " << back->b << " " << back->a;
    }
    key_order_cases(
        {
            {R"({"a":1.0,"a":1.0,"b":0.0,"g":0.0,"r":1.0})", "data did not match any variant of untagged enum ColorRepr at line 1 column 41"},
            {R"({"a":1.0,"b":"x","g":0.0,"r":1.0})", "data did not match any variant of untagged enum ColorRepr at line 1 column 33"},
            {R"({"r":1.0,"g":0.0,"b":null,"a":1.0})", "data did not match any variant of untagged enum ColorRepr at line 1 column 34"},
            {R"({"a":1.0,"b":0.0,"g":0.0})", "data did not match any variant of untagged enum ColorRepr at line 1 column 25"},
            {R"({"a":1.0,"b":0.0,"g":0.0,"r":1.0)", "EOF while parsing an object at line 1 column 32"},
            {R"({"a":1.0,"b":0.0,"g":0.0,"r":1.0])", "expected `,` or `}` at line 1 column 33"},
            {R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0x})", "expected `,` or `}` at line 1 column 33"},
            {R"({"r":1.0,"g":0.0,"b":0.0,"a":01})", "invalid number at line 1 column 31"},
            {R"({"r":1.0,"g":0.0,"b":0.0,"a":1e999})", "number out of range at line 1 column 35"},
            {R"({"r":1.0,"g":0.0,"b":0.0,"a":-})", "invalid number at line 1 column 31"},
        },
        [](const std::string& t) { return key_order_read<ValueCodec<Color>>(t); });
}

// A kind whose tag stands among its members is taken from the first member that isn't the record's
// own; where the tag then names another kind (a shadow's members in an inner shadow, a member of one
// kind left in another), the object is read again by the tag. Each reads as the value tree's reader
// reads it, and to the value written.
TEST(KeyOrderReads, AKindTakenFromItsFirstMemberIsReadAgainWhereTheTagNamesAnother) {
    const Json red = json_parse(kKeyOrderRed);
    auto with = [](Json j, std::initializer_list<std::pair<const char*, Json>> extra) {
        for (const auto& [k, v] : extra) j[k] = v;
        return j.dump();
    };
    Gradient g;
    g.stops = {ColorStop{0.5f, Color{0, 0.5f, 1, 0.25f}}};
    const Paint gradient = key_order_paint(g, 0.5f, true, BlendMode::screen);
    const Paint solid = key_order_paint(SolidPaint{Color{0.25f, 0.5f, 0.75f, 1}}, 1, false, BlendMode::normal);
    const Json gj = ValueCodec<Paint>::write(gradient), sj = ValueCodec<Paint>::write(solid);
    const std::pair<std::string, Paint> paints[] = {
        {with(gj, {{"color", red}}), gradient},
        {with(gj, {{"aaa", Json(1)}, {"color", red}}), gradient},
        {with(sj, {{"aaa", json_parse(R"({"type":"gradient"})")}}), solid},
        {with(sj, {{"stops", Json::array()}}), solid},
        {R"({"blend":"normal","opacity":1.0,"type":"solid","visible":false,"color":{"a":1.0,"b":0.75,"g":0.5,"r":0.25}})", solid},
    };
    for (const auto& [text, want] : paints) {
        SCOPED_TRACE(text);
        auto back = key_order_read_both<ValueCodec<Paint>>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == want);
    }
    Blur b;
    b.radius = 3;
    const Effect blur{BackgroundBlur{b}, true};
    const std::pair<std::string, Effect> effects[] = {
        {with(ValueCodec<Effect>::write(blur), {{"blend", Json("normal")}}), blur},
        {with(ValueCodec<Effect>::write(blur), {{"color", red}, {"spread", Json(2)}}), blur},
    };
    for (const auto& [text, want] : effects) {
        SCOPED_TRACE(text);
        auto back = key_order_read_both<ValueCodec<Effect>>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == want);
    }
    // Whole layers, whose kinds share members (a polygon's `count` in a star).
    test::LayerGen gen(20270102);
    for (int i = 0; i < 200; ++i) {
        Node n;
        n.id = static_cast<NodeId>(i + 2);
        n.name = gen.text();
        n.kind = gen.kind();
        n.set_fills(gen.list([&] { return gen.paint(); }));
        n.set_effects(gen.list([&] { return gen.effect(); }));
        const std::string text = ValueCodec<Node>::write(n).dump();
        SCOPED_TRACE(text);
        auto back = key_order_read_both<ValueCodec<Node>>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_TRUE(*back == n);
    }
}

// A member no record knows, nested in a kind's member (a gradient's stop) to the reader's limit and
// one past it, with the tag first and among the members: read and refused where the value tree's
// reader reads and refuses them.
TEST(KeyOrderReads, AMemberPassedOverInsideAKindIsHeldToTheNestingLimit) {
    for (const char* order : {"first", "among"}) {
        for (int levels = kJsonMaxDepth - 6; levels < kJsonMaxDepth; ++levels) {
            std::string deep = "0";
            for (int i = 0; i < levels; ++i) deep = "[" + deep + "]";
            const std::string stop = R"({"color":)" + std::string(kKeyOrderRed) + R"(,"position":0.5,"zz":)" + deep + "}";
            const std::string text = std::string(order) == "first"
                                         ? R"({"type":"gradient","kind":"linear","stops":[)" + stop + R"(],"from":[0.0,0.0],"to":[1.0,1.0],"width":[1.0,0.0]})"
                                         : R"({"blend":"normal","from":[0.0,0.0],"kind":"linear","stops":[)" + stop + R"(],"to":[1.0,1.0],"type":"gradient","width":[1.0,0.0]})";
            SCOPED_TRACE(text);
            const bool tree = codec_parse_json(text).has_value();
            auto direct = key_order_read_both<ValueCodec<Paint>>(text);
            EXPECT_EQ(direct.has_value(), tree) << order << " " << levels;
            if (!tree && !direct) {
                EXPECT_EQ(direct.error().text.substr(0, 24), "recursion limit exceeded");
            }
        }
    }
}

}  // namespace
}  // namespace zelto
