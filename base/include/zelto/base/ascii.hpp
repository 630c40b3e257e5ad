#pragma once
// ASCII-only text helpers for command words and argument texts: other bytes pass through unchanged.
#include <string>
#include <string_view>

namespace zelto {

// Without the spaces, tabs and line breaks (' ' and '\t' to '\r') at both ends.
inline std::string_view ascii_trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A copy with 'A' to 'Z' lowered.
inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace zelto
