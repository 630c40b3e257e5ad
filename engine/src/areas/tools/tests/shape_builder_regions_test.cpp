// The shape builder's regions: which shapes take part, how their overlay is cut, the cache, the point
// test and the JSON form of a region.
#include <cmath>

#include "builder_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "areas/tools/shape_builder/builder_hit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "current_tab_tools.hpp"

namespace zelto {
namespace {

// Adds to BuilderShapes a call that computes regions for the active tab and unwraps the result. A
// failure is thrown with the command's error text, so a test ends there and never reads an empty
// result. The shared pointer is handed out as it came, because the cache test compares addresses.
struct RegionsFixture : test::BuilderShapes {
    std::shared_ptr<const BuilderRegions> regions(const std::vector<NodeId>& ids) {
        auto r = tool_builder_regions(e, e.active_tab(), ids);
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return *r;
    }
    static std::vector<RegionPart> parts(const BuilderRegion& r) { return r.parts; }
};

TEST_F(RegionsFixture, NothingEligibleGivesNoRegions) {
    // Both an empty request and one naming unknown ids succeed with empty lists. The requested ids
    // are kept as they were given, unknown ones included.
    for (const std::vector<NodeId>& ids : {std::vector<NodeId>{}, std::vector<NodeId>{9999, 12345}}) {
        const auto r = regions(ids);
        EXPECT_TRUE(r->sources.empty());
        EXPECT_TRUE(r->regions.empty());
        EXPECT_EQ(r->requested, ids);
    }
}

TEST_F(RegionsFixture, TwoOverlappingRectanglesGiveThreeRegionsInReadingOrder) {
    // The second rectangle covers 50 to 150 on both axes, so the two share the square from 50 to
    // 100, whose area is 50 * 50 = 2500.
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 50, 100, 100);
    // The ids are passed top shape first on purpose: the sources must follow the stacking order of
    // the document, not the order of the request.
    const auto r = regions({b, a});
    EXPECT_EQ(r->sources, (std::vector<NodeId>{a, b}));  // bottom to top
    ASSERT_EQ(r->regions.size(), 3u);
    // a alone starts highest; the overlap and b alone share their top-left corner and keep face order
    EXPECT_EQ(parts(r->regions[0]), (std::vector<RegionPart>{{a, false}}));
    // Inside a region the order is the reverse of the overall source list: the topmost part comes
    // first, so b stands before a.
    EXPECT_EQ(parts(r->regions[1]), (std::vector<RegionPart>{{b, false}, {a, false}}));
    EXPECT_EQ(r->regions[1].sources, (std::vector<NodeId>{b, a}));
    EXPECT_EQ(parts(r->regions[2]), (std::vector<RegionPart>{{b, false}}));
    // The sign of the area depends on which way the outline is wound, which this test leaves open,
    // so only its size is compared.
    EXPECT_NEAR(std::abs(path_signed_area(r->regions[1].outline)), 2500, 1e-6);
    for (const BuilderRegion& region : r->regions) {
        // A region's label has to lie in that region and in no earlier one. This matters for a
        // alone, which is L-shaped: the middle of its bounds is (50, 50), the corner where the
        // overlap begins.
        ASSERT_TRUE(region.label.has_value());
        // The expected index is the distance of the element from the start of the vector, so the
        // loop must bind by reference; a copy would have an unrelated address.
        EXPECT_EQ(tool_builder_region_at(*r, region.label->x, region.label->y),
                  std::optional<std::size_t>(&region - r->regions.data()));
        EXPECT_FALSE(region.polylines.empty());
    }
}

TEST_F(RegionsFixture, AStrokedLineSplitsAFilledRectangle) {
    const NodeId box = filled(0, 0, 100, 100);
    // The line runs from x = -10 to x = 110 at y = 50, so it sticks out 10 units on both sides of
    // the rectangle. With its stroke of 4 it cuts the fill into an upper and a lower piece.
    const NodeId line = test::add_node(doc_mut(tab()), LineKind{}, "Line", -10, 50, 120, 0);
    stroke(line, 4);
    const auto r = regions({box, line});
    EXPECT_EQ(r->parts, (std::vector<RegionPart>{{box, false}, {line, true}}));  // a line has no fill part
    std::size_t fill_only = 0, covered = 0, stroke_only = 0;
    for (const BuilderRegion& region : r->regions) {
        // The part lists are compared whole and in order, topmost first, so the covered piece must
        // name the line's stroke before the box's fill.
        if (region.parts == std::vector<RegionPart>{{box, false}}) ++fill_only;
        if (region.parts == std::vector<RegionPart>{{line, true}, {box, false}}) ++covered;
        if (region.parts == std::vector<RegionPart>{{line, true}}) ++stroke_only;
    }
    EXPECT_EQ(fill_only, 2u);  // above and below the line
    EXPECT_EQ(covered, 1u);
    EXPECT_EQ(stroke_only, 2u);  // the line's ends outside the rectangle
}

TEST_F(RegionsFixture, OnlyVisibleUnlockedShapesOutsideBooleansInstancesAndFramesTakePart) {
    const NodeId shown = filled(0, 0, 10, 10);
    const NodeId hidden = filled(20, 0, 10, 10);
    edit(hidden).visible = false;
    const NodeId locked = filled(40, 0, 10, 10);
    edit(locked).locked = true;
    const NodeId boolean = test::add_node(doc_mut(tab()), BooleanOpKind{}, "Union", 60, 0, 10, 10);
    // Made with the boolean as its parent, so it counts as an operand and must not take part by
    // itself.
    const NodeId operand = filled(0, 0, 10, 10, boolean);
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 0, 100, 50, 50);
    const NodeId in_frame = filled(0, 0, 10, 10, frame);
    const NodeId group = test::add_node(doc_mut(tab()), GroupKind{}, "Group", 0, 200, 50, 50);
    edit(group).visible = false;  // the group's own visibility does not matter
    const NodeId in_group = filled(0, 0, 10, 10, group);
    (void)in_frame;
    // The group is replaced by its child, while the frame gives neither itself nor its child.
    // Hidden and locked shapes and the operand of a boolean drop out.
    EXPECT_EQ(tool_builder_sources(doc(), {shown, hidden, locked, operand, frame, group, in_group}),
              (std::vector<NodeId>{shown, in_group}));
    // The boolean takes part as one shape, although its operand does not.
    EXPECT_EQ(tool_builder_sources(doc(), {boolean}), std::vector<NodeId>{boolean});
    // A group and its own child: the child once.
    EXPECT_EQ(tool_builder_sources(doc(), {in_group, group, in_group}), std::vector<NodeId>{in_group});
}

