// Vector edit mode through the executor: the rows of the area, entering and leaving the mode, the
// state it reports, point selection, point and handle edits, per-point strokes and transforms of the
// selected points.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Fixture for commands run on a page. Its helpers put vector layers straight into the document, so
// a test starts with no undo steps of its own, and read results back through the node, the session
// or page coordinates.
struct VecEdit : test::PageFixture {
    NodeId vector(VectorNetwork net, double x = 0, double y = 0, NodeId parent = 0) {
        // The box is 100 by 100 whatever the points are; tests that need a box matching the points
        // use `fitted`.
        return test::add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", x, y, 100, 100, parent);
    }
    // A vector layer at (x, y) whose box is fitted to its points.
    NodeId fitted(VectorNetwork net, double x, double y) {
        const NodeId id = vector(std::move(net), x, y);
        (void)run("vector.edit.begin", args_of({{"ids", ids({id})}}));
        run("vector.edit.end");
        return id;
    }
    const VectorNetwork& net(NodeId id) { return node(id).as<VectorKind>()->network; }
    // Valid only while the mode is on, since the optional is dereferenced without a check.
    VectorEditSession& session() { return *tab().vector_edit; }
    Json state() { return run("vector.edit.state"); }
    // Goes through the layer's world transform, so an expected value stays the same however a
    // command splits a change between the layer and its points. An index past the end throws from
    // `at`.
    Point page_of(NodeId id, std::uint64_t v) {
        return doc_node_world_transform(doc(), id).apply({net(id).vertices.at(v).x, net(id).vertices.at(v).y});
    }
};

// Five points in a row, 10 apart, joined one after the other.
VectorNetwork five() { return test::vector_chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}); }

// A closed square with its region.
VectorNetwork square() {
    // The last pair, {3, 0}, closes the ring, so the loop added below bounds an area.
    VectorNetwork n = test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    n.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    return n;
}

// Compares rows by position, so moving a row in the catalogue fails this test just as renaming one
// does. `begin` counts as mutating because it may convert a shape, while selecting, the tool and
// leaving the mode do not.
TEST(VecEditRows, TheAreaContributesItsRowsInCatalogueOrder) {
    struct Row {
        const char* id;
        const char* title;
        bool mutates;
    };
    const auto want = std::to_array<Row>({
        {"vector.edit.begin", "Edit vector", true},        {"vector.edit.end", "Done editing", false},
        {"vector.edit.state", "Vector edit state", false}, {"vector.edit.tool", "Vector edit tool", false},
        {"vector.edit.select", "Select points", false},    {"vector.edit.selectAll", "Select all points", false},
        {"vector.edit.moveVertices", "Move points", true}, {"vector.edit.nudge", "Nudge points", true},
        {"vector.edit.position", "Point position", true},  {"vector.edit.setHandle", "Set handle", true},
        {"vector.edit.moveHandles", "Move handles", true}, {"vector.edit.mirroring", "Handle mirroring", true},
        {"vector.edit.smooth", "Smooth or sharpen points", true}, {"vector.edit.bend", "Bend segment", true},
        {"vector.edit.addVertex", "Add point", true},
        {"vector.deleteHeal", "Delete and heal selection", true}, {"vector.edit.delete", "Delete points", true},
        {"vector.edit.cornerRadius", "Point corner radius", true}, {"vector.edit.strokeCap", "Point stroke cap", true},
        {"vector.edit.strokeJoin", "Point stroke join", true},     {"vector.edit.paint", "Paint bucket", true},
        {"vector.edit.cut", "Cut path", true},                     {"vector.edit.erase", "Erase", true},
        {"vector.edit.connect", "Connect points", true},           {"vector.edit.lasso", "Lasso select", false},
        {"vector.edit.pen", "Pen point", true},                    {"vector.edit.penEnd", "End pen path", false},
        {"vector.edit.bounds", "Selected points' bounds", false},  {"vector.edit.resize", "Resize points", true},
        {"vector.edit.rotate", "Rotate points", true},             {"vector.edit.transform", "Transform points", true},
        {"vector.edit.widthPoint", "Width point", true},
    });
    std::vector<const CommandSpec*> rows;
    // `vector.deleteHeal` belongs to the area but lacks the `vector.edit.` prefix, so it is
    // matched by its full name.
    for (const CommandSpec& c : engine_commands())
        if (c.id.starts_with("vector.edit.") || c.id == "vector.deleteHeal") rows.push_back(&c);
    // Has to stop the test on a mismatch, because the loop below indexes `rows` by the length of
    // `want`.
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i]->id, want[i].id) << i;
        EXPECT_EQ(rows[i]->title, want[i].title) << want[i].id;
        EXPECT_EQ(rows[i]->mutates, want[i].mutates) << want[i].id;
    }
}

// Values that are no values of their kind are refused and the points stay: `params: 5` deleted the
// selected points, `[-1]`, "Banana" and a size that is no number answered ok and did nothing.
TEST_F(VecEdit, ArgumentsOfTheWrongKindAreRefusedAndThePointsStay) {
    const NodeId id = vector(five());
    run("vector.edit.begin", args_of({{"ids", ids({id})}}));
    // Points 1 and 2 are selected so that a command which wrongly fell back to the selection would
    // have something to delete or move.
    run("vector.edit.select", args_of({{"vertices", Json::array({1, 2})}}));
    struct Case {
        const char* command;
        Json args;
        const char* refusal;
    };
    // The layer has five points, so valid indexes are 0 to 4; -1 and 7 fall on either side and get
    // the same refusal.
    for (const Case& c : std::vector<Case>{
             {"vector.edit.delete", 5, "the parameters must be an object {vertices?, segments?}"},
             {"vector.edit.delete", args_of({{"vertices", "Banana"}}), "`vertices` must be a list of indexes"},
             {"vector.edit.transform", args_of({{"matrix", Json::array({1, 0, 0, 1, 5, 5})}, {"vertices", Json::array({-1})}}),
              "`vertices` must list indexes of the layer's points (below 5)"},
             {"vector.edit.transform", args_of({{"matrix", Json::array({1, 0, 0, 1, 5, 5})}, {"vertices", Json::array({7})}}),
              "`vertices` must list indexes of the layer's points (below 5)"},
             {"vector.edit.erase", args_of({{"points", "Banana"}}), "`points` must be a list of [x, y] page points"},
             {"vector.edit.resize", args_of({{"width", "Banana"}}), "`width` must be a number"},
         }) {
        // Comparing the pointer is stricter than comparing contents: a refused command must leave
        // the very same document in the tab, not an equal copy.
        const DocPtr before = tab().document;
        EXPECT_EQ(outcome(c.command, c.args), fmt::format("invalid parameters for `{}`: {}", c.command, c.refusal))
            << c.command << " " << c.args;
        EXPECT_EQ(tab().document, before) << c.command << " " << c.args;
        EXPECT_EQ(net(id).vertices.size(), 5u) << c.command;
    }
}

