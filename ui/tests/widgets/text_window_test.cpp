// Long single-line texts are edited through a window around the caret: every edit, caret move,
// selection, clipboard use and undo must come out as on the whole text, while the editor holds only a
// few thousand characters.
#include <gtest/gtest.h>

#include "fixtures/widget_fixture.hpp"
#include "zelto/text/utf8.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// A text box holding `text`, focused (which selects all of it).
struct BigBox {
    WidgetHarness h;
    std::string text;
    const UiId id = ui_id("big_box_under_test");
    explicit BigBox(std::string t) : text(std::move(t)) {
        ImGuiIO& io = ImGui::GetIO();
        for (int k : {ImGuiKey_Home, ImGuiKey_End, ImGuiKey_C, ImGuiKey_V, ImGuiKey_X, ImGuiKey_Z, ImGuiKey_Delete})
            io.KeyMap[k] = k;
        ui_focus_request(h.ctx, id);
        frame();
        frame();
    }
    void frame() {
        h.frame([&] { (void)ui_text_box(h.ctx, id, text, 240, {}); });
    }
    // A press and, in the next frame, its release.
    void key(const char* name, int k, UiMods m = {}) {
        h.key_press(name, k, m);
        frame();
        frame();
    }
    void type(const std::u32string& s) {
        h.type(s);
        frame();
    }
    // Characters the editor holds.
    int held() const { return GImGui->InputTextState.CurLenW; }
};

std::u32string repeat(std::u32string_view unit, std::size_t n) {
    std::u32string s;
    s.reserve(unit.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

constexpr UiMods kCtrl{.ctrl = true};

TEST(TextWindow, EditsCaretMovesAndWideCharactersComeOutAsOnTheWholeText) {
    // About 1 MB with characters above U+FFFF all along it.
    std::u32string model = repeat(U"ab\U00020000 ", 150'000);
    BigBox b(text_utf8_encode(model));
    EXPECT_LT(b.held(), 5000);  // the editor never holds the megabyte

    b.key("ArrowLeft", ImGuiKey_LeftArrow);  // collapses the whole selection to its start
    for (int i = 0; i < 3; ++i) b.key("ArrowRight", ImGuiKey_RightArrow);
    b.type(U"\U0001F600x");
    model.insert(3, U"\U0001F600x");
    EXPECT_EQ(b.text, text_utf8_encode(model));

    b.key("End", ImGuiKey_End);
    b.type(U"Z");
    model += U"Z";
    b.key("ArrowLeft", ImGuiKey_LeftArrow);
    b.key("ArrowLeft", ImGuiKey_LeftArrow);
    b.key("Backspace", ImGuiKey_Backspace);  // the wide character before the last space
    model.erase(model.size() - 3, 1);
    EXPECT_EQ(b.text, text_utf8_encode(model));

    // Typing far enough to move the window: 4 × 1,200 characters near the start of the text.
    b.key("Home", ImGuiKey_Home);
    b.key("Delete", ImGuiKey_Delete);
    model.erase(0, 1);
    for (int i = 0; i < 4; ++i) {
        const std::u32string run = repeat(U"\U0001F601-", 600);
        b.type(run);
        model.insert(static_cast<std::size_t>(i) * 1200, run);
    }
    b.key("ArrowRight", ImGuiKey_RightArrow);
    b.type(U"!");
    model.insert(4801, U"!");
    EXPECT_EQ(b.text, text_utf8_encode(model));
    EXPECT_LT(b.held(), 5000);
}

TEST(TextWindow, SelectAllCopyPasteAndCutTakeTheWholeText) {
    const std::string big = text_utf8_encode(repeat(U"w\U00020000", 200'000));
    BigBox b(big);
    b.key("C", ImGuiKey_C, kCtrl);  // everything is selected after focusing
    ASSERT_NE(ImGui::GetClipboardText(), nullptr);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), big);

    b.key("ArrowRight", ImGuiKey_RightArrow);
    b.key("V", ImGuiKey_V, kCtrl);
    EXPECT_EQ(b.text, big + big);
    EXPECT_LT(b.held(), 5000);

    b.key("A", ImGuiKey_A, kCtrl);
    b.key("X", ImGuiKey_X, kCtrl);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), big + big);
    EXPECT_EQ(b.text, "");
}

TEST(TextWindow, TypingOverTheWholeSelectionReplacesAllOfIt) {
    BigBox b(std::string(1 << 20, 'w'));
    b.type(U"n");
    EXPECT_EQ(b.text, "n");
    b.type(U"o");
    EXPECT_EQ(b.text, "no");
}

TEST(TextWindow, UndoAndEscapeReachEditsOutsideTheWindow) {
    const std::string big(1 << 20, 'w');
    BigBox b(big);
    b.key("ArrowLeft", ImGuiKey_LeftArrow);
    b.type(U"Q");
    b.key("End", ImGuiKey_End);  // the window moves to the other end of the text
    b.type(U"R");
    EXPECT_EQ(b.text, "Q" + big + "R");
    b.key("Z", ImGuiKey_Z, kCtrl);
    b.key("Z", ImGuiKey_Z, kCtrl);
    EXPECT_EQ(b.text, big);

    b.key("End", ImGuiKey_End);
    b.type(U"S");
    b.key("Home", ImGuiKey_Home);
    b.type(U"T");
    EXPECT_EQ(b.text, "T" + big + "S");
    b.key("Escape", ImGuiKey_Escape);  // the text as it was when editing began
    EXPECT_EQ(b.text, big);
}

TEST(TextWindow, ARightToLeftCharacterHandsTheWholeTextBack) {
    std::u32string model(100'000, U'w');
    BigBox b(text_utf8_encode(model));
    b.key("ArrowLeft", ImGuiKey_LeftArrow);
    b.key("ArrowRight", ImGuiKey_RightArrow);
    b.type(U"\u05D0");
    model.insert(1, U"\u05D0");
    b.frame();
    b.type(U"b");
    model.insert(2, U"b");
    EXPECT_EQ(b.text, text_utf8_encode(model));
    EXPECT_EQ(b.held(), static_cast<int>(model.size()));  // the right-to-left field edits the whole text
}

TEST(TextWindow, TextFieldCommitsAnEditOfAMegabyte) {
    WidgetHarness h;
    const std::string big(1 << 20, 'w');
    const UiId id = ui_id("big_field_under_test");
    std::optional<std::string> out;
    auto body = [&] { out = ui_text_field(h.ctx, id, big, {20, 20, 220, 44}); };
    h.click(60, 30, body);
    EXPECT_LT(GImGui->InputTextState.CurLenW, 5000);
    h.key_press("ArrowRight", ImGuiKey_RightArrow);
    h.frame(body);
    h.type(U"!");
    h.frame(body);
    h.key_press("Enter", ImGuiKey_Enter);
    h.frame(body);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, big + "!");

    // Clicked again, the whole text is selected: typing replaces it.
    h.click(60, 30, body);
    h.type(U"ab");
    h.frame(body);
    h.key_press("Enter", ImGuiKey_Enter);
    h.frame(body);
    EXPECT_EQ(out, "ab");
}

}  // namespace
}  // namespace zelto
