#include "core/arg_keys.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "core/arg_faults.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

bool key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text's characters as code points (a broken sequence byte by byte), so that a letter of another
// script counts as one letter when keys are compared.
std::vector<std::uint32_t> code_points(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        std::uint32_t cp = n == 1 ? b : b & (0x3Fu >> (n - 1));
        std::size_t k = 1;
        for (; k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(k == n ? cp : b);
        i += k == n ? n : 1;
    }
    return out;
}

std::uint32_t fold(std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Edits (insert, delete, change, swap of neighbours) between two keys, letter case aside.
std::size_t key_distance(std::string_view a, std::string_view b) {
    const auto x = code_points(a), y = code_points(b);
    std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
    for (std::size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i)
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t change = fold(x[i - 1]) == fold(y[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && fold(x[i - 1]) == fold(y[j - 2]) && fold(x[i - 2]) == fold(y[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[x.size()][y.size()];
}

// A key as the refusal shows it: as written, or quoted when spaces or control characters would hide
// what it holds.
std::string shown_key(std::string_view key) {
    const bool plain = !key.empty() && std::ranges::none_of(key, [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '`' || c == '\x7f';
    });
    return plain ? fmt::format("`{}`", key) : fmt::format("`{}`", json_write(Json(std::string(key))));
}

}  // namespace

namespace {

std::size_t past_spaces(std::string_view s, std::size_t i) {
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

// Past the bracketed text opening at `i` (`{`, `[` or `(`) and the close that matches it; the end of
// the help when it never closes.
std::size_t past_group(std::string_view s, std::size_t i) {
    int depth = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{' || c == '[' || c == '(') ++depth;
        else if ((c == '}' || c == ']' || c == ')') && --depth == 0) return i + 1;
    }
    return s.size();
}

// The keys of the "{…}" group whose opening brace is just before `i`, added to `keys`; answers where the
// group ends. A key is a word followed by one of `? : , } | ( [ {` (not a text's `://` or `?x=`). After a
// key's `:` come its values up to the next `,`: there only a word written as a key (`| link: …`) is one,
// and the keys of a value's own group (`action: rename {name}`) are given beside it, so they count too. A
// key's own group (`props? {…}`) and brackets hold another object's keys, which don't.
std::size_t scan_key_group(std::string_view s, std::size_t i, std::vector<std::string_view>& keys) {
    bool values = false;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '}') return i + 1;
        if (c == ',') {
            values = false;
            ++i;
        } else if (c == '{' || c == '[' || c == '(') {
            i = past_group(s, i);
        } else if (c == '"') {
            const std::size_t close = s.find('"', i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
        } else if (key_char(c) && (i == 0 || !key_char(s[i - 1]))) {
            std::size_t end = i;
            while (end < s.size() && key_char(s[end])) ++end;
            const std::string_view word = s.substr(i, end - i);
            std::size_t at = past_spaces(s, end);
            const char next = at < s.size() ? s[at] : '\0';
            const auto plain = [&](std::size_t k) { return k >= s.size() || (!key_char(s[k]) && s[k] != '/'); };
            const bool marked = (next == '?' || next == ':') && plain(at + 1);
            if (marked || (!values && next != '\0' && std::string_view(",}|([{").find(next) != std::string_view::npos)) {
                keys.push_back(word);
                if (next == '?') at = past_spaces(s, at + 1);
                if (at < s.size() && s[at] == ':') {
                    values = true;
                    i = at + 1;
                } else if (at < s.size() && s[at] == '{') {
                    i = past_group(s, at);
                } else {
                    i = end;
                }
            } else if (values && next == '{') {
                i = scan_key_group(s, at + 1, keys);
            } else {
                i = end;
            }
        } else {
            ++i;
        }
    }
    return i;
}

}  // namespace

std::optional<std::vector<std::string_view>> cmd_declared_keys(std::string_view help) {
    std::size_t i = help.find_first_not_of(' ');
    if (i == std::string_view::npos || help[i] != '{') return std::nullopt;
    // What the command answers is no argument.
    help = help.substr(0, std::min({help.find("\xE2\x86\x92"), help.find("Returns"), help.size()}));
    std::vector<std::string_view> keys;
    while (i < help.size()) {
        if (help[i] == '{') i = scan_key_group(help, i + 1, keys);
        else if (help[i] == '[' || help[i] == '(') i = past_group(help, i);
        else ++i;
    }
    return keys;
}

namespace {

bool declared(const CommandSpec& row, const std::vector<std::string_view>& keys, std::string_view key) {
    return std::ranges::find(keys, key) != keys.end() || (row.policy.reads_author && key == "author");
}

// The declared key `key` is a slip from, if any: the same but for letter case, spaces or one letter of
// another script; or, for a key of four letters or more, one edit away (two from eight letters on). A
// short key one letter from another (`x`, `dx`) may be a key of its own.
std::optional<std::string_view> meant(const std::vector<std::string_view>& keys, std::string_view key) {
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
        return s;
    };
    const std::vector<std::uint32_t> letters = code_points(key);
    const bool foreign = std::ranges::any_of(letters, [](std::uint32_t c) { return c >= 0x80; });
    for (std::string_view k : keys)
        if (key_distance(trimmed(key), k) == 0) return k;
    const std::size_t near = foreign ? 1 : letters.size() < 4 ? 0 : letters.size() < 8 ? 1 : 2;
    std::optional<std::string_view> best;
    std::size_t best_distance = near + 1;
    for (std::string_view k : keys) {
        // One and many of a kind are two keys a handler may read (`id` and `ids`), never a slip.
        if (key == std::string(k) + "s" || k == std::string(key) + "s") continue;
        if (const std::size_t d = key_distance(key, k); d < best_distance) best = k, best_distance = d;
    }
    return near == 0 ? std::nullopt : best;
}

}  // namespace

std::optional<std::string> cmd_misspelt_key(const CommandSpec& row, const Json& args) {
    if (!args.is_object() || args.empty()) return std::nullopt;
    const auto keys = cmd_declared_keys(row.args_help);
    if (!keys) return std::nullopt;
    for (const auto& item : args.items()) {
        const std::string& key = item.key();
        if (declared(row, *keys, key)) continue;
        if (auto m = meant(*keys, key)) return fmt::format("unknown key {} (did you mean `{}`?)", shown_key(key), *m);
    }
    return std::nullopt;
}

std::optional<std::string> cmd_undeclared_key(const CommandSpec& row, const Json& args) {
    if (!args.is_object() || args.empty()) return std::nullopt;
    const auto keys = cmd_declared_keys(row.args_help);
    if (!keys) return std::nullopt;
    const auto given = [&](const std::string& key) { return cmd_arg_value_opt(args, key) != nullptr; };
    for (const auto& item : args.items()) {
        const std::string& key = item.key();
        // A null counts as absent, for this check as for the readers.
        if (item.value().is_null() || declared(row, *keys, key)) continue;
        // One of a declared many (`id` beside `ids`) is read by the same reader, when the other isn't given.
        const std::string many = key + "s";
        const std::string one = key.ends_with('s') ? key.substr(0, key.size() - 1) : std::string();
        if ((declared(row, *keys, many) && !given(many)) || (!one.empty() && declared(row, *keys, one) && !given(one)))
            continue;
        return fmt::format("unknown key {}", shown_key(key));
    }
    return std::nullopt;
}

std::optional<std::string> cmd_unread_key(const CommandSpec& row, const Json& args, const ArgFaultScope& reads) {
    if (!args.is_object() || args.empty()) return std::nullopt;
    const auto keys = cmd_declared_keys(row.args_help).value_or(std::vector<std::string_view>{});
    for (const auto& item : args.items()) {
        const std::string& key = item.key();
        // A null counts as absent, for this check as for the readers.
        if (item.value().is_null()) continue;
        if (!declared(row, keys, key) && !reads.read(key)) return fmt::format("unknown key {}", shown_key(key));
    }
    return std::nullopt;
}

}  // namespace zelto
