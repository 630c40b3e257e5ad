#pragma once
// Translation lookup: every visible text is written as its English wording and looked up at the point
// of display. Tables are sorted by key bytes; the English one is made at build time from the code.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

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

// The language table, by language number (0 is English).
std::span<const Lang> ui_languages();
std::uint8_t ui_current_language();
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

}  // namespace zelto