TEST_F(RegionsFixture, TheCacheAnswersUntilTheDocumentOrTheRequestChanges) {
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 50, 100, 100);
    const auto first = regions({a, b});
    // Comparing shared pointers compares addresses, so this holds only if the stored result itself
    // is returned, not a new one with equal contents.
    EXPECT_EQ(regions({a, b}), first);
    EXPECT_EQ(e.tools().region_cache, first);
    EXPECT_NE(regions({b, a}), first);  // the order of the request is part of the key
    // The cache holds one result: the request for {b, a} pushed out the one for {a, b}, which is
    // therefore computed anew. Since first is still held here, its address cannot be reused for
    // the new result.
    const auto again = regions({a, b});
    EXPECT_NE(again, first);
    edit(b).transform = Affine::translate(500, 0);  // an edit makes a new document version
    // The edit puts b at x 500 to 600, clear of a, so the overlap is gone and two regions remain
    // instead of three.
    const auto moved = regions({a, b});
    EXPECT_NE(moved, again);
    EXPECT_EQ(moved->regions.size(), 2u);
}

TEST_F(RegionsFixture, ChoosingTheToolFillsTheCacheAndChoosingAnotherEmptiesIt) {
    const NodeId a = filled(0, 0, 100, 100);
    // The selection must be made before the tool is chosen, since choosing the tool computes the
    // regions for what is selected at that moment.
    select({a});
    tool_select(e, tool_kind::ShapeBuilder);
    ASSERT_NE(e.tools().region_cache, nullptr);
    EXPECT_EQ(e.tools().region_cache->requested, std::vector<NodeId>{a});
    EXPECT_EQ(e.tools().region_cache->tab_key, tab().id);
    tool_select(e, tool_kind::Move);
    EXPECT_EQ(e.tools().region_cache, nullptr);
}

TEST_F(RegionsFixture, ThePointTestLeavesOutTheRightAndBottomEdges) {
    const NodeId a = filled(0, 0, 100, 100);
    const auto r = regions({a});
    ASSERT_EQ(r->regions.size(), 1u);
    struct Case {
        double x, y;
        bool in;
    };
    // Bounds are half open: 0 and 99.9 are in, 100 is out on either axis. A coordinate that is not
    // finite finds no region, even when the other one is inside.
    for (const Case& c : {Case{0, 0, true}, Case{99.9, 99.9, true}, Case{100, 50, false}, Case{50, 100, false},
                          Case{-0.1, 50, false}, Case{NAN, 50, false}, Case{50, INFINITY, false}})
        EXPECT_EQ(tool_builder_region_at(*r, c.x, c.y).has_value(), c.in) << c.x << ", " << c.y;
}

