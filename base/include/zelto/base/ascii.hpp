#pragma once
// ASCII-only text helpers for command words and argument texts: other bytes pass through unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace zelto {

// Space, tab and the line breaks '\t' to '\r'.
constexpr bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without the spaces, tabs and line breaks (' ' and '\t' to '\r') at both ends.
constexpr std::string_view ascii_trim(std::string_view s) {
    while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

// 'A' to 'Z' lowered; every other byte as it is.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A copy with 'A' to 'Z' lowered.
inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// The same bytes but for the case of 'A' to 'Z'.
constexpr bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

}  // namespace zelto
