// Zoom to fit after edits: the content box brought up to date from the records an edit changed must
// fit the view exactly as a fresh measure of the page does.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "areas/view/view.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// The view a fit gives when the page is measured from scratch.
Viewport fresh_fit(const DocTab& tab, Viewport vp) {
    // An empty page has no box, and the viewport then comes back as it was passed in. The cap is
    // kZoomMax, not the limit of 1 used when a tab is made, since the result is compared with the
    // view.zoomFit command.
    if (auto box = doc_children_bounds(*tab.document, tab.page)) view_fit_box(vp, *box, kZoomMax);
    return vp;
}

// Compares the command with a fresh measure of the same document. EXPECT_EQ on doubles asks for
// exact equality, and a NaN never equals itself, so even a damaged layer must not put one into the
// view. The ASSERT leaves only this helper; the calling test goes on.
void expect_fit_matches(Engine& e, const std::string& what) {
    DocTab& tab = *e.active_tab();
    // The view is moved away from the last fit first. Otherwise a command that did nothing would
    // pass whenever the box had not changed.
    tab.viewport.zoom = 1;
    tab.viewport.cx = 3;
    tab.viewport.cy = 4;
    // This has to be worked out before the command runs, because both must start from the same
    // viewport. fresh_fit changes only its own copy.
    const Viewport want = fresh_fit(tab, tab.viewport);
    ASSERT_TRUE(e.execute("view.zoomFit", Json::object())) << what;
    EXPECT_EQ(tab.viewport.zoom, want.zoom) << what;
    EXPECT_EQ(tab.viewport.cx, want.cx) << what;
    EXPECT_EQ(tab.viewport.cy, want.cy) << what;
}

// Changes a node without running a command, so the next fit has to find the change by itself. The
// id must still exist, as the pointer is dereferenced unchecked.
Node& edit(Engine& e, NodeId id) { return *doc_node_mut_opt(doc_mut(*e.active_tab()), id); }

