// Layers from REST nodes: kinds, sizes, placement, limits and the ids map.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "rest_support.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// Unnamed layers are named after their type, or after the operation for booleans. An instance with
// no component to refer to becomes a frame. A polygon with 2 points, or a star with no count,
// becomes a vector when the file supplies its outline.
TEST(RestLayer, TypesBecomeKindsWithTheirDefaults) {
    struct Case {
        const char* json;
        std::string name;
        std::string kind;
    } cases[] = {
        {R"({"type":"FRAME"})", "Frame", "frame"},
        {R"({"type":"INSTANCE"})", "Frame", "frame"},
        {R"({"type":"GROUP"})", "Group", "group"},
        {R"({"type":"SECTION","sectionContentsHidden":true})", "Section", "section"},
        {R"({"type":"RECTANGLE","name":"Box"})", "Box", "rectangle"},
        {R"({"type":"ELLIPSE"})", "Ellipse", "ellipse"},
        {R"({"type":"LINE"})", "Line", "line"},
        {R"({"type":"VECTOR"})", "Vector", "vector"},
        {R"({"type":"SLICE"})", "Slice", "slice"},
        {R"({"type":"BOOLEAN_OPERATION"})", "Union", "booleanOp"},
        {R"({"type":"BOOLEAN_OPERATION","booleanOperation":"EXCLUDE"})", "Exclude", "booleanOp"},
        {R"({"type":"COMPONENT"})", "Component", "component"},
        {R"({"type":"COMPONENT_SET"})", "Component set", "componentSet"},
        {R"({"type":"TEXT","characters":"x"})", "Text", "text"},
        {R"({"type":"REGULAR_POLYGON","pointCount":2,"fillGeometry":[{"path":"M0 0"}]})", "Vector", "vector"},
        {R"({"type":"STAR","fillGeometry":[{"path":"M0 0"}]})", "Vector", "vector"},
    };
    for (const Case& c : cases) {
        // Every row is imported as the single layer of its own page, so top(r) is the layer under
        // test.
        auto r = import_ok(one_page(Json::array({Json::parse(c.json)})));
        const Node* n = top(r);
        EXPECT_EQ(n->name, c.name) << c.json;
        EXPECT_EQ(doc_kind_name(n->kind), c.kind) << c.json;
    }
}

TEST(RestLayer, KindDataIsReadAndClamped) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"REGULAR_POLYGON","pointCount":5000},
        {"type":"REGULAR_POLYGON"},
        {"type":"STAR","pointCount":3.9},
        {"type":"STAR","pointCount":6,"innerRadius":0},
        {"type":"ELLIPSE","arcData":{"startingAngle":0,"endingAngle":10}},
        {"type":"ELLIPSE","arcData":{"startingAngle":1,"innerRadius":3}},
        {"type":"BOOLEAN_OPERATION","booleanOperation":"SUBTRACT"}])")));
    // Point counts stay between 3 and 1000 here: 5000 is cut to 1000, a missing count becomes 3,
    // and 3.9 loses its fraction.
    EXPECT_EQ(top(r, 0)->as<PolygonKind>()->count, 1000u);
    EXPECT_EQ(top(r, 1)->as<PolygonKind>()->count, 3u);
    EXPECT_EQ(top(r, 2)->as<StarKind>()->count, 3u);
    EXPECT_DOUBLE_EQ(top(r, 2)->as<StarKind>()->inner_ratio, 0.382);
    // An inner radius of 0 is raised to 0.01, while a missing one gets the default 0.382 checked
    // above.
    EXPECT_DOUBLE_EQ(top(r, 3)->as<StarKind>()->inner_ratio, 0.01);
    // The angles span 10 radians, more than a full turn of about 6.28, so the sweep is held to one
    // turn. The next ellipse has no end angle and also gets a full turn, starting at 1.
    EXPECT_DOUBLE_EQ(top(r, 4)->as<EllipseKind>()->sweep, 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(top(r, 5)->as<EllipseKind>()->start, 1);
    EXPECT_DOUBLE_EQ(top(r, 5)->as<EllipseKind>()->sweep, 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(top(r, 5)->as<EllipseKind>()->inner, 1);
    EXPECT_EQ(top(r, 6)->name, "Subtract");
    // All seven layers lack a position, but only the polygon with neither count nor outline raises
    // the second message.
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{"layers without a position were placed at their parent's origin (\u00d77)",
                                        "stars and polygons without point counts or geometry use the default point count"}));
}