TEST_F(VecEdit, BeginConvertsShapesAndRecordsOneStepOnlyWhenItDid) {
    const NodeId r = rect(10, 20, 40, 30);
    // A rectangle whose kind is swapped for TextData serves as the layer that can't be converted.
    auto* t = doc_node_mut_opt(doc_mut(tab()), rect(0, 0, 5, 5));
    t->kind = TextData{};
    const NodeId text = t->id;
    select({text});
    // Three refusals follow, each with its own message: a selection holding just a text, an empty
    // `ids` list and an id that names no node. The document has to be the same one after all
    // three.
    const DocPtr untouched = tab().document;
    EXPECT_EQ(fail("vector.edit.begin"), "Text layers can't be edited as vectors");
    select({});
    EXPECT_EQ(fail("vector.edit.begin", args_of({{"ids", Json::array()}})),
              "invalid parameters for `vector.edit.begin`: select a shape");
    EXPECT_EQ(fail("vector.edit.begin", args_of({{"id", 999999}})), "no such node 999999");
    EXPECT_EQ(tab().document, untouched);

    // The text's failure is dropped once the rectangle is accepted; a repeated id counts once.
    const Json got = run("vector.edit.begin", args_of({{"ids", ids({text, r, r, r})}}));
    EXPECT_EQ(got, args_of({{"id", r}, {"layers", ids({r})}}));
    ASSERT_TRUE(node(r).is<VectorKind>());
    EXPECT_EQ(net(r).vertices.size(), 4u);
    EXPECT_EQ(node(r).width, 40);
    // Converting keeps the layer in place: its local origin still maps to (10, 20) on the page.
    EXPECT_EQ(doc_node_world_transform(doc(), r).apply({0, 0}), (Point{10, 20}));
    // Stops here if no step was recorded, since `back()` on an empty list would be undefined.
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Edit vector");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r});

    // Again on what is now a vector layer: a fresh session, no second step.
    session().tool = 1;
    session().selected_vertices = {1};
    run("vector.edit.begin", args_of({{"id", r}}));
    EXPECT_EQ(session().tool, 0);
    EXPECT_TRUE(session().selected_vertices.empty());
    EXPECT_EQ(tab().undo.size(), 1u);

    // Undo brings the rectangle back, and the mode ends with it.
    run("edit.undo");
    // The undone step was the conversion, so the layer is a rectangle again and there is no
    // network left to edit.
    EXPECT_TRUE(node(r).is<RectangleKind>());
    EXPECT_FALSE(tab().vector_edit);
}

// Read-only has two sources here, a live session joined as view only and a preview of an earlier
// version. Both refuse to convert a rectangle. Under the first, entering the mode on a layer that
// is already a vector is also checked: it works, as nothing in the document has to change.
TEST_F(VecEdit, BeginInAReadOnlyTabRefusesAConversionButEntersOnVectors) {
    const NodeId r = rect(0, 0, 10, 10);
    const NodeId v = vector(five());
    LiveSession live;
    // The live session is tied to the tab by its id; without that the view-only flag would not
    // concern this tab.
    live.tab = tab().id;
    live.view_only = true;
    engine_live(e).sessions[3] = std::move(live);
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("vector.edit.begin", args_of({{"ids", ids({r})}})),
              "command `vector.edit.begin` is not available right now: View only: the link you joined with lets you "
              "see this file, not change it");
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(node(r).is<RectangleKind>());
    EXPECT_FALSE(tab().vector_edit);
    run("vector.edit.begin", args_of({{"ids", ids({v})}}));
    // Entering on the vector layer leaves the same document pointer, which shows that the allowed
    // path writes nothing.
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().vector_edit);

    // With the live session gone, the next refusal can come only from the version preview.
    engine_live(e).sessions.clear();
    // The preview shows the tab's own current document, so it is the presence of a preview that
    // blocks the command and not a difference in content.
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    EXPECT_EQ(fail("vector.edit.begin", args_of({{"ids", ids({r})}})),
              "command `vector.edit.begin` is not available right now: you're viewing an earlier version: restore it "
              "or go back to the current version to edit");
    EXPECT_TRUE(node(r).is<RectangleKind>());
}

TEST_F(VecEdit, ABooleanGroupTakesItsOperandsWithItAndUndoBringsThemBack) {
    const NodeId group = test::add_node(doc_mut(tab()), BooleanOpKind{}, "Union", 0, 0, 30, 30);
    // Both operands are children of the group and overlap between 10 and 20 on each axis, so the
    // union is one outline built from two shapes.
    const NodeId a = rect(0, 0, 20, 20, group);
    const NodeId b = rect(10, 10, 20, 20, group);
    const DocPtr before = tab().document;
    run("vector.edit.begin", args_of({{"id", group}}));
    ASSERT_TRUE(node(group).is<VectorKind>());
    EXPECT_TRUE(node(group).children.empty());
    // No operand stays behind in the document without a parent that lists it.
    EXPECT_EQ(doc_node(doc(), a), nullptr);
    EXPECT_EQ(doc_node(doc(), b), nullptr);
    // The converted layer must carry filled areas of its own, now that the operands that produced
    // them are gone.
    EXPECT_FALSE(net(group).regions.empty());
    run("edit.undo");
    // Compared by contents, which covers the operands as well as the group; the next line pins the
    // order of the children.
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    EXPECT_EQ(node(group).children, (std::vector<NodeId>{a, b}));
}

