// Scaling layers with their content and resizing them about an anchor, through the executor.
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "areas/edit/transform_ops.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;
using test::expect_box;
using test::turned;

// Runs `transform.scale` and `transform.resize` on small pages built in place and compares the
// resulting nodes with fixed numbers, mostly by exact equality. The scale tests follow a factor
// into the lengths held by a layer and its children and check that ratios are left alone; the
// resize tests check which point stays put and what happens to the children. Refusal cases hold on
// to the tab's document from before the command and compare its contents with the one after. One
// scale test also calls `node_scale_content` directly, on a separate copy of the document.
struct ScaleFixture : test::PageFixture {
    NodeId stroked_rect() {
        const NodeId r = rect(10, 10, 100, 50);
        Node& n = edit(r);
        // The weight starts at 1, so after scaling it equals the factor and the dash check can use
        // it as the multiplier: at factor 3 the first dash is 4 * 3 = 12.
        n.stroke_mut().weight = 1;
        n.stroke_mut().dashes = {4, 2};
        n.corners_mut().radii = {8, 8, 8, 8};
        return r;
    }
};

TEST_F(ScaleFixture, ScalesSizeStrokeAndRadiiAboutThePivot) {
    // A pivot coordinate left out falls back to the layer's own top-left, separately for each
    // axis. In the last case `cy` is 0 but x keeps its pivot of 10, so the box runs from 10 to 10
    // + 300 across and from 10 * 3 = 30 to 60 * 3 = 180 down. The string "3" reads as a number.
    const struct {
        const char* args;
        Rect want;
        double weight, radius;
    } cases[] = {
        {R"({"factor": 2})", {10, 10, 210, 110}, 2, 16},
        {R"({"factor": 0.5, "cx": 0, "cy": 0})", {5, 5, 55, 30}, 0.5, 4},
        {R"({"factor": "3", "cy": 0})", {10, 30, 310, 180}, 3, 24},
    };
    for (const auto& k : cases) {
        // A fresh rectangle for each case keeps the factors from multiplying up.
        const NodeId r = stroked_rect();
        run_then_undo("transform.scale", r, k.args, k.want, [&] {
            EXPECT_EQ(node(r).stroke().weight, k.weight) << k.args;
            EXPECT_EQ(node(r).corners().radii[2], k.radius) << k.args;
            EXPECT_EQ(node(r).stroke().dashes.front(), 4 * k.weight) << k.args;
        });
    }
}

TEST_F(ScaleFixture, ContentScalesAndTheLayerKeepsItsRotation) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 200, 200);
    const NodeId child = rect(20, 30, 10, 10, frame);
    edit(child).transform = turned(30, 20, 30);
    Node& f = edit(frame);
    // Glass and the grid keep their default values, and the checks below read those defaults
    // again. Only the relation is pinned, doubled or untouched, so a changed default does not
    // break the test.
    f.effects_mut() = {Effect{DropShadow{{Color{}, {4, 4}, 8, 0}}}, Effect{Glass{}}};
    f.grids_mut() = {LayoutGrid{}};
    f.guides_mut() = {Guide{true, 50}};
    // Only the minimum width is set. The unset maximum has to stay unset after scaling, not turn
    // into a limit of 0.
    f.child_layout_mut().min_w = 40;
    run("transform.scale", args_of({{"ids", ids({frame})}, {"factor", 2}}));
    const Node& sf = node(frame);
    const auto& shadow = std::get<DropShadow>(sf.effects()[0].kind);
    EXPECT_EQ(shadow.offset, (Point{8, 8}));
    EXPECT_EQ(shadow.radius, 16);
    EXPECT_EQ(shadow.spread, 0);
    const auto& glass = std::get<Glass>(sf.effects()[1].kind);
    EXPECT_EQ(glass.refraction, Glass{}.refraction);
    EXPECT_EQ(glass.depth, 2 * Glass{}.depth);
    EXPECT_EQ(sf.grids()[0].gutter, 2 * LayoutGrid{}.gutter);
    EXPECT_EQ(sf.guides()[0].offset, 100);
    EXPECT_EQ(sf.child_layout().min_w, 80);
    EXPECT_FALSE(sf.child_layout().max_w);
    // The factor goes into the child's offset and size, not into its turn: 20, 30 becomes 40, 60
    // and the width 10 becomes 20. Scaling the matrix as well would enlarge the child twice.
    const Affine ct = node(child).transform;
    EXPECT_EQ(ct.e(), 40);
    EXPECT_EQ(ct.f(), 60);
    EXPECT_NEAR(ct.a(), turned(30, 0, 0).a(), 1e-12);  // still turned by 30 degrees
    EXPECT_EQ(node(child).width, 20);
}

