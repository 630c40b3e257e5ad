// The shape builder's edits: picking regions, merging, removing, outlining strokes, what a shape keeps,
// and the tool's pointer handling that runs them.
#include <cmath>

#include "builder_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "areas/tools/shape_builder/builder_merge.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/builder_pointer.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "current_tab_tools.hpp"

namespace zelto {
namespace {

// The part of the error text both commands share; the tests put the command name in front of it,
// so a change of wording has to be made here too.
constexpr std::string_view kNothingPicked =
    "no region picked: pass `regions` (indexes from shapeBuilder.regions) or `points` inside regions";

struct BuilderFixture : test::BuilderShapes {
    bool exists(NodeId id) { return doc_node(doc(), id) != nullptr; }
    double area(NodeId id) {
        const auto b = doc_node_world_bounds(doc(), id);
        return b ? b->width() * b->height() : 0;
    }
    // Builds the JSON array for the `regions` argument. The numbers are positions in the current
    // region list, so they only fit the shapes and geometry that list was computed from.
    static Json picks(const std::vector<std::uint64_t>& list) {
        Json a = Json::array();
        for (std::uint64_t i : list) a.push_back(Json(i));
        return a;
    }
};

TEST_F(BuilderFixture, NothingPickedIsAnErrorForBothCommands) {
    // Nothing is selected yet, so there are no regions and even index 0 is out of range.
    for (const char* cmd : {"shapeBuilder.merge", "shapeBuilder.remove"}) {
        EXPECT_EQ(fail(cmd, test::args_of({{"regions", picks({0})}})),
                  fmt::format("invalid parameters for `{}`: {}", cmd, kNothingPicked));
    }
    const NodeId a = filled(0, 0, 100, 100);
    select({a});
    // One point lies outside the square, one has a single coordinate and one has a string for x.
    // Malformed points are passed over without an error of their own, so the command ends with the
    // same message as for a plain miss.
    EXPECT_EQ(fail("shapeBuilder.remove", test::args_of({{"points", json_parse("[[500, 500], [1], [\"x\", 2]]")}})),
              fmt::format("invalid parameters for `shapeBuilder.remove`: {}", kNothingPicked));
}

TEST_F(BuilderFixture, OnlyWholeIndexesInRangePickAndEachOnce) {
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 50, 100, 100);
    select({a, b});
    // Two overlapping squares give regions 0 to 2. The repeated 2 counts once, and the string, the
    // fraction, the negative number and 9 are dropped without failing the call. The answer keeps
    // the order of first mention, so 2 comes before 1.
    const Json out = run("shapeBuilder.remove", test::args_of({{"regions", json_parse(R"([2, 2, "2", 2.5, -1, 9, true])")}}));
    EXPECT_EQ(out["regions"], json_parse("[2, 1]"));  // true reads as 1
    // Taking regions 2 and 1 left a with only its x 0 to 50 strip. That strip is region 0 of a
    // list built from a alone through `ids`, and both points fall in it, so it is reported once.
    const Json by_point = run("shapeBuilder.remove", test::args_of({{"ids", ids({a})}, {"points", json_parse("[[10, 10], [20, 20]]")}}));
    EXPECT_EQ(by_point["regions"], json_parse("[0]"));
}

// F7: merging everything one shape has changes nothing and answers its four keys.
TEST_F(BuilderFixture, MergingAllOfOneShapeChangesNothing) {
    const NodeId a = filled(0, 0, 100, 100);
    select({a});
    // Holds on to the document from before the command, so the content can be compared afterwards
    // along with the undo count; a command that changes nothing must not leave an undo step.
    const DocPtr before = tab().document;
    const std::size_t undo_before = tab().undo.size();
    EXPECT_EQ(run("shapeBuilder.merge", test::args_of({{"regions", picks({0})}})),
              json_parse(R"({"id": null, "changed": [], "removed": [], "regions": [0]})"));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    EXPECT_EQ(tab().undo.size(), undo_before);
    // The same pick is a real edit for remove: with its only region gone the layer is deleted and
    // leaves the selection. The id is null because removing creates no merged shape.
    const Json removed = run("shapeBuilder.remove", test::args_of({{"regions", picks({0})}}));
    EXPECT_EQ(removed["removed"], ids({a}));
    EXPECT_TRUE(removed["id"].is_null());
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(tab().selection.empty());
}

TEST_F(BuilderFixture, MergingMakesOneShapeAboveTheTopMostPartAndCutsTheOthers) {
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 0, 100, 100);
    edit(b).name = "Upper";
    select({a, b});
    // regions: a alone (x 0..50), the overlap (50..100), b alone (100..150)
    const Json out = run("shapeBuilder.merge", test::args_of({{"points", json_parse("[[75, 50], [125, 50]]")}}));
    ASSERT_TRUE(out["id"].is_number());
    const NodeId merged = out["id"].get<NodeId>();
    // The merged shape takes its name from the topmost part, b, and not from a, which also covers
    // the overlap.
    EXPECT_EQ(node(merged).name, "Upper");
    EXPECT_EQ(node(page).children, (std::vector<NodeId>{a, merged}));  // it went in above b, then b went
    test::expect_box(box(merged), {50, 0, 150, 100}, "merged", 1e-6);
    EXPECT_EQ(out["changed"], ids({a}));
    EXPECT_EQ(out["removed"], ids({b}));  // all of b was picked
    test::expect_box(box(a), {0, 0, 50, 100}, "what a keeps", 1e-6);
    EXPECT_TRUE(node(a).is<VectorKind>());
    // The selection follows the edit: the deleted b drops out, and the merged shape joins a, which
    // survives with what it keeps.
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, merged}));
    EXPECT_EQ(tab().undo.back().label, "Merge regions");
}

