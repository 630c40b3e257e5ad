// Font and text style previews: what the cache key covers, the render budget, the 2,000-entry clear,
// which families get no preview, the rendered sizes per screen scale and the drawing maths.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <limits>

#include "fixtures/widget_fixture.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"

namespace zelto {
namespace {

// The machine's DejaVu families and a music font without letters, as the only fonts; uploads are
// counted instead of reaching a GPU.
struct FontPreviews : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so the context, and the counts read through
    // it, don't carry over from one test to the next.
    test::WidgetHarness h;
    std::vector<std::string> uploads;
    void SetUp() override {
        // A function-local static runs the scan once per process. Later tests reuse its result and
        // the fonts already in the shared database.
        static const bool scanned = text_fonts_scan_folders(
            text_font_db(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/inter"});
        ASSERT_TRUE(scanned);
        // The hook reports success with a null texture, so a preview can count as shown without
        // anything to draw. It captures this fixture, so it must not be called after the fixture
        // is gone.
        cache().upload = [this](const std::string& name,
                                const UiColorImage&) -> std::expected<std::shared_ptr<UiTexture>, std::string> {
            uploads.push_back(name);
            return std::shared_ptr<UiTexture>();
        };
    }
    FontPreviewCache& cache() { return ui_font_preview_cache(h.ctx); }
    static TextStyle style(double size = 13) {
        TextStyle s;
        s.font_family = "DejaVu Sans";
        s.font_style = "Book";
        s.font_size = size;
        return s;
    }
};

TEST(FontPreviewKey, CoversTheLookAndNotTheFillsLinkOrStyle) {
    TextStyle base;
    base.font_family = "Inter";
    base.font_style = "Regular";
    // Zero is chosen for the "negative zero size" case: 0.0 == -0.0 in C++, yet the two must give
    // different keys, so comparing sizes by value would not be enough.
    base.font_size = 0;
    const std::uint64_t k = ui_text_style_preview_key(base, "Inter", 1);
    struct Case {
        const char* what;
        std::function<void(TextStyle&)> edit;
        bool changes;
    };
    const Case cases[] = {
        {"family", [](TextStyle& s) { s.font_family = "Inte"; }, true},
        {"style", [](TextStyle& s) { s.font_style = "Bold"; }, true},
        {"size", [](TextStyle& s) { s.font_size = 13; }, true},
        {"negative zero size", [](TextStyle& s) { s.font_size = -0.0; }, true},
        {"line height", [](TextStyle& s) { s.line_height = LineHeightPercent{120}; }, true},
        {"letter spacing", [](TextStyle& s) { s.letter_spacing = LetterSpacingPixels{1}; }, true},
        {"decoration", [](TextStyle& s) { s.decoration = TextDecoration::underline; }, true},
        {"case", [](TextStyle& s) { s.case_ = TextCase::upper; }, true},
        {"an axis", [](TextStyle& s) { s.variations["wght"] = 700; }, true},
        {"fills", [](TextStyle& s) { s.fills = std::vector<Paint>{doc_solid_paint({1, 0, 0, 1})}; }, false},
        {"link", [](TextStyle& s) { s.link = "https://example.com"; }, false},
        {"style reference", [](TextStyle& s) { s.style_id = "S:1"; }, false},
    };
    // Each case edits a fresh copy of the base, so a changed key can only come from that one
    // field.
    for (const Case& c : cases) {
        TextStyle s = base;
        c.edit(s);
        EXPECT_EQ(ui_text_style_preview_key(s, "Inter", 1) != k, c.changes) << c.what;
    }
    EXPECT_NE(ui_text_style_preview_key(base, "Inter", 2), k) << "the screen scale";
    EXPECT_NE(ui_text_style_preview_key(base, "Inte", 1), k) << "the text";
    // Neighbouring texts cannot run into each other.
    TextStyle ab = base, a = base;
    // Both pairs join to "abc", so a key that ran family and style together without marking the
    // boundary would give two different looks one cached image.
    ab.font_family = "ab";
    ab.font_style = "c";
    a.font_family = "a";
    a.font_style = "bc";
    EXPECT_NE(ui_text_style_preview_key(ab, "x", 1), ui_text_style_preview_key(a, "x", 1));
    TextStyle two = base, one = base;
    // The same two axes are listed in opposite orders. They describe one look, so they must share
    // one key.
    two.variations = {{"opsz", 14}, {"wght", 700}};
    one.variations = {{"wght", 700}, {"opsz", 14}};
    EXPECT_EQ(ui_text_style_preview_key(two, "x", 1), ui_text_style_preview_key(one, "x", 1)) << "axes in tag order";
}

TEST_F(FontPreviews, TheBudgetRendersSoManyAndTheRestFollowOnLaterCalls) {
    const char* families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    std::uint32_t budget = 2;
    std::vector<bool> shown;
    h.frame([&] {
        for (const char* f : families) shown.push_back(ui_font_family_preview(h.ctx, f, 13, budget) != nullptr);
    });
    // The first two families take the budget from 2 to 0, and the third gets null in this frame
    // instead of a late render.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(budget, 0u);
    EXPECT_EQ(uploads, (std::vector<std::string>{"font-preview", "font-preview"}));
    // Taking the request also clears it, which is why the second call, with no frame in between,
    // returns false.
    EXPECT_TRUE(ui_font_preview_repaint_take(h.ctx)) << "the one left out asks for another frame";
    EXPECT_FALSE(ui_font_preview_repaint_take(h.ctx));

    // One unit is enough for three families here: two come from the cache and the third spends it,
    // which brings the total rendered over both frames to 3.
    budget = 1;
    shown.clear();
    h.frame([&] {
        for (const char* f : families) shown.push_back(ui_font_family_preview(h.ctx, f, 13, budget) != nullptr);
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true})) << "cached previews take no budget";
    EXPECT_EQ(budget, 0u);
    EXPECT_EQ(cache().rendered, 3u);
    EXPECT_FALSE(ui_font_preview_repaint_take(h.ctx));
}

TEST_F(FontPreviews, ThePickerRendersFourNewPreviewsAFrameAndTheNextFramesTheRest) {
    std::vector<std::string> families;
    for (const std::string& f : text_family_names())
        if (f.starts_with("DejaVu") || f.starts_with("Inter")) families.push_back(f);
    // With at least six families, the four of the first frame leave some over, so the repaint
    // request and the second batch are really exercised.
    ASSERT_GE(families.size(), 6u);
    auto body = [&] { (void)shell::font_picker_over(h.ctx, families, "", false); };
    h.frame(body);
    EXPECT_EQ(cache().rendered, 4u);
    EXPECT_TRUE(ui_font_preview_repaint_take(h.ctx));
    h.frame(body);
    // Two frames at four each give 8, or fewer when the list itself is shorter.
    EXPECT_EQ(cache().rendered, std::min<std::size_t>(8, families.size()));
    // Six frames in all leave room for up to 24 families at four a frame.
    for (int i = 0; i < 4; ++i) h.frame(body);
    EXPECT_EQ(cache().rendered, families.size()) << "every row in view gets its preview";
    EXPECT_FALSE(ui_font_preview_repaint_take(h.ctx));
}

TEST_F(FontPreviews, NoPreviewForAFallbackFaceOrAFaceLackingTheName) {
    // This makes sure the refusal below comes from the missing letters and not from a family that
    // isn't installed.
    ASSERT_FALSE(text_family_style_names("Noto Music").empty()) << "the music font is installed";
    std::uint32_t budget = 10;
    h.frame([&] {
        EXPECT_FALSE(ui_font_family_preview(h.ctx, "No Such Family", 13, budget)) << "no styles";
        EXPECT_FALSE(ui_font_family_preview(h.ctx, "Noto Music", 13, budget)) << "a face without the letters";
        EXPECT_TRUE(ui_font_family_preview(h.ctx, "dejavu serif", 13, budget)) << "ASCII case ignored";
    });
    // Of the 10 units only "dejavu serif" spent one. A refusal that cost budget would let unusable
    // families hold back the good ones.
    EXPECT_EQ(budget, 9u) << "refused families render nothing";
    // A failed render is remembered as none.
    TextStyle unknown = style();
    // A NaN size makes the render fail. The first call still pays, 9 to 8, and the second must
    // find the stored failure under the same key, although NaN never equals itself.
    unknown.font_size = std::numeric_limits<double>::quiet_NaN();
    h.frame([&] {
        (void)ui_text_style_preview(h.ctx, unknown, "Ag", budget);
        (void)ui_text_style_preview(h.ctx, unknown, "Ag", budget);
    });
    EXPECT_EQ(budget, 8u) << "the second call finds the first one's result";
}

TEST_F(FontPreviews, SizesFollowTheScreenScaleUpToThree) {
    const auto image = [](const TextStyle& s, float ppp) { return *ui_text_style_preview_image(s, "Ag", ppp); };
    const UiColorImage one = image(style(), 1), two = image(style(), 2), three = image(style(), 3),
                       four = image(style(), 4), half = image(style(), 0.5f);
    EXPECT_NEAR(two.width, 2.0 * one.width, 2);
    EXPECT_NEAR(two.height, 2.0 * one.height, 2);
    EXPECT_EQ(four.width, three.width) << "rendered at scale 3";
    EXPECT_EQ(half.width, one.width) << "never below scale 1";
    // White text in straight alpha: every covered pixel is white.
    std::size_t covered = 0;
    // Four bytes a pixel, alpha last. Partly covered edge pixels count too: straight alpha keeps
    // their colour at 255, while premultiplied alpha would darken them.
    for (std::size_t i = 0; i < one.rgba.size(); i += 4)
        if (one.rgba[i + 3] > 0) {
            ++covered;
            EXPECT_EQ(one.rgba[i], 255);
        }
    // Without this check a blank image would pass the loop above.
    EXPECT_GT(covered, 0u);
    const UiColorImage big = image(style(72), 1);
    EXPECT_LE(big.height, 60u + 2) << "laid out at most 60 high";
    // At 4 pixels per point the scale-3 texture draws at three quarters of its layout size.
    const FontPreviewPlacement p = ui_text_preview_placement(four.width, four.height, 4, 0, 0, NAN, NAN);
    // An image 120 pixels wide at scale 3 is 40 points of layout. Drawn at 4 pixels per point it
    // covers 30, three quarters of that.
    EXPECT_NEAR(p.rect.width(), 0.75 * three.width / 3, 0.01);
}

TEST(FontPreviewPlacement, FitsCutsAndCentres) {
    struct Case {
        std::uint32_t w, h;
        float ppp, max_w, max_h;
        UiRect rect, uv;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The third case shows both cuts: 50 of 100 pixels wide keeps u from 0 to 0.5, and 20 of 40
    // high drops a quarter at the top and at the bottom, so v runs from 0.25 to 0.75.
    const Case cases[] = {
        {100, 20, 1, 200, 26, {10, 40, 110, 60}, {0, 0, 1, 1}},
        {200, 40, 2, 200, 26, {10, 40, 110, 60}, {0, 0, 1, 1}},     // twice the pixels of the drawn size
        {100, 40, 1, 50, 20, {10, 40, 60, 60}, {0, 0.25f, 0.5f, 0.75f}},  // right end lost, middle band
        {100, 20, 1, nan, nan, {10, 40, 110, 60}, {0, 0, 1, 1}},    // no limit
        {100, 20, 1, -5, 26, {10, 40, 10, 60}, {0, 0, 0, 1}},       // a negative maximum is 0
        {100, 20, 0.1f, 1000, 1000, {10, 30, 210, 70}, {0, 0, 1, 1}},  // ppp held at 0.5
        {0, 0, 1, 100, 100, {10, 50, 10, 50}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The image starts at x = 10 and is centred on y = 50, so a height of 20 spans 40 to 60.
        const FontPreviewPlacement p = ui_text_preview_placement(c.w, c.h, c.ppp, 10, 50, c.max_w, c.max_h);
        // A NaN coordinate fails here as well, since every comparison with NaN is false.
        const auto same = [](const UiRect& a, const UiRect& b) {
            return std::abs(a.x0 - b.x0) < 1e-4f && std::abs(a.y0 - b.y0) < 1e-4f && std::abs(a.x1 - b.x1) < 1e-4f &&
                   std::abs(a.y1 - b.y1) < 1e-4f;
        };
        EXPECT_TRUE(same(p.rect, c.rect)) << c.w << "x" << c.h << " " << p.rect.x0 << "," << p.rect.y0 << " "
                                          << p.rect.x1 << "," << p.rect.y1;
        EXPECT_TRUE(same(p.uv, c.uv)) << c.w << "x" << c.h << " " << p.uv.x0 << "," << p.uv.y0 << " " << p.uv.x1
                                      << "," << p.uv.y1;
    }
}

TEST_F(FontPreviews, TheEntryAfterTwoThousandAndOneClearsTheCacheFirst) {
    const auto fake = std::make_shared<const FontPreview>(FontPreview{1, 1, nullptr});
    // Filling the map directly reaches the limit without 2,000 renders; all keys share one small
    // preview.
    for (std::uint64_t k = 0; k < kFontPreviewCacheMax; ++k) cache().entries[k] = fake;
    std::uint32_t budget = 2;
    h.frame([&] { (void)ui_text_style_preview(h.ctx, style(), "one", budget); });
    // The size is tested before storing: exactly 2,000 entries is not yet over the limit, so
    // nothing is cleared.
    EXPECT_EQ(cache().entries.size(), kFontPreviewCacheMax + 1) << "the 2,001st is stored beside the others";
    h.frame([&] {
        (void)ui_text_style_preview(h.ctx, style(), "two", budget);
        // Now 2,001 entries are over it, so they move to the retired list before the new one is
        // stored alone.
        EXPECT_EQ(cache().entries.size(), 1u);
        EXPECT_EQ(cache().retired.size(), kFontPreviewCacheMax + 1) << "kept while this frame may still draw them";
    });
    // With no budget nothing can be rendered, so letting the retired previews go doesn't depend on
    // a new render.
    std::uint32_t none = 0;
    h.frame([&] { (void)ui_text_style_preview(h.ctx, style(), "two", none); });
    EXPECT_TRUE(cache().retired.empty()) << "let go once that frame is over";
}

}  // namespace
}  // namespace zelto
