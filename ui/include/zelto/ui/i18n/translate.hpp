#pragma once
// Translation lookup: every visible text is written as its English wording and looked up at the point
// of display. Tables are sorted by key bytes; the English one is made at build time from the code.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace zelto {

// Plain (one text) or plural (the "other" text and an optional singular).
struct TrValue {
    std::string_view text;  // the plain text, or the "other" form of a plural entry
    bool plural = false;
    std::optional<std::string_view> one;
};

struct TrEntry {
    std::string_view key;
    TrValue value;
};

struct Lang {
    std::string_view code;
    std::string_view native_name;
    std::span<const TrEntry> texts;
    std::span<const TrEntry> command_labels;
    std::span<const TrEntry> short_labels;
    std::uint8_t fallback = 0;
    bool draft = false;
};

// The language table, by language number (0 is English): the order of the language menu.
std::span<const Lang> ui_languages();
inline constexpr std::uint8_t kLanguageCount = 9;
std::uint8_t ui_current_language();
// The tag of language number `lang` ("en" for a number past the table).
std::string_view ui_language_code(std::uint8_t lang);
void ui_set_current_language(std::uint8_t lang);

// The entry of a key in the language, its fallback or English; none when no table has it.
const TrValue* ui_tr(std::uint8_t lang, std::string_view key);
// The text in the current language (the "other" form of a plural entry); the key itself when missing.
std::string_view ui_tr_text(std::string_view key);
// Marks a text kept away from its lookup (in a table) as a key of the English table.
constexpr std::string_view ui_tr_key(std::string_view key) { return key; }

// A named placeholder value; numbers and texts write themselves as text.
struct TrArg {
    std::string_view name;
    std::string value;

    TrArg(std::string_view n, std::string_view v) : name(n), value(v) {}
    TrArg(std::string_view n, const std::string& v) : name(n), value(v) {}
    TrArg(std::string_view n, const char* v) : name(n), value(v) {}
    template <class N>
        requires std::is_arithmetic_v<N>
    TrArg(std::string_view n, N v) : name(n), value(fmt::format("{}", v)) {}
};

// Each {name} replaced by the first argument of that name; unknown names and lone braces stay as written.
std::string ui_fill_placeholders(std::string_view templ, std::span<const TrArg> args);
std::string ui_tr_fmt(std::string_view templ, std::span<const TrArg> args);
inline std::string ui_tr_fmt(std::string_view templ, std::initializer_list<TrArg> args) {
    return ui_tr_fmt(templ, std::span<const TrArg>(args.begin(), args.size()));
}
inline std::string ui_fill_placeholders(std::string_view templ, std::initializer_list<TrArg> args) {
    return ui_fill_placeholders(templ, std::span<const TrArg>(args.begin(), args.size()));
}

// Whether count n takes the singular in the language: never in Japanese, Korean and Chinese; for 0 and 1
// in French and Brazilian Portuguese; for exactly 1 elsewhere.
bool ui_plural_is_one(std::uint8_t lang, std::uint64_t n);
// The singular or plural form of the translation, by the current language's rule even when the entry
// came from a fallback table; {n} is the count, then the further arguments in their order.
std::string ui_tr_plural(std::string_view templ, std::uint64_t n, std::span<const TrArg> args);
inline std::string ui_tr_plural(std::string_view templ, std::uint64_t n, std::initializer_list<TrArg> args = {}) {
    return ui_tr_plural(templ, n, std::span<const TrArg>(args.begin(), args.size()));
}

// A label that refers to a table or to the caller's text, or owns a new text (an added ellipsis).
class TrLabel {
public:
    explicit TrLabel(std::string_view borrowed) : view_(borrowed) {}
    explicit TrLabel(std::string owned) : owned_(std::move(owned)), owns_(true) {}
    std::string_view view() const { return owns_ ? std::string_view(owned_) : view_; }
    bool owns() const { return owns_; }
    friend bool operator==(const TrLabel& a, std::string_view b) { return a.view() == b; }

private:
    std::string_view view_;
    std::string owned_;
    bool owns_ = false;
};

// The label of a command in the current language: with `short_label` (menus) the short label first,
// then the full one, in the language and then in its fallback; else the English label's translation as
// an interface text (menu rows whose action is not a command); the English label when none has it.
// An English label ending in "…" gives the ellipsis to a translation that lacks it.
TrLabel ui_tr_cmd_label(bool short_label, std::string_view command_id, std::string_view english);

// The language the `language` preference names ("system" or empty: the operating system's comma-separated
// list, English without one), without making it current.
std::uint8_t ui_pick_language(std::string_view preference, std::optional<std::string_view> system_languages);
// Chooses the current language from the `language` preference ("system" or empty: the operating system's
// comma-separated list, English without one) and stores it; returns its number.
std::uint8_t ui_choose_language(std::string_view preference, std::optional<std::string_view> system_languages);

}  // namespace zelto
