// The interaction editor's action list in whole frames: the add row appends and opens the new action,
// a lone action is always open, and a block's conditions are typed as expressions.
#include <gtest/gtest.h>

#include "proto_panel/panel_frames.hpp"
#include "versions/published_tree.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/host/proto_slots.hpp"
#include "zelto/ui/proto_panel/actions.hpp"

namespace zelto::shell::test {
namespace {

struct ActionListFrames : PanelFrames {
    void SetUp() override {
        PanelFrames::SetUp();
        a11y = true;
    }
    void give(std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
    }
    const std::vector<Action>& actions() { return doc_node(*tab().document, layer)->interactions()[0].actions; }
    void open_editor() {
        tab().selection = {layer};
        proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
        frame();
        frame();
    }
    std::optional<A11yPubNode> node(std::string_view name, std::uint32_t role) {
        return published_node(published_tree(ctx), name, role);
    }
};

TEST_F(ActionListFrames, TheAddRowAppendsTheChosenKindAndOpensIt) {
    give({Action{ActionNavigate{frame_b, false}}});
    open_editor();
    const auto add_row = node("Add action", atspi::kRolePushButton);
    ASSERT_TRUE(add_row);
    click(published_centre(*add_row));
    frame();
    const auto back = node("Back", atspi::kRoleMenuItem);
    ASSERT_TRUE(back) << "the kinds menu is open";
    click(published_centre(*back));
    frame();
    ASSERT_EQ(actions().size(), 2u);
    EXPECT_EQ(actions()[1], Action{ActionBack{}});
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{1})) << "the new action is the open one";
}

TEST_F(ActionListFrames, ALoneActionIsOpenAndANestedBlockShowsItsOwnAddRow) {
    ActionConditional c;
    c.blocks.push_back({Expr{ExprValue{true}}, {}});
    give({Action{c}});
    open_editor();
    // The lone conditional is open without a stored path; its empty block has an add row too.
    std::size_t add_rows = 0;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.name == "Add action" && n.role == atspi::kRolePushButton) ++add_rows;
    EXPECT_EQ(add_rows, 2u);
    const auto nested = [&] {
        std::optional<A11yPubNode> last;
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == "Add action" && n.role == atspi::kRolePushButton) last = n;
        return last;
    };
    // The block's add row is drawn first (it sits inside the open conditional).
    std::optional<A11yPubNode> first;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.name == "Add action" && n.role == atspi::kRolePushButton && !first) first = n;
    ASSERT_TRUE(first && nested());
    const A11yPubNode inner = first->bounds.y0 < nested()->bounds.y0 ? *first : *nested();
    click(published_centre(inner));
    frame();
    const auto back = node("Back", atspi::kRoleMenuItem);
    ASSERT_TRUE(back);
    click(published_centre(*back));
    frame();
    const auto& blocks = std::get<ActionConditional>(actions()[0].v).blocks;
    ASSERT_EQ(blocks[0].actions.size(), 1u) << "the action went into the block";
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{0, 0, 0}));
}

}  // namespace
}  // namespace zelto::shell::test
