/*
 * Looks up interface texts in sorted per-language tables and fills their named placeholders. The
 * language rows are built once, on first use, and only read afterwards; the current language and
 * the lookup watch are the changing state, held in atomics. A lookup for display tells the watch,
 * then tries the current language, its fallback and English in turn, and ends with the key itself.
 */
#include "zelto/ui/i18n/translate.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "i18n/translate_table.hpp"
#include "i18n/translate_watch.hpp"

namespace zelto {
namespace {

// Row number in languages(), 0 being English. It is stored unchecked, so readers compare it with
// the table size first.
std::atomic<std::uint8_t> g_language{0};
std::atomic<TrLookupWatch*> g_watch{nullptr};

// std::string_view compares as unsigned bytes (char_traits<char>::compare is memcmp-like).
const TrEntry* find_entry(std::span<const TrEntry> table, std::string_view key) {
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const TrEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound may stop at a greater key or at the end, so equality is tested apart.
    if (it == table.end() || it->key != key) return nullptr;
    return &*it;
}

// The rows in menu order; each takes the tables generated from its data file (none: empty tables).
const std::array<Lang, kLanguageCount>& languages() {
    static const std::array<Lang, kLanguageCount> table = [] {
        std::array<Lang, kLanguageCount> rows{{
            {"en", "English", {}, {}, {}, 0, false},
            {"de", "Deutsch", {}, {}, {}, 0, true},
            {"es", "Español", {}, {}, {}, 0, true},
            {"es-419", "Español (Latinoamérica)", {}, {}, {}, 2, true},
            {"fr", "Français", {}, {}, {}, 0, true},
            {"ja", "日本語", {}, {}, {}, 0, true},
            {"ko", "한국어", {}, {}, {}, 0, true},
            {"pt-BR", "Português (Brasil)", {}, {}, {}, 0, true},
            {"zh-Hans", "简体中文", {}, {}, {}, 0, true},
        }};
        // A generated table whose code has no row here is dropped; a row without a table keeps
        // empty spans.
        for (const TrTables& t : tr_generated_tables())
            for (Lang& row : rows)
                if (row.code == t.code) {
                    row.texts = t.texts;
                    row.command_labels = t.command_labels;
                    row.short_labels = t.short_labels;
                }
        return rows;
    }();
    return table;
}

}  // namespace

std::span<const Lang> ui_languages() { return languages(); }

const TrEntry* ui_tr_find(std::span<const TrEntry> table, std::string_view key) { return find_entry(table, key); }
std::uint8_t ui_current_language() { return g_language.load(std::memory_order_relaxed); }
void ui_set_current_language(std::uint8_t lang) { g_language.store(lang, std::memory_order_relaxed); }

const TrValue* ui_tr(std::uint8_t lang, std::string_view key) {
    auto langs = ui_languages();
    // A language number outside the table starts at row 0. For es-419 a miss goes on to row 2, es,
    // and then to English.
    std::size_t next = 0;
    if (lang < langs.size()) {
        if (const TrEntry* e = find_entry(langs[lang].texts, key)) return &e->value;
        next = langs[lang].fallback;
    }
    if (const TrEntry* e = find_entry(langs[next].texts, key)) return &e->value;
    if (const TrEntry* e = find_entry(langs[0].texts, key)) return &e->value;
    return nullptr;
}

// The release pairs with the acquire in ui_tr_note_lookup: a thread that sees the pointer also
// sees the watch as it was set up.
void ui_tr_watch_lookups(TrLookupWatch* watch) { g_watch.store(watch, std::memory_order_release); }

void ui_tr_note_lookup(std::string_view key) {
    if (TrLookupWatch* w = g_watch.load(std::memory_order_acquire)) w->looked_up(key);
}

// Without a match the result points at the caller's key, so those bytes must outlive it.
std::string_view ui_tr_text(std::string_view key) {
    ui_tr_note_lookup(key);
    if (const TrValue* v = ui_tr(ui_current_language(), key)) return v->text;
    return key;
}

std::string ui_fill_placeholders(std::string_view templ, std::span<const TrArg> args) {
    std::string out;
    out.reserve(templ.size() + 16);
    std::size_t i = 0;
    while (i < templ.size()) {
        std::size_t open = templ.find('{', i);
        if (open == std::string_view::npos) {
            out.append(templ.substr(i));
            break;
        }
        out.append(templ.substr(i, open - i));
        std::size_t close = templ.find('}', open + 1);
        const TrArg* hit = nullptr;
        if (close != std::string_view::npos) {
            std::string_view name = templ.substr(open + 1, close - open - 1);
            for (const TrArg& a : args)
                if (a.name == name) {
                    hit = &a;
                    break;
                }
        }
        if (hit) {
            // Filled values are not scanned again, so braces inside a value stay literal. With
            // only n = 5 given, "{x} {n}" becomes "{x} 5".
            out.append(hit->value);
            i = close + 1;
        } else {
            // The rest of an unknown {name} is ordinary text; a later '{' inside it is tried again.
            out.push_back('{');
            i = open + 1;
        }
    }
    return out;
}

std::string ui_tr_fmt(std::string_view templ, std::span<const TrArg> args) {
    return ui_fill_placeholders(ui_tr_text(templ), args);
}

}  // namespace zelto
