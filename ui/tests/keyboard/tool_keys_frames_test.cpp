// The text and comment tools by keyboard alone, in whole frames: the tool's key, Enter to make one in the
// middle of the view, typing that goes into it (never to the shortcuts its letters also are), Escape out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/key_frames.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell::test {
namespace {

struct ToolKeys : FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        started();
    }
    void press(const char* key) { frame(std::nullopt, false, {zelto::test::key(key)}); }
    void enter_key() { press_key(*this, "Enter", ImGuiKey_Enter); }
    void escape_key() { press_key(*this, "Escape", ImGuiKey_Escape); }
    // What a keyboard gives for each character: the key (Shift for a capital) and the typed text.
    void type_keys(std::string_view text) {
        for (char c : text) {
            UiMods m;
            m.shift = std::isupper(static_cast<unsigned char>(c)) != 0;
            UiEvent t;
            t.kind = UiEventKind::text;
            t.text = std::string(1, c);
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
            frame(std::nullopt, false,
                  {zelto::test::key(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))), m), t});
        }
        frame();
    }
    ToolKind tool() const { return engine_tools(ui.engine).active; }
};

// T then Enter makes a text in the middle of the view and edits it; "Hello" goes into it and the
// selected rectangle keeps its kind and place (its letters are the hand, ellipse and line keys).
TEST_F(ToolKeys, TextToolEnterEditsANewTextInTheMiddleOfTheView) {
    const NodeId rect = add(RectangleKind{}, 10, 10, 50, 50);
    tab().selection = {rect};
    const Affine before = doc_node(*tab().document, rect)->transform;
    frame();
    press("T");
    ASSERT_EQ(tool(), tool_kind::Text);
    enter_key();
    ASSERT_TRUE(tab().text_edit) << "Enter with the text tool starts a text";
    const NodeId text = tab().text_edit->node;
    type_keys("Hello");
    const Node* made = doc_node(*tab().document, text);
    ASSERT_TRUE(made && made->is<TextData>());
    EXPECT_EQ(made->as<TextData>()->characters, "Hello");
    const Affine at = doc_node_world_transform(*tab().document, text);
    EXPECT_NEAR(at.e(), tab().viewport.cx, 1);
    EXPECT_NEAR(at.f(), tab().viewport.cy, 20);
    const Node* r = doc_node(*tab().document, rect);
    ASSERT_TRUE(r && r->is<RectangleKind>());
    EXPECT_EQ(r->transform, before);
    escape_key();
    EXPECT_FALSE(tab().text_edit);
    EXPECT_EQ(doc_node(*tab().document, text)->as<TextData>()->characters, "Hello");
}

// C then Enter starts a comment draft in the middle of the view; Escape drops the draft, the next Escape
// leaves the comment tool, as it leaves any other tool.
TEST_F(ToolKeys, CommentToolEnterStartsADraftAndEscapeLeavesTheTool) {
    press("C");
    ASSERT_EQ(tool(), tool_kind::Comment);
    enter_key();
    const CommentsUi& cs = *ui.main_window.comments;
    ASSERT_TRUE(cs.new_comment) << "Enter with the comment tool starts a draft";
    EXPECT_NEAR(cs.new_comment->first, tab().viewport.cx, 1);
    EXPECT_NEAR(cs.new_comment->second, tab().viewport.cy, 1);
    frame();
    type_keys("Hi");
    EXPECT_EQ(cs.draft, "Hi");
    EXPECT_EQ(tool(), tool_kind::Comment);
    escape_key();
    EXPECT_FALSE(cs.new_comment);
    escape_key();
    EXPECT_EQ(tool(), tool_kind::Move);

    // Without a draft, one Escape is enough.
    press("C");
    ASSERT_EQ(tool(), tool_kind::Comment);
    escape_key();
    EXPECT_EQ(tool(), tool_kind::Move);
}

}  // namespace
}  // namespace zelto::shell::test