TEST_F(VecEdit, StateToolAndEnd) {
    // Outside the mode, reading the state and choosing a tool are refused, whereas ending answers
    // ok, so a caller may end without asking first.
    EXPECT_EQ(fail("vector.edit.state"), "command `vector` is not available right now: not in vector edit mode");
    EXPECT_EQ(fail("vector.edit.tool", args_of({{"tool", "pen"}})),
              "command `vector` is not available right now: not in vector edit mode");
    EXPECT_EQ(run("vector.edit.end"), args_of({{"ok", true}}));

    const NodeId v = vector(five(), 100, 50);
    run("vector.edit.begin", args_of({{"id", v}}));
    Json s = state();
    EXPECT_EQ(s["tool"], "move");
    EXPECT_EQ(s["others"], Json::array());
    EXPECT_EQ(s["handles"], Json::array());
    EXPECT_EQ(s["regionHover"], nullptr);
    EXPECT_EQ(s["widthPoint"], nullptr);
    EXPECT_EQ(s["widthPoints"], Json::array());
    EXPECT_EQ(s["layers"], ids({v}));
    EXPECT_EQ(s["overlay"]["anchor"], nullptr);
    EXPECT_EQ(s["overlay"]["vertices"].size(), 5u);
    // Overlay points are in page coordinates: local (10, 0) in a layer at (100, 50) gives (110,
    // 50).
    EXPECT_EQ(s["overlay"]["vertices"][1], Json::array({110.0, 50.0}));
    EXPECT_EQ(s["overlay"]["segments"].size(), 4u);
    EXPECT_EQ(s["network"]["vertices"].size(), 5u);
    EXPECT_EQ(s["mirroring"].size(), 5u);

    // Names match without regard to case but untrimmed; pen keeps the open end, other tools end it.
    EXPECT_EQ(run("vector.edit.tool", args_of({{"tool", "PEN"}})), args_of({{"tool", "pen"}}));
    // The leading space is enough to be refused here, unlike stroke cap names, which are accepted
    // with spaces around them.
    for (const char* bad : {" pen", "brush"})
        EXPECT_EQ(fail("vector.edit.tool", args_of({{"tool", bad}})),
                  "invalid parameters for `vector.edit.tool`: unknown tool");
    // An open end with a pending handle and a hovered region, written straight into the session.
    // Choosing the pen again keeps the anchor and drops the hover; choosing `move` drops the
    // anchor and its handle together.
    session().anchor = 4;
    session().anchor_handle = std::pair{1.0, 2.0};
    session().region_hover = 0;
    run("vector.edit.tool", args_of({{"tool", "pen"}}));
    EXPECT_EQ(session().anchor, std::optional<std::uint64_t>(4));
    EXPECT_FALSE(session().region_hover);
    run("vector.edit.tool", args_of({{"tool", "move"}}));
    EXPECT_FALSE(session().anchor);
    EXPECT_FALSE(session().anchor_handle);

    // The lasso lives in the engine's tools and not in the session, so dropping the session alone
    // would leave it on screen; ending the mode has to clear it too.
    engine_tools(e).overlay.lasso = {{0, 0}, {1, 1}};
    run("vector.edit.end");
    EXPECT_FALSE(tab().vector_edit);
    EXPECT_TRUE(e.tools().overlay.lasso.empty());
    EXPECT_EQ(tab().selection, std::vector<NodeId>{v});
    // Entering on a vector, switching tools and leaving record no undo step.
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(VecEdit, WidthPointsShowOncePerChainWithTheirSides) {
    // Two separate lines, one at y = 0 and one at y = 50, each 100 long; the layer's one width
    // profile applies to both.
    VectorNetwork two = test::vector_chain({{0, 0}, {100, 0}, {0, 50}, {100, 50}}, {{0, 1}, {2, 3}});
    const NodeId v = vector(two);
    edit(v).stroke_mut().weight = 4;
    // The first entry sits at half the length, x = 50, with unequal scales of 1 and 0.5, which is
    // why it is reported as one-sided. The second, at position 2, lies beyond the path.
    edit(v).stroke_mut().width_profile = WidthProfile{{{0.5, 1, 0.5}, {2, 0, 0}}};
    run("vector.edit.begin", args_of({{"id", v}}));
    const Json w = state()["widthPoints"];
    ASSERT_EQ(w.size(), 4u);  // two points on each of two chains
    EXPECT_EQ(w[0]["index"], 0);
    EXPECT_EQ(w[0]["at"], Json::array({50.0, 0.0}));
    EXPECT_EQ(w[0]["oneSided"], true);
    EXPECT_DOUBLE_EQ(w[0]["width"].get<double>(), 4.0);
    // Right of travel is +y here; the handles keep 8 units at zoom 1.
    EXPECT_DOUBLE_EQ(w[0]["sides"][0][1].get<double>(), 8.0);
    EXPECT_DOUBLE_EQ(w[0]["sides"][1][1].get<double>(), -8.0);
    // A point past the end sits on the path's end, with scale 0 still 8 units out.
    EXPECT_EQ(w[1]["index"], 1);
    EXPECT_EQ(w[1]["at"], Json::array({100.0, 0.0}));
    // Entries are grouped by chain: index 2 is the first width point again, now on the line at y =
    // 50.
    EXPECT_EQ(w[2]["at"], Json::array({50.0, 50.0}));
}

// A region of many points added to a selection of half of them: the other half come with the
// region, and listing one of those again makes it a point of its own.
TEST_F(VecEdit, SelectingALargeRegionOverAPointSelection) {
    // Large enough that a lookup scanning the whole selection for each point would take millions
    // of steps, while the expected counts stay easy to derive.
    constexpr std::uint64_t kCount = 3000;
    VectorNetwork ring;
    Region r;
    // The loop list needs its one entry before the code below can push into `loops[0]`.
    r.loops.resize(1);
    for (std::uint64_t i = 0; i < kCount; ++i) {
        Vertex v;
        v.x = 500 + 400 * std::cos(6.283185307179586 * static_cast<double>(i) / kCount);
        v.y = 500 + 400 * std::sin(6.283185307179586 * static_cast<double>(i) / kCount);
        ring.vertices.push_back(v);
        // The modulo closes the ring: the last segment runs from point 2999 back to point 0.
        ring.segments.push_back(Segment{i, (i + 1) % kCount, {0, 0}, {0, 0}});
        r.loops[0].push_back(i);
    }
    ring.regions.push_back(r);
    const NodeId v = vector(ring);
    run("vector.edit.begin", args_of({{"id", v}}));
    Json half = Json::array();
    for (std::uint64_t i = 0; i < kCount / 2; ++i) half.push_back(i);
    run("vector.edit.select", args_of({{"vertices", half}}));
    // Region 0 is listed twice and counts once. It brings all 3000 points, but 0 to 1499 were
    // selected before, so just 1500 to 2999 are recorded as having come with the region.
    run("vector.edit.select", args_of({{"regions", Json::array({0, 0})}, {"add", true}}));
    ASSERT_EQ(session().selected_vertices.size(), kCount);
    ASSERT_EQ(session().region_vertices.size(), kCount / 2);
    EXPECT_EQ(session().region_vertices.front(), kCount / 2);
    EXPECT_EQ(session().regions, (std::vector<std::uint64_t>{0}));
    // Point 1500 is already selected through the region. Listing it takes it out of the region's
    // points, leaving 1499, and the selection stays at 3000 without a duplicate.
    run("vector.edit.select", args_of({{"vertices", Json::array({kCount / 2})}, {"add", true}}));
    EXPECT_EQ(session().region_vertices.size(), kCount / 2 - 1);
    EXPECT_EQ(session().selected_vertices.size(), kCount);
}

TEST_F(VecEdit, SelectReadsListsLenientlyAndSwitchesTheActiveLayer) {
    const NodeId v = vector(five());
    const NodeId sq = vector(square(), 200, 0);
    run("vector.edit.begin", args_of({{"ids", ids({v, sq})}}));
    // The list is sorted, repeats are merged and 99 is dropped because the layer has five points,
    // leaving 1 and 3.
    run("vector.edit.select", json_parse(R"({"vertices":[3,1,3,99]})"));
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{1, 3}));
    // Digits in a string count as a number and 1.7 is cut to 1, while -1, `true` and "x" are
    // skipped. The result is sorted, hence 1 before 2.
    run("vector.edit.select", json_parse(R"({"vertices":["2",1.7,-1,true,"x"]})"));
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{1, 2}));
    // `true` names the start side of the segment, `HandleSide::a`. The repeated pair merges into
    // one, and the pair whose side is not a boolean is dropped.
    run("vector.edit.select", json_parse(R"({"handles":[[0,true],[0,true],[1,"yes"]]})"));
    EXPECT_EQ(session().selected_handles, (std::vector<std::pair<std::uint64_t, HandleSide>>{{0, HandleSide::a}}));
    // Without `add`, a select replaces what was there, so an empty object clears points and
    // handles.
    run("vector.edit.select", Json::object());
    EXPECT_TRUE(session().selected_vertices.empty() && session().selected_handles.empty());

    EXPECT_EQ(fail("vector.edit.select", args_of({{"id", rect(0, 0, 1, 1)}})),
              "invalid parameters for `vector.edit.select`: that layer isn't being edited");
    // A fractional id is no id; an id text is its digits.
    EXPECT_EQ(fail("vector.edit.select", json_parse(fmt::format(R"({{"id":{}.0,"vertices":[0]}})", sq))),
              "invalid parameters for `vector.edit.select`: `id` must be a node id");
    // Gives the first layer a selection of its own, which must survive the switch to the other
    // layer below.
    run("vector.edit.select", json_parse(R"({"vertices":[0]})"));
    EXPECT_EQ(session().node, v);
    // Plain digits in a string are accepted as an id; a text with a colon in it is not.
    EXPECT_EQ(fail("vector.edit.select", json_parse(fmt::format(R"({{"id":"0:{}","vertices":[2],"add":true}})", sq))),
              "invalid parameters for `vector.edit.select`: `id` must be a node id");
    run("vector.edit.select", json_parse(fmt::format(R"({{"id":"{}","vertices":[2],"add":true}})", sq)));
    EXPECT_EQ(session().node, sq);
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{2}));
    // Switching makes the square the active layer and moves the former one, with point 0 still
    // selected, into `others`. Nothing is lost because the request said `add`.
    ASSERT_EQ(session().others.size(), 1u);
    EXPECT_EQ(session().others[0].node, v);
    EXPECT_EQ(session().others[0].selected_vertices, (std::vector<std::uint64_t>{0}));

    // A region brings its points along; they are selected but not drawn as selected.
    run("vector.edit.select", json_parse(R"({"regions":[0, 5]})"));
    EXPECT_EQ(session().regions, (std::vector<std::uint64_t>{0}));
    Json s = state();
    EXPECT_EQ(s["regionVertices"], json_parse("[0,1,2,3]"));
    EXPECT_EQ(s["overlay"]["selectedVertices"], Json::array());
    // Point 2 already came with the region; naming it makes it a selected point in its own right,
    // so the overlay now shows it.
    run("vector.edit.select", json_parse(R"({"vertices":[2],"add":true})"));
    EXPECT_EQ(state()["overlay"]["selectedVertices"], json_parse("[2]"));
    // A change of topology drops the region selection at the next sanitising step.
    edit(sq).as_mut<VectorKind>()->network.segments.push_back(Segment{0, 2, {0, 0}, {0, 0}});
    run("vector.edit.state");
    EXPECT_TRUE(session().regions.empty());
    EXPECT_TRUE(session().region_vertices.empty());
}

