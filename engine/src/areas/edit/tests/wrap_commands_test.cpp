// Grouping, framing, sections and ungrouping through the executor: nothing moves on the page, the
// container lands just above the top-most layer, and refusals change nothing.
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Wraps layers in groups, frames, sections and boolean groups, takes them apart and converts
// between frame and group, checking that the layers' page boxes survive the change of parent.
// Boxes are recorded before a command and compared afterwards within a small tolerance, while
// parents, child order and selection are compared exactly. Most tests go through the executor; the
// boolean groups call `cmd_wrap_layers` directly with the kind they want. Several tests carry on
// with the containers they have just made, so their steps depend on order.
struct WrapFixture : test::PageFixture {
    NodeId layer(NodeKind kind, const char* name, double x, double y, double w, double h, NodeId parent = 0) {
        return add_node(doc_mut(tab()), std::move(kind), name, x, y, w, h, parent);
    }
    // `extra` is taken by value, so adding `ids` leaves the caller's object alone. The id returned
    // is that of the new container.
    NodeId wrap(const char* cmd, const std::vector<NodeId>& list, Json extra = Json::object()) {
        extra["ids"] = ids(list);
        return run(cmd, extra)["id"].get<NodeId>();
    }
    void expect_refused(std::string_view cmd, const Json& args, std::string_view message) {
        // The document and the selection are both captured before the command runs, because a
        // refusal has to leave the two of them as they were.
        const DocPtr before = tab().document;
        const auto selection = tab().selection;
        EXPECT_EQ(fail(cmd, args), message) << cmd;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd;
        EXPECT_EQ(tab().selection, selection) << cmd;
    }
};

void expect_same_box(const Rect& a, const Rect& b, const char* what) {
    // Changing parents sends a position through one matrix and back through another, which can
    // cost the last few bits, so exact equality would be too strict.
    EXPECT_NEAR(a.x0, b.x0, 1e-9) << what;
    EXPECT_NEAR(a.y0, b.y0, 1e-9) << what;
    EXPECT_NEAR(a.x1, b.x1, 1e-9) << what;
    EXPECT_NEAR(a.y1, b.y1, 1e-9) << what;
}

TEST_F(WrapFixture, GroupTakesTopLevelTargetsAboveTheTopMost) {
    const NodeId f1 = layer(FrameKind{}, "F1", 0, 0, 100, 100);
    const NodeId f2 = layer(FrameKind{}, "F2", 200, 0, 100, 100);
    // The second frame doubles its content: `b` at 5, 5 covers 210..230 by 10..30 on the page.
    // Moving `a` there from an unscaled frame keeps its page box only if its own transform makes
    // up for the factor of 2.
    edit(f2).transform = Affine{{2, 0, 0, 2, 200, 0}};
    const NodeId a = rect(10, 10, 10, 10, f1), b = rect(5, 5, 10, 10, f2), c = rect(30, 5, 10, 10, f2),
                 above = rect(60, 60, 5, 5, f2);
    const Rect ba = box(a), bb = box(b), bc = box(c);
    select({a});
    // The ids are given out of order on purpose. The children come out in document order, and the
    // group takes the place of `c`, the top-most target, which leaves it under `above`. The
    // explicit ids also win over the selection of `a` alone.
    const NodeId g = wrap("object.group", {c, a, b});
    EXPECT_EQ(node(g).name, "Group 1");
    EXPECT_EQ(node(g).parent, f2);
    EXPECT_EQ(node(f2).children, (std::vector<NodeId>{g, above}));
    EXPECT_EQ(node(g).children, (std::vector<NodeId>{a, b, c}));
    expect_same_box(box(a), ba, "a");
    expect_same_box(box(b), bb, "b");
    expect_same_box(box(c), bc, "c");
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{g}));

    // A layer with the group holding it: only the group is wrapped.
    const NodeId outer = wrap("object.group", {a, g});
    // `a` is already inside `g`. Wrapping it as its own target would have pulled it out of that
    // group.
    EXPECT_EQ(node(outer).children, (std::vector<NodeId>{g}));
    EXPECT_EQ(node(outer).name, "Group 2");
}

