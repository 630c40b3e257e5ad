// Where wrapped interface text breaks: the toolkit's break, at least one whole character a line, never a
// closing mark or small kana at the start of a line, and not inside an address that fits a line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "i18n/line_wrap.hpp"

namespace zelto::shell {
namespace {

// The lines `text` wraps into at `chars` glyphs of the built-in font (fixed width, so a CJK character
// it lacks measures as its fallback glyph, one cell too), spaces after a break dropped as callers do.
std::vector<std::string> lines(std::string_view text, float chars) {
    const ImFont& font = *ImGui::GetIO().Fonts->Fonts[0];
    const float cell = font.CalcTextSizeA(font.FontSize, 1e9f, 0, "M").x;
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t n = ui_wrap_line_end(font, 1, text, cell * chars + 0.5f);
        if (n == 0) break;
        out.emplace_back(text.substr(0, n));
        text.remove_prefix(n);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return out;
}

TEST(LineWrap, BreaksAtSpacesKeepsWholeCharactersAndNeverStartsALineWithAClosingMark) {
    test::HeadlessToolkit toolkit;
    struct Case {
        const char* what;
        std::string text;
        float chars;  // the line's room in glyph cells
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"latin at spaces", "Click anywhere to leave one.", 14, {"Click anywhere", "to leave one."}},
        {"fits whole", "Short", 10, {"Short"}},
        {"an address breaks before it, not at its dots", "kept on publish.zelto.app while", 20,
         {"kept on", "publish.zelto.app", "while"}},
        {"a word longer than the line still breaks after its dots", "publish.zelto.app", 10, {"publish.", "zelto.app"}},
        {"a small kana moves down with the character before it", "あいうしょう", 4, {"あいう", "しょう"}},
        {"so does a full stop, and the mark before it", "あいう。。え", 4, {"あい", "う。。え"}},
        {"a line of only closing marks still takes one", "。。。", 1, {"。", "。", "。"}},
        {"room for less than a character: one whole character", "日本", 0.2f, {"日", "本"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.chars), c.want) << c.what;
}

}  // namespace
}  // namespace zelto::shell