TEST_F(VecEdit, SelectAllAndLasso) {
    // Four points here and three in the other layer make the count of 7 below, so it has to cover
    // both layers.
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 1}}));
    const NodeId sq = vector(test::vector_chain({{0, 0}, {10, 0}, {20, 0}}, {}), 0, 100);
    run("vector.edit.begin", args_of({{"ids", ids({v, sq})}}));
    // A leftover segment selection, there to show that selecting all points replaces it.
    session().selected_segments = {0};
    EXPECT_EQ(run("vector.edit.selectAll"), args_of({{"count", 7}}));
    EXPECT_TRUE(session().selected_segments.empty());
    EXPECT_EQ(session().others[0].selected_vertices, (std::vector<std::uint64_t>{0, 1, 2}));

    // Two points make no polygon: everything is cleared and nothing found.
    const Json two = run("vector.edit.lasso", json_parse(R"({"points":[[0,0],[5,5]]})"));
    EXPECT_EQ(two["vertices"], Json::array());
    EXPECT_EQ(two["layers"][1]["vertices"], Json::array());
    EXPECT_TRUE(session().selected_vertices.empty());

    // Point 3 lies at x = 30, outside the polygon used next, so it can stay selected only through
    // `add`.
    run("vector.edit.select", json_parse(R"({"vertices":[3]})"));
    const Json got =
        run("vector.edit.lasso", json_parse(R"({"points":[[-5,-5],[15,-5],[15,105],[-5,105]],"add":true})"));
    // The polygon spans x from -5 to 15 and y from -5 to 105. It encloses the points at x = 0 and
    // 10 of both layers, one at y = 0 and the other at y = 100. The answer lists what the lasso
    // found, without point 3.
    EXPECT_EQ(got["vertices"], json_parse("[0,1]"));
    EXPECT_EQ(got["layers"][1], args_of({{"id", sq}, {"vertices", json_parse("[0,1]")}}));
    // Added points go after the existing ones, so the order is 3, 0, 1 and not sorted; code that
    // searches this list can't assume an order.
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{3, 0, 1}));
    EXPECT_EQ(session().others[0].selected_vertices, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(VecEdit, MovingPointsAndNudgingThem) {
    const NodeId v = vector(five(), 100, 0);
    run("vector.edit.begin", args_of({{"id", v}}));
    // A fresh session has no selected points, and `position` has no other target to fall back on.
    EXPECT_EQ(fail("vector.edit.position"), "invalid parameters for `vector.edit.position`: select points");
    // The repeated index moves once: 100 + 30 + 5 = 135, where moving it twice would give 140. The
    // absent `dy` counts as 0.
    run("vector.edit.moveVertices", json_parse(R"({"vertices":[3,3],"dx":5})"));
    EXPECT_EQ(page_of(v, 3), (Point{135, 0}));
    EXPECT_EQ(tab().undo.back().label, "Move points");
    // A listed element that names no point of the layer is refused, not skipped.
    const DocPtr moved = tab().document;
    // [3,99] contains a valid index, yet the whole list is refused. `vector.edit.select` would
    // drop the 99 and go on; commands that edit points don't.
    for (const char* bad : {R"([3,99])", R"(["a"])", R"([null])", R"([-1])", R"([1.5e9])"})
        for (const char* cmd : {"vector.edit.moveVertices", "vector.edit.smooth"})
            EXPECT_EQ(fail(cmd, json_parse(fmt::format(R"({{"vertices":{}{}}})", bad,
                                                       cmd == std::string_view("vector.edit.smooth") ? "" : R"(,"dx":5)"))),
                      "invalid parameters for `vector`: `vertices` must list point indexes of the layer (0 to 4)")
                << cmd << ' ' << bad;
    EXPECT_EQ(tab().document, moved);

    // The selection: vertices and both ends of selected segments, each once.
    run("vector.edit.select", json_parse(R"({"vertices":[0],"segments":[0]})"));
    run("vector.edit.moveVertices", json_parse(R"({"dy":2})"));
    EXPECT_EQ(page_of(v, 0), (Point{100, 2}));
    EXPECT_EQ(page_of(v, 1), (Point{110, 2}));
    EXPECT_EQ(page_of(v, 2), (Point{120, 0}));

    // Nudging moves the selection (`vertices` is refused, not passed over) through the layer's transform;
    // infinity moves nothing.
    edit(v).transform = Affine{{0, 2, -2, 0, 0, 0}};
    const Point before0 = page_of(v, 0), before4 = page_of(v, 4);
    // The refusal comes before any movement, so point 0, which is selected, stays put as well.
    EXPECT_EQ(fail("vector.edit.nudge", json_parse(R"({"vertices":[4],"dx":10})")),
              "invalid parameters for `vector.edit.nudge`: unknown key `vertices`");
    EXPECT_EQ(page_of(v, 0), before0);
    run("vector.edit.nudge", json_parse(R"({"dx":10})"));
    EXPECT_NEAR(page_of(v, 0).x, before0.x + 10, 1e-9);
    EXPECT_NEAR(page_of(v, 0).y, before0.y, 1e-9);
    EXPECT_EQ(page_of(v, 4), before4);
    // Counted before the refused nudge, so the last check can tell that no further step was added.
    const std::size_t steps = tab().undo.size();
    EXPECT_EQ(fail("vector.edit.nudge", json_parse(R"({"dx":"inf"})")), "invalid parameters for `vector.edit.nudge`: `dx` must be a number");
    EXPECT_NEAR(page_of(v, 0).x, before0.x + 10, 1e-9);
    EXPECT_EQ(tab().undo.size(), steps);  // nothing changed, nothing recorded
}

TEST_F(VecEdit, PositionPutsTheSelectedPointsTopLeftInTheParent) {
    const NodeId v = vector(five(), 100, 50);
    run("vector.edit.begin", args_of({{"id", v}}));
    run("vector.edit.select", json_parse(R"({"vertices":[1,2]})"));
    // The absent `x` keeps the horizontal position: the selected points start at page (110, 50),
    // and just y changes.
    run("vector.edit.position", json_parse(R"({"y":40})"));
    EXPECT_EQ(page_of(v, 1), (Point{110, 40}));
    // The leftmost and topmost of the selected points go to (0, 0). Point 2 keeps its distance of
    // 10 from point 1, and point 0, which isn't selected, stays at (100, 50).
    run("vector.edit.position", json_parse(R"({"x":0,"y":0})"));
    EXPECT_EQ(page_of(v, 1), (Point{0, 0}));
    EXPECT_EQ(page_of(v, 2), (Point{10, 0}));
    EXPECT_EQ(page_of(v, 0), (Point{100, 50}));
}

TEST_F(VecEdit, HandlesKeepTheirVertexMirroring) {
    // Vertex 1 joins two curved segments with opposite handles of equal length.
    VectorNetwork n = test::vector_chain({{0, 0}, {50, 0}, {100, 0}}, {{0, 1}, {1, 2}});
    // Both tangents belong to vertex 1: `tb` is the end of segment 0 and `ta` the start of segment
    // 1, each stored relative to that vertex.
    n.segments[0].tb = {-10, 0};
    n.segments[1].ta = {10, 0};
    const NodeId v = vector(n);
    run("vector.edit.begin", args_of({{"id", v}}));
    // No mirroring was stored on the vertex; it is read from the handles, which are opposite and
    // equally long.
    EXPECT_EQ(state()["mirroring"][1], "angleAndLength");
    // Tip at local (50, 20): the tangent is (0, 20) and the other handle mirrors it whole.
    run("vector.edit.setHandle", json_parse(R"({"segment":1,"start":true,"x":50,"y":20})"));
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, -20}));
    EXPECT_EQ(tab().undo.back().label, "Set handle");
    // A negative index and one past the end get different messages, and the second names the index
    // and how many segments there are.
    EXPECT_EQ(fail("vector.edit.setHandle", json_parse(R"({"segment":-1,"x":0,"y":0})")),
              "invalid parameters for `vector.edit.setHandle`: `segment` out of range");
    EXPECT_EQ(fail("vector.edit.setHandle", json_parse(R"({"segment":0,"y":0})")),
              "invalid parameters for `vector.edit.setHandle`: `x` must be a number");
    // An unknown segment would change nothing: refused, naming it.
    EXPECT_EQ(fail("vector.edit.setHandle", json_parse(R"({"segment":9,"x":0,"y":0})")),
              "invalid parameters for `vector.edit.setHandle`: `segment` is past the end: no segment 9 (the layer has 2)");
    EXPECT_EQ(fail("vector.edit.setHandle", json_parse(R"({"segment":999999,"x":0,"y":0})")),
              "invalid parameters for `vector.edit.setHandle`: `segment` is past the end: no segment 999999 (the layer has 2)");

    // Angle mirroring keeps the other handle's own length.
    run("vector.edit.mirroring", json_parse(R"({"mode":"ANGLE","vertices":[1]})"));
    // The moved handle goes from (0, 20) to (0, -20). The other one turns to the opposite
    // direction and keeps its length of 20, giving (0, 20).
    run("vector.edit.moveHandles", json_parse(R"({"handles":[[1,true]],"dx":0,"dy":-40})"));
    EXPECT_EQ(net(v).segments[1].ta, (Point{0, -20}));
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, 20}));
    // Independent breaks the mirroring.
    run("vector.edit.moveHandles", json_parse(R"({"handles":[[1,true]],"dx":5,"independent":true})"));
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, 20}));
    EXPECT_EQ(net(v).vertices[1].mirror, HandleMirroring::none);

    EXPECT_EQ(fail("vector.edit.moveHandles", json_parse(R"({"dx":1})")),
              "invalid parameters for `vector.edit.moveHandles`: select handles");
    for (const char* bad : {R"({})", R"({"mode":"both"})", R"({"mode":[1]})"})
        EXPECT_EQ(fail("vector.edit.mirroring", json_parse(bad)),
                  "invalid parameters for `vector.edit.mirroring`: mode: none, angle or angleAndLength")
            << bad;
    // angleAndLength straightens to the mean length along the longer handle.
    auto& segs = edit(v).as_mut<VectorKind>()->network.segments;
    // Lengths 10 and 30 have a mean of 20. The longer handle points along +y, so it becomes (0,
    // 20) and the other (0, -20).
    segs[0].tb = {-10, 0};
    segs[1].ta = {0, 30};
    run("vector.edit.mirroring", json_parse(R"({"mode":"angleAndLength","vertices":[1]})"));
    EXPECT_EQ(net(v).segments[1].ta, (Point{0, 20}));
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, -20}));
    EXPECT_EQ(net(v).vertices[1].mirror, HandleMirroring::angleAndLength);
}