TEST_F(ScaleFixture, AutoLayoutTextAndVectorLengths) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 400, 100);
    AutoLayout al;
    al.gap = 10;
    al.padding = {16, 16, 16, 16};
    // Only the fixed track holds a length, so 100 becomes 200. The numbers on the hug and fill
    // tracks must come through as they are.
    al.column_tracks = {{Sizing::fixed, 100}, {Sizing::hug, 5}, {Sizing::fill, 1}};
    edit(frame).set_layout(al);
    TextData t;
    t.style.font_size = 16;
    t.style.line_height = LineHeightPercent{150};
    t.style.letter_spacing = LetterSpacingPixels{2};
    t.style.decoration_look = DecorationLook{};  // sets nothing: dropped when scaled
    // The run copies the style while its decoration look is still the empty one, and the look is
    // then replaced in the run only. One command can so show both outcomes: the empty look goes
    // from the base style, while the run's 2 pixel thickness becomes 4.
    t.runs = {StyleRun{0, 1, t.style}};
    DecorationLook wavy;
    wavy.style = DecorationStyle::wavy;
    wavy.thickness = LineHeightPixels{2};
    t.runs[0].style.decoration_look = wavy;
    t.paragraph_spacing = 4;
    const NodeId text = add_node(doc_mut(tab()), t, "T", 0, 200, 100, 20);
    VectorKind vk;
    vk.network.vertices.resize(2);
    vk.network.vertices[0].radius = 3;
    vk.network.vertices[1].x = 10;
    vk.network.vertices[1].y = 5;
    vk.network.segments = {Segment{0, 1, {1, 1}, {-2, 0}}};
    const NodeId vec = add_node(doc_mut(tab()), vk, "V", 0, 300, 10, 5);

    run("transform.scale", args_of({{"ids", ids({frame, text, vec})}, {"factor", 2}}));
    const AutoLayout& sl = *node(frame).layout();
    EXPECT_EQ(sl.gap, 20);
    EXPECT_EQ(sl.padding[3], 32);
    EXPECT_EQ(sl.column_tracks[0].value, 200);
    EXPECT_EQ(sl.column_tracks[1].value, 5);
    EXPECT_EQ(sl.column_tracks[2].value, 1);
    const TextData& st = *node(text).as<TextData>();
    EXPECT_EQ(st.style.font_size, 32);
    // A percentage follows the font size, so the line height already doubles as the font goes from
    // 16 to 32. Scaling the 150 too would make it four times as high.
    EXPECT_EQ(st.style.line_height, (LineHeight{LineHeightPercent{150}}));
    EXPECT_EQ(st.style.letter_spacing, (LetterSpacing{LetterSpacingPixels{4}}));
    EXPECT_FALSE(st.style.decoration_look);
    ASSERT_TRUE(st.runs[0].style.decoration_look);
    EXPECT_EQ(st.runs[0].style.decoration_look->thickness, (LineHeight{LineHeightPixels{4}}));
    EXPECT_EQ(st.paragraph_spacing, 8);
    const VectorNetwork& net = node(vec).as<VectorKind>()->network;
    EXPECT_EQ(net.vertices[1].x, 20);
    EXPECT_EQ(net.vertices[0].radius, 3);  // a vertex's corner radius is not a length that scales
    EXPECT_EQ(net.segments[0].tb, (Point{-4, 0}));
}

