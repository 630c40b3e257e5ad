// The interface atlas over the machine's fonts: the scripts it draws without the replacement glyph, and
// characters first seen after a build added beside it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zelto/base/utf8.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/host/context.hpp"
#include "i18n/font_sizes.hpp"
#include "zelto/ui/i18n/font_faces.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "i18n/script_classes.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::shell {
namespace {

namespace fs = std::filesystem;

const fs::path kNotoCore = "/usr/share/fonts/truetype/noto", kNotoCjk = "/usr/share/fonts/opentype/noto",
               kDejavu = "/usr/share/fonts/truetype/dejavu";

bool system_fonts_present() {
    return fs::exists(kNotoCore) && fs::exists(kNotoCjk) && ui_interface_faces_system().regular.has_value();
}

FontDb& scanned_db() {
    static FontDb db;
    static const bool scanned = text_fonts_scan_folders(db, {kNotoCore, kNotoCjk, kDejavu});
    (void)scanned;
    return db;
}

std::u32string chars_of(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        i += utf8_decode_at(s, i, c);
        if (c != U' ') out.push_back(c);
    }
    return out;
}

// Both families draw every character of each text: the interface face itself for Greek, Cyrillic and
// extended Latin; the system's script faces for Hebrew, Arabic, Devanagari and Thai, and for the CJK
// characters of the glyph set.
TEST(FontAtlas, EveryInterfaceScriptDrawsWithoutTheReplacementGlyph) {
    ZELTO_REQUIRE_INSTALLED(system_fonts_present(), "the Noto and interface fonts are not installed");
    struct Case {
        const char* script;
        std::string text;
        bool with_scripts;
    };
    const std::vector<Case> cases = {
        {"Greek", "Ωmega άλφα", false},
        {"Cyrillic", "Привет Ёжик", false},
        {"extended Latin", "Tiếng Việt ẞ", false},
        {"Hebrew", "שלום", true},
        {"Arabic", "مرحبا", true},
        {"Devanagari", "हिन्दी", true},
        {"Thai", "ภาษาไทย", true},
        {"Han", "中文", true},
    };
    UiGlyphSet glyphs;
    glyphs.add_text("中文");
    UiContext ctx;
    ImFontAtlas atlas;
    ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(ui_interface_faces_system(), true, kScriptHan, "en", glyphs), 1,
                               scanned_db()));
    UiContext plain_ctx;
    ImFontAtlas plain_atlas;
    ASSERT_TRUE(ui_fonts_build(plain_ctx, plain_atlas, ui_font_set(ui_interface_faces_system(), false, 0), 1,
                               scanned_db()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        for (const char* family : {"proportional", "semibold"}) {
            ImFont* with = ui_font_family(ctx, family);
            ImFont* without = ui_font_family(plain_ctx, family);
            ASSERT_TRUE(with && without);
            for (char32_t ch : chars_of(c.text)) {
                EXPECT_NE(with->FindGlyphNoFallback(static_cast<ImWchar>(ch)), nullptr)
                    << family << " U+" << std::hex << static_cast<std::uint32_t>(ch);
                if (!c.with_scripts) {
                    EXPECT_NE(without->FindGlyphNoFallback(static_cast<ImWchar>(ch)), nullptr)
                        << family << " without script faces, U+" << std::hex << static_cast<std::uint32_t>(ch);
                }
            }
        }
    }
}

const ImFontGlyph* glyph(UiContext& ctx, const char* family, char32_t c) {
    ImFont* f = ui_font_family(ctx, family);
    return f ? f->FindGlyphNoFallback(static_cast<ImWchar>(c)) : nullptr;
}

