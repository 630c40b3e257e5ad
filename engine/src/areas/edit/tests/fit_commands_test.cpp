// Resize to fit, move to page and the thumbnail mark through the executor.
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Helpers write straight into the tab's document, so layers can be set up in states no command has
// to produce. Parent 0 places the frame on the page.
struct FitFixture : test::PageFixture {
    NodeId frame(double x, double y, double w, double h, NodeId parent = 0) {
        return add_node(doc_mut(tab()), FrameKind{}, "Frame", x, y, w, h, parent);
    }
    // A refused command must leave both content and selection alone. The document is compared by
    // content with the one held before the call.
    void expect_refused(std::string_view cmd, const Json& args, std::string_view message) {
        const DocPtr before = tab().document;
        const auto selection = tab().selection;
        EXPECT_EQ(fail(cmd, args), message) << cmd;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd;
        EXPECT_EQ(tab().selection, selection) << cmd;
    }
    Json fit(const std::vector<NodeId>& list) { return run("object.resizeToFit", args_of({{"ids", ids(list)}})); }
};

// The tolerance absorbs rounding from rotated transforms; `what` names the box in a failure.
void expect_box(const Rect& r, double x0, double y0, double x1, double y1, const char* what) {
    EXPECT_NEAR(r.x0, x0, 1e-9) << what;
    EXPECT_NEAR(r.y0, y0, 1e-9) << what;
    EXPECT_NEAR(r.x1, x1, 1e-9) << what;
    EXPECT_NEAR(r.y1, y1, 1e-9) << what;
}

// The child at (50, 20) in a frame at (100, 100) lies at (150, 120) on the page, which becomes the
// frame's new origin. Its own offset then drops to (0, 0), so it stays put on the page.
TEST_F(FitFixture, FitShrinksToVisibleChildrenWithoutMovingThem) {
    const NodeId f = frame(100, 100, 300, 300);
    const NodeId child = rect(50, 20, 40, 30, f);
    // Far outside on purpose: if hidden layers counted, the frame would grow to reach it. It still
    // has to be shifted against the frame's move, or its page box would change.
    const NodeId hidden = rect(1000, 1000, 10, 10, f);
    edit(hidden).visible = false;
    const Rect hidden_before = box(hidden);
    select({child});
    EXPECT_EQ(fit({f}), json_parse(fmt::format(R"({{"ids":[{}]}})", f)));
    EXPECT_EQ(node(f).transform, Affine::translate(150, 120));
    EXPECT_EQ(node(f).width, 40);
    EXPECT_EQ(node(f).height, 30);
    EXPECT_EQ(node(child).transform, Affine::translate(0, 0));
    expect_box(box(child), 150, 120, 190, 150, "child on the page");
    expect_box(box(hidden), hidden_before.x0, hidden_before.y0, hidden_before.x1, hidden_before.y1, "hidden child");
    // Fitting works on the ids passed and leaves the unrelated selection as it was.
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{child}));
}

TEST_F(FitFixture, FitCountsRotatedChildrenAndKeepsTheFrameRotation) {
    // A child turned by 45 degrees counts with the box around its turned rectangle.
    const NodeId f = frame(0, 0, 500, 500);
    const NodeId child = rect(0, 0, 10, 10, f);
    const double s = std::numbers::sqrt2 / 2;
    // The square's corners spread 10 * s to either side of x = 100 and downwards from y = 100. The
    // fitted frame therefore starts at (100 - 10 * s, 100) and is 20 * s, or 10 * sqrt(2), wide.
    edit(child).transform = Affine{{s, s, -s, s, 100, 100}};
    fit({f});
    EXPECT_NEAR(node(f).width, 10 * std::numbers::sqrt2, 1e-9);
    EXPECT_NEAR(node(f).transform.e(), 100 - 10 * s, 1e-9);
    EXPECT_NEAR(node(f).transform.f(), 100, 1e-9);

    // A turned frame is fitted in its own axes: its rotation stays and the child stays put.
    const NodeId g = frame(0, 0, 200, 200);
    // A quarter turn that maps a local point (x, y) to (300 - y, x). The child's corner (20, 10)
    // lands on (290, 20), the frame's new origin, and the size is the child's plain 30 by 40
    // because it is measured in the frame's axes.
    edit(g).transform = Affine{{0, 1, -1, 0, 300, 0}};
    const NodeId inner = rect(20, 10, 30, 40, g);
    const Rect before = box(inner);
    fit({g});
    EXPECT_EQ(node(g).transform, (Affine{{0, 1, -1, 0, 290, 20}}));
    EXPECT_EQ(node(g).width, 30);
    EXPECT_EQ(node(g).height, 40);
    expect_box(box(inner), before.x0, before.y0, before.x1, before.y1, "child of the turned frame");
}