TEST_F(ScaleFixture, RefusalsAndTheSharedStep) {
    const NodeId r = stroked_rect();
    // The last two cases are finite numbers that fail only in the arithmetic. A factor of 1e307
    // times the width of 100 gives 1e309, beyond the largest double of about 1.8e308. With the
    // pivot at 1.7e308, twice its distance to the layer is about 3.4e308, and the message then
    // names `cx`, not `factor`.
    const struct {
        const char* args;
        const char* want;
    } cases[] = {
        {R"({"factor": 0})", "invalid parameters for `transform.scale`: `factor` must be positive"},
        {R"({"factor": -1})", "invalid parameters for `transform.scale`: `factor` must be positive"},
        {R"({"factor": "big"})", "invalid parameters for `transform.scale`: `factor` must be a number"},
        {R"({})", "invalid parameters for `transform.scale`: `factor` must be a number"},
        {R"({"factor": 1e307})", "invalid parameters for `transform.scale`: `factor` is too large: the result is not a finite number"},
        {R"({"factor": 2, "cx": 1.7e308})", "invalid parameters for `transform.scale`: `cx` is too large: the result is not a finite number"},
    };
    for (const auto& k : cases) {
        const DocPtr before = tab().document;
        Json args = json_parse(k.args);
        args["ids"] = ids({r});
        EXPECT_EQ(err("transform.scale", args), k.want) << k.args;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.args;
    }
    // A valid factor with neither `ids` nor a selection is reported as the command being
    // unavailable, not as a bad parameter.
    EXPECT_EQ(err("transform.scale", args_of({{"factor", 2}})),
              "command `transform.scale` is not available right now: nothing is selected (pass `ids`)");
    // The shared step: no positive factor, no change; the layer's own place stays.
    Document d = doc();
    // Called directly, the step succeeds and does nothing for zero, negative, NaN and infinite
    // factors, whereas the command answers zero and negative ones with an error.
    for (double f : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        ASSERT_TRUE(node_scale_content(d, r, f));
        EXPECT_TRUE(engine_document_eq(d, doc()));
    }
    ASSERT_TRUE(node_scale_content(d, r, 3));
    // Only the copy `d` was scaled, so `node(r)` still gives the original transform to compare
    // with. Moving the layer about a pivot is left to the caller.
    EXPECT_EQ(doc_node(d, r)->transform, node(r).transform);
    EXPECT_EQ(doc_node(d, r)->width, 300);
    const CmdStatus missing = node_scale_content(d, 999, 2);
    ASSERT_FALSE(missing);
    EXPECT_EQ(cmd_error_fmt(missing.error()), "no such node 999");
}

struct ResizeFixture : test::PageFixture {};

TEST_F(ResizeFixture, AnchorPointStaysWhereItWas) {
    // The rectangle spans 10 to 110 across and 10 to 60 down. Anchored at the centre, x = 60
    // stays, so width 200 gives 60 - 100 = -40 to 160. Anchor names ignore case, and a missing or
    // unknown one means the top-left. A negative width becomes 0, with the right edge still at
    // 110.
    const struct {
        const char* args;
        Rect want;
    } cases[] = {
        {R"({"width": 200, "anchor": "c"})", {-40, 10, 160, 60}},
        {R"({"height": 100, "anchor": "BR"})", {10, -40, 110, 60}},
        {R"({"width": 50, "height": 20})", {10, 10, 60, 30}},
        {R"({"width": 50, "anchor": "middle"})", {10, 10, 60, 60}},
        {R"({"width": -5, "anchor": "r"})", {110, 10, 110, 60}},
        {R"({"width": "100", "height": 10, "anchor": "b"})", {10, 50, 110, 60}},
    };
    for (const auto& k : cases) run_then_undo("transform.resize", rect(10, 10, 100, 50), k.args, k.want);
    // A layer turned by 90 degrees keeps its own top-left corner, the page box's bottom-left.
    const NodeId t = rect(0, 0, 100, 50);
    edit(t).transform = turned(90, 0, 100);
    // The corner is followed as the layer's own point 0, 0 taken to the page, because after a turn
    // the top-left of the page box is a different point.
    const Point corner = doc_node_world_transform(doc(), t).apply({0, 0});
    run("transform.resize", args_of({{"ids", ids({t})}, {"width", 40}, {"height", 30}, {"anchor", "tl"}}));
    EXPECT_EQ(doc_node_world_transform(doc(), t).apply({0, 0}), corner);
    EXPECT_EQ(node(t).width, 40);
}