// A Han character that appears after the build is added to both families with the metrics a build
// would give it and its pixels in the texture; it is tried once, a character no face has included.
TEST(FontAtlas, ACharacterSeenAfterTheBuildIsAddedOnceWithTheBuiltMetrics) {
    ZELTO_REQUIRE_INSTALLED(system_fonts_present(), "the Noto and interface fonts are not installed");
    UiGlyphSet shown;
    shown.add_text("移動");
    UiContext ctx;
    ImFontAtlas atlas;
    ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(ui_interface_faces_system(), true, 5, "ja", shown), 2,
                               scanned_db()));
    unsigned char* pixels = nullptr;
    int tex_w = 0, tex_h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &tex_w, &tex_h);
    ASSERT_EQ(glyph(ctx, "proportional", U'文'), nullptr);

    EXPECT_TRUE(ui_fonts_request_glyphs(ctx, "文字 and 移動"));
    EXPECT_FALSE(ui_fonts_request_glyphs(ctx, "文字"));  // queued already
    const UiGlyphAddResult r = ui_fonts_add_pending(ctx);
    EXPECT_EQ(r.added, 2u);
    EXPECT_TRUE(r.texture_changed);
    EXPECT_FALSE(r.full);
    EXPECT_EQ(ui_fonts_add_pending(ctx).added, 0u);  // nothing left to add
    EXPECT_FALSE(ui_fonts_request_glyphs(ctx, "文字"));  // in the fonts now

    // What a build with the character in its set gives.
    UiGlyphSet more = shown;
    more.add_text("文");
    UiContext built_ctx;
    ImFontAtlas built_atlas;
    ASSERT_TRUE(ui_fonts_build(built_ctx, built_atlas,
                               ui_font_set(ui_interface_faces_system(), true, 5, "ja", more), 2, scanned_db()));
    for (const char* family : {"proportional", "semibold"}) {
        SCOPED_TRACE(family);
        const ImFontGlyph* added = glyph(ctx, family, U'文');
        const ImFontGlyph* built = glyph(built_ctx, family, U'文');
        ASSERT_TRUE(added && built);
        EXPECT_EQ(added->AdvanceX, built->AdvanceX);
        EXPECT_EQ(added->X0, built->X0);
        EXPECT_EQ(added->Y0, built->Y0);
        EXPECT_EQ(added->X1, built->X1);
        EXPECT_EQ(added->Y1, built->Y1);
        // Its pixels are in the texture where its coordinates point.
        const int x0 = static_cast<int>(added->U0 * static_cast<float>(tex_w) + 0.5f);
        const int y0 = static_cast<int>(added->V0 * static_cast<float>(tex_h) + 0.5f);
        const int x1 = static_cast<int>(added->U1 * static_cast<float>(tex_w) + 0.5f);
        const int y1 = static_cast<int>(added->V1 * static_cast<float>(tex_h) + 0.5f);
        ASSERT_TRUE(x0 < x1 && y0 < y1 && x1 <= tex_w && y1 <= tex_h);
        int inked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) inked += pixels[y * tex_w + x] > 128;
        EXPECT_GT(inked, 10);
    }
    // A character no face has is looked at once, not on every frame that shows it.
    EXPECT_TRUE(ui_fonts_request_glyphs(ctx, "\xF0\xBF\xBF\xBD"));  // U+3FFFD
    EXPECT_EQ(ui_fonts_add_pending(ctx).added, 0u);
    EXPECT_FALSE(ui_fonts_request_glyphs(ctx, "\xF0\xBF\xBF\xBD"));
    // Latin and the scripts baked whole are never queued.
    EXPECT_FALSE(ui_fonts_request_glyphs(ctx, "Layer שלום Ωmega"));
}

// When the spare room is used up, what did not fit is kept and the bake asks for a build.
TEST(FontAtlas, AFullSpareRegionAsksForABuild) {
    ZELTO_REQUIRE_INSTALLED(system_fonts_present(), "the Noto and interface fonts are not installed");
    UiGlyphSet shown;
    shown.add_text("中");
    UiContext ctx;
    ImFontAtlas atlas;
    ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(ui_interface_faces_system(), true, kScriptHan, "zh-Hans", shown),
                               1, scanned_db()));
    std::string many;
    for (char32_t c = 0x4E01; c < 0x4E01 + 3000; ++c) utf8_append(many, c);
    ASSERT_TRUE(ui_fonts_request_glyphs(ctx, many));
    const UiGlyphAddResult r = ui_fonts_add_pending(ctx);
    EXPECT_TRUE(r.full);
    EXPECT_GT(r.added, 100u);
    EXPECT_LT(r.added, 3000u);
    ASSERT_TRUE(ctx.fonts().bake && ctx.fonts().bake->spare);
    EXPECT_TRUE(ctx.fonts().bake->rebuild_wanted);
    EXPECT_FALSE(ctx.fonts().bake->spare->overflow().empty());
}