// Frames without a visible child, groups and plain layers are passed over without an error: the
// call succeeds, lists no ids and changes nothing.
TEST_F(FitFixture, FitPassesOverWhatItCannotFit) {
    const NodeId all_hidden = frame(0, 0, 100, 100);
    edit(rect(10, 10, 5, 5, all_hidden)).visible = false;
    const NodeId empty = frame(200, 0, 100, 100);
    const NodeId group = add_node(doc_mut(tab()), GroupKind{}, "Group", 0, 300, 100, 100);
    rect(0, 0, 100, 100, group);
    const NodeId plain = rect(400, 0, 10, 10);
    // Taken after the set-up, since the helpers edit the document themselves.
    const DocPtr before = tab().document;
    EXPECT_EQ(fit({all_hidden, empty, group, plain}), json_parse(R"({"ids":[]})"));
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    // Children thinner than the smallest side give that side.
    const NodeId thin = frame(0, 500, 100, 100);
    // Zero width would give a frame without area, so the width stops at 0.01 while the height
    // follows the child.
    rect(10, 10, 0, 50, thin);
    fit({thin});
    EXPECT_EQ(node(thin).width, 0.01);
    EXPECT_EQ(node(thin).height, 50);
}

// With auto layout the command sets both axes to hug and leaves the size to the layout pass. The
// result is 40 by 40: the child's 20 plus 20 of padding on each axis.
TEST_F(FitFixture, FitSwitchesAutoLayoutToHug) {
    const NodeId f = frame(0, 0, 300, 100);
    rect(0, 0, 20, 20, f);
    edit(f).set_layout(AutoLayout{});
    EXPECT_EQ(fit({f}), json_parse(fmt::format(R"({{"ids":[{}]}})", f)));
    EXPECT_EQ(node(f).child_layout().sizing_h, Sizing::hug);
    EXPECT_EQ(node(f).child_layout().sizing_v, Sizing::hug);
    // The layout pass after the command hugs the child with the default padding.
    EXPECT_EQ(node(f).width, 40);
    EXPECT_EQ(node(f).height, 40);
}