TEST_F(VecEdit, MovingSeveralHandlesReadsThemAllFirst) {
    VectorNetwork n = test::vector_chain({{0, 0}, {50, 0}, {100, 0}}, {{0, 1}, {1, 2}});
    n.segments[0].tb = {-10, 0};
    n.segments[1].ta = {10, 0};
    const NodeId v = vector(n);
    run("vector.edit.begin", args_of({{"id", v}}));
    // Setting the first mirrors the second; the second still moves by the offset from where it was.
    run("vector.edit.moveHandles", json_parse(R"({"handles":[[0,false],[1,true]],"dx":0,"dy":5})"));
    EXPECT_EQ(net(v).segments[1].ta, (Point{10, 5}));
    EXPECT_EQ(net(v).segments[0].tb, (Point{-10, -5}));
}

TEST_F(VecEdit, SmoothSharpenAndBend) {
    // P1 = (10, 0) and P2 = (0, 10) around V = (0, 0); vertex 3 is a lone end point.
    const NodeId v = vector(test::vector_chain({{10, 0}, {0, 0}, {0, 10}, {30, 30}}, {{0, 1}, {1, 2}, {2, 3}}));
    run("vector.edit.begin", args_of({{"id", v}}));
    run("vector.edit.select", json_parse(R"({"segments":[0]})"));
    run("vector.edit.smooth");  // segment ends are no targets
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, 0}));
    run("vector.edit.smooth", json_parse(R"({"vertices":[1,3]})"));
    // Each handle is a third of its segment's length of 10 and runs parallel to the line between
    // the two neighbours. That line is at 45 degrees, so both components have the size 10 / 3 /
    // sqrt(2).
    const double k = 10 / 3.0 / std::sqrt(2.0);
    EXPECT_NEAR(net(v).segments[0].tb.x, k, 1e-9);
    EXPECT_NEAR(net(v).segments[0].tb.y, -k, 1e-9);
    EXPECT_NEAR(net(v).segments[1].ta.x, -k, 1e-9);
    EXPECT_NEAR(net(v).segments[1].ta.y, k, 1e-9);
    EXPECT_EQ(net(v).vertices[1].mirror, HandleMirroring::angle);
    EXPECT_EQ(net(v).segments[2].tb, (Point{0, 0}));  // one handle: left alone
    EXPECT_EQ(tab().undo.back().label, "Smooth or sharpen points");
    // Sharpening removes both handles and also clears the stored mirroring, so the vertex is back
    // to having none of its own.
    run("vector.edit.smooth", json_parse(R"({"vertices":[1],"smooth":false})"));
    EXPECT_EQ(net(v).segments[0].tb, (Point{0, 0}));
    EXPECT_EQ(net(v).segments[1].ta, (Point{0, 0}));
    EXPECT_FALSE(net(v).vertices[1].mirror);

    const NodeId line = vector(test::vector_chain({{0, 0}, {30, 0}}, {{0, 1}}), 0, 0);
    run("vector.edit.begin", args_of({{"id", line}}));
    // Bending pulls the middle of the curve to the given point. Control points (10, 40/3) and (20,
    // 40/3) give y = 3/4 * 40/3 = 10 and x = (3 * 10 + 3 * 20 + 30) / 8 = 15 at the half-way
    // parameter.
    run("vector.edit.bend", json_parse(R"({"segment":0,"x":15,"y":10})"));
    EXPECT_NEAR(net(line).segments[0].ta.x, 10, 1e-9);
    EXPECT_NEAR(net(line).segments[0].ta.y, 40 / 3.0, 1e-9);
    EXPECT_NEAR(net(line).segments[0].tb.x, -10, 1e-9);
    EXPECT_NEAR(net(line).segments[0].tb.y, 40 / 3.0, 1e-9);
    const DocPtr bent = tab().document;
    EXPECT_EQ(fail("vector.edit.bend", json_parse(R"({"segment":4,"x":1,"y":1})")),
              "invalid parameters for `vector.edit.bend`: `segment` is past the end: no segment 4 (the layer has 1)");
    // A refused bend must leave the curve just made as it was.
    EXPECT_TRUE(engine_document_eq(*bent, doc()));
    EXPECT_EQ(fail("vector.edit.bend", json_parse(R"({"segment":0,"x":1})")),
              "invalid parameters for `vector.edit.bend`: `y` must be a number");
}