TEST_F(WrapFixture, RotatedLayerGivesAnUnrotatedFittedGroup) {
    const NodeId r = rect(0, 0, 100, 50);
    const double s = std::numbers::sqrt2 / 2;
    // A turn of 45 degrees about 100, 100. The layer's page box runs from 100 - 50 * 0.7071 =
    // 64.64 to 100 + 100 * 0.7071 = 170.71 across, and the group has to take that upright box, not
    // the layer's turn.
    edit(r).transform = Affine{{s, s, -s, s, 100, 100}};
    const Rect before = box(r);
    const NodeId g = wrap("object.group", {r});
    expect_same_box(box(g), before, "group box");
    expect_same_box(box(r), before, "layer box");
    EXPECT_EQ(node(g).transform.a(), 1);
    EXPECT_EQ(node(g).transform.b(), 0);
}

TEST_F(WrapFixture, FrameAndSectionKeepTheirBoxes) {
    const NodeId a = rect(100, 0, 100, 50), b = rect(300, 0, 100, 50);
    const NodeId section = wrap("object.wrapInSection", {a, b});
    EXPECT_TRUE(node(section).is<SectionKind>());
    // The two layers span 100..400 by 0..50, and the section adds 40 on each side: 100 - 40 = 60
    // and 50 + 40 = 90. The frame made below adds no margin.
    expect_same_box(box(section), Rect{60, -40, 440, 90}, "section");
    EXPECT_EQ(node(section).name, "Section 1");

    // The name is a string of digits and must stay text. The frame lands in the section because
    // that is where `a` now lives.
    const NodeId frame = wrap("object.frameSelection", {a}, args_of({{"name", "5"}}));
    EXPECT_EQ(node(frame).name, "5");
    EXPECT_TRUE(node(frame).clip);
    EXPECT_EQ(node(frame).parent, section);
    expect_same_box(box(frame), Rect{100, 0, 200, 50}, "frame");

    // Inside a frame no section can be made.
    expect_refused("object.wrapInSection", args_of({{"ids", ids({a})}}),
                   "invalid parameters for `object.wrapInSection`: only layers on the page or in a section can be "
                   "wrapped in a section");
    expect_refused("object.group", args_of({{"ids", ids({section})}}),
                   "invalid parameters for `object.group`: sections can't go in groups or frames");
    expect_refused("object.group", args_of({{"ids", ids({page})}}),
                   "invalid parameters for `object.group`: can't group a page");
}

TEST_F(WrapFixture, NumberingContinuesAfterTheLargestNumber) {
    // Only a name that ends in a plain whole number counts. "Group -1" and "Group 30a" are passed
    // over, so the largest is 9 and the next is 10.
    edit(rect(0, 0, 1, 1)).name = "Group 2";
    edit(rect(0, 0, 1, 1)).name = "Group 9";
    edit(rect(0, 0, 1, 1)).name = "Group -1";
    edit(rect(0, 0, 1, 1)).name = "Group 30a";
    EXPECT_EQ(node(wrap("object.group", {rect(5, 5, 1, 1)})).name, "Group 10");
}

TEST_F(WrapFixture, BooleanGroupPaintsComeFromOneOperand) {
    // The circle is created first and so lies under the square. Subtract takes its fills from the
    // bottom operand, blue, and union from the top one, red.
    const NodeId circle = layer(EllipseKind{}, "Circle", 0, 0, 50, 50);
    const NodeId square = rect(25, 25, 50, 50);
    const Paint blue = doc_solid_paint(Color{0, 0, 1, 1}), red = doc_solid_paint(Color{1, 0, 0, 1});
    edit(circle).set_fills({blue});
    edit(square).set_fills({red});
    const struct {
        WrapKind kind;
        std::vector<Paint> fills;
        const char* name;
    } cases[] = {
        {WrapKind::subtract, {blue}, "Subtract"},
        {WrapKind::union_, {red}, "Union"},
    };
    for (const auto& c : cases) {
        auto r = cmd_wrap_layers(e.active_tab(), args_of({{"ids", ids({circle, square})}}), c.kind);
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        const Node& g = node((*r)["id"].get<NodeId>());
        EXPECT_EQ(g.fills(), c.fills) << c.name;
        EXPECT_EQ(g.name, c.name);
        EXPECT_EQ(g.blend, BlendMode::normal);
        // Taking the group apart gives the next case the same two operands to wrap.
        run("object.ungroup", args_of({{"ids", ids({g.id})}}));
    }
    // With the top operand's fills emptied, intersect does not fall back to the circle's blue: the
    // group gets a plain grey.
    edit(square).set_fills({});
    auto r = cmd_wrap_layers(e.active_tab(), args_of({{"ids", ids({circle, square})}}), WrapKind::intersect);
    ASSERT_TRUE(r);
    EXPECT_EQ(node((*r)["id"].get<NodeId>()).fills(),
              (std::vector<Paint>{doc_solid_paint(Color{217.0f / 255.0f, 217.0f / 255.0f, 217.0f / 255.0f, 1})}));
}

