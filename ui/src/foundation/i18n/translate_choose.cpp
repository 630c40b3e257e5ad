// The language chooser: the `language` preference and the operating system's preferred languages
// become the current language.
#include <array>
#include <string>
#include <vector>

#include "i18n/lang_subtag.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {
namespace {

// Folds ASCII letters without asking the C locale, so tags compare the same under any locale.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Empty pieces are kept: "a,,b" gives three and an empty text gives one. The pieces point into the
// bytes behind s, which must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        auto at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// Region subtags that lead to es-419: "es-MX" goes there, while "es-ES" is not listed and falls
// through to es.
constexpr std::array<std::string_view, 21> kLatinAmerica{"419", "AR", "BO", "CL", "CO", "CR", "CU",
                                                         "DO",  "EC", "GT", "HN", "MX", "NI", "PA",
                                                         "PE",  "PR", "PY", "SV", "US", "UY", "VE"};

// The language number of one item of the list; none when it names no language of the table.
std::optional<std::uint8_t> match_item(std::string_view raw) {
    std::string_view cut = trim(raw);
    // de_DE.UTF-8 and de@euro name German: the codeset and modifier are not part of the tag.
    if (auto at = cut.find_first_of(".@"); at != std::string_view::npos) cut = cut.substr(0, at);
    // Copied because underscores are rewritten; primary points into this copy.
    std::string item(cut);
    for (char& ch : item)
        if (ch == '_') ch = '-';
    std::string_view primary = std::string_view(item).substr(0, item.find('-'));
    auto langs = ui_languages();
    if (equal_ascii_nocase(primary, "zh")) {
        // Traditional Chinese is not served by Simplified Chinese: the next item is tried.
        constexpr std::array<std::string_view, 1> hant{"Hant"}, hans{"Hans"};
        constexpr std::array<std::string_view, 3> trad_regions{"TW", "HK", "MO"};
        if (ui_lang_has_subtag(item, hant)) return std::nullopt;
        // A written Hans outweighs the region: "zh-Hans-HK" goes on to match zh-Hans, while
        // "zh-HK" is refused.
        if (!ui_lang_has_subtag(item, hans) && ui_lang_has_subtag(item, trad_regions)) return std::nullopt;
    }
    if (equal_ascii_nocase(primary, "es") && ui_lang_has_subtag(item, kLatinAmerica))
        for (std::uint8_t i = 0; i < langs.size(); ++i)
            if (langs[i].code == "es-419") return i;
    // The full code is tried before the primary subtag, so that "es-419" reaches its own row and
    // not the earlier es.
    for (std::uint8_t i = 0; i < langs.size(); ++i)
        if (equal_ascii_nocase(item, langs[i].code)) return i;
    // The first row with the same primary subtag wins, so row order matters: "es-ES" meets es
    // before es-419. "pt-PT" ends at pt-BR, the one Portuguese row.
    for (std::uint8_t i = 0; i < langs.size(); ++i) {
        std::string_view code = langs[i].code;
        if (equal_ascii_nocase(primary, code.substr(0, code.find('-')))) return i;
    }
    return std::nullopt;
}

}  // namespace

bool ui_lang_has_subtag(std::string_view tag, std::span<const std::string_view> candidates) {
    const auto parts = split(tag, '-');
    // Starts at 1 because the first part is the language itself, not a script or region.
    for (std::size_t i = 1; i < parts.size(); ++i)
        for (std::string_view c : candidates)
            if (equal_ascii_nocase(parts[i], c)) return true;
    return false;
}

std::string_view ui_language_code(std::uint8_t lang) {
    const auto langs = ui_languages();
    return lang < langs.size() ? langs[lang].code : std::string_view("en");
}

std::uint8_t ui_pick_language(std::string_view preference, std::optional<std::string_view> system_languages) {
    std::string_view list = preference;
    // A given preference replaces the system list and is not merged with it; it may itself be a
    // comma-separated list.
    if (preference.empty() || equal_ascii_nocase(preference, "system")) list = system_languages ? *system_languages : "en";
    std::uint8_t chosen = 0;
    // Items are tried in order of preference. "zh-TW,de_AT.UTF-8" skips the first and gives 1,
    // German; a list without any match leaves 0, English.
    for (std::string_view item : split(list, ','))
        if (auto lang = match_item(item)) {
            chosen = *lang;
            break;
        }
    return chosen;
}

// Unlike ui_pick_language, which has no side effect, this also makes the choice current for later
// lookups.
std::uint8_t ui_choose_language(std::string_view preference, std::optional<std::string_view> system_languages) {
    const std::uint8_t chosen = ui_pick_language(preference, system_languages);
    ui_set_current_language(chosen);
    return chosen;
}

}  // namespace zelto
