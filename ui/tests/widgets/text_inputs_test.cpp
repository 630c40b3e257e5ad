// Text inputs: drafts, commit and cancel paths, focus requests, characters above U+FFFF in every
// editor, and long texts that draw only what shows.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

const UiId kId = ui_id("text_under_test");
const UiRect kRect{20, 20, 220, 44};

std::optional<std::string> draft(WidgetHarness& h, std::string_view suffix) {
    return ui_mem_get_string(h.ctx, suffix.empty() ? kId : ui_id_child(kId, suffix));
}

TEST(InlineEdit, ClickEditEnterEscapeAndFocusLoss) {
    WidgetHarness h;
    std::optional<std::string> out;
    auto body = [&] { out = ui_inline_edit(h.ctx, kId, "Frame 1", kRect, "Name", "Layer name"); };
    h.move(60, 30);
    h.press();
    h.frame(body);
    h.release();
    h.key_press("Enter", ImGuiKey_Enter);  // Enter in the very frame editing starts does not commit
    h.frame(body);
    EXPECT_FALSE(out);
    EXPECT_EQ(draft(h, "editing"), "Frame 1");
    EXPECT_TRUE(ui_has_focus_id(h.ctx, ui_id_child(kId, "te")));
    h.key_press("Escape", ImGuiKey_Escape);
    h.frame(body);
    EXPECT_FALSE(out);
    EXPECT_FALSE(draft(h, "editing"));
    h.frame(body);
    EXPECT_FALSE(out);

    // Edit again, then click elsewhere: the draft comes back once, unchanged or not.
    h.click(60, 30, body);
    h.frame(body);
    h.move(500, 500);
    h.press();
    h.frame(body);
    EXPECT_EQ(out, "Frame 1");
    EXPECT_FALSE(draft(h, "editing"));
    h.release();
    h.frame(body);
    EXPECT_FALSE(out);
}

TEST(TextField, CommitRules) {
    struct Case {
        std::u32string typed;  // after select-all, typing replaces the text
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {U"Frame 2", "Frame 2"},
        {U"  Frame 2  ", "  Frame 2  "},
        {U"   ", std::nullopt},
        {U"Frame", std::nullopt},  // unchanged
        {U"\U0001F600 \U00020000 \U00010900", "\U0001F600 \U00020000 \U00010900"},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        std::optional<std::string> out;
        auto body = [&] { out = ui_text_field(h.ctx, kId, "Frame", kRect); };
        h.click(60, 30, body);
        EXPECT_TRUE(draft(h, "buf"));
        h.key_press("Enter", ImGuiKey_Enter);  // pressing Enter right away returns nothing...
        h.frame(body);
        EXPECT_FALSE(out);
        h.click(60, 30, body);  // ...and left editing; click again
        h.type(c.typed);
        h.frame(body);
        EXPECT_FALSE(out);
        h.key_press("Enter", ImGuiKey_Enter);
        h.frame(body);
        EXPECT_EQ(out, c.want);
        EXPECT_FALSE(draft(h, "buf"));
        h.frame(body);
        EXPECT_FALSE(out);
        // The commit leaves the keyboard on the field, so Tab goes on from it.
        EXPECT_EQ(ui_focused_widget(h.ctx), ui_id_child(kId, "click"));
    }
}

TEST(TextField, FocusNowDropsTheDraftAndEscapeCancels) {
    WidgetHarness h;
    std::pair<std::optional<std::string>, bool> out;
    bool focus_now = false;
    auto body = [&] { out = ui_text_field_focus(h.ctx, kId, "Name", kRect, {}, focus_now); };
    ui_mem_set_string(h.ctx, ui_id_child(kId, "buf"), "half typ");
    focus_now = true;
    h.frame(body);
    focus_now = false;
    EXPECT_TRUE(out.second);
    EXPECT_EQ(draft(h, "buf"), "Name");
    h.key_press("Escape", ImGuiKey_Escape);
    h.frame(body);
    EXPECT_FALSE(out.first);
    EXPECT_FALSE(out.second);
    EXPECT_FALSE(draft(h, "buf"));
}

