// "Create instance" and "Place instance" from the palette or a menu, with no pointer to name the
// component: the selected component is used, placed in the middle of the view; anything else selected
// is refused with the command's own reason.
#include <gtest/gtest.h>

#include "panels/right/design/component_panel_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell::test {
namespace {

// Instances of the component anywhere under the node.
std::size_t instances_under(const Document& doc, NodeId at, NodeId component) {
    const Node* n = doc_node(doc, at);
    if (!n) return 0;
    std::size_t count = 0;
    if (const InstanceKind* k = n->as<InstanceKind>(); k && k->component == component) ++count;
    for (NodeId c : n->children) count += instances_under(doc, c, component);
    return count;
}

TEST_F(ComponentFrames, CreateAndPlaceInstanceUseTheSelectedComponent) {
    started();
    const std::size_t before = instances_under(*tab().document, page, card);
    tab().selection = {card};
    canvas_menu_action(main_window_frame(ui), "instance.create");
    EXPECT_EQ(last_id(), "instance.create");
    EXPECT_EQ(instances_under(*tab().document, page, card), before + 1);

    tab().selection = {card};
    tab().viewport.cx = 1000;
    tab().viewport.cy = 700;
    canvas_menu_action(main_window_frame(ui), "instance.place");
    EXPECT_EQ(last_id(), "instance.place");
    ASSERT_EQ(instances_under(*tab().document, page, card), before + 2);
    ASSERT_EQ(tab().selection.size(), 1u);
    const Affine at = doc_node_world_transform(*tab().document, tab().selection.front());
    // Centred on the view's middle: the card is 100 x 40.
    EXPECT_NEAR(at.e(), 1000 - 50, 1);
    EXPECT_NEAR(at.f(), 700 - 20, 1);

    // A selected layer that is no component: the command's reason, nothing made.
    tab().selection = {label};
    ui.status.reset();
    canvas_menu_action(main_window_frame(ui), "instance.create");
    EXPECT_EQ(instances_under(*tab().document, page, card), before + 2);
    EXPECT_TRUE(ui.status.has_value());
}

}  // namespace
}  // namespace zelto::shell::test
