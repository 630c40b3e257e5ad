// Language, fonts and theme: what each frame makes the interface follow.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "i18n/script_classes.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

TEST(Theme, PreferenceAndDesktopWish) {
    struct Case {
        const char* preference;
        std::optional<bool> system;
        bool dark;
    };
    const Case cases[] = {
        {"dark", std::nullopt, true}, {"dark", false, true},  {"light", true, false},
        {"system", true, true},       {"system", false, false}, {"system", std::nullopt, false},
        {"Dark", true, false},        {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        EXPECT_EQ(theme_is_dark(c.preference, c.system), c.dark);
    }
}

TEST(Theme, DesktopColourSchemeAsPrinted) {
    struct Case {
        const char* printed;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"'prefer-dark'\n", true}, {"prefer-dark", true},   {"'prefer-light'\n", false},
        {"'default'", false},      {"", std::nullopt},      {"'dark'", std::nullopt},
        {"'prefer-dark", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(os_dark_from_color_scheme(c.printed), c.dark);
    }
}

TEST(Theme, ScriptsOfLanguageTags) {
    struct Case {
        const char* tag;
        std::uint8_t scripts;
    };
    const Case cases[] = {{"ja", 5}, {"ja-JP", 5}, {"ko", 2}, {"zh-Hans", 4}, {"ZH_TW", 4},
                          {"en", 0}, {"", 0},      {"jav", 0}, {"es-419", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(ui_lang_script(c.tag), c.scripts);
    }
}

struct ThemeFixture : ShellFixture {
    UiContext ctx;
    void SetUp() override {
        ShellFixture::SetUp();
        // The system fonts count as loaded (an empty folder list): later frames follow the scripts.
        ASSERT_TRUE(text_fonts_scan_folders(text_font_db(), {}));
    }
    NodeId text(std::string characters) {
        TextData t;
        t.characters = std::move(characters);
        NodeId id = add(NodeKind{KindBox<TextData>(std::move(t))}, 0, 0, 100, 20);
        ++tab().revision;  // as a command's edit does
        return id;
    }
    // A frame's step, as the next frame starts with nothing left to install.
    void apply() {
        ui.fonts_pending.reset();
        apply_language_theme(main_window_frame(ui), ctx);
    }
};

TEST_F(ThemeFixture, TheSystemThemeFollowsTheDesktopOnTheNextFrame) {
    engine_prefs(ui.engine).theme = "system";
    apply();
    EXPECT_FALSE(ui.dark);
    EXPECT_EQ(ui_tokens(ctx), ui_tokens_light());
    host->dark = true;
    apply();
    EXPECT_TRUE(ui.dark);
    EXPECT_EQ(ui_tokens(ctx), ui_tokens_dark());
    EXPECT_EQ(ui.engine.dark_theme(), 1);
}

TEST_F(ThemeFixture, ReducedMotionFromThePreferenceOrTheDesktop) {
    struct Case {
        bool preference;
        bool desktop;
        bool reduced;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        engine_prefs(ui.engine).reduce_motion = c.preference;
        host->reduce_motion = c.desktop;
        apply();
        EXPECT_EQ(ctx.style().animation_time == 0, c.reduced) << c.preference << c.desktop;
    }
}

TEST_F(ThemeFixture, FontsFollowTheScriptsOnScreenAndOnlyGrow) {
    apply();  // first frame: the plain set
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_FALSE(ui.fonts_pending->with_scripts);
    EXPECT_EQ(ui.seen_language, "system");

    apply();  // English, nothing in other scripts: the set with scripts, empty
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_TRUE(ui.fonts_pending->with_scripts);
    EXPECT_EQ(ui.font_scripts, 0);
    apply();
    EXPECT_FALSE(ui.fonts_pending.has_value());  // nothing changed: nothing installed

    // A Japanese text: installed once the document has been scanned.
    text("メニュー表示");
    apply();
    EXPECT_EQ(ui.font_scripts, kScriptKana | kScriptHan);
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_EQ(ui.fonts_pending->scripts, kScriptKana | kScriptHan);
    // An edit that adds no new script installs nothing more.
    text("plain");
    apply();
    EXPECT_FALSE(ui.fonts_pending.has_value());
    // The preferences dialog needs every language's scripts at once.
    ui.main_window.dialogs.preferences_open = true;
    apply();
    EXPECT_EQ(ui.font_scripts, kScriptKana | kScriptHangul | kScriptHan);
    ui.main_window.dialogs.preferences_open = false;
    apply();
    EXPECT_EQ(ui.font_scripts, kScriptKana | kScriptHangul | kScriptHan);  // the set never shrinks
}

// A language in a script the built fonts lack keeps the old one on screen until the window loop has built
// the fonts with its characters: shown at once, its labels would be "?"s until then.
TEST_F(ThemeFixture, ALanguageInAnotherScriptShowsOnceItsFontsAreBuilt) {
    const auto shown = [] { return std::string(ui_languages()[ui_current_language()].code); };
    apply();  // the plain set
    apply();  // English with scripts
    engine_prefs(ui.engine).language = "ja";
    apply();
    EXPECT_EQ(shown(), "en") << "Japanese shown before its glyphs are built";
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_EQ(ui.fonts_pending->language, "ja");
    EXPECT_EQ(ui.fonts_pending->scripts & (kScriptKana | kScriptHan), kScriptKana | kScriptHan);
    EXPECT_TRUE(ui.repaint.now) << "no frame asked for after the fonts are built";
    // Another frame before the window loop built them: still English.
    apply_language_theme(main_window_frame(ui), ctx);
    EXPECT_EQ(shown(), "en");
    apply();  // built between the frames
    EXPECT_EQ(shown(), "ja");
    EXPECT_FALSE(ui.fonts_pending.has_value()) << "the fonts built again for the language they were built for";
    // A language the interface face writes shows at once.
    engine_prefs(ui.engine).language = "de";
    apply();
    EXPECT_EQ(shown(), "de");
    engine_prefs(ui.engine).language = "ko";
    apply();
    apply();
    EXPECT_EQ(shown(), "ko");
    ui_set_current_language(0);
}

// At start the system's fonts may still be being looked through: a language in another script waits for
// the look to end, while with no look coming (the system's fonts switched off) it shows as it is.
TEST_F(ThemeFixture, AtStartALanguageInAnotherScriptWaitsForTheSystemFontsOnlyWhenTheyAreComing) {
    const auto shown = [] { return std::string(ui_languages()[ui_current_language()].code); };
    FontDb& db = text_font_db();
    const auto scanned = [&db](bool done) {
        std::unique_lock lock(db.mutex);
        db.system_fonts_scanned = db.script_faces_scanned = done;
    };
    scanned(false);
    ui.system_fonts_coming = true;
    engine_prefs(ui.engine).language = "ja";
    for (int frame = 0; frame < 3; ++frame) {
        ui.repaint.now = false;
        apply();
        EXPECT_EQ(shown(), "en") << "frame " << frame << ": Japanese shown before its fonts could be found";
        EXPECT_FALSE(ui.repaint.now) << "frame " << frame << ": a frame asked for while only the look's end changes anything";
    }
    scanned(true);
    apply();  // the look ended: the fonts with the Japanese characters are built after this frame
    EXPECT_EQ(shown(), "en");
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_EQ(ui.fonts_pending->language, "ja");
    apply();
    EXPECT_EQ(shown(), "ja");

    // The faces named for the scripts, merged before the rest of the look, are enough to show it.
    engine_prefs(ui.engine).language = "en";
    apply();
    scanned(false);
    const auto named_first = [&db](bool merged) {
        std::unique_lock lock(db.mutex);
        db.script_faces_scanned = merged;
    };
    named_first(true);
    engine_prefs(ui.engine).language = "ja";
    apply();
    apply();
    EXPECT_EQ(shown(), "ja") << "Japanese held back until the whole look ended";
    named_first(false);

    engine_prefs(ui.engine).language = "en";
    apply();
    ui.system_fonts_coming = false;
    engine_prefs(ui.engine).language = "ko";
    apply();
    EXPECT_EQ(shown(), "ko") << "a language held back for fonts that can never come";
    scanned(true);
    ui_set_current_language(0);
}

TEST_F(ThemeFixture, DocumentScriptsComeFromNamesAndTexts) {
    EXPECT_EQ(doc_text_scripts(*tab().document), 0);
    auto id = text("plain");
    doc_node_mut_opt(doc_mut(tab()), id)->name = "안녕";
    EXPECT_EQ(doc_text_scripts(*tab().document), kScriptHangul);
    text("漢字");
    EXPECT_EQ(doc_text_scripts(*tab().document), kScriptHangul | kScriptHan);
}

TEST_F(ThemeFixture, DocumentMaskAddsTheNameAndTheComments) {
    Document& d = doc_mut(tab());
    EXPECT_EQ(ui_document_script_mask(d), 0);
    d.name = "ひらがな";
    EXPECT_EQ(ui_document_script_mask(d), kScriptKana);
    Comment c;
    c.id = 1;
    c.message = Message{"한국", "plain", 1, 0, {}};
    d.comments.mut().push_back(c);
    EXPECT_EQ(ui_document_script_mask(d), kScriptKana | kScriptHangul) << "a comment's author";
    c.id = 2;
    c.message = Message{"A", "B", 1, 0, {}};
    c.replies.push_back(Message{"C", "漢字", 2, 0, {}});
    d.comments.mut().push_back(c);
    EXPECT_EQ(ui_document_script_mask(d), kScriptKana | kScriptHangul | kScriptHan) << "a reply's text";
}

// The set follows the layers as they change, removals included, counted from the version before.
TEST_F(ThemeFixture, DocumentScriptsFollowEachVersion) {
    auto id = text("plain");
    doc_node_mut_opt(doc_mut(tab()), id)->name = "안녕";
    const auto han = text("漢字");
    EXPECT_EQ(doc_text_scripts(*tab().document), kScriptHangul | kScriptHan);
    doc_node_mut_opt(doc_mut(tab()), id)->name = "plain again";
    EXPECT_EQ(doc_text_scripts(*tab().document), kScriptHan);
    const auto before = tab().document;
    ASSERT_TRUE(doc_remove_node(doc_mut(tab()), han));
    EXPECT_EQ(doc_text_scripts(*tab().document), 0);
    // An older version still answers for itself.
    EXPECT_EQ(doc_text_scripts(*before), kScriptHan);
}

}  // namespace
}  // namespace zelto::shell