TEST(TextArea, ReturnsOnceWhenFocusLeaves) {
    for (bool change : {true, false}) {
        WidgetHarness h;
        std::optional<std::string> out;
        auto body = [&] { out = ui_text_area(h.ctx, kId, "note", "Add a note", 3); };
        h.frame(body);
        h.click(60, 20, body);
        ASSERT_TRUE(ui_has_focus_id(h.ctx, ui_id_child(kId, "te")));
        if (change) h.type(U"\U0001F600");
        h.frame(body);
        EXPECT_FALSE(out);
        h.move(500, 500);
        h.press();
        h.frame(body);
        if (change) {
            ASSERT_TRUE(out);
            EXPECT_NE(out->find("\U0001F600"), std::string::npos);
        } else {
            EXPECT_FALSE(out);
        }
        EXPECT_FALSE(draft(h, ""));
    }
}

// Enter breaks the line; leaving by Escape or by the keyboard moving on (as Tab does) commits what was typed.
TEST(TextArea, EveryWayOfLeavingCommitsAndEnterBreaksTheLine) {
    const UiId elsewhere = ui_id("text_area_neighbour");
    for (const char* leave : {"Escape", "Tab"}) {
        WidgetHarness h;
        std::optional<std::string> out;
        std::vector<std::string> commits;
        auto body = [&] {
            out = ui_text_area(h.ctx, kId, "", "Add a note", 3);
            if (out) commits.push_back(*out);
        };
        h.frame(body);
        h.click(60, 20, body);
        ASSERT_TRUE(ui_has_focus_id(h.ctx, ui_id_child(kId, "te"))) << leave;
        h.type(U"one");
        h.frame(body);
        h.key_press("Enter", ImGuiKey_Enter);
        h.frame(body);
        h.type(U"two");
        h.frame(body);
        EXPECT_TRUE(commits.empty()) << leave << ": Enter committed";
        EXPECT_EQ(draft(h, ""), "one\ntwo") << leave;
        if (std::string_view(leave) == "Escape") h.key_press("Escape", ImGuiKey_Escape);
        else ui_focus_request(h.ctx, elsewhere);
        h.frame(body);
        h.frame(body);
        EXPECT_EQ(commits, std::vector<std::string>{"one\ntwo"}) << leave;
        EXPECT_FALSE(draft(h, "")) << leave;
        EXPECT_FALSE(ui_has_focus_id(h.ctx, ui_id_child(kId, "te"))) << leave;
    }
}

TEST(TextBox, GeometryAndWideCharacters) {
    WidgetHarness h;
    std::string text = "a";
    UiResult r;
    auto body = [&] { r = ui_text_box(h.ctx, kId, text, 260, "Search"); };
    h.frame(body);
    // The window pads by 8: the box spans 8..268 and the edit starts 8 in, 4 down.
    EXPECT_FLOAT_EQ(r.rect.x0, 16);
    EXPECT_FLOAT_EQ(r.rect.y0, 12);
    EXPECT_FLOAT_EQ(r.rect.width(), 244);
    h.click(100, 20, body);
    EXPECT_TRUE(r.has_focus);
    h.type(U"\U0001F600\U00020000");
    h.frame(body);
    EXPECT_EQ(text, "a\U0001F600\U00020000");  // the caret stands where the click put it
}

// A widget put on the same line as a box starts level with the box, focused or not.
TEST(TextBox, TheNextWidgetOnTheLineStartsLevelWithTheBox) {
    WidgetHarness h;
    std::string text = "code";
    for (const bool focused : {false, true}) {
        float box_top = 0, next_top = 0;
        auto body = [&] {
            box_top = ImGui::GetCursorScreenPos().y;
            (void)ui_text_box(h.ctx, kId, text, 200, "Code");
            ImGui::SameLine();
            next_top = ImGui::GetCursorScreenPos().y;
        };
        if (focused) h.click(60, 20, body);
        h.frame(body);
        EXPECT_FLOAT_EQ(next_top, box_top) << (focused ? "focused" : "idle");
    }
}

