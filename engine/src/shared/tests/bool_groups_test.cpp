// The operation a boolean group's child shows as its own, and the operands outlined around layers.
#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/routines/bool_groups.hpp"

namespace zelto {
namespace {

// `page` is read from `doc`, so `doc` must stay declared before it.
struct BoolGroups : ::testing::Test {
    Document doc = new_empty_document("Doc");
    NodeId page = doc.pages.front();
    // The operation is written after creation; leaving `op` out gives a layer with none of its
    // own.
    NodeId add(NodeKind kind, NodeId parent, std::optional<BoolOp> op = std::nullopt) {
        const NodeId id = *doc_create_node(doc, parent, std::move(kind), "L", 0, 0, 10, 10);
        doc_node_mut_opt(doc, id)->bool_op = op;
        return id;
    }
};

// `first` and `second` both carry subtract inside a union group and differ only in position, so
// the differing results come from the order of creation. `same` repeats the group's union and
// therefore shows nothing.
TEST_F(BoolGroups, AChildShowsItsOwnOperationOnlyWhereItCombines) {
    const NodeId group = add(BooleanOpKind{BoolOp::union_}, page);
    const NodeId first = add(RectangleKind{}, group, BoolOp::subtract);
    const NodeId second = add(RectangleKind{}, group, BoolOp::subtract);
    const NodeId same = add(RectangleKind{}, group, BoolOp::union_);
    const NodeId plain = add(RectangleKind{}, group);
    const NodeId frame = add(FrameKind{}, page);
    const NodeId in_frame = add(RectangleKind{}, frame, BoolOp::exclude);
    struct Case {
        const char* what;
        NodeId id;
        std::optional<BoolOp> want;
    };
    const Case cases[] = {
        {"the first operand combines with nothing", first, std::nullopt},
        {"a later operand with another operation", second, BoolOp::subtract},
        {"the group's own operation", same, std::nullopt},
        {"no operation of its own", plain, std::nullopt},
        {"a frame's child", in_frame, std::nullopt},
        {"the group itself, on the page", group, std::nullopt},
        {"no such layer", 987654, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(bool_child_op(doc, c.id), c.want) << c.what;
}

// The group's visible operands are `a` and `inner`. `deep` counts through `inner`, which stands in
// for it, and `hidden` must not appear in any result.
TEST_F(BoolGroups, OperandsOfTheNearestGroupOnceEachAndVisibleOnly) {
    const NodeId group = add(BooleanOpKind{BoolOp::subtract}, page);
    const NodeId a = add(RectangleKind{}, group);
    const NodeId hidden = add(RectangleKind{}, group);
    doc_node_mut_opt(doc, hidden)->visible = false;
    const NodeId inner = add(GroupKind{}, group);
    const NodeId deep = add(RectangleKind{}, inner);
    const NodeId frame = add(FrameKind{}, page);
    const NodeId in_frame = add(RectangleKind{}, frame);
    const NodeId other = add(BooleanOpKind{BoolOp::union_}, page);
    const NodeId o1 = add(EllipseKind{}, other);

    // Both layers lead to the same group, yet its operands are listed once.
    EXPECT_EQ(bool_group_operands(doc, std::vector<NodeId>{a, inner}, std::nullopt), (std::vector<NodeId>{a, inner}));
    EXPECT_EQ(bool_group_operands(doc, std::vector<NodeId>{deep}, std::nullopt), (std::vector<NodeId>{a, inner}))
        << "a layer in a plain group reports the boolean group around it";
    // Asking for the group itself gives nothing, because the search looks around a layer and this
    // one sits on the page.
    EXPECT_TRUE(bool_group_operands(doc, std::vector<NodeId>{in_frame, group}, std::nullopt).empty());
    // `o1` brings in its own group first; the extra layer `a` then adds `a` and `inner` from the
    // other group.
    EXPECT_EQ(bool_group_operands(doc, std::vector<NodeId>{o1}, a), (std::vector<NodeId>{o1, a, inner}))
        << "the extra layer comes last";
}

}  // namespace
}  // namespace zelto