TEST(RestLayer, SkippedNodesSayWhy) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"STICKY"}, {"name":"no type"}, 7, {"type":"STICKY"},
        {"type":"RECTANGLE","children":[{"type":"FRAME"}]}])")));
    // The rectangle is the only survivor. The bare number 7 counts as a layer without a type, and
    // skipped entries add nothing to the position warning.
    ASSERT_EQ(page_of(r)->children.size(), 1u);
    EXPECT_TRUE(top(r)->children.empty());
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"STICKY layers are not supported and were skipped (\u00d72)",
                                                    "layers without a type were skipped (\u00d72)",
                                                    "layers without a position were placed at their parent's origin",
                                                    "children of RECTANGLE layers were skipped"}));
}

TEST(RestLayer, SizeComesFromTheSizeOrTheBoxAndRotation) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"RECTANGLE","size":{"x":-5,"y":2000000}},
        {"type":"RECTANGLE","absoluteBoundingBox":{"x":0,"y":0,"width":100,"height":100},"rotation":0.7853981633974483},
        {"type":"RECTANGLE","absoluteBoundingBox":{"x":0,"y":0,"width":30,"height":20}}])")));
    // Sizes are clamped to the range 0 to 1000000, each axis on its own.
    EXPECT_EQ(top(r, 0)->width, 0);
    EXPECT_EQ(top(r, 0)->height, 1e6);
    // The box of a turned rectangle is w·cos + h·sin wide. At 45 degrees a box of 100 by 100 only
    // says that w + h is about 141.42, so many sizes would fit; the even split of about 70.71 is
    // expected.
    EXPECT_NEAR(top(r, 1)->width, 100 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(top(r, 1)->height, 100 / std::sqrt(2.0), 1e-9);
    // Without a rotation the box is the size.
    EXPECT_EQ(top(r, 2)->width, 30);
    EXPECT_EQ(top(r, 2)->height, 20);
}

TEST(RestLayer, ChildrenOfGroupsAreReadInTheSpaceOfTheEnclosingFrame) {
    // The group sits at (100, 100) in the frame; its child's transform is relative to the frame.
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"FRAME","relativeTransform":[[1,0,50],[0,1,50]],"size":{"x":400,"y":400},
         "absoluteBoundingBox":{"x":50,"y":50,"width":400,"height":400},
         "children":[{"type":"GROUP","relativeTransform":[[1,0,100],[0,1,100]],
            "absoluteBoundingBox":{"x":150,"y":150,"width":10,"height":10},
            "children":[{"type":"RECTANGLE","relativeTransform":[[1,0,120],[0,1,130]],"size":{"x":10,"y":10},
               "absoluteBoundingBox":{"x":170,"y":180,"width":10,"height":10}}]}]}])")));
    // The message after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const Node* frame = top(r);
    const Node* group = child(r, frame, 0);
    const Node* rect = child(r, group, 0);
    // The group was fitted to its child: world of the rectangle is (170, 180).
    const Affine world = frame->transform * group->transform * rect->transform;
    // 50 + 120 gives 170 and 50 + 130 gives 180. Reading the child's transform as relative to the
    // group would add the group's 100 as well and give 270 and 280.
    EXPECT_NEAR(world.e(), 170, 1e-9);
    EXPECT_NEAR(world.f(), 180, 1e-9);
    EXPECT_EQ(group->width, 10);
}