TEST_F(RegionsFixture, AFaceBecomesARegionWithItsPartsTopMostFirst) {
    // The numbers in a face are indexes into this list, which runs bottom to top: 0 is the fill of
    // layer 7, 1 is its stroke and 2 is the fill of layer 9.
    const std::vector<RegionPart> list{{7, false}, {7, true}, {9, false}};
    auto square = [](double w, double h) {
        BezPath p;
        p.move_to({0, 0});
        p.line_to({w, 0});
        p.line_to({w, h});
        p.line_to({0, h});
        p.close_path();
        return p;
    };
    // A sliver of area 0.00005 gives no region.
    EXPECT_FALSE(tool_builder_region_from_face(OverlapRegion{square(0.0001, 0.5), {0}}, list).has_value());
    // A fill with the same layer's stroke above it: two parts, one source; indexes not in the list are skipped.
    auto r = tool_builder_region_from_face(OverlapRegion{square(10, 10), {0, 1, 5}}, list);
    ASSERT_TRUE(r.has_value());
    // Indexes 0 and 1 come out reversed, stroke before fill, and index 5 is past the end of the
    // list. Both parts belong to layer 7, so it appears once among the sources.
    EXPECT_EQ(r->parts, (std::vector<RegionPart>{{7, true}, {7, false}}));
    EXPECT_EQ(r->sources, std::vector<NodeId>{7});
    EXPECT_EQ(r->bounds.x1, 10);
    ASSERT_TRUE(r->label.has_value());

    // The flattening tolerance follows the size: 0.5 for 10,000 units, 0.01 for 10.
    auto circle = [](double radius) {
        BezPath p;
        // The control points scale with the radius, so both sizes have the same shape and differ
        // only in the tolerance picked for them.
        const double k = 0.5522847498 * radius;
        p.move_to({radius, 0});
        p.cubic_to({radius, k}, {k, radius}, {0, radius});
        p.cubic_to({-k, radius}, {-radius, k}, {-radius, 0});
        p.cubic_to({-radius, -k}, {-k, -radius}, {0, -radius});
        p.cubic_to({k, -radius}, {radius, -k}, {radius, 0});
        p.close_path();
        return p;
    };
    for (double radius : {5000.0, 5.0}) {
        const BezPath c = circle(radius);
        const auto region = tool_builder_region_from_face(OverlapRegion{c, {2}}, list);
        ASSERT_TRUE(region.has_value());
        std::vector<std::vector<Point>> expected;
        // The expected lines are flattened here with the tolerance written out. They match exactly
        // only if the region used the same one, because another tolerance would place other
        // points.
        const BezPath flat = flatten_path(c, radius > 100 ? 0.5 : 0.01);
        for (const PathEl& el : flat.elements()) polyline_collect(expected, el);
        EXPECT_EQ(region->polylines, expected) << radius;
    }
}

TEST_F(RegionsFixture, ARegionAsJsonHasPlainNumbersAndNullsForWhatIsMissing) {
    BuilderRegion r;
    r.outline.move_to({0.0000001, 0});
    r.outline.line_to({1e20, 0});
    r.outline.line_to({0, 2.5});
    r.outline.close_path();
    r.sources = {4, 3};
    r.parts = {{4, true}, {3, false}};
    // The infinite edge and the unset label stand for missing values, and both must turn into null
    // in the JSON.
    r.bounds = Rect{0.0000001, 0, INFINITY, 2.5};
    const Json j = tool_builder_region_json(r, 7);
    EXPECT_EQ(j["index"], 7u);
    // Path numbers are written without exponents, however small or large: 1e20 is spelled out in
    // full.
    EXPECT_EQ(j["path"], "M0.0000001,0 L100000000000000000000,0 L0,2.5 Z");
    EXPECT_EQ(j["sources"], json_parse("[4, 3]"));
    EXPECT_EQ(j["parts"], json_parse(R"([{"id": 4, "stroke": true}, {"id": 3, "stroke": false}])"));
    // Bounds are ordinary JSON numbers, so the value the path spells out as 0.0000001 is dumped
    // here as 1e-07, and the infinite edge as null.
    EXPECT_EQ(j["bounds"].dump(), "[1e-07,0.0,null,2.5]");
    EXPECT_TRUE(j["point"].is_null());
    r.label = Point{1, 2};
    EXPECT_EQ(tool_builder_region_json(r, 0)["point"], json_parse("[1.0, 2.0]"));
}

TEST_F(RegionsFixture, TheRegionsCommandListsSourcesAndRegions) {
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 50, 100, 100);
    // The command is given no ids and works on the selection, which therefore has to be set first.
    select({a, b});
    const Json out = run("shapeBuilder.regions");
    EXPECT_EQ(out["sources"], ids({a, b}));
    ASSERT_EQ(out["regions"].size(), 3u);
    EXPECT_EQ(out["regions"][1]["sources"], ids({b, a}));
    EXPECT_EQ(out["regions"][2]["index"], 2u);
    EXPECT_EQ(out["regions"][0]["bounds"], json_parse("[0.0, 0.0, 100.0, 100.0]"));
    // Without a tab the command must report an error, not return empty lists.
    engine_drop_tabs(e);
    EXPECT_EQ(err("shapeBuilder.regions"), "no open document");
}

}  // namespace
}  // namespace zelto