// A focused field holding right-to-left text moves its caret on screen: its editor takes the arrow presses
// before the toolkit sees them; left-to-right text leaves them to the toolkit. Typing works either way.
TEST(TextBox, RightToLeftTextSwitchesToTheDisplayOrderEditor) {
    struct Case {
        std::string text;
        bool takes_arrows;
    };
    const Case cases[] = {
        {"abc", false},
        {"\xD7\x90\xD7\x91\xD7\x92", true},       // Hebrew
        {"ab \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", true},  // Latin then Arabic
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        std::string text = c.text;
        auto body = [&] { (void)ui_text_box(h.ctx, kId, text, 260, ""); };
        h.frame(body);
        h.click(100, 20, body);
        h.key_press("ArrowLeft", ImGuiKey_LeftArrow);
        h.frame(body);
        bool arrow_left = false;
        {
            for (const UiEvent& e : h.ctx.current().events) arrow_left = arrow_left || e.key == "ArrowLeft";
        }
        EXPECT_EQ(arrow_left, !c.takes_arrows) << c.text;
        h.type(U"\U0001F600");
        h.frame(body);
        EXPECT_NE(text.find("\U0001F600"), std::string::npos) << c.text;
        EXPECT_EQ(text.size(), c.text.size() + 4) << c.text;
    }
}

// A focused editor asks for the frame that flips its caret, within one blink period; the ask is taken
// once; a field without focus asks nothing.
TEST(TextBox, BlinkingCaretAsksForItsFrames) {
    WidgetHarness h;
    std::string text = "blink";
    auto body = [&] { (void)ui_text_box(h.ctx, kId, text, 260, ""); };
    h.frame(body);
    EXPECT_FALSE(ui_caret_repaint_take(h.ctx));
    h.click(100, 20, body);
    for (int i = 0; i < 3; ++i) {
        (void)ui_caret_repaint_take(h.ctx);
        h.frame(body);
        const std::optional<double> next = ui_caret_repaint_take(h.ctx);
        ASSERT_TRUE(next) << i;
        EXPECT_GT(*next, 0);
        EXPECT_LE(*next, 1.2 + 0.05);
        EXPECT_FALSE(ui_caret_repaint_take(h.ctx));
    }
    h.click(700, 500, body);  // focus leaves
    (void)ui_caret_repaint_take(h.ctx);
    h.frame(body);
    EXPECT_FALSE(ui_caret_repaint_take(h.ctx));
}

TEST(InlineEdit, WideCharactersAndPlaceholder) {
    WidgetHarness h;
    std::optional<std::string> out;
    std::string value = "x";
    auto body = [&] { out = ui_inline_edit(h.ctx, kId, value, kRect, "Name", ""); };
    h.click(60, 30, body);
    h.type(U"\U00010900");
    h.frame(body);
    h.key_press("Enter", ImGuiKey_Enter);
    h.frame(body);
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("\U00010900"), std::string::npos);
}

// A Hebrew name shows in display order: it goes through the right-to-left label path (and its cache); a
// Latin name does not.
TEST(TextField, RightToLeftNameShowsInDisplayOrder) {
    WidgetHarness h;
    h.frame([&] { (void)ui_text_field(h.ctx, kId, "Frame", kRect); });
    EXPECT_EQ(ui_bidi_label_cache(h.ctx)->size(), 0u);
    h.frame([&] { (void)ui_text_field(h.ctx, kId, "\xD7\x90\xD7\x91\xD7\x92", kRect); });
    EXPECT_EQ(ui_bidi_label_cache(h.ctx)->size(), 1u);
}

TEST(TextDisplay, AMegabyteDrawsOnlyWhatShows) {
    WidgetHarness h;
    const std::string big(1 << 20, 'w');
    const ImDrawData* d = h.frame([&] {
        (void)ui_text_field(h.ctx, kId, big, kRect);
        (void)ui_inline_edit(h.ctx, ui_id("other"), big, {20, 60, 220, 84}, {}, {});
    });
    // A 200-point rectangle holds a few dozen glyphs, four vertices each.
    EXPECT_LT(vertex_count(d), 4000);
}

}  // namespace
}  // namespace zelto
