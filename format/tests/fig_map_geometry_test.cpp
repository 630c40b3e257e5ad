/*
 * Checks how command blobs are decoded into paths, and how fill outlines, stroke outlines and star
 * fields reach a mapped layer. The helpers build blobs byte by byte; the tests decode them
 * directly or through the blob list of a context, and compare the result as path text. The last
 * test also maps a whole message under an output limit, to show that a blob used by many layers is
 * decoded once but charged again for every use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

using namespace figtest;

// Appends the four bytes of a float, lowest byte first. Shifting the copied bits makes the order
// independent of the host: 10.0f has the bits 0x41200000 and is written as 00 00 20 41.
void put_float(Bytes& b, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Writes one command byte and then its floats for each pair. The float count isn't checked against
// the command, so the caller must give 2 for a move or line, 4 for a quadratic, 6 for a cubic and
// 0 for a close.
Bytes commands(std::initializer_list<std::pair<std::uint8_t, std::vector<float>>> list) {
    Bytes b;
    for (const auto& [c, floats] : list) {
        b.push_back(c);
        for (float v : floats) put_float(b, v);
    }
    return b;
}

TEST(FigMapGeometry, PathBlobsBecomePaths) {
    struct Case {
        Bytes blob;
        const char* text;  // nullptr for damaged
    };
    // By hand: 01 and eight zero bytes are a move to 0 0, 02 with 00 00 20 41 and four zero bytes
    // is a line to 10 0, and the final 00 closes the path.
    const Bytes worked{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x00, 0x20, 0x41, 0, 0, 0, 0, 0x00};
    const Case cases[] = {
        {worked, "M 0 0 L 10 0 Z"},
        {Bytes{0}, "Z"},
        {Bytes{}, ""},
        {commands({{1, {0.5f, -0.0f}}, {3, {1e20f, 1.25f, 3, 4}}, {4, {1, 2, 3, 4, 5, 6}}}),
         "M 0.5 -0 Q 100000002004087734272 1.25 3 4 C 1 2 3 4 5 6"},
        {commands({{2, {0.1f, 1e-7f}}}), "L 0.1 0.0000001"},
        {Bytes{1, 0, 0, 0, 0}, nullptr},
        {Bytes{0, 5}, nullptr},
        {commands({{1, {std::numeric_limits<float>::infinity(), 0}}}), nullptr},
        {commands({{1, {std::numeric_limits<float>::quiet_NaN(), 0}}}), nullptr},
        {Bytes(200'001, 0), nullptr},
    };
    // Parentheses make this 200,000 zero bytes, which are as many close commands. That is the
    // largest count accepted; the last row of the table has one more and must come back damaged.
    const FigPath most = fig_path_decode(Bytes(200'000, 0));
    EXPECT_FALSE(most.damaged);
    EXPECT_EQ(most.commands, 200'000u);
    EXPECT_EQ(most.path->size(), 200'000u);
    for (const auto& c : cases) {
        const FigPath p = fig_path_decode(c.blob);
        if (c.text) {
            EXPECT_FALSE(p.damaged) << c.text;
            EXPECT_EQ(fig_path_svg(*p.path), c.text);
        } else {
            EXPECT_TRUE(p.damaged) << c.blob.size();
        }
    }
}

TEST(FigMapGeometry, OutlinesWindingRulesAndStarFields) {
    FigMapContext ctx;
    const Bytes square = commands({{1, {0, 0}}, {2, {10, 0}}, {0, {}}});
    const Bytes damaged{1, 0};
    const Bytes empty;
    // The order matters, since commandsBlob is an index into this list: 0 is empty, 1 is the
    // square and 2 breaks off inside a move.
    ctx.records_index.blobs = {empty, square, damaged};
    auto path = [](KiwiValue blob, std::optional<std::string_view> rule = {}) {
        std::vector<KiwiEntry> e{{"commandsBlob", std::move(blob)}};
        if (rule) e.push_back({"windingRule", en(*rule)});
        return KiwiValue::object(std::move(e));
    };
    // Only the first and last fill entries survive. 1.9 is cut to blob 1, and "ODD" becomes
    // EVENODD; the last one also uses blob 1, but lowercase "odd" isn't recognised and gives
    // NONZERO. Between them are a damaged blob, an index past the end, a number that isn't an
    // object, an empty blob and a negative index.
    const KiwiValue star = obj({{"type", en("STAR")}, {"count", u(5)}, {"starInnerScale", f(0.5f)},
                                {"fillGeometry", arr({path(f(1.9f), "ODD"), path(u(2)), path(u(9)), u(1), path(u(0)),
                                                      path(KiwiValue::integer(-1)), path(u(1), "odd")})},
                                {"strokeGeometry", arr({path(u(2))})}});
    const KiwiValue* const stack[] = {&star};
    Json node{{"type", "STAR"}};
    fig_map_geometry(ctx, node, stack);
    EXPECT_EQ(node["fillGeometry"], Json::parse(R"([{"path": "M 0 0 L 10 0 Z", "windingRule": "EVENODD"},
                                                    {"path": "M 0 0 L 10 0 Z", "windingRule": "NONZERO"}])"));
    EXPECT_FALSE(node.contains("strokeGeometry"));
    EXPECT_EQ(node["pointCount"], 5.0);
    EXPECT_EQ(node["innerRadius"], 0.5);
    // Blob 2 is used by both the fill and the stroke list, yet the warning appears once.
    EXPECT_EQ(ctx.warnings, std::vector<std::string>{"damaged vector geometry was skipped"});

    const KiwiValue empty_last = obj({{"fillGeometry", arr({})}});
    const KiwiValue vector = obj({{"type", en("VECTOR")}, {"count", u(5)}, {"fillGeometry", arr({path(u(1))})}});
    const KiwiValue* const layered[] = {&vector, &empty_last};
    Json v{{"type", "VECTOR"}};
    fig_map_geometry(ctx, v, layered);
    EXPECT_EQ(v, (Json{{"type", "VECTOR"}})) << "the empty list of the last record decides; no star fields on vectors";
    EXPECT_EQ(ctx.warnings.back(), "vectors without geometry are empty");
    const KiwiValue connector = obj({{"type", en("CONNECTOR")}});
    const KiwiValue* const connector_stack[] = {&connector};
    // A fresh context, because the first one already holds warnings. The record's type is
    // CONNECTOR although the layer's is VECTOR, and that keeps the empty vector warning away.
    FigMapContext quiet;
    Json c{{"type", "VECTOR"}};
    fig_map_geometry(quiet, c, connector_stack);
    EXPECT_TRUE(quiet.warnings.empty());
}

TEST(FigMapGeometry, ASharedBlobIsDecodedOnceAndItsOutputIsBudgeted) {
    Bytes blob;
    for (int i = 0; i < 1000; ++i) {
        blob.push_back(2);
        put_float(blob, static_cast<float>(i));
        put_float(blob, 1);
    }
    std::vector<KiwiValue> layers;
    for (std::uint64_t i = 0; i < 100; ++i) {
        layers.push_back(node(10 + i, "VECTOR", 1, "a", {{"fillGeometry", arr({obj({{"commandsBlob", u(0)}})})}}));
    }
    KiwiValue m = one_page(std::move(layers));
    m.entries().push_back({"blobs", arr({obj({{"bytes", KiwiValue::bytes(blob)}})})});
    FigLimits limits;
    // The blob has 1000 commands and costs 1000 per use. Ten uses take 10,000, and the 500 left
    // can't pay for an eleventh.
    limits.output = 10'500;
    const auto r = map_fig_json_limited(m, "D", limits);
    const Json& out = r.file["document"]["children"][0]["children"];
    ASSERT_EQ(out.size(), 100u) << "the layers stay; only their geometry is skipped";
    std::size_t with_geometry = 0;
    for (const auto& l : out) with_geometry += l.contains("fillGeometry");
    EXPECT_EQ(with_geometry, 10u);
    EXPECT_EQ(r.warnings.front(), "the file is too large to import completely; the rest was skipped");

    FigMapContext ctx;
    ctx.records_index.blobs = {blob};
    const KiwiValue record = obj({{"fillGeometry", arr({obj({{"commandsBlob", u(0)}})})}});
    const KiwiValue* const stack[] = {&record};
    for (int i = 0; i < 50; ++i) {
        Json n{{"type", "STAR"}};
        fig_map_geometry(ctx, n, stack);
        ASSERT_TRUE(n.contains("fillGeometry"));
    }
    // 50 uses at 1000 each are charged in full, while the cache holds the single decoded path.
    EXPECT_EQ(ctx.path_cache.size(), 1u);
    EXPECT_EQ(ctx.output_spent, 50'000u);
}

}  // namespace
}  // namespace zelto
