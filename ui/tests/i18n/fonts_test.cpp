// The interface face found in font folders and the atlas built from it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "zelto/text/font_db.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::shell {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own under the test's temporary folder, removed afterwards.
struct Folder {
    fs::path dir;
    Folder() {
        static int n = 0;
        dir = fs::path(::testing::TempDir()) / ("shell_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    const fs::path& path() const { return dir; }
};

void touch(const fs::path& p, std::string bytes = "not a font") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(InterfaceFaces, InterFirstThenNotoSansByFileName) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // relative to the first folder
        std::string family;
        std::string regular;  // file name, empty: none
        std::string semibold;
        std::string symbols = "";
    };
    const Case cases[] = {
        {"inter with its semibold cut",
         {"opentype/inter/Inter-Regular.otf", "opentype/inter/Inter-SemiBold.otf", "truetype/noto/NotoSans-Regular.ttf"},
         "Inter", "Inter-Regular.otf", "Inter-SemiBold.otf"},
        {"noto sans alone", {"truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSans-Bold.ttf"}, "Noto Sans",
         "NotoSans-Regular.ttf", ""},
        {"neither", {"truetype/dejavu/DejaVuSans.ttf"}, "", "", ""},
        {"too deep to be a font folder", {"a/b/c/d/e/f/Inter-Regular.otf"}, "", "", ""},
        {"inter with a symbol face",
         {"opentype/inter/Inter-Regular.otf", "truetype/noto/NotoSansSymbols2-Regular.ttf", "truetype/dejavu/DejaVuSans.ttf"},
         "Inter", "Inter-Regular.otf", "", "DejaVuSans.ttf"},
        {"noto sans with the other symbol face",
         {"truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSansSymbols2-Regular.ttf"}, "Noto Sans",
         "NotoSans-Regular.ttf", "", "NotoSansSymbols2-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        for (const std::string& f : c.files) touch(dir.path() / f);
        const UiFaceFiles faces = ui_interface_faces({dir.path()});
        EXPECT_EQ(faces.family, c.family);
        EXPECT_EQ(faces.regular ? faces.regular->filename().string() : "", c.regular);
        EXPECT_EQ(faces.semibold ? faces.semibold->filename().string() : "", c.semibold);
        EXPECT_EQ(faces.symbols ? faces.symbols->filename().string() : "", c.symbols);
    }
}

TEST(InterfaceFaces, TheEarlierFolderWinsAndMissingFoldersAreSkipped) {
    Folder a, b;
    touch(b.path() / "Inter-Regular.otf");
    touch(a.path() / "x/Inter-Regular.otf");
    const UiFaceFiles faces = ui_interface_faces({a.path() / "missing", a.path(), b.path()});
    ASSERT_TRUE(faces.regular.has_value());
    EXPECT_EQ(*faces.regular, a.path() / "x/Inter-Regular.otf");
}

TEST(FontSet, SemiboldUsesTheHeavierCutWhenThereIsOne) {
    const UiFontSet both = ui_font_set({"Inter", fs::path("r.otf"), fs::path("s.otf"), std::nullopt}, false, 0);
    EXPECT_EQ(both.proportional, std::vector<fs::path>{"r.otf"});
    EXPECT_EQ(both.semibold, std::vector<fs::path>{"s.otf"});
    const UiFontSet regular_only = ui_font_set({"Noto Sans", fs::path("n.ttf"), std::nullopt, std::nullopt}, true, 5);
    EXPECT_EQ(regular_only.semibold, regular_only.proportional);
    EXPECT_TRUE(regular_only.with_scripts);
    EXPECT_EQ(regular_only.scripts, 5);
    // A symbol face comes after each family's own cut, so it only fills what they lack.
    const UiFontSet filled = ui_font_set({"Inter", fs::path("r.otf"), fs::path("s.otf"), fs::path("d.ttf")}, false, 0);
    EXPECT_EQ(filled.proportional, (std::vector<fs::path>{"r.otf", "d.ttf"}));
    EXPECT_EQ(filled.semibold, (std::vector<fs::path>{"s.otf", "d.ttf"}));
    const UiFontSet none = ui_font_set({}, false, 0);
    EXPECT_TRUE(none.proportional.empty());
    EXPECT_TRUE(none.semibold.empty());
}

TEST(FontAtlas, UnreadableOrBrokenFilesFallBackToTheBuiltInFont) {
    Folder dir;
    touch(dir.path() / "broken.otf", std::string(4096, 'x'));
    struct Case {
        const char* name;
        std::vector<fs::path> files;
    };
    const Case cases[] = {
        {"no file", {}},
        {"missing file", {dir.path() / "missing.otf"}},
        {"not a font", {dir.path() / "broken.otf"}},
    };
    FontDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiContext ctx;
        ImFontAtlas atlas;
        UiFontSet set;
        set.proportional = c.files;
        set.semibold = c.files;
        ASSERT_TRUE(ui_fonts_build(ctx, atlas, set, 2, db));
        ASSERT_EQ(atlas.Fonts.Size, 1);
        EXPECT_EQ(ui_font_family(ctx, "proportional"), atlas.Fonts[0]);
        EXPECT_EQ(ui_font_family(ctx, "semibold"), atlas.Fonts[0]);
        EXPECT_FLOAT_EQ(atlas.Fonts[0]->FontSize * atlas.Fonts[0]->Scale, 13);  // points, whatever the density
    }
}