TEST_F(WrapFixture, ParentScaledToNothingRefusesInsteadOfStoringNaN) {
    const NodeId flat = layer(FrameKind{}, "Flat", 0, 0, 100, 100);
    const NodeId a = rect(10, 10, 10, 10, flat);
    // This matrix sends every x to 0 and has no inverse, so a page position can't be turned into
    // one inside the frame. Trying to would divide by a determinant of 0.
    edit(flat).transform = Affine{{0, 0, 0, 1, 0, 0}};
    expect_refused("object.group", args_of({{"ids", ids({a})}}),
                   "invalid parameters for `object.group`: the layers' parent is scaled to nothing: nothing can be "
                   "put in it");
}

TEST_F(WrapFixture, UngroupCarriesOpacityAndTakesOnlyContainersApart) {
    // The layers below and above the group show that its children return to the very slot it held,
    // not to the end of the page.
    const NodeId below = rect(0, 0, 5, 5);
    const NodeId a = rect(10, 10, 10, 10), b = rect(30, 10, 10, 10);
    const NodeId top = rect(0, 0, 5, 5);
    const NodeId g = wrap("object.group", {a, b});
    // The group's opacity is multiplied into each child: 0.8 * 0.5 = 0.4 for `a`, and 1 * 0.5 =
    // 0.5 for `b`. Without that the layers would look stronger once the group is gone.
    edit(g).opacity = 0.5f;
    edit(a).opacity = 0.8f;
    // The boolean operation is dropped on ungrouping, but the mask flag set next to it stays.
    edit(b).bool_op = BoolOp::subtract;
    edit(b).is_mask = true;
    const Rect ba = box(a);
    const Json r = run("object.ungroup", args_of({{"ids", ids({g})}}));
    EXPECT_EQ(r["ids"], ids({a, b}));
    EXPECT_EQ(node(page).children, (std::vector<NodeId>{below, a, b, top}));
    EXPECT_FLOAT_EQ(node(a).opacity, 0.4f);
    EXPECT_FLOAT_EQ(node(b).opacity, 0.5f);
    EXPECT_FALSE(node(b).bool_op);
    EXPECT_TRUE(node(b).is_mask);
    expect_same_box(box(a), ba, "a stays");
    EXPECT_FALSE(doc_node(doc(), g));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b}));

    // Only rectangles: nothing changes, the selection empties.
    const DocPtr before = tab().document;
    // A layer that can't be taken apart is no error: the command succeeds with an empty list.
    EXPECT_EQ(run("object.ungroup", args_of({{"ids", ids({a})}}))["ids"], Json::array());
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    EXPECT_TRUE(tab().selection.empty());

    // Either row takes groups and frames apart; an empty frame just goes; components stay.
    const NodeId g2 = wrap("object.group", {a});
    run("object.removeFrame", args_of({{"ids", ids({g2})}}));
    EXPECT_FALSE(doc_node(doc(), g2));
    const NodeId empty = layer(FrameKind{}, "Empty", 0, 0, 10, 10);
    const NodeId comp = layer(ComponentKind{}, "Comp", 0, 0, 10, 10);
    // The component gets a child so that staying whole can be told from being skipped as empty.
    rect(0, 0, 1, 1, comp);
    run("object.ungroup", args_of({{"ids", ids({empty, comp})}}));
    EXPECT_FALSE(doc_node(doc(), empty));
    EXPECT_EQ(node(comp).children.size(), 1u);
}