TEST_F(BuilderFixture, RemovingFromAStrokedRectangleOutlinesTheRestOfItsStroke) {
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 0, 100, 100);
    stroke(a, 4);
    select({a, b});
    // The index is looked up by point instead of written down, because a's stroke can split the
    // area into more regions than two plain squares have.
    const auto regions = *tool_builder_regions(e, e.active_tab(), {a, b});
    const auto picked = tool_builder_region_at(*regions, 75, 50);  // inside the overlap, clear of a's stroke
    ASSERT_TRUE(picked.has_value());
    const Json out = run("shapeBuilder.remove", test::args_of({{"regions", picks({*picked})}}));
    EXPECT_TRUE(out["id"].is_null());
    ASSERT_EQ(out["outlines"].size(), 1u);
    const NodeId outline = out["outlines"][0].get<NodeId>();
    // The outline goes directly above a under the same parent, so what was a's stroke still paints
    // over a's fill.
    EXPECT_EQ(*doc_parent_index(doc(), outline), *doc_parent_index(doc(), a) + 1);
    ASSERT_EQ(node(outline).fills().size(), 1u);  // the stroke's paint as its fill
    EXPECT_TRUE(node(outline).strokes().empty());
    // The stroke now lives in the outline as a filled shape. If a kept its stroke as well, it
    // would be drawn twice, and also along the new cut.
    EXPECT_TRUE(node(a).strokes().empty());
    EXPECT_TRUE(node(a).is<VectorKind>());
    // The new outline is reported under `outlines` only; `changed` lists the layers that existed
    // before and were reshaped.
    EXPECT_EQ(out["changed"], ids({a, b}));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b, outline}));
}

TEST_F(BuilderFixture, ATouchedLineGoesAndTheRestOfItsStrokeStays) {
    const NodeId box = filled(0, 0, 100, 100);
    // The line runs from x -50 to 150 at y 50, so its stroke sticks out 50 on both sides of the
    // box, and the picked point lies where the stroke crosses the box.
    const NodeId line = test::add_node(doc_mut(tab()), LineKind{}, "Line", -50, 50, 200, 0);
    stroke(line, 4);
    select({box, line});
    const Json out = run("shapeBuilder.remove", test::args_of({{"points", json_parse("[[50, 50]]")}}));
    // The line layer itself goes, since what remains of it is stroke area, which a filled outline
    // holds. The box loses the picked piece too and therefore counts as changed.
    EXPECT_EQ(out["removed"], ids({line}));
    EXPECT_FALSE(exists(line));
    EXPECT_EQ(out["outlines"].size(), 1u);  // the line's stroke outside the box
    EXPECT_EQ(out["changed"], ids({box}));
}

