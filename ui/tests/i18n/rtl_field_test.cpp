// Right-to-left text fields: the display-order line, pointer boundaries, words, arrow keys on screen and
// the horizontal scroll; and the field itself in a headless toolkit frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "i18n/rtl_field.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto {
namespace {

// Every character 10 points wide.
float ten_per_char(std::string_view s) {
    float w = 0;
    for (char c : s) w += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 10;
    return w;
}

UiVisualLine ten_wide(std::string_view text) { return ui_bidi_line_layout(text, ten_per_char); }

TEST(UiBidiLineLayout, RunsInDisplayOrderWithTheirExtents) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<UiBidiRun> want;
        const char* drawn;
    };
    const Case cases[] = {
        {"left to right", "abc", {{0, 3, false, 0, 30}}, "abc"},
        {"right to left", "\u05D0\u05D1\u05D2", {{0, 3, true, 0, 30}}, "\u05D2\u05D1\u05D0"},
        {"mixed", "ab \u05D0\u05D1", {{0, 3, false, 0, 30}, {3, 5, true, 30, 50}}, "ab \u05D1\u05D0"},
        // Digits keep their order inside right-to-left text: ג then "12", then בא.
        {"digits inside right to left",
         "\u05D0\u05D1 12 \u05D2",
         {{5, 7, true, 0, 20}, {3, 5, false, 20, 40}, {0, 3, true, 40, 70}},
         "\u05D2 12 \u05D1\u05D0"},
        // A direction mark draws nothing: a zero-width run where the previous one ends.
        {"mark at the end", "ab\u200F", {{0, 2, false, 0, 20}, {2, 3, true, 20, 20}}, "ab"},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases) {
        const UiVisualLine line = ten_wide(c.text);
        EXPECT_EQ(line.runs, c.want) << c.name;
        EXPECT_EQ(line.laid.text, c.drawn) << c.name;
        EXPECT_EQ(line.laid.sections.size(), c.want.size()) << c.name;
        EXPECT_EQ(line.glyphs.size() * 10, static_cast<std::size_t>(line.width)) << c.name;
    }
    // The laid-out row's sections cover its text run by run.
    const UiVisualLine mixed = ten_wide("ab \u05D0\u05D1");
    ASSERT_EQ(mixed.laid.sections.size(), 2u);
    EXPECT_EQ(mixed.laid.text.substr(mixed.laid.sections[1].begin, mixed.laid.sections[1].end - mixed.laid.sections[1].begin),
              "\u05D1\u05D0");
    EXPECT_TRUE(mixed.laid.sections[1].rtl);
}

TEST(UiRtlField, LineRunsAndBoundariesUnderThePointer) {
    // alef bet space a b: drawn "ab" then the Hebrew, right to left.
    const UiVisualLine line = ten_wide("\xD7\x90\xD7\x91 ab");
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_FALSE(line.runs[0].rtl);
    EXPECT_EQ(line.runs[0].logical_start, 3u);
    EXPECT_EQ(line.runs[0].right, 20);
    EXPECT_TRUE(line.runs[1].rtl);
    EXPECT_EQ(line.width, 50);
    struct Case {
        float x;
        std::size_t want;
    };
    for (auto [x, want] : std::to_array<Case>({
             {-5, 3},   // left of everything: the first run's left end
             {5, 3},    // left half of the Latin run: its logical start
             {15, 5},   // right half: its logical end
             {30, 3},   // left half of the Hebrew run: its logical end (drawn at its left)
             {45, 0},   // right half: its logical start
             {100, 0},  // right of every run: the last run's right end
         }))
        EXPECT_EQ(ui_bidi_boundary_at(line, x), want) << x;
    EXPECT_FALSE(ui_bidi_boundary_at(ten_wide(""), 3));
}

TEST(UiRtlField, ArrowsMoveOnScreen) {
    const UiVisualLine line = ten_wide("\xD7\x90\xD7\x91\xD7\x92");  // אבג drawn גבא
    struct Case {
        UiCursorRange from;
        bool right, shift;
        UiCursorRange want;
    };
    for (auto [from, right, shift, want] : std::to_array<Case>({
             {{1, 1}, true, false, {0, 0}},   // Right goes right on screen: back in memory order
             {{1, 1}, false, false, {2, 2}},
             {{0, 0}, true, false, {0, 0}},   // already at the right edge
             {{2, 2}, true, true, {1, 2}},    // Shift extends, the anchor stays
             {{2, 0}, true, false, {0, 0}},   // a selection collapses to its right end on screen
             {{2, 0}, false, false, {2, 2}},  // or its left end
         }))
        EXPECT_EQ(ui_bidi_arrow(line, from, right, shift), want) << from.cursor << "," << from.anchor << (right ? " R" : " L");
}

