// Lookup in the nine languages: fallbacks, plural rules, command labels and the language chooser.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zelto/ui/i18n/translate.hpp"

namespace zelto {
namespace {

std::uint8_t lang_of(std::string_view code) {
    auto langs = ui_languages();
    for (std::uint8_t i = 0; i < langs.size(); ++i)
        if (langs[i].code == code) return i;
    ADD_FAILURE() << "no language " << code;
    return 0;
}

// Sets the current language for one test and puts English back.
class InLanguage : public ::testing::Test {
protected:
    void use(std::string_view code) { ui_set_current_language(lang_of(code)); }
    void TearDown() override { ui_set_current_language(0); }
};

using UiTranslateLang = InLanguage;

TEST_F(UiTranslateLang, FallbackChainAndContexts) {
    use("es-419");
    // Latin American Spanish has its own text, and takes the rest from Spanish.
    EXPECT_EQ(ui_tr_text("Add a category"), "Agregar una categoría");
    EXPECT_EQ(ui_tr_text("Cancel"), ui_tr(lang_of("es"), "Cancel")->text);
    EXPECT_NE(ui_tr_text("Cancel"), "Cancel");
    use("es");
    EXPECT_EQ(ui_tr_text("Add a category"), "Añadir una categoría");
    use("de");
    EXPECT_EQ(ui_tr_text("Show in folder"), "Im Ordner zeigen");
    EXPECT_EQ(ui_tr_text("No such text anywhere"), "No such text anywhere");  // no catalogue has it: it shows itself
    EXPECT_EQ(ui_tr_text("Tools"), "Werkzeuge");
    EXPECT_NE(ui_tr_text("Fill"), ui_tr_text("Fill|sizing"));
    use("en");
    EXPECT_EQ(ui_tr_text("Fill|sizing"), "Fill");
    EXPECT_EQ(ui_tr_text("Join|stroke"), "Join");
}

TEST_F(UiTranslateLang, PluralFollowsTheCurrentLanguagesRule) {
    struct Case {
        std::string_view lang;
        std::uint64_t n;
        std::string_view want;
    };
    for (auto [lang, n, want] : std::to_array<Case>({
             {"en", 1, "1 layer"},
             {"en", 0, "0 layers"},
             {"en", 2, "2 layers"},
             {"de", 1, "1 Ebene"},
             {"de", 0, "0 Ebenen"},
             {"fr", 0, "0 calque"},
             {"fr", 1, "1 calque"},
             {"fr", 2, "2 calques"},
             {"pt-BR", 0, "0 camada"},
             {"pt-BR", 2, "2 camadas"},
             {"ja", 1, "1 個のレイヤー"},
             {"ja", 5, "5 個のレイヤー"},
             {"ko", 1, "레이어 1개"},
             {"zh-Hans", 1, "1 个图层"},
             {"es-419", 1, "1 capa"},
             {"en", 18446744073709551615ull, "18446744073709551615 layers"},
         })) {
        use(lang);
        EXPECT_EQ(ui_tr_plural("{n} layers", n), want) << lang << " " << n;
    }
}

TEST_F(UiTranslateLang, PluralRuleAppliesToEntriesFromAFallback) {
    // Latin American Spanish has no entry for "{n} files": the Spanish one is used with the Spanish rule.
    use("es-419");
    EXPECT_EQ(ui_tr_plural("{n} files", 1), "1 archivo");
    EXPECT_EQ(ui_tr_plural("{n} files", 0), "0 archivos");
    use("en");
    EXPECT_EQ(ui_tr_plural("Recovered {n} unsaved files after the app quit unexpectedly: save them to keep them", 1),
              "Recovered an unsaved file after the app quit unexpectedly: save it to keep it");
    EXPECT_EQ(ui_tr_plural("Recovered {n} unsaved files after the app quit unexpectedly: save them to keep them", 3),
              "Recovered 3 unsaved files after the app quit unexpectedly: save them to keep them");
    // The count comes first: a further argument named n does not replace it; others fill in order.
    EXPECT_EQ(ui_tr_plural("{n} layers · {parts}", 2, {TrArg("n", 9), TrArg("parts", "a, b")}), "2 layers · a, b");
    // A text without an entry is its own template.
    EXPECT_EQ(ui_tr_plural("{n} unknown things", 1), "1 unknown things");
}

TEST_F(UiTranslateLang, CommandLabelsShortThenFullWithTheEllipsisRule) {
    use("de");
    EXPECT_EQ(ui_tr_cmd_label(false, "select.sameFill", "Select same fill"), "Gleiche Füllung auswählen");
    EXPECT_EQ(ui_tr_cmd_label(true, "select.sameFill", "Fill"), "Füllung");
    EXPECT_EQ(ui_tr_cmd_label(true, "file.import", "Import from file…"), "Aus Datei importieren…");
    EXPECT_EQ(ui_tr_cmd_label(false, "file.import", "Import"), "Importieren");
    // A menu label with an ellipsis gives it to a translation without one, once.
    TrLabel saved = ui_tr_cmd_label(true, "file.saveAs", "Save as…");
    EXPECT_EQ(saved.view(), "Speichern unter…");
    EXPECT_TRUE(saved.owns());
    EXPECT_FALSE(ui_tr_cmd_label(true, "file.import", "Import from file…").owns());
    // No translation: the caller's own label, not copied.
    std::string_view english = "Something new…";
    TrLabel none = ui_tr_cmd_label(true, "no.such.command", english);
    EXPECT_EQ(none.view().data(), english.data());
    // "…" alone (three bytes) still passes its ellipsis on.
    EXPECT_EQ(ui_tr_cmd_label(false, "file.save", "…").view(), "Speichern…");
    use("es-419");  // the fallback's short and full labels come after the language's own
    EXPECT_EQ(ui_tr_cmd_label(true, "select.sameFill", "Fill"), ui_tr_cmd_label(true, "select.sameFill", "x").view());
    EXPECT_NE(ui_tr_cmd_label(true, "select.sameFill", "Fill"), "Fill");
    use("en");
    EXPECT_EQ(ui_tr_cmd_label(true, "select.sameFill", "Fill"), "Fill");
}

TEST_F(UiTranslateLang, ChooserMatchesPreferenceAndSystemList) {
    struct Case {
        std::string_view pref;
        std::optional<std::string_view> system;
        std::string_view want;
    };
    for (auto [pref, system, want] : std::to_array<Case>({
             {"system", "zh-Hant-TW,ja-JP", "ja"},
             {"system", "zh-TW", "en"},
             {"system", "zh-Hans-HK", "zh-Hans"},
             {"system", "zh-CN", "zh-Hans"},
             {"system", "zh-SG", "zh-Hans"},
             {"system", "zh-HK,zh-MO,ko", "ko"},
             {"es-MX", std::nullopt, "es-419"},
             {"es_US", std::nullopt, "es-419"},
             {"es-ES", std::nullopt, "es"},
             {"pt_PT.UTF-8", std::nullopt, "pt-BR"},
             {"de@euro", std::nullopt, "de"},
             {"de_DE.UTF-8", std::nullopt, "de"},
             {"SYSTEM", "fr", "fr"},  // the keyword in any case, as the preferences dialog reads it
             {"System", std::nullopt, "en"},
             {"", "fr-CA", "fr"},
             {"system", std::nullopt, "en"},
             {"system", "", "en"},
             {"pt-br", std::nullopt, "pt-BR"},
             {"ZH-HANS", std::nullopt, "zh-Hans"},
             {"en-GB", std::nullopt, "en"},
             {" xx , ja ", std::nullopt, "ja"},
             {"ES-419", std::nullopt, "es-419"},
             {"es-ar", std::nullopt, "es-419"},
             {"klingon", "de", "en"},  // a preference that names no language gives English, not the system's
         })) {
        ui_set_current_language(3);
        std::uint8_t got = ui_choose_language(pref, system);
        EXPECT_EQ(ui_languages()[got].code, want) << "'" << pref << "' / " << system.value_or("(none)");
        EXPECT_EQ(ui_current_language(), got);
    }
}

// The Design tab and the Layout section sit one above the other: one word for both reads as one place.
TEST_F(UiTranslateLang, TheDesignTabAndTheLayoutSectionHaveDistinctNames) {
    auto langs = ui_languages();
    for (std::uint8_t l = 0; l < langs.size(); ++l) {
        const TrValue* design = ui_tr(l, "Design");
        ASSERT_TRUE(design) << langs[l].code;
        for (std::string_view section : {"Layout", "Auto layout"}) {
            const TrValue* title = ui_tr(l, section);
            ASSERT_TRUE(title) << langs[l].code << " " << section;
            EXPECT_NE(title->text, design->text) << langs[l].code << ": \"" << section << "\" reads as the Design tab";
        }
    }
}

}  // namespace
}  // namespace zelto
