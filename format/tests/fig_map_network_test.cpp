/*
 * Checks the decoding of binary vector networks and their mapping onto a layer. NetBlob writes the
 * bytes, fig_network_blob reads them back in the tests of the format, and NetRun puts them behind
 * a layer to run fig_map_vector_network as a whole. That call either writes the network into the
 * node and returns true, or returns false so that the layer keeps its outlines. Decoded blobs,
 * warnings and the output budget live in the context and are shared by the layers mapped with it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// A network blob written word by word.
struct NetBlob {
    std::vector<std::uint8_t> bytes;
    // Shifting out the low byte first makes the words little-endian whatever the host's byte order
    // is.
    NetBlob& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    NetBlob& f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // A vertex takes 12 bytes, which the size calculations in the edge tests rely on.
    NetBlob& vertex(std::uint32_t style, float x, float y) { return u32(style).f32(x).f32(y); }
    // A segment takes 28 bytes. The tangent of each end follows that end's vertex index, so the
    // two indexes are not next to each other.
    NetBlob& segment(std::uint32_t a, std::uint32_t b, float tax = 0, float tay = 0, float tbx = 0, float tby = 0) {
        return u32(0).u32(a).f32(tax).f32(tay).u32(b).f32(tbx).f32(tby);
    }
};

// A triangle: three points, three segments, one region of one loop.
NetBlob triangle(std::uint32_t region_word = 1, std::uint32_t first_style = 0) {
    NetBlob b;
    // The header gives the numbers of vertices, segments and regions in this order, and the
    // records follow in the same order.
    b.u32(3).u32(3).u32(1);
    b.vertex(first_style, 10, 10).vertex(0, 20, 10).vertex(0, 10, 20);
    b.segment(0, 1, 2, 1, 0, 0).segment(1, 2).segment(2, 0);
    // After the region word come the number of loops, the length of the loop and its segment
    // indexes. The last index ends the blob, so a test can swap it by cutting off four bytes.
    b.u32(region_word).u32(1).u32(3).u32(0).u32(1).u32(2);
    return b;
}

// The blob is named by its index in the context's blob list, not by its bytes.
KiwiValue vector_data(std::uint64_t blob, std::vector<KiwiEntry> more = {}) {
    std::vector<KiwiEntry> e{{"vectorNetworkBlob", u(blob)}};
    for (auto& m : more) e.push_back(std::move(m));
    return KiwiValue::object(std::move(e));
}

KiwiValue size(float x, float y) { return obj({{"x", f(x)}, {"y", f(y)}}); }

// Fill the store before calling map(), which registers its blobs in order: the first one becomes
// blob 0. Each call registers the whole store again, so a run is meant for one call.
struct NetRun {
    FigMapContext ctx;
    std::vector<std::vector<std::uint8_t>> store;
    Json node = Json{{"type", "VECTOR"}, {"fills", Json::array()}};
    // The layer's fills, as the mapping hands them to the import.
    void fills(std::vector<RestPaintRecord> list) {
        RestMappedRecords& records = ctx.import_records;
        // The start is taken before the records are added, so that the closed list covers just
        // these paints and not earlier ones.
        const std::size_t begin = records.paints.size();
        for (RestPaintRecord& p : list) records.paints.push_back(std::move(p));
        node["fills"] = records.close_paint_list(begin);
    }
    bool map(const KiwiValue& layer) {
        for (const auto& s : store) ctx.records_index.blobs.emplace_back(s);
        const KiwiValue* stack[] = {&layer};
        return fig_map_vector_network(ctx, node, stack);
    }
};

TEST(FigMapNetwork, BlobRulesAtTheirEdges) {
    // Three counts need 12 bytes, so 11 can't hold a header, while 12 zero bytes are a valid
    // network without points.
    EXPECT_TRUE(fig_network_blob(std::vector<std::uint8_t>(11, 0)).damaged);
    const auto empty = fig_network_blob(std::vector<std::uint8_t>(12, 0));
    EXPECT_FALSE(empty.damaged);
    EXPECT_TRUE(empty.vertices.empty());

    NetBlob too_many;
    // The bytes for all 200,001 vertices are present, so only the count limit can reject the blob
    // and not its length. The next blob shows that 200,000 is still allowed.
    too_many.u32(200'001).u32(0).u32(0);
    too_many.bytes.resize(too_many.bytes.size() + 12 * 200'001);
    EXPECT_TRUE(fig_network_blob(too_many.bytes).damaged);
    NetBlob most;
    most.u32(200'000).u32(0).u32(0);
    most.bytes.resize(most.bytes.size() + 12 * 200'000);
    EXPECT_EQ(fig_network_blob(most.bytes).vertices.size(), 200'000u);

    NetBlob short_by_one;
    short_by_one.u32(1).u32(0).u32(0).vertex(0, 1, 1);
    short_by_one.bytes.pop_back();
    EXPECT_TRUE(fig_network_blob(short_by_one.bytes).damaged);

    NetBlob end_at_v;
    // With two vertices the valid indexes are 0 and 1, so an end at 2 is the first one out of
    // range.
    end_at_v.u32(2).u32(1).u32(0).vertex(0, 0, 0).vertex(0, 1, 1).segment(0, 2);
    EXPECT_TRUE(fig_network_blob(end_at_v.bytes).damaged);

    NetBlob loop_past_s = triangle();
    // Replaces the last loop entry, 2, by 3, one past the last of the three segments.
    loop_past_s.bytes.resize(loop_past_s.bytes.size() - 4);
    loop_past_s.u32(3);
    EXPECT_TRUE(fig_network_blob(loop_past_s.bytes).damaged);

    NetBlob infinite;
    infinite.u32(1).u32(0).u32(0).vertex(0, std::numeric_limits<float>::infinity(), 0);
    EXPECT_TRUE(fig_network_blob(infinite.bytes).damaged);

    // 200,001 loop entries over two regions.
    NetBlob entries;
    entries.u32(2).u32(1).u32(2).vertex(0, 0, 0).vertex(0, 1, 0).segment(0, 1);
    // Each region stays within 200,000 entries by itself; only their sum of 200,001 breaks the
    // limit. The entries all name segment 0, which exists, so no index is at fault.
    for (std::uint32_t count : {100'000u, 100'001u}) {
        entries.u32(1).u32(1).u32(count);
        for (std::uint32_t i = 0; i < count; ++i) entries.u32(0);
    }
    EXPECT_TRUE(fig_network_blob(entries.bytes).damaged);

    // The lowest bit of the region word is the winding rule and the rest is the style: 7 is style
    // 3 with non-zero winding, 6 is style 3 without it. Words after the last region are ignored.
    NetBlob tail = triangle(7);
    tail.u32(99).u32(98);
    const auto read = fig_network_blob(tail.bytes);
    ASSERT_FALSE(read.damaged);
    EXPECT_EQ(read.regions[0].style, 3u);
    EXPECT_TRUE(read.regions[0].non_zero);
    EXPECT_FALSE(fig_network_blob(triangle(6).bytes).regions[0].non_zero);
}

TEST(FigMapNetwork, ScaledToTheLayerWithOverridesOfPointsAndAreas) {
    NetRun run;
    run.store.push_back(triangle(7, 5).bytes);
    // When a style is listed twice the later entry decides, so the radius is 4 and not 2. Style 0
    // means no override: the entry for it must not give the other two points a radius of 9.
    const KiwiValue table = arr({obj({{"styleID", u(5)}, {"cornerRadius", f(2)}}),
                                 obj({{"styleID", u(5)}, {"cornerRadius", f(4)}, {"handleMirroring", en("ANGLE_AND_LENGTH")},
                                      {"strokeJoin", en("ROUND")}}),
                                 obj({{"styleID", u(3)}, {"fillPaints", arr({})}}), obj({{"styleID", u(0)}, {"cornerRadius", f(9)}})});
    // The layer is twice as wide as the normalized size and equally high, so x doubles and y
    // stays. The point (10, 10) moves to (20, 10) and the tangent (2, 1) becomes (4, 1).
    const KiwiValue layer = obj({{"size", size(200, 100)},
                                 {"strokeJoin", en("MITER")},
                                 {"vectorData", vector_data(0, {{"normalizedSize", size(100, 100)}, {"styleOverrideTable", table}})}});
    ASSERT_TRUE(run.map(layer));
    EXPECT_EQ(run.node["vectorNetwork"], Json::parse(R"({
        "vertices": [{"x": 20.0, "y": 10.0, "radius": 4.0, "mirror": "angleAndLength"}, {"x": 40.0, "y": 10.0}, {"x": 20.0, "y": 20.0}],
        "segments": [{"a": 0, "b": 1, "ta": [4.0, 1.0], "tb": [0.0, 0.0]}, {"a": 1, "b": 2, "ta": [0.0, 0.0], "tb": [0.0, 0.0]},
                     {"a": 2, "b": 0, "ta": [0.0, 0.0], "tb": [0.0, 0.0]}],
        "regions": [{"loops": [[0, 1, 2]], "winding": "nonZero"}]})"));
    EXPECT_EQ(run.ctx.warnings, (std::vector<std::string>{"filled areas of a vector with their own fill use the layer's fill",
                                                          "points with their own stroke join use the layer's"}));
    EXPECT_FALSE(run.node.contains("strokeCapStart"));
}

TEST(FigMapNetwork, ScaleFallsBackToOne) {
    // A normalized width of 0 can't be divided by and gives 1, while the height still gives 100 /
    // 50 = 2. Each axis falls back separately.
    const KiwiValue data = vector_data(0, {{"normalizedSize", obj({{"x", f(0)}, {"y", f(50)}})}});
    const KiwiValue layer = obj({{"size", size(200, 100)}});
    const KiwiValue* stack[] = {&layer};
    EXPECT_EQ(fig_network_scale(stack, &data, 'x'), 1.0);
    EXPECT_EQ(fig_network_scale(stack, &data, 'y'), 2.0);
    EXPECT_EQ(fig_network_scale(stack, nullptr, 'y'), 1.0);
}

TEST(FigMapNetwork, CapsOfTheOpenEnds) {
    NetBlob open;
    // Points 0 and 2 belong to one segment each and are the open ends; only the first has a style.
    open.u32(3).u32(2).u32(0).vertex(4, 0, 0).vertex(0, 5, 0).vertex(0, 10, 0).segment(0, 1).segment(1, 2);
    auto run_caps = [&](std::vector<KiwiValue> overrides, std::optional<std::string_view> layer_cap) {
        NetRun run;
        run.store.push_back(open.bytes);
        std::vector<KiwiEntry> e{{"vectorData", vector_data(0, {{"styleOverrideTable", arr(std::move(overrides))}})}};
        if (layer_cap) e.push_back({"strokeCap", en(*layer_cap)});
        EXPECT_TRUE(run.map(KiwiValue::object(std::move(e))));
        return run.node;
    };
    // The end without an override takes the layer's cap. Without any override no cap pair is
    // written, and without a layer cap the other end gets NONE.
    const Json one = run_caps({obj({{"styleID", u(4)}, {"strokeCap", en("ARROW_LINES")}})}, "ROUND");
    EXPECT_EQ(one["strokeCapStart"], "LINE_ARROW");
    EXPECT_EQ(one["strokeCapEnd"], "ROUND");
    EXPECT_FALSE(run_caps({}, "ROUND").contains("strokeCapStart"));
    const Json no_layer = run_caps({obj({{"styleID", u(4)}, {"strokeCap", en("ARROW_EQUILATERAL")}})}, std::nullopt);
    EXPECT_EQ(no_layer["strokeCapStart"], "TRIANGLE_ARROW");
    EXPECT_EQ(no_layer["strokeCapEnd"], "NONE");

    NetRun closed;
    // A closed loop has no ends, so the cap on its first point is left out.
    closed.store.push_back(triangle(1, 4).bytes);
    EXPECT_TRUE(closed.map(obj({{"vectorData", vector_data(0, {{"styleOverrideTable", arr({obj({{"styleID", u(4)}, {"strokeCap", en("ROUND")}})})}})}})));
    EXPECT_FALSE(closed.node.contains("strokeCapStart"));
}

// Set by name: g++ asks every field of a designated initialiser.
RestPaintRecord solid_paint(bool visible) {
    RestPaintRecord paint;
    paint.type = "SOLID";
    // Visible paints leave the field unset, which the mapping has to read as visible.
    if (!visible) paint.visible = false;
    return paint;
}

TEST(FigMapNetwork, WhenTheLayerKeepsItsOutlines) {
    NetBlob no_regions;
    no_regions.u32(2).u32(1).u32(0).vertex(0, 0, 0).vertex(0, 1, 1).segment(0, 1);
    const KiwiValue layer = obj({{"vectorData", vector_data(0)}});
    {
        NetRun run;
        run.store.push_back(no_regions.bytes);
        // A visible fill but no region to carry it: the outlines hold the filled shape, so the
        // network is refused without a warning. With the fill hidden, as in the next block,
        // nothing would be lost and the network is written.
        run.fills({solid_paint(true)});
        run.node["fillGeometry"] = Json::array();
        EXPECT_FALSE(run.map(layer));
        EXPECT_TRUE(run.ctx.warnings.empty());
    }
    {
        NetRun run;
        run.store.push_back(no_regions.bytes);
        run.fills({solid_paint(false)});
        run.node["fillGeometry"] = Json::array();
        EXPECT_TRUE(run.map(layer));
        EXPECT_EQ(run.node["vectorNetwork"]["regions"], Json::array());
    }
    // An index past the store, vector data that is no object, a missing blob and a blob given as
    // text count as no network, which is no damage and brings no warning.
    for (const KiwiValue& odd : {obj({{"vectorData", vector_data(1)}}), obj({{"vectorData", u(1)}}), obj({{"vectorData", obj({})}}),
                                 obj({{"vectorData", obj({{"vectorNetworkBlob", s("0")}})}})}) {
        NetRun run;
        run.store.push_back(no_regions.bytes);
        EXPECT_FALSE(run.map(odd));
        EXPECT_TRUE(run.ctx.warnings.empty());
    }
    NetRun damaged;
    damaged.store.push_back({1, 2, 3});
    EXPECT_FALSE(damaged.map(layer));
    EXPECT_EQ(damaged.ctx.warnings, std::vector<std::string>{"damaged vector networks import as outlines"});
    // An empty network reads without damage but has nothing to draw, so it is refused silently
    // too.
    NetRun empty;
    empty.store.push_back(std::vector<std::uint8_t>(12, 0));
    EXPECT_FALSE(empty.map(layer));
    EXPECT_TRUE(empty.ctx.warnings.empty());
}

TEST(FigMapNetwork, OneBlobSharedByManyLayersIsDecodedOnceAndBudgeted) {
    NetRun run;
    run.store.push_back(triangle().bytes);
    run.ctx.limits.output = 70;  // ten networks of seven records each, then the budget is spent
    // Registered once by hand, because NetRun::map would add the blob again on each of the 20
    // turns.
    for (const auto& s : run.store) run.ctx.records_index.blobs.emplace_back(s);
    const KiwiValue layer = obj({{"vectorData", vector_data(0)}});
    const KiwiValue* stack[] = {&layer};
    int written = 0;
    for (int i = 0; i < 20; ++i) {
        Json node = Json{{"type", "VECTOR"}};
        written += fig_map_vector_network(run.ctx, node, stack) ? 1 : 0;
    }
    // Three points, three segments and one region make seven records, and 70 / 7 = 10. Reusing the
    // cached blob doesn't make the output free: the other ten layers are refused and share one
    // warning.
    EXPECT_EQ(written, 10);
    EXPECT_EQ(run.ctx.network_cache.size(), 1u);
    EXPECT_EQ(run.ctx.warnings, std::vector<std::string>{"the file is too large to import completely; the rest was skipped"});
}

}  // namespace
}  // namespace zelto
