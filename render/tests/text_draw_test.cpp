// Text layers drawn with real glyphs: ink lands inside the laid-out glyph boxes, in the fill
// colour, and grows with the scale.
#include <gtest/gtest.h>

#include <mutex>

#include "render_test_doc.hpp"
#include "zelto/render/render.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

NodeId add_text(DocBuilder& b, std::string chars, Color fill) {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
    TextData t;
    t.characters = std::move(chars);
    t.style.font_family = "DejaVu Sans";
    t.style.font_style = "Book";
    t.style.font_size = 20;
    return b.add(b.page, std::move(t), 10, 10, 80, 30, fill);
}

std::uint64_t ink(const Pixmap& p) {
    std::uint64_t s = 0;
    for (std::size_t i = 0; i < p.data.size(); i += 4) s += 255 - p.data[i + 1];  // white page: green drops under ink
    return s;
}

TEST(TextDraw, GlyphInkInFillColourInsideTheBox) {
    DocBuilder b;
    add_text(b, "Hello", {1, 0, 0, 1});
    auto p = render_page(b.doc, b.page, {0, 0, 1, 120, 60}, {});
    ASSERT_TRUE(p);
    std::uint64_t inside = 0, outside = 0;
    bool red = false;
    for (std::uint32_t y = 0; y < 60; ++y)
        for (std::uint32_t x = 0; x < 120; ++x) {
            const std::uint8_t* q = p->pixel(x, y);
            const std::uint64_t g = 255 - q[1];
            const bool in_box = x >= 10 && x < 90 && y >= 10 && y < 40;
            (in_box ? inside : outside) += g;
            red = red || (q[0] == 255 && q[1] < 40 && q[2] < 40);
        }
    EXPECT_GT(inside, 255u * 40);  // real glyphs, not a few stray pixels
    EXPECT_EQ(outside, 0u);
    EXPECT_TRUE(red);
}

TEST(TextDraw, DifferentTextDifferentInkAndScaleGrowsIt) {
    DocBuilder a;
    add_text(a, "Hello", {0, 0, 0, 1});
    DocBuilder b;
    add_text(b, "Hi", {0, 0, 0, 1});
    auto pa = render_page(a.doc, a.page, {0, 0, 1, 120, 60}, {});
    auto pb = render_page(b.doc, b.page, {0, 0, 1, 120, 60}, {});
    ASSERT_TRUE(pa && pb);
    EXPECT_GT(ink(*pa), ink(*pb));
    auto p2 = render_page(a.doc, a.page, {0, 0, 2, 240, 120}, {});
    ASSERT_TRUE(p2);
    const double ratio = static_cast<double>(ink(*p2)) / static_cast<double>(ink(*pa));
    EXPECT_GT(ratio, 3.0);  // four times the area, give or take antialiasing
    EXPECT_LT(ratio, 5.0);
}

}  // namespace
}  // namespace zelto
