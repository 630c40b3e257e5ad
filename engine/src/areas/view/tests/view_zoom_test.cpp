/*
 * Runs the view commands through Engine::execute and checks both the JSON reply and the viewport
 * of the active tab. Each test builds a small document and hands it to an engine, then places the
 * viewport by hand so that the expected zoom and centre can be worked out from round numbers. The
 * fit figures rest on a usable area of 1072 by 672 at the viewport size the tests start with. An
 * engine carries its viewport, selection and document from one command to the next, so within a
 * test the order of the checks matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;
using test::error_text;

// Takes the document by value and moves it on. A test that passes a named document with std::move
// must collect its node ids beforehand.
Engine engine_with(Document doc) { return engine_new_with_document(std::move(doc)); }

// Returns a live reference into the active tab, so assigning through it sets the state the next
// command starts from. The tab pointer is dereferenced unchecked, so the engine must have a
// document open.
Viewport& view(Engine& e) { return e.active_tab()->viewport; }

TEST(ViewZoom, EveryCommandNeedsADocument) {
    // This engine is built without a document, so view() must not be called on it.
    Engine e;
    for (const char* id : {"view.zoomIn", "view.zoomOut", "view.zoom100", "view.zoom50", "view.zoom200",
                           "view.zoomFit", "view.zoomSelection", "view.set", "view.get", "view.prevFrame",
                           "view.nextFrame", "view.prevPage", "view.nextPage", "view.pan"}) {
        auto r = e.execute(id, Json::object());
        ASSERT_FALSE(r) << id;
        EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument) << id;
        EXPECT_EQ(error_text(r), "no open document");
    }
    // The zoom tool checks its point first.
    EXPECT_EQ(error_text(e.execute("view.zoomAt", Json::object())),
              "invalid parameters for `view.zoomAt`: `x` and `y` (page coordinates) are required");
    // With a valid point the parameter check passes and the missing document is reported instead,
    // which fixes the order of the two checks.
    EXPECT_EQ(error_text(e.execute("view.zoomAt", args_of({{"x", 1}, {"y", 2}}))), "no open document");
}

// A step goes to the next value on a ladder, not by a factor from the current zoom: 0.1 lies
// between the rungs 0.06 and 0.13 and moves to one or the other. A zoom very close to a rung
// counts as being on it, so 0.9995 steps in to 2 rather than to 1, while 0.998 is far enough away
// to stop at 1.
TEST(ViewZoom, StepsUpAndDown) {
    struct Case {
        double from;
        const char* command;
        double want;
    };
    Engine e = engine_with(new_empty_document("z"));
    for (auto [from, command, want] : std::to_array<Case>({
             {256, "view.zoomIn", 256},
             {0.02, "view.zoomOut", 0.02},
             {0.998, "view.zoomIn", 1},
             {0.9995, "view.zoomIn", 2},
             {1.0005, "view.zoomOut", 0.5},
             {3, "view.zoomOut", 2},
             {0.1, "view.zoomIn", 0.13},
             {0.1, "view.zoomOut", 0.06},
             {0.05, "view.zoomOut", 0.03},
             {300, "view.zoomOut", 256},
             {0.01, "view.zoomIn", 0.02},
         })) {
        // The zoom is written directly because view.set clamps its input. Starting values such as
        // 300 and 0.01, outside the range 0.02 to 256, are brought back to the nearest end by a
        // step towards it.
        view(e).zoom = from;
        view(e).cx = 7;
        view(e).cy = -3;
        auto r = e.execute(command, Json::object());
        ASSERT_TRUE(r) << error_text(r);
        EXPECT_EQ(view(e).zoom, want) << command << " from " << from;
        EXPECT_EQ((*r)["zoom"].get<double>(), want);
        EXPECT_EQ(view(e).cx, 7);  // about the middle of the view
        EXPECT_EQ(view(e).cy, -3);
    }
    // These commands go to a fixed zoom whatever the current one is. The centre is still 7 from
    // the last pass of the loop above, which shows that they keep it.
    for (auto [command, want] : std::to_array<std::pair<const char*, double>>(
             {{"view.zoom100", 1}, {"view.zoom50", 0.5}, {"view.zoom200", 2}})) {
        auto r = e.execute(command, Json::object());
        ASSERT_TRUE(r);
        EXPECT_EQ(view(e).zoom, want);
        EXPECT_EQ(view(e).cx, 7);
    }
}

TEST(ViewZoom, FitContentAndSelection) {
    Document doc = new_empty_document("fit");
    NodeId r = add_rect(doc, 0, 0, 100, 100);
    NodeId hidden = add_rect(doc, 1000, 1000, 10, 10);
    Engine e = engine_with(std::move(doc));
    // Hidden layers count for the page's content.
    doc_node_mut_opt(doc_mut(*e.active_tab()), hidden)->visible = false;
    // The two rectangles together span 0 to 1010 both ways, so the centre is 505 and the height
    // decides the zoom: 672 / 1010 is less than 1072 / 1010. Leaving out the hidden one would give
    // a centre of 50.
    auto fit = e.execute("view.zoomFit", Json::object());
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(view(e).cx, 505);
    EXPECT_DOUBLE_EQ(view(e).zoom, 672.0 / 1010.0);

    e.active_tab()->selection = {r};
    auto sel = e.execute("view.zoomSelection", Json::object());
    ASSERT_TRUE(sel);
    // The smaller of 1072 / 100 and 672 / 100 wins, so that the whole box fits in both directions.
    EXPECT_DOUBLE_EQ(view(e).zoom, 6.72);
    EXPECT_DOUBLE_EQ((*sel)["zoom"].get<double>(), 6.72);
    EXPECT_EQ(view(e).cx, 50);
    EXPECT_EQ(view(e).cy, 50);

    // Nothing selected: the view stays.
    e.active_tab()->selection.clear();
    view(e).zoom = 3;
    ASSERT_TRUE(e.execute("view.zoomSelection", Json::object()));
    EXPECT_EQ(view(e).zoom, 3);
    EXPECT_EQ(view(e).cx, 50);

    // A point-sized selection only re-centres.
    Document dot_doc = new_empty_document("dot");
    NodeId dot = add_rect(dot_doc, 30, 40, 0, 0);
    Engine d = engine_with(std::move(dot_doc));
    d.active_tab()->selection = {dot};
    view(d).zoom = 3;
    // A box with no width and no height gives no ratio to fit, so the zoom of 3 has to survive
    // while the centre moves to the point.
    ASSERT_TRUE(d.execute("view.zoomSelection", Json::object()));
    EXPECT_EQ(view(d).zoom, 3);
    EXPECT_EQ(view(d).cx, 30);
    EXPECT_EQ(view(d).cy, 40);

    // An empty page leaves the view alone.
    Engine empty = engine_with(new_empty_document("empty"));
    view(empty).zoom = 5;
    view(empty).cx = 1;
    ASSERT_TRUE(empty.execute("view.zoomFit", Json::object()));
    EXPECT_EQ(view(empty).zoom, 5);
    EXPECT_EQ(view(empty).cx, 1);
}

TEST(ViewZoom, FitOneRectangleExactly) {
    Document doc = new_empty_document("fit");
    const NodeId rect = add_rect(doc, 0, 0, 100, 100);
    Engine e = engine_with(std::move(doc));
    // The zoom is set before the fit so that the 6.72 below can only come from the command.
    view(e).zoom = 1;
    auto r = e.execute("view.zoomFit", Json::object());
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(view(e).zoom, 6.72);
    EXPECT_EQ(view(e).cx, 50);
    EXPECT_EQ(view(e).cy, 50);
    // A change of the document is seen by the next fit, also one made outside a command.
    doc_node_mut_opt(doc_mut(*e.active_tab()), rect)->width = 200;
    ASSERT_TRUE(e.execute("view.zoomFit", Json::object()));
    EXPECT_DOUBLE_EQ(view(e).zoom, 5.36);  // 1072 / 200 across, 672 / 100 down
    EXPECT_EQ(view(e).cx, 100);
    Engine other = engine_with(new_empty_document("other"));  // another document: no stale box
    view(other).zoom = 2;
    ASSERT_TRUE(other.execute("view.zoomFit", Json::object()));
    EXPECT_EQ(view(other).zoom, 2);
    // The page fit when the tab was made caps the zoom at 1; the command allows up to 256.
    Engine fresh = engine_with([] {
        Document d = new_empty_document("f");
        add_rect(d, 0, 0, 100, 100);
        return d;
    }());
    // Uncapped, this page would open at 6.72, the figure the command gives for the same rectangle.
    EXPECT_EQ(view(fresh).zoom, 1);
    Document tiny = new_empty_document("tiny");
    add_rect(tiny, 0, 0, 0.001, 0.001);
    Engine t = engine_with(std::move(tiny));
    ASSERT_TRUE(t.execute("view.zoomFit", Json::object()));
    // 672 / 0.001 is 672000, far above the limit, so the result is cut to 256.
    EXPECT_EQ(view(t).zoom, 256);
}

TEST(ViewZoom, SetAndGet) {
    Engine e = engine_with(new_empty_document("set"));
    view(e).cx = 10;
    view(e).cy = 20;
    // The zoom of 1000 comes down to 256 and the width of 5 goes up to 10. The centre isn't named,
    // so it keeps the 10 set above.
    auto r = e.execute("view.set", args_of({{"zoom", 1000}, {"vw", 5}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(view(e).zoom, 256);
    EXPECT_EQ(view(e).vw, 10);
    EXPECT_EQ(view(e).cx, 10);
    EXPECT_EQ((*r)["zoom"].get<double>(), 256);
    EXPECT_EQ((*r)["vw"].get<double>(), 10);

    const Viewport before = view(e);
    // A null member counts as one that was not given, so the whole viewport must compare equal
    // afterwards.
    auto same = e.execute("view.set", args_of({{"zoom", nullptr}}));
    ASSERT_TRUE(same);
    EXPECT_EQ(view(e), before);
    EXPECT_EQ(error_text(e.execute("view.set", args_of({{"cx", "abc"}}))), "invalid parameters for `view.set`: `cx` must be a number");
    EXPECT_EQ(view(e), before);
    EXPECT_EQ(same->size(), 24u);

    // A string holding a number is read as that number, unlike the "abc" above. The other values
    // try the far ends: 1e9 is cut to 20000 and a zoom of 0 is raised to 0.02.
    ASSERT_TRUE(e.execute("view.set", args_of({{"cx", "-5"}, {"cy", 2.5}, {"vh", 1e9}, {"zoom", 0}})));
    EXPECT_EQ(view(e).cx, -5);
    EXPECT_EQ(view(e).cy, 2.5);
    EXPECT_EQ(view(e).vh, 20000);
    EXPECT_EQ(view(e).zoom, 0.02);
    // Not an object: nothing is set.
    ASSERT_TRUE(e.execute("view.set", Json::array({1, 2})));
    EXPECT_EQ(view(e).cx, -5);

    // These two are set directly on the viewport, while snap_pixel and ui_hidden below are read
    // back at the values a new tab gives them.
    view(e).pixel_scale = 2;
    view(e).rulers = true;
    auto got = e.execute("view.get", Json::object());
    ASSERT_TRUE(got);
    const std::array<const char*, 24> keys = {
        "cx",           "cy",           "zoom",         "vw",          "vh",
        "pixel_grid",   "layout_grids", "rulers",       "outlines",    "outlines_selection",
        "outline_hidden", "outline_bounds", "mask_outlines", "pixel_preview", "pixel_scale",
        "show_slices",  "comments",     "multiplayer_cursors", "frame_outlines", "proof_srgb",
        "snap_geometry", "snap_objects", "snap_pixel",  "ui_hidden"};
    // The equal count together with the loop over distinct names pins the exact set of keys. A new
    // member in the reply must be added to this list, and the other checks for 24 in this file
    // must change with it.
    EXPECT_EQ(got->size(), keys.size());
    for (const char* k : keys) EXPECT_TRUE(got->contains(k)) << k;
    // The scale has to come back as the integer 2, where the centre, zoom and size are read as
    // doubles.
    EXPECT_TRUE(json_strict_eq((*got)["pixel_scale"], Json(std::uint64_t{2})));
    EXPECT_EQ((*got)["rulers"], true);
    EXPECT_EQ((*got)["snap_pixel"], true);
    EXPECT_EQ((*got)["ui_hidden"], false);
    EXPECT_EQ((*got)["vh"].get<double>(), 20000);
}

// A view member that is not finite (left by a bad stored file, say) reads back as null, never as a
// number the JSON text cannot hold.
TEST(ViewZoom, GetWritesNonFiniteMembersAsNull) {
    Engine e = engine_with(new_empty_document("nan"));
    view(e).cx = std::numeric_limits<double>::quiet_NaN();
    view(e).cy = std::numeric_limits<double>::infinity();
    view(e).vw = -std::numeric_limits<double>::infinity();
    auto got = e.execute("view.get", Json::object());
    ASSERT_TRUE(got);
    EXPECT_TRUE((*got)["cx"].is_null());
    EXPECT_TRUE((*got)["cy"].is_null());
    EXPECT_TRUE((*got)["vw"].is_null());
    // The finite height next to the bad members is still written as a number, and the count of 24
    // shows that a null member keeps its key.
    EXPECT_EQ((*got)["vh"].get<double>(), view(e).vh);
    EXPECT_EQ(got->size(), 24u);
}

TEST(ViewZoom, ZoomToolAboutAPointOrAnArea) {
    Engine e = engine_with(new_empty_document("at"));
    // With both sizes given the area is fitted and `out` has no effect. The width decides here:
    // 1072 / 100 is 10.72, less than 672 / 50, which is 13.44.
    auto area = e.execute("view.zoomAt", args_of({{"x", 0}, {"y", 0}, {"width", 100}, {"height", 50}, {"out", true}}));
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ((*area)["zoom"].get<double>(), 10.72);
    EXPECT_EQ((*area)["cx"].get<double>(), 50);
    EXPECT_EQ((*area)["cy"].get<double>(), 25);

    view(e).zoom = 1;
    view(e).cx = 0;
    view(e).cy = 0;
    // The point keeps its place on screen, so its distance from the centre shrinks as the zoom
    // grows. From zoom 1 to 2 the distance of 100 becomes 50, which puts the centre at 100 - 50 =
    // 50.
    auto about = e.execute("view.zoomAt", args_of({{"x", 100}, {"y", 0}}));
    ASSERT_TRUE(about);
    EXPECT_EQ((*about)["zoom"].get<double>(), 2);
    EXPECT_EQ((*about)["cx"].get<double>(), 50);
    EXPECT_EQ((*about)["cy"].get<double>(), 0);

    // A width without a height zooms one step about the point instead.
    view(e).zoom = 1;
    view(e).cx = 10;
    ASSERT_TRUE(e.execute("view.zoomAt", args_of({{"x", 0}, {"y", 0}, {"width", 100}})));
    EXPECT_EQ(view(e).zoom, 2);
    EXPECT_EQ(view(e).cx, 5);
    // Out, by the lenient reading.
    ASSERT_TRUE(e.execute("view.zoomAt", args_of({{"x", 0}, {"y", 0}, {"out", "yes"}})));
    EXPECT_EQ(view(e).zoom, 1);
    EXPECT_EQ(view(e).cx, 10);
    // A zero-sized area is no area.
    ASSERT_TRUE(e.execute("view.zoomAt", args_of({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 10}})));
    EXPECT_EQ(view(e).zoom, 2);

    // An area reaching past the largest number leaves the view where it was.
    const Viewport before = view(e);
    // The right edge would be 1e308 + 1e308, which overflows a double to infinity. The command
    // still succeeds, but no part of the viewport may change.
    ASSERT_TRUE(e.execute("view.zoomAt", args_of({{"x", 1e308}, {"y", 0}, {"width", 1e308}, {"height", 1}})));
    EXPECT_EQ(view(e), before);

    // A missing member, a member that isn't a number and a value that isn't an object all get the
    // same message. This is stricter than view.set, which accepts an array and sets nothing.
    for (const Json& bad : {args_of({{"x", 1}}), args_of({{"x", "a"}, {"y", 1}}), Json(5)})
        EXPECT_EQ(error_text(e.execute("view.zoomAt", bad)),
                  "invalid parameters for `view.zoomAt`: `x` and `y` (page coordinates) are required");
}

// One step is 20 screen pixels, or 200 with `big`, divided by the zoom. At zoom 2 that makes 10
// and 100 page units. The count is limited to 100 steps, so a dx of 1000 moves 1000 units and not
// 10000.
TEST(ViewZoom, PanByArrowSteps) {
    struct Case {
        Json args;
        double dcx, dcy;
    };
    Engine e = engine_with(new_empty_document("pan"));
    for (const Case& c : {Case{args_of({{"dx", 1}}), 10, 0}, Case{args_of({{"dx", 1}, {"big", true}}), 100, 0},
                          Case{args_of({{"dx", 1000}}), 1000, 0}, Case{args_of({{"dy", -1}, {"big", false}}), 0, -10},
                          Case{args_of({{"dx", "0"}, {"dy", "2"}}), 0, 20}, Case{Json::object(), 0, 0}}) {
        view(e).zoom = 2;
        view(e).cx = 0;
        view(e).cy = 0;
        auto r = e.execute("view.pan", c.args);
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(view(e).cx, c.dcx) << c.args.dump();
        EXPECT_DOUBLE_EQ(view(e).cy, c.dcy) << c.args.dump();
        EXPECT_EQ((*r)["cx"].get<double>(), view(e).cx);
    }
}

TEST(ViewZoom, FrameStepping) {
    Document doc = new_empty_document("frames");
    const NodeId page = doc.pages.front();
    // Frame b is added before a, so the order of creation differs from the reading order a, b, c
    // (top first, then left) that the steps must follow.
    NodeId b = add_node(doc, FrameKind{}, "Frame", 200, 0, 100, 100);   // same top as a, to its right
    NodeId a = add_node(doc, FrameKind{}, "Frame", 0, 0, 100, 100);
    NodeId c = add_node(doc, FrameKind{}, "Frame", 0, 500, 100, 100);
    NodeId inner = add_rect(doc, 10, 10, 5, 5, c);
    NodeId loose = add_rect(doc, 5000, 5000, 5, 5);
    (void)page;
    Engine e = engine_with(std::move(doc));
    // Gives the id of the frame the command reports, or 0 when it fails, so that a failed step
    // shows up as a mismatch instead of reading a missing result.
    auto step = [&](const char* id) {
        auto r = e.execute(id, Json::object());
        EXPECT_TRUE(r) << error_text(r);
        return r ? (*r)["frame"].get<NodeId>() : 0;
    };
    // Nothing selected: both go to the first frame in reading order.
    EXPECT_EQ(step("view.nextFrame"), a);
    EXPECT_EQ(e.active_tab()->selection, std::vector<NodeId>{a});
    EXPECT_DOUBLE_EQ(view(e).zoom, 6.72);
    EXPECT_EQ(view(e).cx, 50);
    EXPECT_EQ(step("view.nextFrame"), b);
    EXPECT_EQ(step("view.nextFrame"), c);
    EXPECT_EQ(step("view.nextFrame"), a);  // wraps
    EXPECT_EQ(step("view.prevFrame"), c);  // wraps back
    // A selected layer inside a frame stands for that frame: inner lies in c, and the one before c
    // is b.
    e.active_tab()->selection = {inner};
    EXPECT_EQ(step("view.prevFrame"), b);
    // A layer outside all frames gives no position to step from, so the result is the first frame,
    // just as with nothing selected.
    e.active_tab()->selection = {loose};
    EXPECT_EQ(step("view.prevFrame"), a);
    e.active_tab()->selection.clear();
    EXPECT_EQ(step("view.prevFrame"), a);

    Engine none = engine_with([] {
        Document d = new_empty_document("none");
        add_rect(d, 0, 0, 10, 10);
        return d;
    }());
    const Viewport before = view(none);
    auto r = none.execute("view.nextFrame", Json::object());
    ASSERT_TRUE(r);
    // With no frame on the page the command succeeds with the plain ok value and leaves the view
    // where it was.
    EXPECT_TRUE(json_strict_eq(*r, cmd_ok_value()));
    EXPECT_EQ(view(none), before);
}

TEST(ViewZoom, PageStepping) {
    Document doc = new_empty_document("pages");
    const NodeId first = doc.pages.front();
    NodeId r1 = add_rect(doc, 0, 0, 100, 100);
    // The new page needs an id from this document's own allocator before it can be inserted. The
    // insert returns the id that the checks below compare with.
    Node page2 = doc_node_new(*doc_alloc_node_id(doc), PageKind{}, "Page 2", 0, 0);
    auto second = doc_insert_page(doc, std::move(page2));
    ASSERT_TRUE(second);
    Engine e = engine_with(std::move(doc));
    auto step = [&](const char* id) {
        auto r = e.execute(id, Json::object());
        EXPECT_TRUE(r) << error_text(r);
        return r ? (*r)["page"].get<NodeId>() : 0;
    };
    e.active_tab()->selection = {r1};
    EXPECT_EQ(step("view.prevPage"), first);  // at the start: stays, but still clears and fits
    EXPECT_TRUE(e.active_tab()->selection.empty());
    // Page steps cap the fit at 1, like the fit of a new tab. The 100 by 100 rectangle would
    // otherwise give 6.72.
    EXPECT_EQ(view(e).zoom, 1);
    EXPECT_EQ(view(e).cx, 50);
    EXPECT_EQ(step("view.nextPage"), *second);
    EXPECT_EQ(e.active_tab()->page, *second);
    // With nothing to measure, the view goes to a fixed place, centre 500, 300 at zoom 1, rather
    // than keeping the centre of the page before.
    EXPECT_EQ(view(e).cx, 500);  // an empty page
    EXPECT_EQ(view(e).cy, 300);
    // A zoom that no page step produces shows that the view is reset even when the step stays on
    // the last page.
    view(e).zoom = 7;
    EXPECT_EQ(step("view.nextPage"), *second);  // no wrap
    EXPECT_EQ(view(e).zoom, 1);
    EXPECT_EQ(step("view.prevPage"), first);
}

TEST(ViewZoom, ViewCommandsLeaveHistoryAlone) {
    Document doc = new_empty_document("h");
    add_rect(doc, 0, 0, 10, 10);
    Engine e = engine_with(std::move(doc));
    // Holding this pointer keeps the original document alive, so a replacement can't turn up at
    // the same address and pass the comparison below.
    const DocPtr before = e.active_tab()->document;
    for (const char* id : {"view.zoomIn", "view.zoomFit", "view.nextFrame", "view.nextPage", "view.pan"})
        ASSERT_TRUE(e.execute(id, Json::object())) << id;
    EXPECT_EQ(e.active_tab()->document, before);
    EXPECT_TRUE(e.active_tab()->undo.empty());
}

}  // namespace
}  // namespace zelto
