// Vector layers from their network or their fill and stroke path strings.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "rest_support.hpp"
#include "zelto/codec/original_codec.hpp"
#include "rest/rest_vector.hpp"

namespace zelto {
namespace {

using namespace rest_test;

struct Built {
    VectorNetwork network;
    std::vector<Paint> fills, strokes;
    std::vector<std::string> warnings;
};

// Imports the node as the only child of one page and copies out what the tests look at. Type and
// transform are overwritten on each call, so a test passes just the fields it is about. The
// results are copies because `n` points into the import `r`, which ends with this function.
Built build(Json node) {
    node["type"] = "VECTOR";
    node["relativeTransform"] = Json::parse("[[1,0,0],[0,1,0]]");
    auto r = import_ok(one_page(Json::array({node})));
    const Node* n = top(r);
    Built b;
    b.network = n->as<VectorKind>()->network;
    b.fills = n->fills();
    b.strokes = n->strokes();
    b.warnings = r.warnings;
    return b;
}

// Vertices lie in a row at y 0 with x equal to their index, and each segment joins vertex 0 to
// vertex 1, so a network with a segment needs at least two vertices to be sound. The two counts
// are independent, which lets a test reach a size limit with vertices alone.
Json network(std::size_t vertices, std::size_t segments, double radius = 0) {
    Json v = Json::array(), s = Json::array();
    for (std::size_t i = 0; i < vertices; ++i) v.push_back({{"x", double(i)}, {"y", 0}, {"radius", radius}});
    for (std::size_t i = 0; i < segments; ++i)
        s.push_back({{"a", 0}, {"b", 1}, {"ta", {0, 0}}, {"tb", {0, 0}}});
    return {{"vertices", v}, {"segments", s}, {"regions", Json::array()}};
}

// Closes after three corners, where kLine has four. The vertex count of a built layer therefore
// tells which of the two paths it came from: 3 for this one, 4 for kLine.
const Json kSquare = Json::parse(R"([{"path":"M0 0 L10 0 L10 10 Z","windingRule":"NONZERO"}])");
const Json kLine = Json::parse(R"([{"path":"M0 0 L4 0 L4 1 L0 1 Z"}])");
const char* kRed = R"([{"type":"SOLID","color":{"r":1,"g":0,"b":0}}])";
const char* kBlue = R"([{"type":"SOLID","color":{"r":0,"g":0,"b":1}}])";
constexpr const char* kOutlines = "invalid or oversized vector networks import as outlines";

TEST(RestVector, SoundNetworksAreKept) {
    // One vertex fewer than the refused network in the next test, with the same single segment.
    // The negative radius is raised to 0 without a warning.
    auto ok = build({{"vectorNetwork", network(199'999, 1, -3)}});
    ASSERT_EQ(ok.network.vertices.size(), 199'999u) << testing::PrintToString(ok.warnings);
    EXPECT_EQ(ok.network.vertices[0].radius, 0);
    EXPECT_TRUE(ok.warnings.empty());
    // A radius of 5e6 is brought down to 1e6 and the network stays, while 2e7 in the next test
    // costs the whole network.
    EXPECT_EQ(build({{"vectorNetwork", network(2, 1, 5e6)}}).network.vertices[1].radius, 1e6);
}

TEST(RestVector, UnsoundNetworksFallBackToPaths) {
    Json missing = network(2, 1);
    // Only vertices 0 and 1 exist, so this segment ends nowhere.
    missing["segments"][0]["b"] = 7;
    // A number is how a mapped exchange file names a network it read itself: in REST JSON it names none.
    const Json cases[] = {network(200'000, 1), network(2, 1, 2e7), missing, Json("text"), Json(std::uint64_t{0})};
    // Each case also carries a fill path, and the three vertices show that the layer was built
    // from it. The warning comes once per layer.
    for (const Json& net : cases) {
        auto b = build({{"vectorNetwork", net}, {"fillGeometry", kSquare}});
        EXPECT_EQ(b.warnings, std::vector<std::string>{kOutlines});
        EXPECT_EQ(b.network.vertices.size(), 3u);
    }
}

TEST(RestVector, TheSideFollowsTheVisiblePaintsAndWeight) {
    Json node = {{"fills", Json::array()}, {"strokes", Json::parse(kBlue)}, {"strokeWeight", 2},
                 {"fillGeometry", kSquare}, {"strokeGeometry", kLine}};
    // With no fill and a visible stroke of weight 2, the layer is built from the stroke's outline:
    // four vertices, the stroke's blue as its fill, and no stroke left, since the outline already
    // has the stroke's width.
    auto outline = build(node);
    EXPECT_EQ(outline.network.vertices.size(), 4u);
    ASSERT_EQ(outline.fills.size(), 1u);
    EXPECT_EQ(std::get<SolidPaint>(outline.fills[0].kind).color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(outline.strokes.empty());
    // A stroke of weight 0 paints nothing, so the same node now gives the three vertices of its
    // fill path.
    node["strokeWeight"] = 0;
    EXPECT_EQ(build(node).network.vertices.size(), 3u);
    // Only stroke geometry: outline mode even with a visible fill.
    auto only = build({{"fills", Json::parse(kRed)}, {"strokes", Json::parse(kBlue)}, {"strokeGeometry", kLine}});
    EXPECT_EQ(only.network.vertices.size(), 4u);
    EXPECT_EQ(std::get<SolidPaint>(only.fills.at(0).kind).color, (Color{0, 0, 1, 1}));
}

TEST(RestVector, WithoutGeometryTheLayerStaysEmpty) {
    auto b = build(Json::object());
    EXPECT_TRUE(b.network.segments.empty());
    EXPECT_EQ(b.warnings, std::vector<std::string>{"vectors without geometry are empty (export the file JSON with geometry=paths)"});
}

TEST(RestVector, PathEntries) {
    RestImport im = fresh_import();
    Json many = Json::array();
    // Each entry yields two elements, a move and a line, so 300 entries would give 600. The 512
    // kept are those of the first 256 entries.
    for (int i = 0; i < 300; ++i) many.push_back({{"path", fmt::format("M{} 0 L{} 1", i, i)}});
    auto capped = rest_read_geometry_paths(im, flat(Json{{"fillGeometry", many}}), "fillGeometry");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->first.size(), 512u);
    auto windings = rest_read_geometry_paths(
        im, flat(Json::parse(R"({"g":[{"path":"M0 0 L1 1","windingRule":"NONZERO"},{"path":"M0 0 L2 2","windingRule":"EVENODD"}]})")), "g");
    // The two paths join into one result, which can hold a single winding rule: the first path's.
    EXPECT_EQ(windings->second, WindingRule::nonZero);
    EXPECT_EQ(windings->first.size(), 4u);
    // The huge coordinate and the unreadable number are counted as skipped. The object without a
    // path and the bare 7 are passed over silently. Only the last entry reads, giving two elements
    // and its own winding rule.
    auto bad = rest_read_geometry_paths(
        im, flat(Json::parse(R"({"g":[{"path":"M0 0 L100000000 0"},{"path":"M0 0 Lx"},{"nopath":1},7,{"path":"M1 1 L2 2","windingRule":"EVENODD"}]})")), "g");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->first.size(), 2u);
    EXPECT_EQ(bad->second, WindingRule::evenOdd);
    // One character over the longest text accepted. No other entry is left to read, so the result
    // is empty rather than a path without elements.
    Json huge = {{"g", Json::array({Json{{"path", std::string(kRestPathTextMax + 1, ' ')}}})}};
    EXPECT_FALSE(rest_read_geometry_paths(im, flat(huge), "g"));
    // All the calls above share `im`, so this list holds the warnings of the whole test. The cut
    // to 512 elements added none. Taking the messages uses up the collector, so it has to come
    // last.
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              (std::vector<std::string>{"invalid or oversized vector path data was skipped (\u00d72)",
                                        "very long vector paths were skipped"}));
}

TEST(RestVector, EvenOddPathsGiveEvenOddRegions) {
    auto b = build({{"fillGeometry", Json::parse(R"([{"path":"M0 0 L10 0 L10 10 Z","windingRule":"EVENODD"}])")}});
    // Without this check an import with no regions would pass, as the loop would have nothing to
    // compare.
    ASSERT_FALSE(b.network.regions.empty());
    for (const Region& r : b.network.regions) EXPECT_EQ(r.winding, WindingRule::evenOdd);
}

TEST(RestVector, TheShapeBeforeAnOutlinedStrokeComesBack) {
    // Serializes a layer as it was before outlining. The width points are deliberately out of
    // order, and one holds values beyond the accepted range, so that reading has to sort and limit
    // them.
    const auto stored = [](NodeKind kind, double spacing, double weight) {
        Original o;
        o.kind = std::move(kind);
        o.strokes = {Paint{SolidPaint{Color{0, 0, 1, 1}}}};
        o.stroke.weight = weight;
        o.stroke.brush = Brush{"ink", spacing, 0, 0, 0, 7};
        o.stroke.width_profile = WidthProfile{{{0.9, 2, 0}, {0.1, 5000, 3}}};
        return json_ser_original_e(o);
    };
    const auto rebuilt = [](Json outlined) {
        Json node = {{"type", "VECTOR"}, {"relativeTransform", Json::parse("[[1,0,0],[0,1,0]]")},
                     {"fillGeometry", kSquare}, {"outlinedStroke", std::move(outlined)}};
        return import_ok(one_page(Json::array({node})));
    };
    // Spacing 500 comes back as 100 and weight 2e6 as 1e6. The point {0.1, 5000, 3} becomes {0.1,
    // 1000, 1} and moves ahead of the one at 0.9.
    auto r = rebuilt(stored(RectangleKind{}, 500, 2e6));
    const Node* n = top(r);
    EXPECT_TRUE(n->is<RectangleKind>());
    ASSERT_EQ(n->strokes().size(), 1u);
    EXPECT_EQ(n->stroke().brush->spacing, 100);
    EXPECT_EQ(n->stroke().weight, 1e6);
    EXPECT_EQ(n->stroke().width_profile->points, (std::vector<WidthPoint>{{0.1, 1000, 1}, {0.9, 2, 0}}));
    EXPECT_EQ(top(rebuilt(stored(RectangleKind{}, 0.01, 1)))->stroke().brush->spacing, 0.1);
    // A frame, or text that doesn't read, leaves the layer as built and says nothing.
    for (Json bad : {stored(FrameKind{}, 1, 1), Json("nonsense")}) {
        // The import needs a name here because `top` returns a pointer into it, and two statements
        // use it.
        auto kept = rebuilt(std::move(bad));
        EXPECT_TRUE(top(kept)->is<VectorKind>());
        EXPECT_TRUE(kept.warnings.empty());
    }
}

}  // namespace
}  // namespace zelto
