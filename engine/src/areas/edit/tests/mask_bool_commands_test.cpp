// Masks and boolean groups through the executor: the mask flag, mask groups, and the three cases of
// the boolean rows (one group, operands, anything else wrapped).
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "areas/edit/structure.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Layers are placed directly in the document and only the command under test goes through the
// executor.
struct MaskFixture : test::PageFixture {
    NodeId layer(NodeKind kind, const char* name, double x, double y, double w, double h, NodeId parent = 0) {
        return add_node(doc_mut(tab()), std::move(kind), name, x, y, w, h, parent);
    }
    void expect_refused(std::string_view cmd, const Json& args, std::string_view message) {
        const DocPtr before = tab().document;
        const auto selection = tab().selection;
        EXPECT_EQ(fail(cmd, args), message) << cmd;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd;
        EXPECT_EQ(tab().selection, selection) << cmd;
    }
    // Hands back the command's result, from which the tests take the id of a new group.
    Json on(std::string_view cmd, const std::vector<NodeId>& list) { return run(cmd, args_of({{"ids", ids(list)}})); }
};

TEST_F(MaskFixture, OneLayerTogglesItsMaskFlag) {
    const NodeId r = rect(0, 0, 10, 10);
    // A value set beforehand, to show that toggling the flag leaves the mask type alone in both
    // directions.
    edit(r).mask_type = MaskType::luminance;
    select({r});
    EXPECT_EQ(run("object.mask"), cmd_ok_value());
    EXPECT_TRUE(node(r).is_mask);
    EXPECT_EQ(node(r).mask_type, MaskType::luminance);
    run("object.mask");
    EXPECT_FALSE(node(r).is_mask);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r}));
}

// The lowest layer becomes the mask whatever the order of the ids: circle was added first and lies
// below image, so it takes the flag although it is listed second.
TEST_F(MaskFixture, SeveralLayersMakeAMaskGroup) {
    const NodeId circle = layer(EllipseKind{}, "Circle", 0, 0, 50, 50);
    const NodeId image = rect(10, 10, 100, 100);
    const NodeId g = on("object.mask", {image, circle})["id"].get<NodeId>();
    EXPECT_EQ(node(g).name, "Mask group");
    EXPECT_TRUE(node(g).is<GroupKind>());
    EXPECT_EQ(node(g).children, (std::vector<NodeId>{circle, image}));
    EXPECT_TRUE(node(circle).is_mask);
    EXPECT_FALSE(node(image).is_mask);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{g}));
    // Grouping and flagging form one undo step, so a single undo reverts both.
    run("edit.undo");
    EXPECT_EQ(node(circle).parent, page);
    EXPECT_FALSE(node(circle).is_mask);

    // The grouping rules apply to masks too, which is why the message names `object.group`. Circle
    // must not keep a flag from the refused attempt.
    const NodeId section = layer(SectionKind{}, "Section", 300, 0, 100, 100);
    expect_refused("object.mask", args_of({{"ids", ids({circle, section})}}),
                   "invalid parameters for `object.group`: sections can't go in groups or frames");
}

TEST_F(MaskFixture, ReleaseClearsEveryFlagAndKeepsTheGroup) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10), c = rect(40, 0, 10, 10), plain = rect(60, 0, 5, 5);
    const NodeId g = on("object.mask", {a, b})["id"].get<NodeId>();
    // The group's command flagged only a. Setting b and c by hand covers two masks in one group
    // and one outside it.
    edit(b).is_mask = true;
    edit(c).is_mask = true;
    EXPECT_EQ(on("object.releaseMask", {a, b, c}), cmd_ok_value());
    for (NodeId id : {a, b, c}) EXPECT_FALSE(node(id).is_mask) << id;
    EXPECT_EQ(node(a).parent, g);

    const DocPtr before = tab().document;
    // Releasing a layer that is no mask succeeds and changes nothing, but an unknown id in the
    // list refuses the whole call.
    on("object.releaseMask", {plain});
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    expect_refused("object.releaseMask", args_of({{"ids", ids({plain, 777777})}}), "no such node 777777");
}

