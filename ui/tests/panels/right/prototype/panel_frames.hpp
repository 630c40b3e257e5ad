#pragma once
// Whole frames of the Prototype tab over two frames and a layer in the first that navigates to the second.
#include "fixtures/frame_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell::test {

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
        main_window_frame(ui).win.panels.right_tab = RightTab::Prototype;
        started();
    }
};

}  // namespace zelto::shell::test