TEST(ZoomFitUpdate, EditsInsideOnAndBeyondTheEdges) {
    Document doc = new_empty_document("grid");
    std::vector<NodeId> grid;
    // Five columns and five rows at a spacing of 100 with sides of 50 make a box from 0 to 450
    // both ways.
    for (int i = 0; i < 25; ++i) grid.push_back(add_rect(doc, (i % 5) * 100, (i / 5) * 100, 50, 50));
    const NodeId frame = add_node(doc, FrameKind{}, "Frame", 200, 200, 40, 40);
    const NodeId inner = add_rect(doc, 5, 5, 10, 10, frame);
    Engine e = engine_new_with_document(std::move(doc));
    // Index 12 lies at 200, 200 in the interior, 0 at the origin and 24 at 400, 400, so the steps
    // can touch layers that do and don't reach the edge of the box.
    const NodeId middle = grid[12], corner = grid[0], far = grid[24];
    expect_fit_matches(e, "first fit");

    struct Step {
        const char* what;
        // The lambdas below become plain function pointers, which can't capture, so every id is
        // passed to every step.
        void (*apply)(Engine&, NodeId middle, NodeId corner, NodeId far, NodeId frame, NodeId inner);
    };
    // The steps build on each other in one engine, so their order matters: middle and far are
    // removed partway and no later step may edit them. Growing the box is the simple direction.
    // When a layer on the edge shrinks or leaves, the new edge has to come from the others: far at
    // width 500 reaches 900, and at width 5 the edge is back at 450, held by the rest of its
    // column.
    for (const auto& step : std::to_array<Step>({
             {"inner layer nudged", [](Engine& eng, NodeId m, NodeId, NodeId, NodeId, NodeId) { edit(eng, m).transform.m[4] += 3; }},
             {"inner layer moved past the right edge",
              [](Engine& eng, NodeId m, NodeId, NodeId, NodeId, NodeId) { edit(eng, m).transform.m[4] = 900; }},
             {"that layer back inside",
              [](Engine& eng, NodeId m, NodeId, NodeId, NodeId, NodeId) { edit(eng, m).transform.m[4] = 210; }},
             {"corner layer moved inward",
              [](Engine& eng, NodeId, NodeId c, NodeId, NodeId, NodeId) { edit(eng, c).transform = Affine::translate(20, 30); }},
             {"far layer grown", [](Engine& eng, NodeId, NodeId, NodeId f, NodeId, NodeId) { edit(eng, f).width = 500; }},
             {"far layer shrunk", [](Engine& eng, NodeId, NodeId, NodeId f, NodeId, NodeId) { edit(eng, f).width = 5; }},
             {"far layer rotated",
              [](Engine& eng, NodeId, NodeId, NodeId f, NodeId, NodeId) { edit(eng, f).transform.m[1] = 0.5; }},
             {"layer inside a frame moved far out",
              [](Engine& eng, NodeId, NodeId, NodeId, NodeId, NodeId in) { edit(eng, in).transform.m[4] = 5000; }},
             {"frame moved inward", [](Engine& eng, NodeId, NodeId, NodeId, NodeId fr, NodeId) { edit(eng, fr).transform.m[4] = 250; }},
             {"page renamed",
              [](Engine& eng, NodeId, NodeId, NodeId, NodeId, NodeId) { edit(eng, eng.active_tab()->page).name = "renamed"; }},
             {"inner layer removed",
              [](Engine& eng, NodeId m, NodeId, NodeId, NodeId, NodeId) { (void)doc_remove_node(doc_mut(*eng.active_tab()), m); }},
             {"edge layer removed",
              [](Engine& eng, NodeId, NodeId, NodeId f, NodeId, NodeId) { (void)doc_remove_node(doc_mut(*eng.active_tab()), f); }},
             {"layer added far away",
              [](Engine& eng, NodeId, NodeId, NodeId, NodeId, NodeId) { add_rect(doc_mut(*eng.active_tab()), -800, 40, 10, 10); }},
             {"layer moved into the frame",
              [](Engine& eng, NodeId, NodeId c, NodeId, NodeId fr, NodeId) { (void)doc_move_node(doc_mut(*eng.active_tab()), c, fr); }},
             {"frame placed at infinity",
              [](Engine& eng, NodeId, NodeId, NodeId, NodeId fr, NodeId) {
                  // The next step gives the frame a finite place again, so an infinity taken into
                  // a kept box must not outlast the edit that caused it.
                  edit(eng, fr).transform.m[5] = std::numeric_limits<double>::infinity();
              }},
             {"frame back", [](Engine& eng, NodeId, NodeId, NodeId, NodeId fr, NodeId) { edit(eng, fr).transform.m[5] = 10; }},
             {"frame width not a number",
              [](Engine& eng, NodeId, NodeId, NodeId, NodeId fr, NodeId) {
                  // A NaN compares false with every number, so it can slip through a plain minimum
                  // or maximum. The step after this one checks that the fit recovers.
                  edit(eng, fr).width = std::numeric_limits<double>::quiet_NaN();
              }},
             {"frame width back", [](Engine& eng, NodeId, NodeId, NodeId, NodeId fr, NodeId) { edit(eng, fr).width = 40; }},
         })) {
        step.apply(e, middle, corner, far, frame, inner);
        expect_fit_matches(e, step.what);
        // Fitting again without an edit between keeps the view.
        expect_fit_matches(e, std::string(step.what) + ", again");
    }
}

