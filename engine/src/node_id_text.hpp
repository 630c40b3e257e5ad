/*
 * Parses strictly, so malformed text gives nullopt rather than a partial or zero id.
 */
#pragma once
// Reading a node id from argument text: trimmed, the part after the last ':', an unsigned decimal.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelto {

inline std::optional<std::uint64_t> node_id_from_text(std::string_view s) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    // " page:+42 " gives 42, while "page: 42" is refused because trimming came before the cut.
    if (auto colon = s.rfind(':'); colon != std::string_view::npos) s.remove_prefix(colon + 1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // Only digits get this far, so this catches overflow: 18446744073709551616 is one past the
    // 64-bit maximum and gives nullopt.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace zelto