TEST(UiRtlField, DoubleClickWords) {
    const std::u32string text = U"ab  cd \u05E9\u05B8\u05DC\u05D5\u05B9\u05DD";
    struct Case {
        std::size_t at;
        std::pair<std::size_t, std::size_t> want;
    };
    for (auto [at, want] : std::to_array<Case>({
             {1, {0, 2}},
             {2, {0, 2}},    // just after a word: the word
             {3, {3, 4}},    // between two spaces: that one character
             {5, {4, 6}},
             {8, {7, 13}},   // Hebrew with its vowel marks is one word
             {99, {7, 13}},
         }))
        EXPECT_EQ(ui_bidi_word_at(text, at), want) << at;
}

TEST(UiRtlField, ScrollKeepsTheCaretVisible) {
    struct Case {
        float width, caret, scroll, text, want;
    };
    for (auto [w, x, s, t, want] : std::to_array<Case>({
             {100, 150, 0, 300, 51},  // typing at the end of a long text scrolls
             {100, 10, 51, 300, 10},  // the caret left of the view pulls it back
             {100, 40, 30, 60, 0},    // a text that fits scrolls back to 0
             {0, 5, 0, 50, 5},        // a width below 1 counts as 1
             {100, 50, -20, 300, 0},
         }))
        EXPECT_EQ(ui_bidi_scroll(w, x, s, t), want) << w << " " << x << " " << s;
}

TEST(UiRtlField, FieldKeepsScrollOnlyForRightToLeftAndCharactersAboveTheBasicPlane) {
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    std::string text = "\xD8\xA8\xD8\xA7\xD8\xA8";  // بَاب
    auto draw = [&] {
        tk.begin();
        ui_text_edit_bidi(ctx, "##name", text, 13, 200);
        tk.end();
    };
    draw();
    const UiId scroll_id = ui_id("bidi_scroll", ImHashStr("##name", 0, ImGui::FindWindowByName("test")->ID));
    {
        EXPECT_TRUE(ctx.store().find<float>(scroll_id));
    }
    text = "plain";
    draw();
    {
        EXPECT_FALSE(ctx.store().find<float>(scroll_id));  // no right-to-left text: no scroll kept
    }
    // Typing an emoji and a CJK Extension B character keeps them whole.
    text = "\xD7\x90";
    tk.begin();
    ImGui::SetKeyboardFocusHere();
    ui_text_edit_bidi(ctx, "##name", text, 13, 200);
    tk.end();
    draw();
    ImGui::GetIO().AddInputCharacter(0x1F600);
    ImGui::GetIO().AddInputCharacter(0x20000);
    draw();
    draw();
    // Focus from the keyboard selects the whole text, so the typing replaces it.
    EXPECT_EQ(text, "\xF0\x9F\x98\x80\xF0\xA0\x80\x80");
    ImGui::GetIO().AddInputCharacter(0x05D1);  // and right-to-left text typed after them
    draw();
    draw();
    EXPECT_EQ(text, "\xF0\x9F\x98\x80\xF0\xA0\x80\x80\xD7\x91");
}

TEST(UiRtlField, FocusedFieldTakesArrowsAndMovesOnScreen) {
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    std::string text = "\xD7\x90\xD7\x91\xD7\x92";  // אבג, drawn גבא
    auto draw = [&](std::optional<std::string> arrow = std::nullopt) {
        if (arrow) {
            UiEvent e;
            e.kind = UiEventKind::key;
            e.key = *arrow;
            e.pressed = true;
            ui_push_event(ctx, 0, e);
        }
        ui_frame_begin(ctx, 0, 0, false);
        tk.begin();
        ui_text_edit_bidi(ctx, "##name", text, 13, 200);
        tk.end();
    };
    tk.begin();
    ImGui::SetKeyboardFocusHere();
    ui_text_edit_bidi(ctx, "##name", text, 13, 200);
    tk.end();
    draw();
    const ImGuiID id = ImHashStr("##name", 0, ImGui::FindWindowByName("test")->ID);
    ImGuiInputTextState* st = ImGui::GetInputTextState(id);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Stb.cursor, 3);  // the whole text selected, the caret at its end: the left edge on screen
    draw("ArrowRight");            // a selection collapses to its right end on screen: the text's start
    EXPECT_EQ(st->Stb.cursor, 0);
    EXPECT_EQ(st->Stb.select_start, st->Stb.select_end);
    draw("ArrowLeft");  // one character left on screen is one forward in memory
    EXPECT_EQ(st->Stb.cursor, 1);
    EXPECT_TRUE(ctx.current().events.empty());  // the arrows were taken from the input
}

}  // namespace
}  // namespace zelto