TEST_F(ResizeFixture, SizingTextSectionsAndGroups) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 300, 100);
    edit(frame).set_layout(AutoLayout{});
    const NodeId child = rect(0, 0, 10, 10, frame);
    // Both axes fill, but only the width is given below: the axis that got a size becomes fixed
    // and the other keeps its setting.
    edit(child).child_layout_mut().sizing_h = Sizing::fill;
    edit(child).child_layout_mut().sizing_v = Sizing::fill;
    run("transform.resize", args_of({{"ids", ids({child})}, {"width", 50}}));
    EXPECT_EQ(node(child).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(node(child).child_layout().sizing_v, Sizing::fill);
    // A size that doesn't read is refused, not read as the layer's own.
    for (const Json& bad : {Json("x"), Json(true), Json::array(), Json::object(), Json("")})
        EXPECT_EQ(fail("transform.resize", args_of({{"ids", ids({child})}, {"width", bad}})),
                  "invalid parameters for `transform.resize`: `width` must be a number")
            << bad.dump();
    // Still the 50 from the first resize: none of the refused values reached the layer.
    EXPECT_EQ(node(child).width, 50);

    const NodeId text = add_node(doc_mut(tab()), TextData{}, "T", 0, 300, 100, 20);
    run("transform.resize", args_of({{"ids", ids({text})}, {"width", 80}}));
    EXPECT_EQ(node(text).as<TextData>()->auto_resize, AutoResize::height);
    run("transform.resize", args_of({{"ids", ids({text})}, {"height", 80}}));
    EXPECT_EQ(node(text).as<TextData>()->auto_resize, AutoResize::none);

    const NodeId section = add_node(doc_mut(tab()), SectionKind{}, "S", 500, 0, 200, 200);
    const NodeId inside = rect(20, 20, 10, 10, section);
    const Rect kept = box(inside);
    // The bottom-right corner stays at 700, 200, so the section's origin moves from 500, 0 to 400,
    // -50. For the child to keep its page box, its offset inside the section has to grow by 100,
    // 50.
    run("transform.resize", args_of({{"ids", ids({section})}, {"width", 300}, {"height", 250}, {"anchor", "br"}}));
    expect_box(box(section), {400, -50, 700, 200}, "section");
    expect_box(box(inside), kept, "section child");

    const NodeId group = add_node(doc_mut(tab()), GroupKind{}, "G", 0, 500, 100, 100);
    rect(0, 0, 50, 100, group);
    const NodeId member = rect(50, 0, 50, 100, group);
    // A group stretches its layers instead. The right edge stays at 100 and the width doubles, so
    // the member that covered 50 to 100 on the page now covers 0 to 100.
    run("transform.resize", args_of({{"ids", ids({group})}, {"width", 200}, {"anchor", "r"}}));
    expect_box(box(group), {-100, 500, 100, 600}, "group");
    expect_box(box(member), {0, 500, 100, 600}, "group member");
}

TEST_F(ResizeFixture, RefusalsLeaveTheDocument) {
    const NodeId g = add_node(doc_mut(tab()), GroupKind{}, "G", 0, 0, 1, 1);
    // The child sits at y 10 in a group 1 high. A height of 1e308 is finite, but stretching by
    // that much takes the child's offset to 1e309.
    rect(0, 10, 1, 1, g);
    const NodeId r = rect(0, 0, 10, 10);
    // With this scale of 4, a width of 1e308 would span 4e308 on the page, which no double can
    // hold.
    edit(r).transform = Affine{{4, 0, 0, 4, 0, 0}};
    const struct {
        Json args;
        const char* want;
    } cases[] = {
        {args_of({{"width", 1}}), "command `transform.resize` is not available right now: nothing is selected (pass `ids`)"},
        {args_of({{"ids", ids({999})}, {"width", 1}}), "no such node 999"},
        {args_of({{"ids", ids({r})}, {"width", 1e308}, {"anchor", "r"}}),
         "invalid parameters for `transform.resize`: `width` is too large: the result is not a finite number"},
        {args_of({{"ids", ids({g})}, {"height", 1e308}}),
         "invalid parameters for `transform.resize`: `height` is too large: the result is not a finite number"},
    };
    for (const auto& k : cases) {
        const DocPtr before = tab().document;
        EXPECT_EQ(err("transform.resize", k.args), k.want) << k.args.dump();
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.args.dump();
    }
}

}  // namespace
}  // namespace zelto