TEST_F(WrapFixture, ConvertChecksEveryTargetBeforeChangingOne) {
    const NodeId f1 = layer(FrameKind{}, "F1", 0, 0, 100, 100), f2 = layer(FrameKind{}, "F2", 200, 0, 100, 100);
    const NodeId a = rect(10, 10, 20, 20, f1), b = rect(10, 10, 20, 20, f2);
    const NodeId g = wrap("object.group", {rect(400, 0, 10, 10)});
    const NodeId text = layer(TextData{}, "Label", 0, 300, 50, 20);
    const NodeId empty = layer(FrameKind{}, "Empty", 0, 500, 10, 10);
    select({a});

    // The first target could be converted, but the text layer after it refuses the whole call, and
    // the frame has to remain a frame.
    expect_refused("object.convertToGroup", args_of({{"ids", ids({f1, text})}}),
                   "invalid parameters for `object.convertToGroup`: \"Label\" is neither a frame nor a group");
    expect_refused("object.convertToGroup", args_of({{"ids", ids({empty})}}),
                   "invalid parameters for `object.convertToGroup`: \"Empty\" is empty: a group needs layers");
    // Already a frame, so there is nothing to convert and no error, even though the layer is
    // empty.
    EXPECT_EQ(run("object.convertToFrame", args_of({{"ids", ids({empty})}}))["ids"], Json::array());

    const Rect ba = box(a), bb = box(b);
    EXPECT_EQ(run("object.convertToFrame", args_of({{"ids", ids({f1, g, f2})}}))["ids"], ids({g}));
    EXPECT_TRUE(node(g).is<FrameKind>());
    // The new frame neither paints nor clips, so it looks as the group did.
    EXPECT_TRUE(node(g).fills().empty());
    EXPECT_FALSE(node(g).clip);
    // Turns `g` back into a group, so that the opposite conversion starts from the same mix and
    // skips `g` instead of the frames.
    run("edit.undo");

    EXPECT_EQ(run("object.convertToGroup", args_of({{"ids", ids({f1, g, f2})}}))["ids"], ids({f1, f2}));
    EXPECT_TRUE(node(f1).is<GroupKind>());
    expect_same_box(box(a), ba, "a stays");
    expect_same_box(box(b), bb, "b stays");
    // A group has no size of its own: the frame of 100 by 100 shrinks to its child's box, 10..30
    // each way.
    expect_same_box(box(f1), ba, "fitted to its child");
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a}));
}

TEST_F(WrapFixture, ConvertToGroupDropsWhatOnlyFramesHave) {
    const NodeId f = layer(FrameKind{}, "Card", 0, 0, 100, 100);
    const NodeId a = rect(10, 10, 20, 20, f);
    Node& n = edit(f);
    n.set_fills({doc_solid_paint(Color{1, 1, 1, 1})});
    n.corners_mut().radii = {8, 8, 8, 8};
    n.clip = true;
    n.set_layout(AutoLayout{});
    n.set_grids({LayoutGrid{}});
    // Of the styles and bindings, those for fills go along with the fills, while the effect style
    // and the opacity binding are kept because a group still has both.
    n.styles_mut().fill = "S:fill";
    n.styles_mut().effect = "S:effect";
    n.bound_mut()["opacity"] = "V:1";
    n.bound_mut()["fills.0.color"] = "V:2";
    // The flag sets a child apart from its parent's auto layout. It is cleared together with that
    // layout.
    edit(a).child_layout_mut().absolute = true;

    run("object.convertToGroup", args_of({{"ids", ids({f})}}));
    const Node& g = node(f);
    EXPECT_TRUE(g.fills().empty());
    EXPECT_EQ(g.corners(), Corners{});
    EXPECT_FALSE(g.clip);
    EXPECT_FALSE(g.layout());
    EXPECT_TRUE(g.grids().empty());
    EXPECT_FALSE(g.styles().fill);
    EXPECT_EQ(g.styles().effect, "S:effect");
    EXPECT_EQ(g.bound(), (TextMap{{"opacity", "V:1"}}));
    EXPECT_FALSE(node(a).child_layout().absolute);

    // Inside an instance nothing converts, whichever way.
    const NodeId inst = layer(InstanceKind{}, "Inst", 300, 0, 100, 100);
    const NodeId inner = layer(FrameKind{}, "Inner", 0, 0, 10, 10, inst);
    rect(0, 0, 1, 1, inner);
    for (const char* cmd : {"object.convertToGroup", "object.convertToFrame"})
        expect_refused(cmd, args_of({{"ids", ids({inner})}}),
                       fmt::format("invalid parameters for `{}`: \"Inner\" is inside an instance: edit its main "
                                   "component, or detach the instance",
                                   cmd));
    // The instance itself is refused with another message than a layer inside it.
    expect_refused("object.convertToGroup", args_of({{"ids", ids({inst})}}),
                   "invalid parameters for `object.convertToGroup`: \"Inst\" is an instance: its layers come from "
                   "its main component (detach it first)");
}

}  // namespace
}  // namespace zelto
