// Elision, property row columns, the drag ghost's box, and labels in a frame.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cfloat>

#include "fixtures/widget_fixture.hpp"
#include "zelto/text/display_text.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/widgets/labels.hpp"

#include <string>
#include <vector>

namespace zelto {
namespace {

using namespace zelto::test;

// Every character 10 wide, the ellipsis 6.
float adv(char32_t c) { return c == U'\u2026' ? 6 : 10; }

TEST(Elide, Cases) {
    struct Case {
        std::string text;
        float width;
        std::string want;
    };
    const Case cases[] = {
        {"Rectangle 12", 96, "Rectangle\u2026"},   // "Rectangle" + … fits (96), "Rectangle 1" + … does not
        {"Rectangle 12", 120, "Rectangle 12"},     // exactly as wide: unchanged
        {"Rectangle 12", 119, "Rectangle 1\u2026"},
        {"R", 5, "\u2026"},
        {"", 0, ""},
        {"", -1, "\u2026"},
        {"ab", 15, "\u2026"},                       // "a…" is 16
        {"ab", 16, "a\u2026"},
        {"a   b", 40, "a\u2026"},                    // trailing spaces of the prefix go
        {"\U0001F600\U0001F600\U0001F600", 26, "\U0001F600\U0001F600\u2026"},
        {"\U0001F600\U0001F600\U0001F600", 25, "\U0001F600\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_elide_with(c.text, c.width, adv), c.want) << c.text << " " << c.width;
}

TEST(Elide, AMegabyteIsShortenedByWhatFits) {
    const std::string big(1 << 20, 'x');
    int calls = 0;
    const std::string out = ui_elide_with(big, 100, [&](char32_t c) {
        ++calls;
        return adv(c);
    });
    EXPECT_EQ(out, std::string(9, 'x') + "\u2026");
    EXPECT_LT(calls, 100);
}

// A room measured as the difference of two positions may round a step below the text's own width: the
// text still fits and is never cut ("1 layer as one f…" in a 320-point dialog).
TEST(Elide, ATextInARoomMadeForItIsNeverCut) {
    const std::string text = "1 layer as one file";
    auto advance = [](char32_t c) { return c == U'\u2026' ? 6.7f : 5.37f + static_cast<float>(c % 7) * 0.31f; };
    float w = 0;
    for (char c : text) w += advance(static_cast<char32_t>(c));
    int rounded_down = 0;
    for (float x = 0; x < 2000; x += 0.37f) {
        const float room = (x + w) - x;
        rounded_down += room < w;
        EXPECT_EQ(ui_elide_with(text, room, advance), text) << "at x " << x;
    }
    EXPECT_GT(rounded_down, 0);  // the sweep does meet rooms below the width
}

// A small label laid out anywhere in a window that has room for it is drawn whole.
TEST(Labels, ASmallLabelThatFitsIsDrawnWhole) {
    WidgetHarness h;
    const std::string text = "2 layers as one file";
    int cut = 0;
    for (float start = 8; start < 560; start += 40) {
        h.frame([&] {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            for (float x = start; x < start + 40; x += 0.37f) {
                ImGui::SetCursorScreenPos(ImVec2(x, 40));
                int before = dl->VtxBuffer.Size;
                ui_label_small(h.ctx, text, ui_rgb(0x123456));
                const int label_vertices = dl->VtxBuffer.Size - before;
                before = dl->VtxBuffer.Size;
                dl->AddText(ImGui::GetFont(), 11, ImVec2(x, 80), 0xFFFFFFFF, text.data(), text.data() + text.size());
                cut += label_vertices != dl->VtxBuffer.Size - before;
            }
        });
    }
    EXPECT_EQ(cut, 0);
}

// Shortened labels with right-to-left characters come back in display order from both forms; only
// the form with a context keeps them, and left-to-right text never enters its cache.
TEST(Elide, RightToLeftLabelsTakeTheBidiPath) {
    WidgetHarness h;
    h.frame([&] {
        const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom
        const std::string display = text_bidi_analyze(hebrew).text;
        ASSERT_NE(display, hebrew);
        auto cache = ui_bidi_label_cache(h.ctx);
        struct Case {
            std::string text;
            float width;
            std::string want;
        };
        const std::vector<Case> cases = {
            {hebrew, 1000, display},
            {"Layer " + hebrew, 1000, text_bidi_analyze("Layer " + hebrew).text},
            {"Rectangle", 1000, "Rectangle"},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(ui_elide(c.text, c.width, 11), c.want) << c.text;
            EXPECT_EQ(ui_elide(h.ctx, c.text, c.width, 11), c.want) << c.text;
        }
        EXPECT_EQ(cache->size(), 2u);
        // Cut: the display order of the longest prefix that fits, with its ellipsis.
        std::string long_name;
        for (int i = 0; i < 40; ++i) long_name += hebrew;
        const std::string cut = ui_elide(h.ctx, long_name, 60, 11);
        EXPECT_EQ(cut, elide_text(long_name, ui_toolkit_measure(11), 60 + kElideSlack).text);
        EXPECT_NE(cut.find("\xE2\x80\xA6"), std::string::npos);
        EXPECT_LE(ui_toolkit_measure(11)(cut), 60 + kElideSlack);
    });
}

// A row of items of differing widths (the language names of the preferences) continues while the next
// one fits before the content's right edge and wraps where it would not.
TEST(Labels, AnItemStaysOnTheRowOnlyWhenItFits) {
    WidgetHarness h;
    h.frame([&] {
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        ImGui::Dummy(ImVec2(300, 10));
        const float row = ImGui::GetItemRectMin().y;
        const float left = ImGui::GetItemRectMin().x;
        const float fits = right - ImGui::GetItemRectMax().x - spacing;
        struct Case {
            float width;
            bool same_row;
        };
        for (const Case& c : {Case{fits, true}, Case{fits + 1, false}}) {
            ImGui::SetCursorScreenPos(ImVec2(left, row));
            ImGui::Dummy(ImVec2(300, 10));
            ui_same_line_if_fits(c.width);
            ImGui::Dummy(ImVec2(c.width, 10));
            EXPECT_EQ(ImGui::GetItemRectMin().y == row, c.same_row) << c.width;
        }
    });
}

TEST(PropRow, Columns) {
    struct Case {
        float width;
        bool second;
        PropRowColumns want;
    };
    const Case cases[] = {
        {300, true, {16, 114, 138, 146}},
        {100, true, {16, 40, 64, 20}},
        {300, false, {16, 268, 0, 0}},
    };
    for (const Case& c : cases) {
        const PropRowColumns got = ui_prop_row_columns(c.width, c.second);
        EXPECT_FLOAT_EQ(got.label_x, c.want.label_x);
        EXPECT_FLOAT_EQ(got.label_w, c.want.label_w);
        EXPECT_FLOAT_EQ(got.second_x, c.want.second_x);
        EXPECT_FLOAT_EQ(got.second_w, c.want.second_w);
    }
}

TEST(DragGhost, Box) {
    EXPECT_EQ(ui_drag_ghost_rect({100, 200}, 60, 14), (UiRect{114, 210, 190, 232}));
}

// Every byte 10 wide.
float ten_a_byte(std::string_view s, const void*) { return 10.0f * static_cast<float>(s.size()); }

TEST(WrapLines, BreakOnlyAtSpaces) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // A host name is one word: never split at its dots, even where the line has room for a part.
        {"kept on files.example.com now", 190, {"kept on", "files.example.com", "now"}},
        {"kept on files.example.com now", 300, {"kept on files.example.com now"}},
        {"a-b, c;d e", 50, {"a-b,", "c;d e"}},
        {"one  two", 30, {"one", "two"}},              // the spaces at a break go
        {"first\nsecond line", 200, {"first", "second line"}},
        {"a\n\nb", 100, {"a", "", "b"}},             // an empty line stays
        {"", 100, {""}},
        {"abcdef", 30, {"abc", "def"}},               // a word wider than the line breaks between characters
        {"ab", 5, {"a", "b"}},                        // at least one character a line
        {"\u00e9\u00e9\u00e9", 40, {"\u00e9\u00e9", "\u00e9"}},  // never inside a character
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const std::string_view l : ui_wrap_lines(c.text, c.width, ten_a_byte, nullptr)) got.emplace_back(l);
        EXPECT_EQ(got, c.want) << c.text << " at " << c.width;
    }
}

// The label drawn in a narrow box keeps a host name whole on its own line, where the toolkit's own
// wrapping broke it after a dot.
TEST(Labels, AWrappedLabelKeepsAHostNameWhole) {
    WidgetHarness h;
    const std::string text = "on files.example.com today";
    UiResult r;
    float host = 0, before_last_dot = 0;
    h.frame([&] {
        ImFont* font = ImGui::GetFont();
        const auto width = [&](std::string_view s) { return font->CalcTextSizeA(11, FLT_MAX, 0, s.data(), s.data() + s.size()).x; };
        host = width("files.example.com");
        before_last_dot = width("on files.example.co");
        ImGui::BeginChild("narrow", ImVec2(before_last_dot, 200));
        r = ui_wrapped_label(text, ui_rgb(0x123456))(h.ctx);
        ImGui::EndChild();
    });
    ASSERT_GT(before_last_dot, host);
    EXPECT_NEAR(r.rect.height(), 3 * 11, 0.5) << "\"on\", the host, \"today\"";
    EXPECT_NEAR(r.rect.width(), host, 0.5);
}

TEST(Labels, DrawInAFrame) {
    WidgetHarness h;
    const ImDrawData* d = h.frame([&] {
        ui_label_small(h.ctx, "Label", ui_rgb(0x123456));
        ui_wrapped_label("A long text that wraps", ui_rgb(0x123456))(h.ctx);
        ui_prop_row(h.ctx, "Width", "120");
        ui_divider(h.ctx);
        ui_drag_ghost(h.ctx, {100, 200}, "Row");
    });
    EXPECT_TRUE(draws_color(d, ui_color_to_toolkit(ui_rgb(0x123456))));
    EXPECT_TRUE(draws_color(d, ui_color_to_toolkit(ui_rgb(0x0D99FF))));
    EXPECT_EQ(ui_elide("Rectangle", 1000, 11), "Rectangle");
}

}  // namespace
}  // namespace zelto
