// The image index entry and the outlined-stroke record of an exported layer.
#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/image_value_codec.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(ImageValueRecord, WrittenAsStoredAndRead) {
    using C = ValueCodec<ImageValue>;
    const std::string hash(64, 'a');
    const ImageValue one{hash, 1, 1};
    EXPECT_EQ(text_of<C>(one), R"({"hash":")" + hash + R"(","width":1,"height":1})");
    EXPECT_EQ(text_of<C>(ImageValue{"", 0, 0}), R"({"hash":"","width":0,"height":0})");
    expect_reads<C>(text_of<C>(one), one);
    // In the array form the members go by position: hash, width, height. 4294967295 is the largest
    // u32.
    expect_reads<C>(R"(["k", 4294967295, 2])", ImageValue{"k", 4294967295u, 2});
    // Both refusals name column 25, for different reasons: here it is the closing brace, where the
    // member is known to be absent, and in the next it is the last digit of -1.
    expect_refuses<C>(R"({"hash": "k", "width": 1})", "missing field `height` at line 1 column 25");
    expect_refuses<C>(R"({"hash": "k", "width": -1, "height": 1})", "invalid value: integer `-1`, expected u32 at line 1 column 25");
}

// The node kind by its tag alone: enough to carry a kind through the record here.
struct KindByName {
    [[nodiscard]] static CodecResult<NodeKind> read(const Json& v, const ReadCtx&) {
        // A value that is not an object gets the same message as an object without the key. The
        // check has to precede the lookup, because v is const and indexing it cannot add an absent
        // key.
        if (!v.is_object() || !v.contains("type")) return std::unexpected(codec_missing_field("type"));
        auto k = doc_variant_from_name<NodeKind>(v["type"].get<std::string>());
        if (!k) return std::unexpected(CodecError("unknown kind"));
        return *k;
    }
    // Only the name is written, so a kind comes back equal only if it holds just what its name
    // gives, as the ellipse below does.
    static Json write(const NodeKind& k) { return Json::object({{"type", std::string(doc_variant_name(k))}}); }
};

TEST(OriginalRecord, ValueFormBothWaysAndRefusals) {
    Original o;
    o.kind = *doc_variant_from_name<NodeKind>("ellipse");
    o.fills = {doc_solid_paint(Color{1, 0, 0, 1})};
    o.stroke.weight = 3;
    o.stroke.brush = Brush{"ink", 1.5, 0, 0, 0, 0};
    const Json v = json_ser_original_e<KindByName>(o);
    // A value tree: members in key order.
    std::vector<std::string> keys;
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"fills", "kind", "stroke", "strokes"}));
    // An empty list is still written as [], while the width profile left unset in the stroke
    // leaves no key at all.
    EXPECT_EQ(v["strokes"], Json::array());
    EXPECT_FALSE(v["stroke"].contains("width_profile"));
    auto back = json_de_original_e<KindByName>(v);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, o);
    // The array of its four members reads the same.
    const Json arr = Json::array({v["kind"], v["fills"], v["strokes"], v["stroke"]});
    // Positions follow the record's own order (kind, fills, strokes, stroke), not the sorted key
    // order seen above.
    back = json_de_original_e<KindByName>(arr);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, o);

    Json no_stroke = v;
    no_stroke.erase("stroke");
    EXPECT_EQ(json_de_original_e<KindByName>(no_stroke).error().text, "missing field `stroke`");
    Json no_kind = v;
    // With two members gone the message names kind, the first one missing in the record's order;
    // in sorted key order it would have been fills.
    no_kind.erase("kind");
    no_kind.erase("fills");
    EXPECT_EQ(json_de_original_e<KindByName>(no_kind).error().text, "missing field `kind`");
    EXPECT_EQ(json_de_original_e<KindByName>(Json::array({v["kind"], v["fills"], v["strokes"]})).error().text,
              "invalid length 3, expected struct Original with 4 elements");
    EXPECT_EQ(json_de_original_e<KindByName>(Json(1)).error().text, "invalid type: integer `1`, expected struct Original");
    Json bad_fill = v;
    // The paint's own message comes through unchanged, with no word that it arose under fills.
    bad_fill["fills"] = Json::array({Json::object({{"type", "solid"}})});
    EXPECT_EQ(json_de_original_e<KindByName>(bad_fill).error().text, "missing field `color`");
}

}  // namespace
}  // namespace zelto
