// The Prototype tab over whole frames: the editor memory opens the popover beside the panel, Escape
// closes it, an index that no longer exists is cleared, and nothing selected closes it.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/proto_panel/panel.hpp"

namespace zelto::shell::test {
namespace {

struct PanelFrames : FrameFixture {
    NodeId frame_a = 0, frame_b = 0, layer = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        frame_a = add(FrameKind{}, 0, 0, 200, 200);
        frame_b = add(FrameKind{}, 400, 0, 200, 200);
        layer = add(RectangleKind{}, 10, 10, 50, 50, frame_a);
        Interaction i;
        i.actions.push_back(ActionNavigate{frame_b, false});
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
        ui.win().right_tab = RightTab::Prototype;
        started();
    }
};

TEST_F(PanelFrames, TheEditorOpensBesideThePanelAndEscapeClosesIt) {
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    frame();
    EXPECT_TRUE(drawn("proto_editor_area"));
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    frame();
    EXPECT_FALSE(drawn("proto_editor_area"));
}

TEST_F(PanelFrames, AnIndexThatNoLongerExistsOrAnotherLayerOrNoSelectionClosesTheEditor) {
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 3});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    proto_editor_set(ctx, ProtoEditorTarget{frame_b, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    tab().selection.clear();
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
}

TEST_F(PanelFrames, EveryStateDrawsWithoutTouchingTheDocument) {
    const auto revision = tab().revision;
    for (const std::vector<NodeId>& sel : {std::vector<NodeId>{}, {frame_a}, {layer}, {layer, frame_b}, {424242}}) {
        tab().selection = sel;
        frame();
        frame();
    }
    EXPECT_EQ(tab().revision, revision);
}

}  // namespace
}  // namespace zelto::shell::test
