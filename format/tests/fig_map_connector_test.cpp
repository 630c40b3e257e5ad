/*
 * Checks how connector records become vector layers: where each end lies, which caps and line are
 * written, and what is warned about. fig_connector_endpoint finds one end, either free or attached
 * to another layer, and fig_map_connector turns two ends into a position, a size and a two-point
 * network. Ends are looked up through the context's record index, so the attached cases fill that
 * index by hand first.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

KiwiValue point(float x, float y) { return obj({{"x", f(x)}, {"y", f(y)}}); }
KiwiValue free_end(float x, float y) { return obj({{"position", point(x, y)}}); }
// Here the guid sits directly under endpointNodeID, unlike the aliases and parents elsewhere,
// which wrap it in a further object.
KiwiValue attached_end(std::uint64_t local, std::vector<KiwiEntry> more = {}) {
    std::vector<KiwiEntry> e{{"endpointNodeID", guid(1, local)}};
    for (auto& m : more) e.push_back(std::move(m));
    return KiwiValue::object(std::move(e));
}
// A pure shift: identity scale and rotation, with the offset in m02 and m12.
KiwiValue moved(float x, float y) {
    return obj({{"m00", f(1)}, {"m01", f(0)}, {"m02", f(x)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(y)}});
}

// The default affine leaves the ends where the record puts them. A node passed in stands for what
// earlier mapping has already written, such as a saved stroke path.
Json connect(FigMapContext& ctx, const KiwiValue& connector, Json node = Json::object()) {
    const KiwiValue* stack[] = {&connector};
    fig_map_connector(ctx, node, stack, FigAffine{});
    return node;
}

// The layer's origin is the smaller x and the smaller y of the ends, which need not come from the
// same end: (10, 50) and (30, 20) give the origin (10, 20) and the size 20 by 30. The vertices are
// relative to it, so the start is (0, 30) and the end (20, 0).
TEST(FigMapConnector, AStraightLineBetweenFreeEnds) {
    FigMapContext ctx;
    const KiwiValue c = node(20, "CONNECTOR", 1, "a", {{"connectorStart", free_end(10, 50)}, {"connectorEnd", free_end(30, 20)},
                                                       {"connectorStartCap", en("ARROW_LINES")}, {"connectorEndCap", en("ARROW_EQUILATERAL")}});
    EXPECT_EQ(connect(ctx, c), Json::parse(R"({"strokeCapStart": "LINE_ARROW", "strokeCapEnd": "TRIANGLE_ARROW",
        "relativeTransform": [[1.0, 0.0, 10.0], [0.0, 1.0, 20.0]], "size": {"x": 20.0, "y": 30.0},
        "vectorNetwork": {"vertices": [{"x": 0.0, "y": 30.0}, {"x": 20.0, "y": 0.0}], "segments": [{"a": 0, "b": 1}]}})"));
    // Ends that coincide are still a line, of size zero, and raise no warning. A cap that is not
    // an enum writes no key, while NONE is written out.
    const KiwiValue same = node(21, "CONNECTOR", 1, "a", {{"connectorStart", free_end(5, 5)}, {"connectorEnd", free_end(5, 5)},
                                                          {"connectorStartCap", u(1)}, {"connectorEndCap", en("NONE")}});
    const Json dot = connect(ctx, same);
    EXPECT_EQ(dot["size"], Json::parse(R"({"x": 0.0, "y": 0.0})"));
    EXPECT_FALSE(dot.contains("strokeCapStart"));
    EXPECT_EQ(dot["strokeCapEnd"], "NONE");
    EXPECT_TRUE(ctx.warnings.empty());
}

TEST(FigMapConnector, EndsAttachedToLayersOfTheSameParent) {
    const KiwiValue box = node(30, "RECTANGLE", 1, "a", {{"size", point(100, 40)}, {"transform", moved(10, 20)}});
    const KiwiValue elsewhere = node(31, "RECTANGLE", 2, "a", {{"size", point(10, 10)}});
    FigMapContext ctx;
    // The index holds plain pointers, so the records must outlive the context's use of them.
    ctx.records_index.nodes["1:30"] = &box;
    ctx.records_index.nodes["1:31"] = &elsewhere;
    // Five ends in one record, under made-up field names, since the lookup takes the field as an
    // argument.
    const KiwiValue c = node(20, "CONNECTOR", 1, "b",
                             {{"connectorStart", attached_end(30)},
                              {"connectorEnd", attached_end(30, {{"relativePosition", point(0, 1)}})},
                              {"connectorMiddle", attached_end(31)},
                              {"connectorNull", obj({{"endpointNodeID", guid(4294967295u, 4294967295u)}, {"position", point(7, 8)}})},
                              {"connectorMissing", attached_end(99, {{"position", point(1, 1)}})}});
    const KiwiValue* stack[] = {&c};
    const std::optional<std::string> parent = "1:1";
    auto at = [&](std::string_view field) { return fig_connector_endpoint(stack, ctx, parent, field); };
    ASSERT_TRUE(at("connectorStart"));
    // Without a relativePosition the end is the middle of the box: 10 + 100 / 2 = 60 and 20 + 40 /
    // 2 = 40. With (0, 1) it is the bottom left corner: 10 + 0 * 100 = 10 and 20 + 1 * 40 = 60.
    EXPECT_EQ(at("connectorStart")->x, 60.0);
    EXPECT_EQ(at("connectorStart")->y, 40.0);
    EXPECT_EQ(at("connectorEnd")->x, 10.0);
    EXPECT_EQ(at("connectorEnd")->y, 60.0);
    // A layer under another parent gives no end. The 4294967295 guid counts as unattached and
    // falls back to the position, but a guid that is not in the index gives no end even though a
    // position is there.
    EXPECT_FALSE(at("connectorMiddle"));
    EXPECT_EQ(at("connectorNull")->x, 7.0);
    EXPECT_FALSE(at("connectorMissing"));
    EXPECT_FALSE(fig_connector_endpoint(stack, ctx, std::nullopt, "connectorStart"));
}

TEST(FigMapConnector, WarningsAndSavedPaths) {
    FigMapContext ctx;
    // Text of blanks only is no label, so it is not reported. Nothing is drawn without the second
    // end, and the elbowed style then brings no warning of its own.
    const KiwiValue blank = node(22, "CONNECTOR", 1, "a", {{"textData", obj({{"characters", s(" \n ")}})}, {"connectorStart", free_end(0, 0)},
                                                           {"connectorLineStyle", en("ELBOWED")}});
    EXPECT_EQ(connect(ctx, blank), Json::object());
    EXPECT_EQ(ctx.warnings, std::vector<std::string>{"connectors whose ends can't be placed are empty"});

    FigMapContext saved_ctx;
    // With strokeGeometry already on the node, neither the missing ends nor the curved style is
    // warned about. The path stays as it is and the cap is still set.
    const KiwiValue saved = node(23, "CONNECTOR", 1, "a", {{"textData", obj({{"characters", s("Label")}})}, {"connectorEndCap", en("ROUND")},
                                                           {"connectorLineStyle", en("CURVED")}});
    EXPECT_EQ(connect(saved_ctx, saved, Json{{"strokeGeometry", Json::array()}}),
              Json::parse(R"({"strokeGeometry": [], "strokeCapEnd": "ROUND"})"));
    EXPECT_EQ(saved_ctx.warnings, std::vector<std::string>{"connector labels were skipped"});

    // Both connectors share one context, which ends up with a single warning.
    FigMapContext routed;
    for (std::string_view style : {"straight", "ELBOWED"}) {
        const KiwiValue c = node(24, "CONNECTOR", 1, "a", {{"connectorStart", free_end(0, 0)}, {"connectorEnd", free_end(1, 1)},
                                                           {"connectorLineStyle", en(style)}});
        connect(routed, c);
    }
    EXPECT_EQ(routed.warnings, std::vector<std::string>{"elbowed and curved connectors without a saved path import as straight lines"});
}

// The same ends as in the first case, now through the whole import: the offset and size have to
// survive the general layer mapping, and the type becomes VECTOR.
TEST(FigMapConnector, AConnectorInAFileImportsAsAVector) {
    const auto m = one_page({node(20, "CONNECTOR", 1, "a", {{"connectorStart", free_end(10, 50)}, {"connectorEnd", free_end(30, 20)}})});
    const auto r = map_fig_json(m, "Doc");
    const Json& layer = r.file["document"]["children"][0]["children"][0];
    EXPECT_EQ(layer["type"], "VECTOR");
    EXPECT_EQ(layer["size"], Json::parse(R"({"x": 20.0, "y": 30.0})"));
    EXPECT_EQ(layer["relativeTransform"], Json::parse("[[1.0, 0.0, 10.0], [0.0, 1.0, 20.0]]"));
}

}  // namespace
}  // namespace zelto
