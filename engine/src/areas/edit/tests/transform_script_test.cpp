// A control-channel script over rotating, scaling, resizing, flipping and measuring: each editing
// step is checked in process, undone and redone exactly; measuring changes nothing; the runner
// answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using test::fixed;
using test::made;
using test::Names;
using test::on;

// Plays a list of commands against one in-process engine, each step working on the document the
// previous one left, so the expected boxes depend on the order of the list. The create steps store
// ids under short names, and later steps look those names up to build their arguments and checks.
// An editing step is checked, undone, redone and checked again, while a measuring step must leave
// the document as it was. Once the list is through, the whole script is compared with the runner.
struct Step {
    const char* command;
    // Called only when the step is reached, because the ids it needs come from earlier replies.
    // When it is null, the loop builds the arguments itself.
    std::function<std::string(const Names&)> args;
    // Runs twice for an editing step with the same result and names, so it has to give the same
    // outcome when repeated.
    std::function<void(const Document&, const Json& result, Names&)> check;
    bool edits = true;  // an editing step is undone and redone
};

// The layer's page box, each side rounded to 1e-6 so quarter turns compare exactly.
std::function<void(const Document&, const Json&, Names&)> box_is(const char* name, Rect want) {
    // The name is looked up when the check runs, not here: while the list of steps is being built,
    // no layer has an id yet.
    return [name, want](const Document& d, const Json&, Names& n) {
        const Rect b = *doc_node_world_bounds(d, n.at(name));
        const auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
        EXPECT_EQ(r(b.x0), want.x0) << name;
        EXPECT_EQ(r(b.y0), want.y0) << name;
        EXPECT_EQ(r(b.x1), want.x1) << name;
        EXPECT_EQ(r(b.y1), want.y1) << name;
    };
}

TEST(TransformScript, RotateScaleResizeFlipAndMeasureStepByStep) {
    const std::vector<Step> steps = {
        {"node.create", fixed(R"({"type":"rectangle","x":0,"y":0,"width":100,"height":50})"), made("a")},
        {"node.create", fixed(R"({"type":"rectangle","x":200,"y":0,"width":100,"height":50})"), made("b")},
        {"node.create", fixed(R"({"type":"frame","x":0,"y":200,"width":300,"height":200})"), made("f")},
        {"node.create", nullptr, made("c")},  // arguments built below: needs the frame's id
        {"transform.rotate", on({"a"}, R"(,"degrees":90)"), box_is("a", {25, -25, 75, 75})},
        {"object.rotateRight", on({"a"}), box_is("a", {0, 0, 100, 50})},
        {"transform.scale", on({"b"}, R"(,"factor":2,"cx":200,"cy":0)"),
         [](const Document& d, const Json& r, Names& n) {
             // About 200, 0 the box doubles from 200..300 by 0..50 to 200..400 by 0..100. The
             // resize that follows keeps its bottom-right corner, 400, 100.
             box_is("b", {200, 0, 400, 100})(d, r, n);
         }},
        {"transform.resize", on({"b"}, R"(,"width":100,"height":50,"anchor":"br")"), box_is("b", {300, 50, 400, 100})},
        {"object.flipH", on({"a", "b"}),
         [](const Document& d, const Json& r, Names& n) {
             // The two layers flip together inside their shared span of 0 to 400, so x becomes 400
             // - x and they trade sides: 0..100 turns into 300..400.
             box_is("a", {300, 0, 400, 50})(d, r, n);
             box_is("b", {0, 50, 100, 100})(d, r, n);
             EXPECT_EQ(doc_node(d, n.at("a"))->transform.a(), -1);
         }},
        {"object.flipV", on({"a"}), box_is("a", {300, 0, 400, 50})},
        {"measure.distances", on({"c"}),
         [](const Document&, const Json& r, Names&) {
             // On the page the layer covers 20..70 by 210..260 inside a frame covering 0..300 by
             // 200..400. The lines run from its sides to the frame's, through its middle at y 235
             // and x 45: 300 - 70 = 230 to the right, 400 - 260 = 140 below.
             EXPECT_EQ(r, json_parse(R"({"lines": [
                 {"label": "20", "x0": 0.0, "y0": 235.0, "x1": 20.0, "y1": 235.0},
                 {"label": "230", "x0": 70.0, "y0": 235.0, "x1": 300.0, "y1": 235.0},
                 {"label": "10", "x0": 45.0, "y0": 200.0, "x1": 45.0, "y1": 210.0},
                 {"label": "140", "x0": 45.0, "y0": 260.0, "x1": 45.0, "y1": 400.0}]})"));
         },
         false},
        {"measure.distances", [](const Names& n) { return fmt::format(R"({{"ids":[{}],"to":{}}})", n.at("a"), n.at("b")); },
         [](const Document&, const Json& r, Names&) {
             // Touching rows: the horizontal gap, and the zero vertical gap's dashed extension only.
             ASSERT_EQ(r["lines"].size(), 2u);
             // After the flips `b` ends at x 100 and `a` starts at 300, hence 200.
             EXPECT_EQ(r["lines"][0]["label"], "200");
             EXPECT_EQ(r["lines"][1]["dashed"], true);
         },
         false},
    };

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    Names names;
    for (const Step& s : steps) {
        const std::string args =
            s.args ? s.args(names)
                   : fmt::format(R"({{"type":"rectangle","x":20,"y":10,"width":50,"height":50,"parent":{}}})",
                                 names.at("f"));
        const DocPtr before = e.active_tab()->document;
        const Json reply = script.execute(s.command, args);
        // Stops the test at the first refusal, since later steps rely on this one's id or box.
        ASSERT_EQ(reply["ok"], true) << s.command << ": " << script.replies().back();
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
        if (!s.edits) {
            // Compares the document pointers, which is stricter than equal contents: a measuring
            // step may not even swap in an identical copy.
            EXPECT_EQ(e.active_tab()->document, before) << s.command << " changed the document";
            continue;
        }
        script.expect_undo_redo(before, e.active_tab()->document, s.command);
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
    }
    // Comes last so that the comparison covers the complete script.
    script.expect_runner_agrees("transform");
}

}  // namespace
}  // namespace zelto
