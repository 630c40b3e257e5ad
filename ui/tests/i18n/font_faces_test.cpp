// System faces per script: which lists and probes are used in which order, faces shared between
// scripts, and baking only the characters shown.
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zelto/text/font_db.hpp"
#include "zelto/ui/i18n/font_faces.hpp"
#include "i18n/script_classes.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

SharedFace fake_face(std::string family, std::initializer_list<char32_t> mapped) {
    auto f = std::make_shared<FontFace>();
    f->family = std::move(family);
    f->style = "Regular";
    std::uint32_t glyph = 1;
    for (char32_t c : mapped) f->cmap[static_cast<std::uint32_t>(c)] = glyph++;
    f->bytes = std::make_shared<const std::vector<std::uint8_t>>(1, 0);
    return f;
}

// An installed set of faces; each lookup is noted as (probe, first family of the list).
struct FakeSystem {
    std::vector<SharedFace> installed;
    std::vector<std::pair<char32_t, std::string>> asked;
    UiFaceLookup lookup() {
        return [this](char32_t probe, const std::vector<std::string>& families) -> SharedFace {
            asked.emplace_back(probe, families.front());
            for (const std::string& fam : families)
                for (const SharedFace& f : installed)
                    if (f->family == fam && f->glyph_for(probe)) return f;
            return nullptr;
        };
    }
};

std::vector<std::string> families(const std::vector<SharedFace>& faces) {
    std::vector<std::string> out;
    for (const auto& f : faces) out.push_back(f->family);
    return out;
}

TEST(UiFontFaces, LanguageScripts) {
    struct Case {
        std::string_view tag;
        std::uint32_t want;
    };
    for (auto [tag, want] : std::to_array<Case>({{"zh-Hans", kScriptHan},
                                                 {"pt-BR", 0},
                                                 {"ja", kScriptKana | kScriptHan},
                                                 {"JA", 0},
                                                 {"ko", kScriptHangul},
                                                 {"zh", kScriptHan},
                                                 {"jav", 0},
                                                 {"", 0}}))
        EXPECT_EQ(ui_lang_script(tag), want) << tag;
    EXPECT_EQ(ui_text_scripts("\xE3\x81\x82\xE6\xBC\xA2"), kScriptKana | kScriptHan);  // hiragana a, Han
    EXPECT_EQ(ui_text_scripts("\xE3\x80\x80"), kScriptHan);                           // ideographic space
    EXPECT_EQ(ui_char_script(U'\uD55C'), kScriptHangul);
}

TEST(UiFontFaces, CjkFacesFollowTheInterfaceLanguage) {
    const SharedFace yu = fake_face("Yu Gothic UI", {U'\u3042', U'\u6F22', U'\u4EEC'});
    const SharedFace trad_only = fake_face("Microsoft YaHei UI", {U'\u6F22'});  // lacks U+4EEC
    const SharedFace noto_sc = fake_face("Noto Sans SC", {U'\u4EEC', U'\u6F22'});
    const SharedFace malgun = fake_face("Malgun Gothic", {U'\uD55C', U'\u6F22'});
    struct Case {
        const char* what;
        std::uint32_t needed;
        std::string_view lang;
        std::vector<std::string> want;
        std::vector<std::pair<char32_t, std::string>> asked;
    };
    const std::vector<Case> cases{
        // One Japanese face serves kana and Han: the Han probe is found in the face already chosen.
        {"english with japanese typed", kScriptKana | kScriptHan, "en", {"Yu Gothic UI"}, {{U'\u3042', "BIZ UDPGothic"}}},
        // Chinese interface: Han from the Simplified list with U+4EEC; a face without it is passed over.
        {"chinese", kScriptHan, "zh-Hans", {"Noto Sans SC"}, {{U'\u4EEC', "Noto Sans CJK SC"}}},
        // Korean: Hangul first, Han from the Korean list (the same face has it).
        {"korean", kScriptHangul | kScriptHan, "ko", {"Malgun Gothic"}, {{U'\uD55C', "Malgun Gothic"}}},
        {"english with chinese text", kScriptHan, "en", {"Noto Sans SC"}, {{U'\u4EEC', "Noto Sans CJK SC"}}},
        {"japanese with korean text", kScriptKana | kScriptHan | kScriptHangul, "ja", {"Yu Gothic UI", "Malgun Gothic"},
         {{U'\u3042', "BIZ UDPGothic"}, {U'\uD55C', "Malgun Gothic"}}},
        {"nothing needed", 0, "ja", {}, {}},
    };
    for (const Case& c : cases) {
        FakeSystem sys{{trad_only, yu, noto_sc, malgun}, {}};
        EXPECT_EQ(families(ui_cjk_fallback_faces(c.needed, c.lang, nullptr, sys.lookup())), c.want) << c.what;
        EXPECT_EQ(sys.asked, c.asked) << c.what;
    }
    // Probes the interface's own fonts cover need no face; a script with no installed face gets none.
    FakeSystem sys{{yu}, {}};
    UiCoverage kana_covered = [](char32_t c) { return c == U'\u3042'; };
    EXPECT_EQ(families(ui_cjk_fallback_faces(kScriptKana | kScriptHan, "ja", kana_covered, sys.lookup())),
              std::vector<std::string>{"Yu Gothic UI"});
    EXPECT_EQ(sys.asked.front().first, U'\u6F22');
    FakeSystem none{{}, {}};
    EXPECT_TRUE(ui_cjk_fallback_faces(kScriptHangul, "ko", nullptr, none.lookup()).empty());
}