TEST_F(VecEdit, PerPointStrokesReadNamesLeniently) {
    const NodeId v = vector(five());
    // Arguments are checked before the mode: outside it, a missing cap or radius is reported as
    // such, and a valid radius of 4 gets as far as the mode's refusal.
    EXPECT_EQ(fail("vector.edit.strokeCap", Json::object()),
              "invalid parameters for `vector.edit.strokeCap`: `cap` required (null for the layer's)");
    EXPECT_EQ(fail("vector.edit.cornerRadius", Json::object()),
              "invalid parameters for `vector.edit.cornerRadius`: `radius` must be a number");
    EXPECT_EQ(fail("vector.edit.cornerRadius", args_of({{"radius", 4}})),
              "command `vector` is not available right now: not in vector edit mode");
    run("vector.edit.begin", args_of({{"id", v}}));
    struct Case {
        const char* text;
        std::optional<StrokeCap> want;
    };
    // Words may be separated by a capital, a space, a hyphen or an underscore, in any case.
    // "LINEARROW" shows no word boundary and is refused, while "ROUND" is one word and needs none.
    for (auto [text, want] : std::to_array<Case>({{"lineArrow", StrokeCap::LineArrow},
                                                  {" line arrow ", StrokeCap::LineArrow},
                                                  {"Line-Arrow", StrokeCap::LineArrow},
                                                  {"LINE_ARROW", StrokeCap::LineArrow},
                                                  {"ROUND", StrokeCap::Round},
                                                  {"LINEARROW", std::nullopt},
                                                  {"arrow", std::nullopt}})) {
        auto r = e.execute("vector.edit.strokeCap", args_of({{"cap", Json(text)}, {"vertices", Json::array({0})}}));
        if (want) {
            ASSERT_TRUE(r) << text;
            EXPECT_EQ(net(v).vertices[0].cap, want) << text;
        } else {
            EXPECT_EQ(test::error_text(r), "invalid parameters for `vector.edit.strokeCap`: unknown cap") << text;
        }
    }
    // An explicit null removes the point's own cap, so the layer's applies again; leaving `cap`
    // out is an error, as checked above.
    run("vector.edit.strokeCap", args_of({{"cap", nullptr}, {"vertices", Json::array({0})}}));
    EXPECT_FALSE(net(v).vertices[0].cap);
    // Segment 1 joins points 1 and 2, so both get the join and point 3 doesn't. Stroke commands
    // reach points through selected segments, which smoothing does not.
    run("vector.edit.select", json_parse(R"({"segments":[1]})"));
    run("vector.edit.strokeJoin", args_of({{"join", "Bevel"}}));
    EXPECT_EQ(net(v).vertices[1].join, StrokeJoin::Bevel);
    EXPECT_EQ(net(v).vertices[2].join, StrokeJoin::Bevel);
    EXPECT_FALSE(net(v).vertices[3].join);
    EXPECT_EQ(fail("vector.edit.strokeJoin", args_of({{"join", 1}})),
              "invalid parameters for `vector.edit.strokeJoin`: unknown join");
    // Radii are clamped and not refused: 2e7 becomes 1,000,000, and -3 becomes 0.
    run("vector.edit.cornerRadius", args_of({{"radius", 2e7}}));
    EXPECT_EQ(net(v).vertices[1].radius, 1'000'000);
    run("vector.edit.cornerRadius", args_of({{"radius", -3}}));
    EXPECT_EQ(net(v).vertices[2].radius, 0);
    EXPECT_EQ(tab().undo.back().label, "Point corner radius");
}