TEST(FontAtlas, TheSystemInterfaceFaceBuildsWithItsSemiboldCut) {
    const UiFaceFiles& faces = ui_interface_faces_system();
    ZELTO_REQUIRE_INSTALLED(faces.regular, "neither Inter nor Noto Sans is installed");
    FontDb db;
    UiContext ctx;
    ImFontAtlas atlas;
    ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(faces, false, 0), 1.5f, db));
    ImFont* regular = ui_font_family(ctx, "proportional");
    ASSERT_NE(regular, nullptr);
    EXPECT_FLOAT_EQ(regular->FontSize * regular->Scale, kUiFontPoints);
    EXPECT_NE(regular->FindGlyphNoFallback(U'•'), nullptr);  // the unsaved mark of the title
    EXPECT_NE(regular->FindGlyphNoFallback(U'–'), nullptr);
    // The menu path mark of the interface's texts ("Share ▸ Online"), from the symbol face when the family lacks it.
    if (faces.symbols) {
        EXPECT_NE(regular->FindGlyphNoFallback(U'▸'), nullptr);
    }
    if (faces.semibold) {
        EXPECT_NE(ui_font_family(ctx, "semibold"), regular);
    }
    // The families are gone with a later build.
    ImFontAtlas other;
    ASSERT_TRUE(ui_fonts_build(ctx, other, {}, 1, db));
    EXPECT_EQ(ui_font_family(ctx, "proportional"), other.Fonts[0]);
}

// With the machine's fonts: a Japanese interface draws its texts in both families, from a system face
// baked for the characters it shows; without scripts nothing of it is baked.
TEST(FontAtlas, ScriptFacesJoinBothFamiliesForTheCharactersShown) {
    const fs::path noto = "/usr/share/fonts/opentype/noto", dejavu = "/usr/share/fonts/truetype/dejavu";
    const UiFaceFiles& faces = ui_interface_faces_system();
    ZELTO_REQUIRE_INSTALLED(fs::exists(noto) && fs::exists(dejavu) && faces.regular, "no CJK or interface fonts");
    FontDb db;
    ASSERT_TRUE(text_fonts_scan_folders(db, {noto, dejavu}));
    UiGlyphSet glyphs;
    glyphs.add_text("\xE7\xA7\xBB\xE5\x8B\x95");  // 移動
    for (const bool with_scripts : {true, false}) {
        SCOPED_TRACE(with_scripts);
        UiContext ctx;
        ImFontAtlas atlas;
        ASSERT_TRUE(ui_fonts_build(ctx, atlas, ui_font_set(faces, with_scripts, 5, "ja", glyphs), 1, db));
        for (const char* family : {"proportional", "semibold"}) {
            ImFont* f = ui_font_family(ctx, family);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->FindGlyphNoFallback(U'\u79FB') != nullptr, with_scripts) << family;  // 移
            EXPECT_EQ(f->FindGlyphNoFallback(U'\u05D0') != nullptr, with_scripts) << family;  // Hebrew
            EXPECT_EQ(f->FindGlyphNoFallback(U'\u9F8D'), nullptr) << family;  // never shown, never baked
        }
    }
}

// The families belong to the context that built them and to their atlas: a context that built none
// hands out none, and while the toolkit draws from another atlas (one whose fonts may be gone) the
// family's font is not offered, the toolkit's own font is.
TEST(FontAtlas, AFamilyIsOfferedOnlyByItsContextAndOnlyOverItsAtlas) {
    FontDb db;
    UiContext built;
    auto atlas = std::make_unique<ImFontAtlas>();
    ASSERT_TRUE(ui_fonts_build(built, *atlas, {}, 1, db));
    ImFont* own = atlas->Fonts[0];
    EXPECT_EQ(ui_font_family(built, "semibold"), own);

    UiContext fresh;
    EXPECT_EQ(ui_font_family(fresh, "semibold"), nullptr);
    EXPECT_EQ(ui_font_family(fresh, "proportional"), nullptr);

    test::HeadlessToolkit toolkit;  // its own atlas
    EXPECT_EQ(ui_font_family(built, "semibold"), nullptr);
    EXPECT_EQ(ui_font_or_current(built, "semibold"), ImGui::GetFont());
    EXPECT_EQ(ui_font_or_current(fresh, "proportional"), ImGui::GetFont());
    atlas.reset();
    EXPECT_EQ(ui_font_or_current(built, "semibold"), ImGui::GetFont());
}

}  // namespace
}  // namespace zelto::shell
