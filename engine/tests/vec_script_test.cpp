// Vector edit mode as a control-channel script: a rectangle becomes a vector, its points are
// selected, moved, given handles and mirroring, smoothed, bent, rounded and capped, lassoed and
// measured, rotated and resized, each read back with vector.edit.state, each change one undo step
// undone and redone exactly; the runner answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "script_steps.hpp"

namespace zelto {
namespace {

using test::made;
using test::Names;
using test::with;

// The layer must exist and already be a vector: neither step is checked for null, so call it only
// after the conversion. The reference points into `d`.
const VectorNetwork& net_of(const Document& d, NodeId id) { return doc_node(d, id)->as<VectorKind>()->network; }

// Vertices are stored in the layer's own coordinates. The world transform brings them to the page,
// where the script's expected positions are given.
Point page_point(const Document& d, NodeId id, std::uint64_t v) {
    const Vertex& x = net_of(d, id).vertices.at(v);
    return doc_node_world_transform(d, id).apply({x.x, x.y});
}

void expect_near(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

// Each step builds on the mode, selection and shape left by those before it, so their order
// matters. The check of a step that changes the document runs twice, after the step and after its
// undo and redo, and must hold both times.
TEST(VecScript, EditARectanglesPointsStepByStep) {
    // `{r}` stands for the rectangle's id, known only once the first step has run: with id 2,
    // `{"id":{r}}` is sent as `{"id":2}`. A fourth member is the exact error a step must fail
    // with.
    const std::vector<test::ScriptStep> steps = {
        {"node.create", with(R"({"type":"rectangle","x":100,"y":100,"width":40,"height":20,"name":"R"})"), made("r")},
        {"vector.edit.begin", with(R"({"id":{r}})"),
         [](const Document& d, const Json& r, Names& n) {
             // The conversion keeps the layer's id, so `{r}` stays good for the rest of the
             // script.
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
             // The handle is given in layer coordinates and stored relative to its vertex. Vertex
             // 1 is at 150, 100 on the page, so 50, 0 in the layer, and 50, 10 becomes 0, 10.
             EXPECT_EQ(net_of(d, n["r"]).segments[1].ta, (Point{0, 10}));
         }},
        {"vector.edit.mirroring", with(R"({"mode":"angleAndLength"})"),
         [](const Document& d, const Json&, Names& n) {
             // The step names no vertices, so it acts on vertex 1, selected earlier.
             EXPECT_EQ(net_of(d, n["r"]).vertices[1].mirror, HandleMirroring::angleAndLength);
         }},
        {"vector.edit.state", with("{}"),
         [](const Document&, const Json& r, Names&) {
             EXPECT_EQ(r["mirroring"][1], "angleAndLength");
             // Only one handle was set by hand; with mirroring on, the overlay lists two.
             EXPECT_EQ(r["overlay"]["handles"].size(), 2u);
         }},
        {"vector.edit.smooth", with(R"({"vertices":[3]})"),
         [](const Document& d, const Json&, Names& n) {
             // Smoothing ties the angles of the two handles, not their lengths.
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
             // The lasso reaches down to y 115, so it caught the two top vertices at y 100 and
             // missed the bottom ones at 120.
             EXPECT_EQ(r["points"].size(), 2u);
             // From x 100 to the moved vertex at 150. The half turn that follows keeps this width,
             // and the resize then sets it to 25.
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

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    Names names;
    // A failed assertion in here returns from the helper only, so the runner comparison below
    // still runs.
    test::run_script_steps(e, script, steps, names);
    // Must come last: it replays through the runner the lines the script has sent by now.
    script.expect_runner_agrees("vector_edit");
}

}  // namespace
}  // namespace zelto
