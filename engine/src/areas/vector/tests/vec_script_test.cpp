// Vector edit mode as a control-channel script: a rectangle becomes a vector, its points are
// selected, moved, given handles and mirroring, smoothed, bent, rounded and capped, lassoed and
// measured, rotated and resized, each read back with vector.edit.state, each change one undo step
// undone and redone exactly; the runner answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {
namespace {

using test::made;
using test::Names;
using test::with;

// Neither pointer is checked, so the id must name a layer that exists and is already a vector. The
// steps call this only after vector.edit.begin has turned the rectangle into one. The reference
// points into d and must not outlive it.
const VectorNetwork& net_of(const Document& d, NodeId id) { return doc_node(d, id)->as<VectorKind>()->network; }

// Vertices are stored in the layer's own coordinates. Applying the layer's world transform lets a
// check state a page position that holds even if an edit shifts the layer's origin. For a layer at
// (100, 100), a vertex at (50, 0) gives (150, 100). A wrong index throws in at() and is not read
// out of range.
Point page_point(const Document& d, NodeId id, std::uint64_t v) {
    const Vertex& x = net_of(d, id).vertices.at(v);
    return doc_node_world_transform(d, id).apply({x.x, x.y});
}

// Positions come through transforms and curve arithmetic, so they are compared to 1e-6 and not
// exactly; the label tells which step's check failed.
void expect_near(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

// One rectangle, 40 by 20 at (100, 100), carries through the whole script. Each step works on the
// geometry and selection left by the ones before it, so moving, adding or removing a step changes
// the numbers that later checks expect.
TEST(VecScript, EditARectanglesPointsStepByStep) {
    // A step holds the command, its parameters, a check of the resulting document and reply
    // (nullptr for none) and, for a call that must fail, the exact error text. The {r} in the
    // parameters stands for the id that made("r") stored in Names.
    const std::vector<test::ScriptStep> steps = {
        {"node.create", with(R"({"type":"rectangle","x":100,"y":100,"width":40,"height":20,"name":"R"})"), made("r")},
        {"vector.edit.begin", with(R"({"id":{r}})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["id"], n["r"]);
             EXPECT_EQ(net_of(d, n["r"]).vertices.size(), 4u);
         }},
        // Undoing and redoing the conversion ended the mode: enter again, which changes nothing.
        {"vector.edit.begin", with(R"({"id":{r}})"), nullptr},
        {"vector.edit.state", with("{}"),
         [](const Document&, const Json& r, Names&) {
             EXPECT_EQ(r["tool"], "move");
             EXPECT_EQ(r["overlay"]["vertices"].size(), 4u);
         }},
        {"vector.edit.select", with(R"({"vertices":[1]})"), nullptr},
        {"vector.edit.moveVertices", with(R"({"dx":10})"),
         [](const Document& d, const Json&, Names& n) { expect_near(page_point(d, n["r"], 1), {150, 100}, "moved"); }},
        {"vector.edit.setHandle", with(R"({"segment":1,"start":true,"x":50,"y":10})"),
         [](const Document& d, const Json&, Names& n) {
             // The command takes the handle's end in layer coordinates, while the segment stores
             // it relative to its vertex. Point 1 was moved from (40, 0) to (50, 0), so (50, 10)
             // is stored as (0, 10).
             EXPECT_EQ(net_of(d, n["r"]).segments[1].ta, (Point{0, 10}));
         }},
        {"vector.edit.mirroring", with(R"({"mode":"angleAndLength"})"),
         [](const Document& d, const Json&, Names& n) {
             // The command names no vertices, so it acts on point 1, still selected from the
             // earlier select step.
             EXPECT_EQ(net_of(d, n["r"]).vertices[1].mirror, HandleMirroring::angleAndLength);
         }},
        {"vector.edit.state", with("{}"),
         [](const Document&, const Json& r, Names&) {
             EXPECT_EQ(r["mirroring"][1], "angleAndLength");
             // Only one handle was set by hand, at the start of segment 1; the second is expected
             // once point 1 mirrors angle and length.
             EXPECT_EQ(r["overlay"]["handles"].size(), 2u);
         }},
        {"vector.edit.smooth", with(R"({"vertices":[3]})"),
         [](const Document& d, const Json&, Names& n) {
             // Smoothing sets the angle mode, unlike the angleAndLength given to point 1 above.
             EXPECT_EQ(net_of(d, n["r"]).vertices[3].mirror, HandleMirroring::angle);
         }},
        {"vector.edit.bend", with(R"({"segment":0,"x":125,"y":90})"), nullptr},
        {"vector.edit.cornerRadius", with(R"({"radius":4,"vertices":[2]})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(net_of(d, n["r"]).vertices[2].radius, 4); }},
        {"vector.edit.strokeCap", with(R"({"cap":"round","vertices":[0]})"),
         [](const Document& d, const Json&, Names& n) {
             EXPECT_EQ(net_of(d, n["r"]).vertices[0].cap, StrokeCap::Round);
         }},
        {"vector.edit.lasso", with(R"({"points":[[90,90],[200,90],[200,115],[90,115]]})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["vertices"].size(), 2u); }},
        {"vector.edit.bounds", with("{}"),
         [](const Document&, const Json& r, Names&) {
             // Without parameters the bounds cover the lassoed points. The lasso spans y from 90
             // to 115, so it takes the two top points at y 100 and leaves the two at y 120. Their
             // x values, 100 and 150, give the width of 50.
             EXPECT_EQ(r["points"].size(), 2u);
             EXPECT_NEAR(r["width"].get<double>(), 50, 1e-6);
         }},
        {"vector.edit.rotate", with(R"({"angle":180})"), nullptr},
        {"vector.edit.resize", with(R"({"width":25})"),
         [](const Document&, const Json&, Names&) {}},
        {"vector.edit.bounds", with("{}"),
         [](const Document&, const Json& r, Names&) { EXPECT_NEAR(r["width"].get<double>(), 25, 1e-6); }},
        {"vector.edit.position", with("{}"), nullptr},
        {"vector.edit.rotate", with(R"({"angle":"x"})"), nullptr,
         "invalid parameters for `vector.edit.rotate`: `angle` must be a number"},
        {"vector.edit.end", with("{}"), nullptr},
        {"vector.edit.select", with("{}"), nullptr,
         "command `vector` is not available right now: not in vector edit mode"},
    };

    // The checks above are only stored until this call runs them in order. The document is new, so
    // nothing passes between the two scripts.
    test::run_script_on_new_document(steps, "vector_edit");
}

// The topology road: points added, healed away and deleted, the path closed again (filled), cut
// into two layers along a line, erased, closed with the pen, given width points and painted.
TEST(VecScript, ChangeARectanglesPathStepByStep) {
    const std::vector<test::ScriptStep> steps = {
        {"node.create", with(R"({"type":"rectangle","x":100,"y":100,"width":40,"height":20,"name":"R"})"), made("r")},
        {"vector.edit.begin", with(R"({"id":{r}})"), nullptr},
        {"vector.edit.begin", with(R"({"id":{r}})"), nullptr},
        {"vector.edit.addVertex", with(R"({"segment":0,"t":0.5})"),
         [](const Document& d, const Json& r, Names& n) {
             // The rectangle's points are 0 to 3, so the added one gets index 4. At t 0.5 on the
             // top edge, from x 100 to 140, it lies at x 120.
             EXPECT_EQ(r["vertex"], 4);
             expect_near(page_point(d, n["r"], 4), {120, 100}, "added");
         }},
        {"vector.deleteHeal", with(R"({"vertices":[4]})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(net_of(d, n["r"]).segments.size(), 4u); }},
        // The healed bridge is the last segment: the top edge goes, the path lies open.
        {"vector.edit.delete", with(R"({"segments":[3]})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(net_of(d, n["r"]).segments.size(), 3u); }},
        {"vector.edit.connect", with(R"({"a":0,"b":1})"),
         [](const Document& d, const Json&, Names& n) {
             // Deleting the top edge left three segments; joining points 0 and 1 makes the fourth,
             // and closing the ring also gives it a region.
             EXPECT_EQ(net_of(d, n["r"]).segments.size(), 4u);
             EXPECT_EQ(net_of(d, n["r"]).regions.size(), 1u);
         }},
        {"vector.edit.cut", with(R"({"from":[120,90],"to":[120,130]})"),
         [](const Document& d, const Json& r, Names& n) {
             // An ASSERT leaves this check at once, so the indexing below is not reached with
             // fewer than two layers.
             ASSERT_EQ(r["layers"].size(), 2u);
             // The new layer's id is known only from this reply, so it is stored here. The new
             // layer comes first in the list and the edited one, which keeps the left half,
             // second.
             n["c"] = r["layers"][0].get<NodeId>();
             EXPECT_EQ(r["layers"][1], n["r"]);
             // The new layer holds the right half, so its origin lies on the cut line at x 120.
             EXPECT_NEAR(doc_node_world_transform(d, n["c"]).e(), 120, 1e-6);
         }},
        {"vector.edit.erase", with(R"({"points":[[100,110]],"radius":3})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["changed"], true);
             // The cut left this half open on its right side. Erasing 3 units either side of (100,
             // 110) also opens the left edge from y 107 to 113, so the path falls into two parts.
             EXPECT_EQ(vec_components(net_of(d, n["r"])).size(), 2u);
         }},
        // The pen joins the two ends the eraser left, then closes the path.
        {"vector.edit.pen", with(R"({"x":100,"y":107})"), nullptr},
        {"vector.edit.pen", with(R"({"x":100,"y":113})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_FALSE(r["vertex"].is_null());
             // The two pen clicks landed on the ends at y 107 and y 113, and the segment between
             // them makes the two parts one again.
             EXPECT_EQ(vec_components(net_of(d, n["r"])).size(), 1u);
         }},
        {"vector.edit.pen", with(R"({"x":120,"y":100})"), nullptr},
        {"vector.edit.pen", with(R"({"x":120,"y":120})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_FALSE(r["vertex"].is_null());
             // Closed: every point between exactly two segments.
             const VectorNetwork& net = net_of(d, n["r"]);
             // Counts the segment ends at each vertex. If the path were still open, its two ends
             // would count 1 and the number of twos would fall short of the number of vertices.
             std::vector<int> degree(net.vertices.size(), 0);
             for (const Segment& s : net.segments) ++degree[s.a], ++degree[s.b];
             EXPECT_EQ(std::ranges::count(degree, 2), static_cast<std::ptrdiff_t>(degree.size()));
         }},
        {"vector.edit.state", with("{}"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["widthPoints"], Json::array()); }},
        {"vector.edit.widthPoint", with(R"({"t":0.5,"width":4})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r, json_parse(R"({"index":1,"points":3})")); }},
        {"vector.edit.widthPoint", with(R"({"index":1,"t":0.4})"),
         [](const Document& d, const Json&, Names& n) {
             // Reading the profile relies on the step before, which created it: the state reply
             // had listed no width points. The new point sits at index 1 of three, and this step
             // moves it from t 0.5 to 0.4.
             EXPECT_DOUBLE_EQ(doc_node(d, n["r"])->stroke().width_profile->points.at(1).t, 0.4);
         }},
        {"vector.edit.widthPoint", with(R"({"action":"remove","index":3})"), nullptr,
         "invalid parameters for `vector.edit.widthPoint`: no such width point"},
        {"vector.edit.paint", with(R"({"x":110,"y":110})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["filled"], true);
             EXPECT_EQ(net_of(d, n["r"]).regions.size(), 1u);
         }},
        {"vector.edit.paint", with(R"({"x":110,"y":110})"),
         [](const Document& d, const Json& r, Names& n) {
             // The same click as in the step before now clears the fill, so paint works as a
             // toggle and the region is removed.
             EXPECT_EQ(r["filled"], false);
             EXPECT_TRUE(net_of(d, n["r"]).regions.empty());
         }},
        {"vector.edit.paint", with(R"({"x":500,"y":500})"), nullptr,
         "invalid parameters for `vector.edit.paint`: click inside a closed area"},
    };

    test::run_script_on_new_document(steps, "vector_edit_topology");
}

}  // namespace
}  // namespace zelto