TEST(RestLayer, ALayerWithoutAPositionSitsAtItsParentsOrigin) {
    auto r = import_ok(one_page(Json::parse(R"([{"type":"FRAME","relativeTransform":[[1,0,5],[0,1,6]],
        "children":[{"type":"RECTANGLE"}]}])")));
    // The fallback is the identity relative to the parent, so the rectangle moves along with the
    // frame at (5, 6). The frame has a position and adds no warning.
    EXPECT_EQ(child(r, top(r), 0)->transform, Affine::identity());
    EXPECT_EQ(r.warnings, std::vector<std::string>{"layers without a position were placed at their parent's origin"});
}

TEST(RestLayer, NestingBelow256LevelsIsSkippedWithOneCountedWarning) {
    // 258 levels: depth 0 to 257; the two layers at depth 257 are skipped.
    Json chain = {{"type", "FRAME"}, {"size", {{"x", 1}, {"y", 1}}},
                  {"children", Json::array({Json{{"type", "FRAME"}}, Json{{"type", "FRAME"}}})}};
    // Each pass wraps the chain in one more frame, which pushes the two innermost frames down to
    // depth 257.
    for (int i = 0; i < 256; ++i)
        chain = Json{{"type", "FRAME"}, {"size", {{"x", 1}, {"y", 1}}}, {"children", Json::array({chain})}};
    auto r = import_ok(one_page(Json::array({chain})));
    ASSERT_EQ(r.warnings.size(), 2u);
    // The 257 frames from depth 0 to 256 are created and none has a position. The two skipped ones
    // are not counted here, since they are dropped before their placement is read.
    EXPECT_EQ(r.warnings[0], "layers without a position were placed at their parent's origin (\u00d7257)");
    EXPECT_EQ(r.warnings[1], "layers nested deeper than 256 levels were skipped (\u00d72)");
}

// The limit lowered for the test: the walk that counts against it is the same at any size.
TEST(RestLayer, TheLayerLimitSkipsTheRest) {
    // Checks the real default on an untouched import, because the rest of the test works with a
    // lowered limit.
    EXPECT_EQ(RestImport{}.max_layers, 200000u);
    RestImport im = fresh_import();
    im.max_layers = 5;
    Json many = Json::array();
    for (int i = 0; i < 7; ++i) many.push_back(Json{{"type", "SLICE"}, {"size", {{"x", 1}, {"y", 1}}}});
    // Calls the page reader directly, since the limit has to be set on the import before any layer
    // is read.
    rest_import_page(im, flat(Json{{"type", "CANVAS"}, {"name", "P"}, {"children", std::move(many)}}));
    EXPECT_EQ(doc_node(im.document, im.document.pages.back())->children.size(), 5u);
    // Seven layers against a limit of 5 leave two skipped, and the text quotes the limit in force.
    // It comes last because the layers that were accepted have already raised the position
    // warning.
    EXPECT_EQ(std::move(im.warnings).into_messages().back(), "the file has more than 5 layers; the rest were skipped (\u00d72)");
}

TEST(RestLayer, TheFirstLayerWithAnIdKeepsIt) {
    // All three layers are imported; the id decides only which of them a reference leads to. The
    // flow's starting point is the reference used to find out.
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"FRAME","id":"1:1","name":"a","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"FRAME","id":"1:1","name":"b","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"FRAME","id":"1:1","name":"c","relativeTransform":[[1,0,0],[0,1,0]]}])"),
                               Json{{"flowStartingPoints", Json::parse(R"([{"nodeId":"1:1","name":"F"}])")}}));
    const auto& flows = page_of(r)->as<PageKind>()->flows;
    ASSERT_EQ(flows.size(), 1u);
    // The flow must start at the first layer. If later layers replaced the entry in the ids map,
    // it would start at "c".
    EXPECT_EQ(flows[0].start, top(r, 0)->id);
    EXPECT_EQ(r.warnings,
              std::vector<std::string>{"layers that repeat the id of an earlier layer were given fresh ids (\u00d72)"});
}

}  // namespace
}  // namespace zelto