TEST_F(BuilderFixture, AReshapedBooleanGroupBecomesAPlainVector) {
    const NodeId boolean = test::add_node(doc_mut(tab()), BooleanOpKind{}, "Union", 0, 0, 100, 100);
    // The last argument makes the square a child of the boolean group, so the group's shape comes
    // from this child.
    filled(0, 0, 100, 100, boolean);
    edit(boolean).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    const NodeId other = filled(50, 0, 100, 100);
    select({boolean, other});
    run("shapeBuilder.remove", test::args_of({{"points", json_parse("[[75, 50]]")}}));
    EXPECT_TRUE(node(boolean).is<VectorKind>());
    // The cut geometry is stored in the vector itself. A child left behind would still describe
    // the full square, while the kept part ends at x 50.
    EXPECT_TRUE(node(boolean).children.empty());
    test::expect_box(box(boolean), {0, 0, 50, 100}, "kept", 1e-6);
}

TEST_F(BuilderFixture, AMergedShapeInAnAutoLayoutFrameIsPositionedAbsolutely) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 0, 0, 400, 400);
    const NodeId a = filled(0, 0, 100, 100, frame), b = filled(50, 0, 100, 100, frame);
    // With auto layout on, the frame places its children in flow. The merged shape has to opt out
    // through `absolute`, or layout could move it away from the regions it was made from.
    edit(frame).layout_mut() = AutoLayout{};
    select({a, b});
    const Json out = run("shapeBuilder.merge", test::args_of({{"regions", picks({0, 1})}}));
    const NodeId merged = out["id"].get<NodeId>();
    EXPECT_EQ(node(merged).parent, frame);
    EXPECT_TRUE(node(merged).child_layout().absolute);
}

// What a part keeps once picked regions are taken from it.
TEST_F(BuilderFixture, ThePartRestIsTheUnionOfItsUnpickedRegions) {
    // Region 0 is a alone (x 0 to 50), region 1 the overlap (50 to 100) and region 2 b alone (100
    // to 150). Each case below names picked regions and the part whose remainder is wanted.
    const NodeId a = filled(0, 0, 100, 100), b = filled(50, 0, 100, 100);
    const auto r = *tool_builder_regions(e, e.active_tab(), {a, b});
    ASSERT_EQ(r->regions.size(), 3u);
    struct Case {
        std::vector<std::size_t> picked;
        RegionPart part;
        std::optional<Rect> rest;
    };
    for (const Case& c : {
             Case{{0, 1}, {a, false}, std::nullopt},               // all of a picked
             Case{{1}, {a, false}, Rect{0, 0, 50, 100}},           // one of two
             Case{{}, {b, false}, Rect{50, 0, 150, 100}},          // two touching regions become one outline
             Case{{}, {a, true}, std::nullopt},                    // a part with no region
         }) {
        auto rest = tool_builder_part_rest(*r, c.picked, c.part);
        // There are two levels here: the outer value says that the computation worked, the inner
        // one is empty when the part has nothing left. Having nothing left is a valid result, not
        // a failure.
        ASSERT_TRUE(rest.has_value());
        ASSERT_EQ(rest->has_value(), c.rest.has_value());
        if (!c.rest) continue;
        test::expect_box(*path_bbox(**rest), *c.rest, "rest", 1e-6);
        // Counts subpaths, which the bounding box cannot show. For b, regions 1 and 2 meet at x
        // 100; had they only been put side by side there would be two MoveTo elements and a seam
        // between them.
        std::size_t moves = 0;
        for (const PathEl& el : (*rest)->elements()) moves += el.kind == PathElKind::MoveTo;
        EXPECT_EQ(moves, 1u);
    }
}