TEST_F(VecEdit, TheSelectedPointsBoxAndItsTransforms) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {20, 10}, {40, 40}}, {{0, 1}, {1, 2}}), 100, 50);
    run("vector.edit.begin", args_of({{"id", v}}));
    // With nothing selected these three refuse, since there is no box to work on, while
    // `transform` answers ok and moves nothing. Rotate gets an angle so that a missing argument
    // can't be what it reports.
    for (const char* cmd : {"vector.edit.bounds", "vector.edit.rotate", "vector.edit.resize"})
        EXPECT_EQ(fail(cmd, cmd == std::string_view("vector.edit.rotate") ? args_of({{"angle", 1}}) : Json::object()),
                  fmt::format("invalid parameters for `{}`: select points", cmd));
    EXPECT_EQ(run("vector.edit.transform", json_parse(R"({"matrix":[1,0,0,1,5,5]})")), args_of({{"ok", true}}));

    // Selecting the segment brings in points 0 and 1, at (100, 50) and (120, 60) on the page;
    // point 2 stays outside the box.
    run("vector.edit.select", json_parse(R"({"segments":[0]})"));
    const Json b = run("vector.edit.bounds");
    EXPECT_EQ(b["x"], 100.0);
    EXPECT_EQ(b["y"], 50.0);
    EXPECT_EQ(b["width"], 20.0);
    EXPECT_EQ(b["height"], 10.0);
    EXPECT_EQ(b["points"], json_parse("[0,1]"));
    EXPECT_EQ(b["corners"], json_parse("[[100,50],[120,50],[120,60],[100,60]]"));

    // 90 degrees counter-clockwise about the box centre (110, 55).
    run("vector.edit.rotate", args_of({{"angle", 90}}));
    // Point 0 lies at (-10, -5) from the centre. With y pointing down, a counter-clockwise quarter
    // turn maps (x, y) to (y, -x), giving (-5, 10) and so (105, 65).
    EXPECT_NEAR(page_of(v, 0).x, 105, 1e-9);
    EXPECT_NEAR(page_of(v, 0).y, 65, 1e-9);
    EXPECT_NEAR(page_of(v, 1).x, 115, 1e-9);
    EXPECT_NEAR(page_of(v, 1).y, 45, 1e-9);
    EXPECT_EQ(page_of(v, 2), (Point{140, 90}));
    // Each variant is undone so that the next starts from the same 20 by 10 box; the point
    // selection carries on across the undo.
    run("edit.undo");

    // The width goes from 20 to 40 about the left edge: x = 100 stays and 120 moves to 140. The
    // height isn't given, so y doesn't change.
    run("vector.edit.resize", args_of({{"width", 40}}));
    EXPECT_EQ(page_of(v, 0), (Point{100, 50}));
    EXPECT_EQ(page_of(v, 1), (Point{140, 60}));
    run("edit.undo");
    // Scaling about the centre at x = 110 moves both sides by 10, to 90 and 130.
    run("vector.edit.resize", args_of({{"width", 40}, {"center", true}}));
    EXPECT_EQ(page_of(v, 0), (Point{90, 50}));
    EXPECT_EQ(page_of(v, 1), (Point{130, 60}));
    run("edit.undo");

    // Five numbers, a string and a missing matrix get the same message.
    for (const char* bad : {R"({"matrix":[1,0,0,1,10]})", R"({"matrix":"x"})", R"({})"})
        EXPECT_EQ(fail("vector.edit.transform", json_parse(bad)),
                  "invalid parameters for `vector.edit.transform`: `matrix` must be [a, b, c, d, e, f]");
    // The matrix acts in page coordinates, about the page origin: (100, 50) goes to (200, 100).
    // The repeated 0 is applied once; twice would give (400, 200).
    run("vector.edit.transform", json_parse(R"({"matrix":[2,0,0,2,0,0],"vertices":[0,0,1]})"));
    EXPECT_EQ(page_of(v, 0), (Point{200, 100}));
    EXPECT_EQ(page_of(v, 1), (Point{240, 120}));
    EXPECT_EQ(page_of(v, 2), (Point{140, 90}));
    // A transform with a non-finite result writes nothing at all.
    const DocPtr before = tab().document;
    // Multiplying page x values of 200 and more by 1e308 overflows to infinity. The command still
    // answers ok, so only the document comparison below shows that nothing was written.
    EXPECT_EQ(run("vector.edit.transform", json_parse(R"({"matrix":[1e308,0,0,1e308,1e308,0]})")),
              args_of({{"ok", true}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

}  // namespace
}  // namespace zelto