TEST_F(MaskFixture, BooleanRowsWrapThenRetargetTheGroup) {
    const NodeId f = layer(FrameKind{}, "Frame", 0, 0, 300, 300);
    // Listed in reverse below: the group still stacks them bottom first and takes its fills from
    // the bottom operand.
    const NodeId bottom = rect(10, 10, 50, 50, f), top = rect(30, 30, 50, 50, f);
    edit(bottom).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    // An operation left over on a layer would override the new group's, so wrapping has to clear
    // it.
    edit(top).bool_op = BoolOp::exclude;
    const NodeId g = on("bool.subtract", {top, bottom})["id"].get<NodeId>();
    const Node& group = node(g);
    EXPECT_EQ(group.name, "Subtract");
    EXPECT_EQ(group.parent, f);
    EXPECT_EQ(group.as<BooleanOpKind>()->op, BoolOp::subtract);
    EXPECT_EQ(group.fills(), node(bottom).fills());
    EXPECT_EQ(group.children, (std::vector<NodeId>{bottom, top}));
    EXPECT_FALSE(node(top).bool_op.has_value());
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{g}));

    // One boolean group: its operation and its label-name follow; operands' own operations go.
    edit(top).bool_op = BoolOp::intersect;
    EXPECT_EQ(on("bool.union", {g}), json_parse(fmt::format(R"({{"id":{},"operation":"union"}})", g)));
    EXPECT_EQ(node(g).as<BooleanOpKind>()->op, BoolOp::union_);
    EXPECT_EQ(node(g).name, "Union");
    EXPECT_FALSE(node(top).bool_op.has_value());
    // The group's name follows the operation only while it is one of the operation labels; a name
    // such as "Logo" is kept.
    edit(g).name = "Logo";
    on("bool.exclude", {g});
    EXPECT_EQ(node(g).name, "Logo");
    // The label match is case-sensitive: "union" counts as a custom name and stays, while
    // "Intersect" is a label and is replaced, whichever operation it named.
    EXPECT_EQ(cmd_boolean_group_name("union", BoolOp::exclude), "union");
    EXPECT_EQ(cmd_boolean_group_name("Intersect", BoolOp::subtract), "Subtract");
}

TEST_F(MaskFixture, BooleanRowsOnOperandsSetTheirOwnOperation) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(5, 0, 10, 10);
    const NodeId g = on("bool.union", {a, b})["id"].get<NodeId>();
    // An operand alone is neither wrapped nor does it change its group: the operation goes on the
    // operand itself, and the result carries `ids` instead of `id`.
    EXPECT_EQ(on("bool.intersect", {b}), json_parse(fmt::format(R"({{"ids":[{}],"operation":"intersect"}})", b)));
    EXPECT_EQ(node(b).bool_op, BoolOp::intersect);
    EXPECT_EQ(cmd_boolean_current_op(doc(), {b}), BoolOp::intersect);
    // a follows its group's union while b now has intersect, so the two share no current
    // operation.
    EXPECT_EQ(cmd_boolean_current_op(doc(), {a, b}), std::nullopt);
    EXPECT_EQ(cmd_boolean_current_op(doc(), {g}), BoolOp::union_);
    // Back to the group's own operation: b stores none and takes union from the group again, so a
    // and b agree.
    on("bool.union", {b});
    EXPECT_FALSE(node(b).bool_op.has_value());
    EXPECT_EQ(cmd_boolean_current_op(doc(), {a, b}), BoolOp::union_);

    // An operand together with a layer outside any boolean group is wrapped.
    const NodeId outside = rect(100, 0, 10, 10);
    // Wrapping takes b out of its old boolean group and into the new one.
    const NodeId h = on("bool.exclude", {b, outside})["id"].get<NodeId>();
    EXPECT_EQ(node(h).name, "Exclude");
    EXPECT_EQ(node(b).parent, h);

    select({});
    expect_refused("bool.union", Json::object(),
                   "command `bool.union` is not available right now: nothing is selected (pass `ids`)");
    // Wrapping goes through grouping, so a page is refused with the message of `object.group`.
    expect_refused("bool.union", args_of({{"ids", ids({page})}}), "invalid parameters for `object.group`: can't group a page");
}

}  // namespace
}  // namespace zelto