TEST_F(FitFixture, MoveToPageKeepsPageCoordinatesAndStacksOnTop) {
    const NodeId other = run("page.add", args_of({{"name", "B"}}))["id"].get<NodeId>();
    // Goes back to the first page, which the test later expects to be still the current one.
    run("page.select", args_of({{"id", page}}));
    const NodeId on_b = add_node(doc_mut(tab()), RectangleKind{}, "Below", 0, 0, 5, 5, other);
    const NodeId a = rect(40, 60, 10, 10);
    const NodeId f = frame(100, 100, 100, 100);
    // Maps a local (x, y) to (200 - y, 100 + x), so the inner layer covers (190, 110) to (200,
    // 130) on the page.
    edit(f).transform = Affine{{0, 1, -1, 0, 200, 100}};
    const NodeId inner = rect(10, 0, 20, 10, f);
    const NodeId kid = rect(0, 0, 5, 5, f);
    const Rect inner_box = box(inner);
    select({a});
    EXPECT_EQ(run("object.moveToPage", args_of({{"ids", ids({inner, a})}, {"page", other}})), cmd_ok_value());
    EXPECT_EQ(node(a).parent, other);
    EXPECT_EQ(node(a).transform, Affine::translate(40, 60));
    expect_box(box(inner), inner_box.x0, inner_box.y0, inner_box.x1, inner_box.y1, "child of a turned frame");
    // Outside the turned frame the layer has to carry the quarter turn in its own transform to
    // look the same.
    EXPECT_NEAR(node(inner).transform.b(), 1, 1e-12);
    // Tree order: the frame's child sits above the layer below it on the old page.
    EXPECT_EQ(node(other).children, (std::vector<NodeId>{on_b, a, inner}));
    // The moved layer was selected but has left the current page, so the selection is emptied
    // while the tab stays where it is.
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(tab().page, page);

    // A frame with its own child moves alone, the child with it.
    run("object.moveToPage", args_of({{"ids", ids({kid, f})}, {"page", other}}));
    EXPECT_EQ(node(f).parent, other);
    EXPECT_EQ(node(kid).parent, f);
}

TEST_F(FitFixture, MoveToPageRefusals) {
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId f = frame(100, 0, 10, 10);
    // The name `---` makes this page a divider, the target of the last refusal.
    const NodeId divider = run("page.add", args_of({{"name", "---"}}))["id"].get<NodeId>();
    run("page.select", args_of({{"id", page}}));
    // Gives the refusal checks a selection that could be lost.
    select({a});
    expect_refused("object.moveToPage", args_of({{"ids", ids({a})}}),
                   "invalid parameters for `object.moveToPage`: `page` must be a node id");
    expect_refused("object.moveToPage", args_of({{"ids", ids({a})}, {"page", f}}),
                   fmt::format("invalid parameters for `object.moveToPage`: {} is not a page", f));
    // An unknown id gets the same message as a layer that is not a page, not the usual
    // missing-node one.
    expect_refused("object.moveToPage", args_of({{"ids", ids({a})}, {"page", 999999}}),
                   "invalid parameters for `object.moveToPage`: 999999 is not a page");
    expect_refused("object.moveToPage", args_of({{"ids", ids({a})}, {"page", divider}}),
                   "invalid parameters for `object.moveToPage`: a divider holds no layers");
}

TEST_F(FitFixture, ThumbnailMarksExactlyOneLayer) {
    const NodeId a = frame(0, 0, 10, 10), b = frame(20, 0, 10, 10), c = rect(40, 0, 10, 10);
    // Reads the marks afresh at each call, in the order a, b, c, so a leftover mark on another
    // layer shows up as an extra entry.
    const auto marked = [&] {
        std::vector<NodeId> out;
        for (NodeId id : {a, b, c})
            if (node(id).plugin_data().contains("zelto.thumbnail")) out.push_back(id);
        return out;
    };
    // Several ids still give one mark, here on the first one listed.
    EXPECT_EQ(run("object.setThumbnail", args_of({{"ids", ids({a, b, c})}})), cmd_ok_value());
    EXPECT_EQ(marked(), (std::vector<NodeId>{a}));
    EXPECT_EQ(node(a).plugin_data().at("zelto.thumbnail"), "true");
    select({b});
    // Without arguments the selection decides, and the mark moves from a to b.
    run("object.setThumbnail");
    EXPECT_EQ(marked(), (std::vector<NodeId>{b}));
    // Marking the same layer again keeps the mark; it is no toggle.
    run("object.setThumbnail", args_of({{"id", b}}));
    EXPECT_EQ(marked(), (std::vector<NodeId>{b}));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{b}));

    select({});
    expect_refused("object.setThumbnail", Json::object(), "invalid parameters for `object.setThumbnail`: select a frame");
    expect_refused("object.setThumbnail", args_of({{"id", 424242}}), "no such node 424242");
}

}  // namespace
}  // namespace zelto