// Japanese, Korean and Chinese characters share the interface face's em: a full-width character is about
// one em wide, both when baked with the atlas and when added after it, at every pixel density. (Sized by
// their line span, as the rasteriser does, they came out about a fifth smaller than the Latin labels.)
TEST(FontAtlas, CjkCharactersHaveTheInterfaceFacesEm) {
    ZELTO_REQUIRE_INSTALLED(system_fonts_present(), "the Noto and interface fonts are not installed");
    std::ifstream in(*ui_interface_faces_system().regular, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const float line = ui_face_line_per_em(bytes.data(), bytes.size(), 0);
    ASSERT_GT(line, 0.5f);
    struct Case {
        const char* lang;
        std::uint8_t scripts;
        char32_t baked, added;
    };
    for (float ppp : {1.0f, 2.0f})
        for (const Case& c : {Case{"ja", static_cast<std::uint8_t>(kScriptKana | kScriptHan), U'移', U'文'}, Case{"ko", static_cast<std::uint8_t>(kScriptHangul), U'한', U'국'},
                              Case{"zh-Hans", static_cast<std::uint8_t>(kScriptHan), U'中', U'们'}}) {
            SCOPED_TRACE(::testing::Message() << c.lang << " at " << ppp);
            UiGlyphSet shown;
            std::string baked;
            utf8_append(baked, c.baked);
            shown.add_text(baked);
            UiContext ctx;
            ImFontAtlas atlas;
            ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(ui_interface_faces_system(), true, c.scripts, c.lang, shown),
                                       ppp, scanned_db()));
            std::string added;
            utf8_append(added, c.added);
            ASSERT_TRUE(ui_fonts_request_glyphs(ctx, added));
            ASSERT_EQ(ui_fonts_add_pending(ctx).added, 1u);
            const float em = kUiFontPoints * ppp / line;
            for (char32_t ch : {c.baked, c.added}) {
                const ImFontGlyph* g = glyph(ctx, "proportional", ch);
                ASSERT_NE(g, nullptr);
                // Within a tenth of an em (Hangul runs a little narrower than a full em in some faces).
                EXPECT_NEAR(g->AdvanceX, em, em / 10) << "U+" << std::hex << static_cast<std::uint32_t>(ch);
            }
        }
}

// Hebrew and Arabic come from script faces with a taller line span than the interface face: sized to
// its em, an alef and a final nun stand about as tall as a Latin "l", not half of it.
TEST(FontAtlas, RightToLeftLettersStandAsTallAsLatinOnes) {
    ZELTO_REQUIRE_INSTALLED(system_fonts_present(), "the Noto and interface fonts are not installed");
    for (float ppp : {1.0f, 2.0f}) {
        SCOPED_TRACE(ppp);
        UiContext ctx;
        ImFontAtlas atlas;
        ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(ui_interface_faces_system(), true, 0, "en", UiGlyphSet{}), ppp,
                                   scanned_db()));
        const ImFontGlyph* latin = glyph(ctx, "proportional", U'l');
        ASSERT_NE(latin, nullptr);
        const float tall = latin->Y1 - latin->Y0;
        for (char32_t ch : {U'\u0627', U'\u05DF'}) {
            const ImFontGlyph* g = glyph(ctx, "proportional", ch);
            ASSERT_NE(g, nullptr) << "U+" << std::hex << static_cast<std::uint32_t>(ch);
            EXPECT_GT(g->Y1 - g->Y0, 0.8f * tall) << "U+" << std::hex << static_cast<std::uint32_t>(ch) << " is "
                                                  << g->Y1 - g->Y0 << " tall beside " << tall;
        }
    }
}

// Without CJK faces there is no spare region and nothing is queued.
TEST(FontAtlas, NoSpareRegionWithoutScriptFaces) {
    FontDb db;
    UiContext ctx;
    ImFontAtlas atlas;
    ASSERT_TRUE(ui_fonts_build(ctx, atlas, {}, 1, db));
    EXPECT_FALSE(ui_fonts_request_glyphs(ctx, "中文"));
    EXPECT_EQ(ui_fonts_add_pending(ctx).added, 0u);
}

}  // namespace
}  // namespace zelto::shell