TEST(UiFontFaces, RightToLeftFacesOncePerFace) {
    const SharedFace segoe = fake_face("Segoe UI", {U'\u05D0', U'\u0628', U'\uFE91'});
    const SharedFace hebrew = fake_face("Noto Sans Hebrew", {U'\u05D0'});
    const SharedFace arabic = fake_face("Noto Sans Arabic", {U'\u0628', U'\uFE91'});
    FakeSystem one{{segoe}, {}};
    auto faces = ui_rtl_fallback_faces(nullptr, one.lookup());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].name, "system-Segoe UI-Regular");
    EXPECT_EQ(faces[0].scale, 1.0f);
    EXPECT_EQ(faces[0].bytes, segoe->bytes);
    EXPECT_EQ(one.asked.size(), 1u);

    FakeSystem two{{hebrew, arabic}, {}};
    faces = ui_rtl_fallback_faces(nullptr, two.lookup());
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[1].name, "system-Noto Sans Arabic-Regular");
    EXPECT_EQ(two.asked.size(), 2u);  // U+FE91 is found in the Arabic face already chosen

    FakeSystem covered{{hebrew, arabic}, {}};
    faces = ui_rtl_fallback_faces([](char32_t c) { return c == U'\u05D0'; }, covered.lookup());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].face, arabic);
}

TEST(UiFontFaces, GlyphSetKeepsOnlyCjkCharactersAndMergesRuns) {
    UiGlyphSet g;
    EXPECT_EQ(g.ranges(), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(g.add_text("Move tools"));
    EXPECT_TRUE(g.add_text("Move \xE3\x81\x82\xE3\x81\x84 \xE6\xBC\xA2"));  // あい漢
    EXPECT_FALSE(g.add_text("\xE3\x81\x82"));                             // nothing new: no rebuild
    EXPECT_TRUE(g.add_text("\xF0\xA0\x80\x80"));                          // U+20000, Extension B
    EXPECT_EQ(g.ranges(), (std::vector<std::uint32_t>{0x3042, 0x3042, 0x3044, 0x3044, 0x6F22, 0x6F22, 0x20000, 0x20000, 0}));
    EXPECT_TRUE(g.add_text("\xE3\x81\x83"));  // ぃ joins the run of あ and い
    EXPECT_EQ(g.ranges().front(), 0x3042u);
    EXPECT_EQ(g.ranges()[1], 0x3044u);

    UiGlyphSet ja, en;
    auto langs = ui_languages();
    std::uint8_t ja_index = 0;
    for (std::uint8_t i = 0; i < langs.size(); ++i)
        if (langs[i].code == "ja") ja_index = i;
    ui_glyphs_add_language(ja, ja_index, false);
    EXPECT_TRUE(ja.points().contains(U'\u500B'));  // 個, of "{n} 個のレイヤー"
    ui_glyphs_add_language(en, 0, false);
    EXPECT_TRUE(en.empty());
    ui_glyphs_add_language(en, 0, true);  // the language list shows 日本語, 한국어 and 简体中文
    EXPECT_TRUE(en.points().contains(U'\u65E5') && en.points().contains(U'\uD55C') && en.points().contains(U'\u7B80'));
}

// With the machine's fonts: the atlas holds the characters seen and stays small.
TEST(UiFontFaces, AtlasBakesOnlyTheCharactersSeen) {
    const std::filesystem::path noto = "/usr/share/fonts/opentype/noto", dejavu = "/usr/share/fonts/truetype/dejavu";
    ZELTO_REQUIRE_INSTALLED(std::filesystem::exists(noto) && std::filesystem::exists(dejavu), "no CJK fonts installed");
    FontDb db;
    ASSERT_TRUE(text_fonts_scan_folders(db, {noto, dejavu}));
    auto lookup = ui_font_db_lookup(db);
    auto cjk = ui_cjk_fallback_faces(kScriptKana | kScriptHan, "ja", nullptr, lookup);
    auto rtl = ui_rtl_fallback_faces(nullptr, lookup);
    ZELTO_REQUIRE_INSTALLED(!cjk.empty(), "no CJK face found");
    ASSERT_FALSE(rtl.empty());

    UiGlyphSet glyphs;
    glyphs.add_text("{n} \xE5\x80\x8B\xE3\x81\xAE\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC");  // 個のレイヤー
    ImFontAtlas atlas;
    atlas.AddFontDefault();
    UiFallbackBake keep;
    ui_font_atlas_merge_fallbacks(atlas, 13, rtl, cjk, glyphs, keep);
    ASSERT_TRUE(atlas.Build());
    ImFont* font = atlas.Fonts[0];
    EXPECT_TRUE(font->FindGlyphNoFallback(U'\u500B'));   // 個
    EXPECT_TRUE(font->FindGlyphNoFallback(U'\u30EC'));   // レ
    EXPECT_FALSE(font->FindGlyphNoFallback(U'\u9F8D'));  // 龍: never seen, not baked
    EXPECT_TRUE(font->FindGlyphNoFallback(U'\u05D0'));   // Hebrew from the right-to-left face
    EXPECT_TRUE(font->FindGlyphNoFallback(U'\u0628'));
    // A whole CJK face would need tens of megabytes of atlas; these few glyphs fit in a small one.
    EXPECT_LE(static_cast<long>(atlas.TexWidth) * atlas.TexHeight, 1024L * 1024L);
}

}  // namespace
}  // namespace zelto
