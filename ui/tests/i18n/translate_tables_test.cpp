// The shipped translation tables hold together: every table sorted by key bytes, every text key known
// to English with the same placeholder names, plural entries exactly for the plural keys, and command
// labels only for commands that exist.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {
namespace {

// Names of the {name} placeholders: letters, digits and '_' between braces.
std::set<std::string> placeholder_names(std::string_view s) {
    std::set<std::string> out;
    for (std::size_t open = s.find('{'); open != std::string_view::npos; open = s.find('{', open + 1)) {
        std::size_t close = s.find('}', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = s.substr(open + 1, close - open - 1);
        bool word = !name.empty();
        for (char c : name) word = word && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        if (word) out.emplace(name);
    }
    return out;
}

bool strictly_sorted(std::span<const TrEntry> t) {
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!(t[i - 1].key < t[i].key)) return false;
    return true;
}

bool known_command(std::string_view id) {
    if (engine_command_lookup(id)) return true;
    for (const AppAction& a : engine_app_actions())
        if (a.id == id) return true;
    return false;
}

TEST(UiTranslateTables, LanguageRowsAsTheMenuListsThem) {
    struct Row {
        std::string_view code, native;
        std::uint8_t fallback;
        bool draft;
    };
    constexpr Row want[] = {{"en", "English", 0, false},
                            {"de", "Deutsch", 0, true},
                            {"es", "Español", 0, true},
                            {"es-419", "Español (Latinoamérica)", 2, true},
                            {"fr", "Français", 0, true},
                            {"ja", "日本語", 0, true},
                            {"ko", "한국어", 0, true},
                            {"pt-BR", "Português (Brasil)", 0, true},
                            {"zh-Hans", "简体中文", 0, true}};
    auto langs = ui_languages();
    ASSERT_EQ(langs.size(), std::size(want));
    for (std::size_t i = 0; i < langs.size(); ++i) {
        EXPECT_EQ(langs[i].code, want[i].code);
        EXPECT_EQ(langs[i].native_name, want[i].native);
        EXPECT_EQ(langs[i].fallback, want[i].fallback) << want[i].code;
        EXPECT_EQ(langs[i].draft, want[i].draft) << want[i].code;
        // Every language has a data file; English has no command labels of its own.
        EXPECT_FALSE(langs[i].texts.empty()) << want[i].code;
        if (i == 0) {
            EXPECT_TRUE(langs[i].command_labels.empty() && langs[i].short_labels.empty());
        }
    }
}

TEST(UiTranslateTables, EveryTableIsByteSortedWithoutDuplicates) {
    for (const Lang& l : ui_languages()) {
        EXPECT_TRUE(strictly_sorted(l.texts)) << l.code << " texts";
        EXPECT_TRUE(strictly_sorted(l.command_labels)) << l.code << " command labels";
        EXPECT_TRUE(strictly_sorted(l.short_labels)) << l.code << " short labels";
    }
}

TEST(UiTranslateTables, TextsMatchTheEnglishKeys) {
    auto langs = ui_languages();
    std::size_t plural_keys = 0;
    for (const TrEntry& e : langs[0].texts) {
        plural_keys += e.value.plural;
        // English shows the key, without a context after '|'; a plural entry's "other" form is its key.
        EXPECT_EQ(e.value.text, e.key.substr(0, e.key.find('|'))) << e.key;
    }
    EXPECT_GT(plural_keys, 0u);
    for (const Lang& l : langs) {
        const bool never_singular = !ui_plural_is_one(static_cast<std::uint8_t>(&l - langs.data()), 1);
        for (const TrEntry& e : l.texts) {
            const TrValue* en = ui_tr(0, e.key);
            ASSERT_TRUE(en) << l.code << ": \"" << e.key << "\" is not an English key";
            EXPECT_FALSE(e.value.text.empty()) << l.code << ": \"" << e.key << "\"";
            auto names = placeholder_names(e.key);
            EXPECT_EQ(placeholder_names(e.value.text), names) << l.code << ": \"" << e.key << "\"";
            EXPECT_EQ(e.value.plural, en->plural) << l.code << ": \"" << e.key << "\" plural entries exactly for plural keys";
            if (e.value.one) {
                EXPECT_TRUE(e.value.plural) << l.code << ": \"" << e.key << "\"";
                EXPECT_FALSE(never_singular) << l.code << ": \"" << e.key << "\" has a singular its language never shows";
                // The singular may leave the count out ("Recovered an unsaved file"), never add a name.
                auto one = placeholder_names(*e.value.one);
                auto without_n = names;
                without_n.erase("n");
                EXPECT_TRUE(one == names || one == without_n) << l.code << ": \"" << e.key << "\" singular";
            } else if (e.value.plural && !never_singular) {
                ADD_FAILURE() << l.code << ": \"" << e.key << "\" needs its singular form";
            }
        }
    }
}

TEST(UiTranslateTables, CommandLabelsNameCommandsThatExist) {
    for (const Lang& l : ui_languages())
        for (auto table : {l.command_labels, l.short_labels})
            for (const TrEntry& e : table) {
                EXPECT_TRUE(known_command(e.key)) << l.code << ": no command " << e.key;
                EXPECT_FALSE(e.value.text.empty() || e.value.plural) << l.code << ": " << e.key;
            }
}

}  // namespace
}  // namespace zelto
