// A field committed with Enter keeps the keyboard: the next Tab goes on to the control after it, and
// Shift+Tab comes back to it (focus used to drop, and Tab started again at the panel's first control).
#include <gtest/gtest.h>

#include "fixtures/key_frames.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto::shell::test {
namespace {

struct FieldFocus : SectionFrames {
    void tab_key(bool back = false) {
        UiMods m;
        m.shift = back;
        press_key(*this, "Tab", ImGuiKey_Tab, m);
    }
};

TEST_F(FieldFocus, EnterCommitsAndTheFieldKeepsTheKeyboard) {
    const NodeId rect = add(RectangleKind{}, 10, 10, 50, 50);
    tab().selection = {rect};
    started();
    frame();
    const UiId x = ui_id_child(ui_id("pos_x"), "field");
    type_into(ui_id("pos_x"), "20");
    EXPECT_EQ(doc_node_world_transform(*tab().document, rect).e(), 20);
    EXPECT_EQ(ui_focused_widget(ctx), x) << "the committed field holds the keyboard";

    const UiRect at = widget(x);
    tab_key();
    const UiId next = ui_focused_widget(ctx);
    ASSERT_NE(next, 0u);
    EXPECT_NE(next, x);
    const UiRect next_rect = widget(next);
    // The control after X: beside it or below it, never the panel's header above.
    EXPECT_GE(next_rect.y0, at.y0 - 1);
    tab_key(true);
    EXPECT_EQ(ui_focused_widget(ctx), x);

    // Typing on the focused field edits it again, and Enter commits and keeps it once more.
    type_into(ui_id("pos_x"), "30");
    EXPECT_EQ(doc_node_world_transform(*tab().document, rect).e(), 30);
    EXPECT_EQ(ui_focused_widget(ctx), x);
}

}  // namespace
}  // namespace zelto::shell::test
