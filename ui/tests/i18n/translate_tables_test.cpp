// The shipped translation tables hold together: every table sorted by key bytes, every text key known
// to English with the same placeholder names, plural entries exactly for the plural keys, and command
// labels only for commands that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "keyboard/shortcut_rows.hpp"
#include "zelto/ui/menus/model.hpp"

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

// A label a translator hasn't given yet shows the English one: reported by every run, it fails only the release
// check (scripts/release-labels.sh sets ZELTO_RELEASE=1), so a new command needn't wait for seven translations.
void report_missing_labels(std::string_view what, const std::string& missing) {
    if (missing.empty()) return;
    const char* release = std::getenv("ZELTO_RELEASE");
    if (release != nullptr && std::string_view(release) == "1") {
        ADD_FAILURE() << what << ":\n" << missing;
        return;
    }
    std::cout << "[ LABELS   ] " << what << " (this fails the release check, scripts/release-labels.sh):\n" << missing;
    ::testing::Test::RecordProperty("missing_labels", std::string(what));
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

// Every command of the catalogue and every action of the shortcut table has a label in every other
// language, in its own table or its parent's: menus, the palette and the shortcut list show no English.
TEST(UiTranslateTables, EveryLanguageLabelsEveryCommandAndAction) {
    std::vector<std::pair<std::string_view, std::string_view>> ids;  // id, English title
    for (const CommandSpec& c : engine_commands()) ids.emplace_back(c.id, c.title);
    for (const AppAction& a : engine_app_actions())
        if (!engine_command_lookup(a.id)) ids.emplace_back(a.id, a.title.value_or(""));
    const auto has = [](std::span<const TrEntry> table, std::string_view id) {
        return std::ranges::any_of(table, [&](const TrEntry& e) { return e.key == id; });
    };
    // In English every action of the shortcut list has a label of its own, not its id.
    for (const AppAction& a : engine_app_actions()) EXPECT_NE(shell::shortcut_english_label(a), a.id);
    const auto langs = ui_languages();
    std::string missing;
    for (const Lang& l : langs.subspan(1))
        for (const auto& [id, title] : ids) {
            if (has(l.command_labels, id)) continue;
            if (l.fallback != 0 && has(langs[l.fallback].command_labels, id)) continue;
            missing += fmt::format("{}: \"{}\" = \"{}\"\n", l.code, id, title);
        }
    report_missing_labels("commands and actions without a label in a language file (ui/lang/<language>.lang)", missing);
}

// Every row and submenu of the main menu reads in each language from that language's tables (or its
// parent's), never as the English fallback: a row whose action is not a command is an interface text.
TEST(UiTranslateTables, TheMainMenuHasNoEnglishLeft) {
    using shell::MenuRow, shell::menu_model, shell::menu_row_separator;
    const auto has = [](std::span<const TrEntry> table, std::string_view key) {
        return std::ranges::any_of(table, [&](const TrEntry& e) { return e.key == key; });
    };
    const auto langs = ui_languages();
    const std::uint8_t was = ui_current_language();
    std::string missing;
    for (std::uint8_t i = 1; i < langs.size(); ++i) {
        const Lang& l = langs[i];
        const Lang& parent = langs[l.fallback];
        const auto in_texts = [&](std::string_view key) {
            return has(l.texts, key) || (l.fallback != 0 && has(parent.texts, key));
        };
        ui_set_current_language(i);
        for (const MenuRow& r : menu_model()) {
            for (std::size_t at = 0, next = 0; at <= r.path.size(); at = next + 1) {
                next = std::min(r.path.find('/', at), r.path.size());
                EXPECT_TRUE(in_texts(r.path.substr(at, next - at))) << l.code << ": menu " << r.path;
            }
            if (menu_row_separator(r) || r.action.empty()) continue;
            const bool labelled = has(l.command_labels, r.action) || has(l.short_labels, r.action) ||
                                  (l.fallback != 0 && has(parent.command_labels, r.action)) || in_texts(r.label);
            if (!labelled) {
                missing += fmt::format("{}: {} > {} (\"{}\")\n", l.code, r.path, r.label, r.action);
                continue;
            }
            const TrLabel shown = ui_tr_cmd_label(true, r.action, r.label);
            const bool command_labelled = has(l.command_labels, r.action) || has(l.short_labels, r.action) ||
                                          has(parent.command_labels, r.action) || has(parent.short_labels, r.action);
            if (in_texts(r.label) && !command_labelled) {
                EXPECT_EQ(shown.view(), ui_tr(i, r.label)->text) << l.code << ": " << r.label;
            }
        }
    }
    ui_set_current_language(was);
    report_missing_labels("menu rows without a label in a language file (ui/lang/<language>.lang)", missing);
}

}  // namespace
}  // namespace zelto