TEST_F(BuilderFixture, PlacingAShapeChecksItsStyleLayerAndGeometry) {
    const NodeId a = filled(0, 0, 100, 100);
    // The path has three corners, but its bounds are 10 by 10 with the top left at (10, 10), and
    // the placement checks below rest on those bounds.
    BezPath square;
    square.move_to({10, 10});
    square.line_to({20, 10});
    square.line_to({20, 20});
    square.close_path();
    Document& d = doc_mut(tab());
    EXPECT_EQ(tool_builder_place_shape(d, 4242, false, square).error().kind, CmdError::Kind::NoSuchNode);
    // The new shape goes in next to its style layer, so a layer without a parent, such as the
    // page, cannot serve as one.
    EXPECT_EQ(cmd_error_fmt(tool_builder_place_shape(d, page, false, square).error()), "no parent");
    // A single NaN coordinate makes the whole path invalid, even though the points before it are
    // fine.
    BezPath bad = square;
    bad.line_to({NAN, 0});
    EXPECT_EQ(cmd_error_fmt(tool_builder_place_shape(d, a, false, bad).error()), "invalid geometry");
    // True asks for the outline of a stroke: the style layer's stroke paints become the fills of
    // the new shape. The path's offset moves into the transform, giving a translation of 10, 10
    // and a width of 10.
    auto placed = tool_builder_place_shape(d, a, true, square);
    ASSERT_TRUE(placed);
    const Node& n = *doc_node(d, *placed);
    EXPECT_EQ(n.transform, Affine::translate(10, 10));
    EXPECT_DOUBLE_EQ(n.width, 10);
    EXPECT_EQ(n.stroke(), StrokeProps{});  // an outline of a stroke gets a new shape's stroke settings
    EXPECT_TRUE(n.strokes().empty());
    EXPECT_EQ(n.fills(), node(a).strokes());
}

TEST_F(BuilderFixture, NetworksFromPathsFillEvenOddAndRefuseWhatIsOutOfRange) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({10, 0});
    p.line_to({10, 10});
    p.close_path();
    // The transform is applied to the points themselves: the first vertex moves from x 0 to 5.
    const auto net = tool_builder_network_from_path(p, Affine::translate(5, 0));
    ASSERT_TRUE(net.has_value());
    ASSERT_EQ(net->regions.size(), 1u);
    EXPECT_EQ(net->regions[0].winding, WindingRule::evenOdd);
    EXPECT_EQ(net->vertices[0].x, 5);
    // Scaling x 10 by 1e9 gives 1e10, which is beyond the accepted range. That and the NaN below
    // yield no network at all instead of one with bad vertices.
    EXPECT_FALSE(tool_builder_network_from_path(p, Affine::scale(1e9, 1)).has_value());
    EXPECT_FALSE(tool_builder_network_from_path(p, Affine::translate(NAN, 0)).has_value());
}

// ---- the tool's pointer handling

struct BuilderPointer : BuilderFixture {
    NodeId a = 0, b = 0;
    void SetUp() override {
        // The base set-up has to run first, since the shapes and the selection need its document.
        // The two squares overlap as before, so regions 0, 1 and 2 are a alone, the overlap and b
        // alone.
        BuilderFixture::SetUp();
        a = filled(0, 0, 100, 100);
        b = filled(50, 0, 100, 100);
        select({a, b});
        tool_select(e, tool_kind::ShapeBuilder);
    }
    // Calls the builder's handler directly, with Alt and Shift given per event. A test can
    // therefore press Alt for one event and let go of it for the next.
    CmdStatus send(PointerKind kind, double x, double y, bool alt = false, bool shift = false) {
        PointerEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        ev.alt = alt;
        ev.shift = shift;
        return tool_builder_pointer(e, e.active_tab(), ev);
    }
};

TEST_F(BuilderPointer, ASweepCollectsRegionsInTheOrderMetAndMergesThemOnRelease) {
    ASSERT_TRUE(send(PointerKind::Press, 10, 50));
    EXPECT_EQ(engine_tools(e).overlay.builder_regions, std::vector<std::uint64_t>{0});
    // One long move crosses the overlap and b alone: both are looked up along the way.
    ASSERT_TRUE(send(PointerKind::Move, 140, 50));
    EXPECT_EQ(engine_tools(e).overlay.builder_regions, (std::vector<std::uint64_t>{0, 1, 2}));
    ASSERT_TRUE(send(PointerKind::Release, 140, 50));
    // Release ends the sweep: the highlighted regions are cleared and the drag returns to idle, so
    // the next press starts with an empty list.
    EXPECT_TRUE(engine_tools(e).overlay.builder_regions.empty());
    EXPECT_EQ(tab().undo.back().label, "Merge regions");
    // The sweep took every region of both squares, so neither keeps anything and both are deleted
    // in favour of the merged shape.
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_TRUE(std::holds_alternative<drag::Idle>(engine_tools(e).drag));
}

