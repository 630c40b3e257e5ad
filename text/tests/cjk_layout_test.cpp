// CJK text: fallback from a Latin family to the CJK collection, and breaks between ideographs.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "font_test_util.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

const std::filesystem::path kNotoCjkDir = "/usr/share/fonts/opentype/noto";

bool use_cjk_fonts() {
    if (!std::filesystem::exists(kNotoCjkDir / "NotoSansCJK-Regular.ttc")) return false;
    static std::once_flag once;
    std::call_once(once, [] {
        text_fonts_scan_folders(text_font_db(), {test::kDejaVuDir, kNotoCjkDir});
    });
    return true;
}

TextData cjk_text(std::string chars) {
    TextData t;
    t.characters = std::move(chars);
    t.style.font_family = "DejaVu Sans";
    t.style.font_style = "Book";
    t.style.font_size = 20;
    t.auto_resize = AutoResize::height;  // wrap at the given width
    return t;
}

TEST(CjkLayout, IdeographsFallBackToTheCollection) {
    ZELTO_REQUIRE_INSTALLED(use_cjk_fonts(), "Noto Sans CJK is not installed");
    auto l = text_shape_paragraphs(cjk_text("Hi 你好"), std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 5u);
    EXPECT_EQ(l.glyphs[0].face->family, "DejaVu Sans");
    for (std::size_t i = 3; i < 5; ++i) {
        ASSERT_TRUE(l.glyphs[i].face);
        EXPECT_EQ(l.glyphs[i].face->family.rfind("Noto Sans CJK", 0), 0u) << l.glyphs[i].face->family;
        EXPECT_NE(l.glyphs[i].glyph, 0u);                // a real glyph, not .notdef
        EXPECT_NEAR(l.glyphs[i].advance, 20.0, 0.5);     // ideographs are one em wide
    }
}

TEST(CjkLayout, LinesBreakBetweenIdeographs) {
    ZELTO_REQUIRE_INSTALLED(use_cjk_fonts(), "Noto Sans CJK is not installed");
    // Eight ideographs, no spaces, in a box two and a half em wide: four lines of two.
    auto l = text_shape_paragraphs(cjk_text("你好世界你好世界"), 50.0, std::nullopt);
    ASSERT_EQ(l.lines.size(), 4u);
    for (const auto& line : l.lines) {
        EXPECT_EQ(line.char_end - line.char_start, 2u);
        EXPECT_LE(line.width, 50.0);
    }
    // Closing punctuation stays with the ideograph before it.
    auto p = text_shape_paragraphs(cjk_text("你好。世界"), 50.0, std::nullopt);
    ASSERT_GE(p.lines.size(), 2u);
    EXPECT_NE(p.lines[1].char_start, 2u);
}

}  // namespace
}  // namespace zelto