TEST(ZoomFitUpdate, ChildListedOnAnotherPageOrWithAWrongParent) {
    Document doc = new_empty_document("damaged");
    const NodeId a = add_rect(doc, 0, 0, 10, 10);
    const NodeId b = add_rect(doc, 100, 100, 10, 10);
    const NodeId frame = add_node(doc, FrameKind{}, "Frame", 500, 500, 40, 40);
    Engine e = engine_new_with_document(std::move(doc));
    expect_fit_matches(e, "first fit");
    // A listed child whose parent field names the frame is measured through its ancestors.
    edit(e, b).parent = frame;
    expect_fit_matches(e, "wrong parent");
    edit(e, a).transform.m[4] = 3;
    expect_fit_matches(e, "edit next to a damaged child");
    // This edits the frame alone, yet b is measured through it and has to follow: the frame at 900
    // plus b's own 100 puts its left edge at 1000.
    edit(e, frame).transform.m[4] = 900;
    expect_fit_matches(e, "the wrong parent moved");
    edit(e, b).parent = e.active_tab()->page;
    expect_fit_matches(e, "parent mended");
}

TEST(ZoomFitUpdate, RandomEditsMatchAFreshMeasure) {
    Document doc = new_empty_document("random");
    std::vector<NodeId> layers;
    for (int i = 0; i < 60; ++i) layers.push_back(add_rect(doc, (i % 10) * 30, (i / 10) * 30, 20, 20));
    Engine e = engine_new_with_document(std::move(doc));
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> place(-100, 400);
    for (int round = 0; round < 300; ++round) {
        // One to three edits fall between two fits, so several changed records, or the same one
        // twice, must be taken up together.
        const int count = 1 + round % 3;
        for (int k = 0; k < count; ++k) {
            // The range is built anew for each pick because the list grows as layers are added.
            const NodeId id = layers[std::uniform_int_distribution<std::size_t>(0, layers.size() - 1)(rng)];
            Document& d = doc_mut(*e.active_tab());
            // Ids of removed layers stay in the list, so a pick may name a layer that is gone.
            // That edit is skipped.
            if (!doc_node(d, id)) continue;
            switch (rng() % 5) {
                case 0: doc_node_mut_opt(d, id)->transform.m[4] = place(rng); break;
                case 1: doc_node_mut_opt(d, id)->transform.m[5] = place(rng); break;
                // The place runs from -100 to 400, which gives widths from 5 to 130 and never a
                // negative one.
                case 2: doc_node_mut_opt(d, id)->width = place(rng) / 4 + 30; break;
                case 3: (void)doc_remove_node(d, id); break;
                default: layers.push_back(add_rect(d, place(rng), place(rng), 10, 10)); break;
            }
        }
        expect_fit_matches(e, "round " + std::to_string(round));
    }
}

// Each tab keeps its own fit: an engine that is gone leaves no document held for the next fit,
// and two engines fitting in turn each get their own page's box.
TEST(ZoomFitUpdate, EachTabKeepsItsOwnFit) {
    std::weak_ptr<const Document> gone;
    {
        Document doc = new_empty_document("first");
        add_rect(doc, 0, 0, 50, 50);
        Engine e = engine_new_with_document(std::move(doc));
        ASSERT_TRUE(e.execute("view.zoomFit", Json::object()));
        // The weak pointer watches the document without owning it, and the engine is destroyed at
        // the closing brace.
        gone = e.active_tab()->document;
    }
    EXPECT_TRUE(gone.expired());

    Document a_doc = new_empty_document("a");
    add_rect(a_doc, 0, 0, 100, 100);
    Document b_doc = new_empty_document("b");
    // The centres, 50 and 5005, are far apart, so a box taken from the other engine can't pass by
    // accident.
    add_rect(b_doc, 5000, 5000, 10, 10);
    Engine a = engine_new_with_document(std::move(a_doc));
    Engine b = engine_new_with_document(std::move(b_doc));
    // In the second round neither document has been edited, so each engine must still find its own
    // box after the other has fitted in between.
    for (int round = 0; round < 2; ++round) {
        expect_fit_matches(a, "first engine");
        expect_fit_matches(b, "second engine");
    }
}

}  // namespace
}  // namespace zelto