TEST_F(BuilderPointer, AltRemovesInMergeModeAndAClickPicksOneRegion) {
    // Press and release at one point pick just the overlap, region 1. Alt swaps merging for
    // removing, and both squares lose the strip from x 50 to 100.
    ASSERT_TRUE(send(PointerKind::Press, 75, 50, true));
    EXPECT_TRUE(engine_tools(e).overlay.builder_remove);
    ASSERT_TRUE(send(PointerKind::Release, 75, 50, true));
    EXPECT_EQ(tab().undo.back().label, "Remove regions");
    test::expect_box(box(a), {0, 0, 50, 100}, "a", 1e-6);
    test::expect_box(box(b), {100, 0, 150, 100}, "b", 1e-6);
}

TEST_F(BuilderPointer, MovesThatAreNotFiniteSweepNothing) {
    ASSERT_TRUE(send(PointerKind::Press, 10, 50));
    // The handler answers with success but ignores the position. Storing it would make NaN or
    // infinity the start of the next stretch and spoil the lookups along it.
    for (double bad : {NAN, INFINITY}) ASSERT_TRUE(send(PointerKind::Move, bad, 50));
    EXPECT_EQ(engine_tools(e).overlay.builder_regions, std::vector<std::uint64_t>{0});
    EXPECT_EQ(std::get<drag::ShapeBuilderDrag>(engine_tools(e).drag).current, (Point{10, 50}));
    ASSERT_TRUE(send(PointerKind::Move, 75, 50));  // sweeps on from the last finite point
    EXPECT_EQ(engine_tools(e).overlay.builder_regions, (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(BuilderPointer, AClickOutsideEveryRegionSelectsTheLayerThere) {
    // Both squares lie clear of a and b and are not selected, so they contribute no regions and a
    // press on them starts no sweep.
    const NodeId c = filled(300, 300, 50, 50), d = filled(500, 300, 50, 50);
    ASSERT_TRUE(send(PointerKind::Press, 325, 325));
    // A release one unit from the press still counts as a click. With Shift the layer joins the
    // selection, while the plain click on d below replaces it.
    ASSERT_TRUE(send(PointerKind::Release, 326, 325, false, true));  // Shift adds it
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b, c}));
    ASSERT_TRUE(send(PointerKind::Press, 525, 325));
    ASSERT_TRUE(send(PointerKind::Release, 525, 325));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{d});
    const std::size_t undo = tab().undo.size();
    ASSERT_TRUE(send(PointerKind::Press, 800, 800));  // a drag over nothing does nothing
    // Moving 20 units makes this a drag and not a click, so the selection stays; a click on empty
    // canvas is a different case that this does not cover.
    ASSERT_TRUE(send(PointerKind::Release, 820, 800));
    EXPECT_EQ(tab().undo.size(), undo);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{d});
}

TEST_F(BuilderPointer, HoverShowsTheRegionUnderThePointerAndRedrawsOnlyOnChange) {
    // The revision serves as the redraw counter: it must go up by one when the highlight changes
    // and stay put otherwise.
    const auto rev = tab().revision;
    ASSERT_TRUE(send(PointerKind::Hover, 125, 50));
    EXPECT_EQ(engine_tools(e).overlay.builder_regions, std::vector<std::uint64_t>{2});
    EXPECT_EQ(tab().revision, rev + 1);
    // Still inside region 2 with the same action, so there is nothing new to show and no redraw.
    ASSERT_TRUE(send(PointerKind::Hover, 126, 50));
    EXPECT_EQ(tab().revision, rev + 1);
    ASSERT_TRUE(send(PointerKind::Hover, 126, 50, true));  // Alt: the other action shows
    EXPECT_TRUE(engine_tools(e).overlay.builder_remove);
    EXPECT_EQ(tab().revision, rev + 2);
    EXPECT_EQ(engine_tools(e).overlay.cursor.kind, CursorKind::crosshair);
    // The point lies in region 0, but without a press before it the hover state is left alone and
    // the revision does not move.
    ASSERT_TRUE(send(PointerKind::Move, 5, 5));  // a move without a sweep does nothing
    EXPECT_EQ(tab().revision, rev + 2);
}

}  // namespace
}  // namespace zelto
