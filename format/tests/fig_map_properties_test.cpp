/*
 * Runs the node property mapper over stacks of layered records and checks the JSON members it
 * writes. The props helper gives each call a fresh JSON node, while the context passed in is
 * shared, so styles recorded by one call are still there for the next call in the same test. The
 * tests cover defaults and layering, style references, stroke and corner settings, and the limits
 * on an outline stored as plugin data. Many checks are about absence: a setting that is unusable
 * or switched off must leave its key out.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Later entries in the stack win over earlier ones, and a field missing from the later ones is
// taken from below. The stack holds bare pointers, so the records must outlive the call. The
// default parent leaves the node's own transform as it is.
Json props(FigMapContext& ctx, std::vector<const KiwiValue*> stack, std::string_view rest = "RECTANGLE",
           FigAffine parent = {}) {
    Json node = Json::object();
    fig_map_node_properties(ctx, node, stack, rest, parent, {});
    return node;
}

// All six members are needed even for a plain shift, because a partly filled transform is ignored.
KiwiValue move_by(float x, float y) {
    return obj({{"m00", f(1)}, {"m01", f(0)}, {"m02", f(x)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(y)}});
}

TEST(FigMapProperties, TheSimpleStepsAndTheirDefaults) {
    FigMapContext ctx;
    // Fills, strokes, constraints and the relative transform are written even for an empty record;
    // other members need a source value.
    const KiwiValue empty = obj({});
    EXPECT_EQ(props(ctx, {&empty}), Json::parse(R"({"fills": [], "strokes": [],
        "constraints": {"horizontal": "LEFT", "vertical": "TOP"},
        "relativeTransform": [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]})"));

    // Locked is set only in this lower record, so its presence in the result shows that the stack
    // is searched downwards.
    const KiwiValue under = obj({{"visible", b(true)}, {"locked", b(true)}});
    // OUTLINE becomes VECTOR and an UNSET blend mode is not written, while a false
    // sectionContentsHidden is.
    const KiwiValue over = obj({{"visible", u(1)}, {"mask", b(true)}, {"maskType", en("OUTLINE")}, {"opacity", f(0.5f)},
                                {"blendMode", en("UNSET")}, {"size", obj({{"x", f(10)}, {"y", f(20)}})},
                                {"transform", move_by(5, 5)}, {"sectionContentsHidden", b(false)}});
    // The parent's shift is added to the node's own: 10 + 5 = 15 and 20 + 5 = 25.
    EXPECT_EQ(props(ctx, {&under, &over}, "RECTANGLE", FigAffine{1, 0, 0, 1, 10, 20}),
              Json::parse(R"({"fills": [], "strokes": [], "constraints": {"horizontal": "LEFT", "vertical": "TOP"}, "locked": true, "isMask": true, "maskType": "VECTOR",
                  "opacity": 0.5, "size": {"x": 10.0, "y": 20.0}, "sectionContentsHidden": false,
                  "relativeTransform": [[1.0, 0.0, 15.0], [0.0, 1.0, 25.0]]})"));

    // Incomplete values count as absent. A size without y is not written, and a transform holding
    // only m00 loses its scale of 2, which leaves just the parent's shift of 3 and 4.
    const KiwiValue odd = obj({{"maskType", en("LUMINANCE")}, {"blendMode", en("PASS_THROUGH")}, {"size", obj({{"x", f(1)}})},
                               {"transform", obj({{"m00", f(2)}})}});
    const Json n = props(ctx, {&odd}, "RECTANGLE", FigAffine{1, 0, 0, 1, 3, 4});
    EXPECT_EQ(n["maskType"], "LUMINANCE");
    EXPECT_EQ(n["blendMode"], "PASS_THROUGH");
    EXPECT_FALSE(n.contains("size"));
    EXPECT_EQ(n["relativeTransform"], Json::parse("[[1.0, 0.0, 3.0], [0.0, 1.0, 4.0]]"));
}

TEST(FigMapProperties, StyleReferencesDecideThePaintsAndAreRecordedOnce) {
    const KiwiValue red = obj({{"type", en("SOLID")}, {"color", obj({{"r", f(1)}})}});
    // The description is given twice so that the test can show styleDescription winning over
    // description.
    const KiwiValue fill_style = node(50, "RECTANGLE", kNoParent, "",
                                      {{"styleType", en("FILL")}, {"name", s("Brand")}, {"styleDescription", s("main")},
                                       {"description", s("other")}, {"fillPaints", arr({red})}});
    const KiwiValue bare_style = node(51, "RECTANGLE", kNoParent, "", {{"styleType", en("EFFECT")}});
    // The styleType is a number instead of an enum, so this record is in the index but does not
    // count as a style.
    const KiwiValue not_style = node(52, "RECTANGLE", kNoParent, "", {{"styleType", u(1)}});
    FigMapContext ctx;
    // The index stores pointers to the local records, keyed by "session:local" text, so they have
    // to stay alive as long as the context is used.
    ctx.records_index.nodes["1:50"] = &fill_style;
    ctx.records_index.nodes["1:51"] = &bare_style;
    ctx.records_index.nodes["1:52"] = &not_style;
    auto ref = [](std::uint64_t session, std::uint64_t local) { return obj({{"guid", guid(session, local)}}); };

    // The node's own paints differ from the style's on purpose: the IMAGE fill and the plain SOLID
    // stroke must both give way to the red of 1:50. The text reference is there to be ignored,
    // since the node is not mapped as TEXT.
    const KiwiValue own = obj({{"fillPaints", arr({obj({{"type", en("IMAGE")}})})}, {"strokePaints", arr({obj({{"type", en("SOLID")}})})},
                               {"styleIdForFill", ref(4294967295u, 4294967295u)}, {"inheritFillStyleID", guid(1, 50)},
                               {"styleIdForStrokeFill", ref(1, 50)}, {"styleIdForEffect", ref(1, 51)},
                               {"effects", arr({obj({{"type", en("DROP_SHADOW")}})})}, {"styleIdForText", ref(1, 50)}});
    const Json n = props(ctx, {&own});
    const Json brand_fill = Json::parse(R"([{"type": "SOLID", "color": {"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0}}])");
    EXPECT_EQ(n["fills"], brand_fill) << "a null id falls back to the inherited style";
    EXPECT_EQ(n["strokes"], brand_fill) << "a stroke style gives its fill paints";
    // A resolved style replaces the node's own list even when it has nothing to offer, so the drop
    // shadow disappears.
    EXPECT_FALSE(n.contains("effects")) << "the effect style has no effects";
    EXPECT_EQ(n["styles"], Json::parse(R"({"fill": "1:50", "stroke": "1:50", "effect": "1:51"})")) << "no text reference off text";
    // Style 1:50 is used for fill and stroke yet has one entry. The bare style gets the name
    // "Style" and an empty description.
    EXPECT_EQ(fig_keyed_json(ctx.tree, ctx.styles), Json::parse(R"({"1:50": {"name": "Brand", "description": "main"}, "1:51": {"name": "Style", "description": ""}})"));

    // None of the fill, stroke and effect references resolves here: one is null, 1:52 is no style
    // and 1:99 is not in the index. The node's own lists are used instead and no reference is
    // written for them.
    const KiwiValue fallback = obj({{"fillPaints", arr({red})}, {"inheritFillStyleID", guid(4294967295u, 4294967295u)},
                                    {"styleIdForStrokeFill", ref(1, 52)}, {"strokePaints", arr({red})},
                                    {"styleIdForEffect", ref(1, 99)}, {"styleIdForText", ref(1, 50)},
                                    {"effects", arr({obj({{"radius", f(1)}}), u(2)})}});
    const Json m = props(ctx, {&fallback}, "TEXT");
    EXPECT_EQ(m["fills"], brand_fill);
    EXPECT_EQ(m["strokes"], brand_fill);
    EXPECT_EQ(m["effects"], Json::array()) << "effects that all give nothing still write the list";
    EXPECT_EQ(m["styles"], Json::parse(R"({"text": "1:50"})"));
    // The count is unchanged after the second call: 1:50 was already recorded, and the two failed
    // references add nothing.
    EXPECT_EQ(ctx.styles.size(), 2u);
}

TEST(FigMapProperties, StrokeSettingsCornersAndConstraints) {
    FigMapContext ctx;
    auto plugin = [](std::string id, std::string key, std::string value) {
        return obj({{"pluginID", s(std::move(id))}, {"key", s(std::move(key))}, {"value", s(std::move(value))}});
    };
    // Among the plugin entries the first one matching both id and key wins, so " [1, 2] " is
    // taken, with its outer spaces allowed, and "[3]" is not reached. Unusable width points and
    // dashes are skipped one by one.
    const KiwiValue l = obj({{"strokeWeight", f(2)}, {"strokeAlign", en("INSIDE")}, {"strokeJoin", en("ROUND")},
                             {"strokeCap", en("ARROW_EQUILATERAL")},
                             {"pluginData", arr({plugin("zelto", "fill", "[9]"), plugin("other", "stroke", "[8]"),
                                                 plugin("zelto", "stroke", " [1, 2] "), plugin("zelto", "stroke", "[3]")})},
                             {"variableWidthPoints", arr({obj({{"ascent", f(2)}, {"descent", f(6)}, {"position", f(0.25f)}}), u(1)})},
                             {"dashPattern", arr({f(4), s("x"), f(2)})}, {"miterLimit", f(4)},
                             {"borderStrokeWeightsIndependent", b(true)}, {"borderTopWeight", f(3)},
                             {"cornerRadius", f(8)}, {"rectangleCornerRadiiIndependent", b(true)},
                             {"rectangleTopRightCornerRadius", f(2)},
                             {"horizontalConstraint", en("STRETCH")}, {"verticalConstraint", en("FIXED_MAX")}});
    const Json n = props(ctx, {&l});
    EXPECT_EQ(n["strokeWeight"], 2.0);
    EXPECT_EQ(n["strokeAlign"], "INSIDE");
    EXPECT_EQ(n["strokeJoin"], "ROUND");
    EXPECT_EQ(n["strokeCap"], "TRIANGLE_ARROW");
    EXPECT_EQ(n["outlinedStroke"], Json::parse("[1, 2]"));
    EXPECT_EQ(n["strokeWidthProfile"], Json::parse("[[0.25, 8.0, 0.5]]"));
    EXPECT_EQ(n["strokeDashes"], Json::parse("[4.0, 2.0]"));
    // A miter limit m becomes an angle of 2 * asin(1 / m) in degrees, so 4 gives about 28.955.
    EXPECT_DOUBLE_EQ(n["strokeMiterAngle"].get<double>(), 28.95502437185985);
    EXPECT_EQ(n["individualStrokeWeights"], Json::parse(R"({"top": 3.0, "right": 0.0, "bottom": 0.0, "left": 0.0})"));
    EXPECT_EQ(n["cornerRadius"], 8.0);
    // Corners without a value of their own are 0.0 and do not pick up the shared cornerRadius of
    // 8.
    EXPECT_EQ(n["rectangleCornerRadii"], Json::parse("[0.0, 2.0, 0.0, 0.0]"));
    EXPECT_EQ(n["constraints"], Json::parse(R"({"horizontal": "LEFT_RIGHT", "vertical": "BOTTOM"})"));

    // Each setting here has a reason to be left out. The top border weight and the corner radius
    // are present, but their independent flags are false or missing. The first matching plugin
    // entry is broken JSON, and the mapper does not go on to the valid one after it.
    const KiwiValue other = obj({{"strokeAlign", en("OFFSET")}, {"strokeCap", en("SQUARE")}, {"miterLimit", f(1)},
                                 {"dashPattern", arr({})}, {"borderStrokeWeightsIndependent", b(false)}, {"borderTopWeight", f(3)},
                                 {"rectangleTopRightCornerRadius", f(2)},
                                 {"pluginData", arr({plugin("zelto", "stroke", "[1,"), plugin("zelto", "stroke", "[3]")})},
                                 {"horizontalConstraint", en("CENTER")}, {"verticalConstraint", en("WHATEVER")}});
    const Json m = props(ctx, {&other});
    for (const char* key : {"strokeAlign", "strokeMiterAngle", "strokeDashes", "individualStrokeWeights", "rectangleCornerRadii",
                            "outlinedStroke"}) {
        EXPECT_FALSE(m.contains(key)) << key;
    }
    EXPECT_EQ(m["strokeCap"], "SQUARE");
    // An unknown vertical constraint takes the default TOP.
    EXPECT_EQ(m["constraints"], Json::parse(R"({"horizontal": "CENTER", "vertical": "TOP"})"));
    // The second point on the miter curve: asin(1 / 2) is 30 degrees, doubled to 60.
    const KiwiValue two = obj({{"miterLimit", f(2)}});
    EXPECT_DOUBLE_EQ(props(ctx, {&two})["strokeMiterAngle"].get<double>(), 60.0);
}

TEST(FigMapProperties, AStoredOutlineIsBoundedInSizeAndNesting) {
    FigMapContext ctx;
    auto outline_of = [&](std::string value) {
        const KiwiValue l = obj({{"pluginData", arr({obj({{"pluginID", s("zelto")}, {"key", s("stroke")}, {"value", s(std::move(value))}})})}});
        return props(ctx, {&l});
    };
    // Builds valid JSON of the given depth, for example "[[]]" for 2, so rejection cannot be
    // blamed on bad syntax.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The boundary is exact: 127 levels are accepted and 128 are refused.
    EXPECT_TRUE(outline_of(nested(127)).contains("outlinedStroke"));
    EXPECT_FALSE(outline_of(nested(128)).contains("outlinedStroke"));
    EXPECT_FALSE(outline_of(nested(1'000'000)).contains("outlinedStroke")) << "a million levels nest past the limit";
    // The two brackets plus the padding make exactly kFigOutlinedStrokeMax bytes of valid JSON.
    // The extra space below keeps it valid, so the size alone decides.
    std::string at_cap = "[" + std::string(kFigOutlinedStrokeMax - 2, ' ') + "]";
    EXPECT_TRUE(outline_of(at_cap).contains("outlinedStroke"));
    EXPECT_FALSE(outline_of(at_cap + " ").contains("outlinedStroke")) << "one byte over the cap";
}

}  // namespace
}  // namespace zelto
