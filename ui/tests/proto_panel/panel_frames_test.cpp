// The Prototype tab over whole frames: the editor memory opens the popover beside the panel, Escape
// closes it, an index that no longer exists is cleared, and nothing selected closes it.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/proto_panel/panel.hpp"

namespace zelto::shell::test {
namespace {

// Runs the Prototype panel in whole frames over a document with two frames and a rectangle whose
// single interaction navigates from the first to the second. A test sets the selection and the
// editor target, draws frames, then reads the editor memory back, because the panel checks that
// memory against the selection and the document while it draws. A target set between frames is
// therefore only a request until the next one. The key capture tests build on the same fixture and
// swap the interaction for key triggers.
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
        // The tab is chosen before started(), so that the frames a test draws show this panel.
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
    // The layer has one interaction, so 0 is its only valid index and 3 is dropped within a single
    // frame.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 3});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    proto_editor_set(ctx, ProtoEditorTarget{frame_b, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    // A valid target survives a frame, which shows that the clearing below comes from the empty
    // selection alone.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    tab().selection.clear();
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
}

TEST_F(PanelFrames, EveryStateDrawsWithoutTouchingTheDocument) {
    const auto revision = tab().revision;
    // Covers no selection, a frame without interactions, a layer with one, both kinds together and
    // an id that was not created here. An edit made while drawing would show up as a new revision.
    for (const std::vector<NodeId>& sel : {std::vector<NodeId>{}, {frame_a}, {layer}, {layer, frame_b}, {424242}}) {
        tab().selection = sel;
        frame();
        frame();
    }
    EXPECT_EQ(tab().revision, revision);
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

struct KeyCapture : PanelFrames {
    NodeId other = 0;
    // Gives both layers the same interaction with an empty key, replacing the navigation from
    // SetUp, so a key written to the wrong layer can be seen.
    void key_triggers() {
        other = add(RectangleKind{}, 100, 100, 20, 20, frame_a);
        Interaction i;
        i.trigger = TriggerKeyPress{};
        i.actions.push_back(ActionBack{});
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
        (*doc_node_mut(doc_mut(tab()), other))->set_interactions({i});
    }
    // Expects a first interaction that still has a key trigger; std::get throws on any other kind.
    std::string key_of(NodeId id) {
        return std::get<TriggerKeyPress>(doc_node(*tab().document, id)->interactions()[0].trigger).key;
    }
};

TEST_F(KeyCapture, ACaptureBegunOnOneInteractionNeverWritesAnother) {
    key_triggers();
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    proto_key_capture_start(ctx, layer, 0);
    frame();
    EXPECT_TRUE(proto_key_capture_active(ctx)) << "its row is drawn";
    // The editor moves to another layer's key trigger before a key is pressed.
    tab().selection = {other};
    proto_editor_set(ctx, ProtoEditorTarget{other, 0});
    // K arrives in the very frame that first draws the other layer's editor, and J one frame
    // later, so neither the switch itself nor the time after it may record a key.
    frame(std::nullopt, false, {zelto::test::key("K")});
    frame(std::nullopt, false, {zelto::test::key("J")});
    frame();
    EXPECT_EQ(key_of(other), "");
    EXPECT_EQ(key_of(layer), "");
    EXPECT_FALSE(proto_key_capture_active(ctx)) << "a capture whose row is gone ends";
}

TEST_F(KeyCapture, TheCapturingRowRecordsTheNextPressWithItsModifiersAndEscapeKeepsASetKey) {
    key_triggers();
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    proto_key_capture_start(ctx, layer, 0);
    UiMods shift;
    shift.shift = true;
    // The modifier is stored in front of the key and joined with a plus, giving "Shift+K". One
    // press ends the capture and the editor stays open on the same interaction.
    frame(std::nullopt, false, {zelto::test::key("K", shift)});
    EXPECT_EQ(key_of(layer), "Shift+K");
    EXPECT_FALSE(proto_key_capture_active(ctx));
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    proto_key_capture_start(ctx, layer, 0);
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    EXPECT_EQ(key_of(layer), "Shift+K") << "Escape ends a capture without replacing a set key";
}

}  // namespace
}  // namespace zelto::shell::test
