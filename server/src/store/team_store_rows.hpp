/*
 * Turns lists into one column's bytes or text and back. Ids and usage pairs go through the same
 * two byte helpers as fixed-size records with no header, so the column's length alone tells how
 * many there are. A change to a pack function needs the same change in its unpack function, and
 * rows already stored keep the old layout.
 */
#pragma once
// The team store's packed columns, the same bytes on every engine: component ids as 8-byte
// little-endian words, usage pairs as a word and a 4-byte count, command lists one per line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

inline void team_put_le(StoreBytes& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Reads without a bounds check, so the caller must know that `at + bytes` is within `in`. Each
// byte is widened before its shift, as a 32-bit int can't be shifted by 32 or more.
inline std::uint64_t team_get_le(const StoreBytes& in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
    return v;
}

inline StoreBytes team_pack_ids(const std::vector<std::uint64_t>& ids) {
    StoreBytes out;
    out.reserve(ids.size() * 8);
    for (std::uint64_t id : ids) team_put_le(out, id, 8);
    return out;
}
inline std::vector<std::uint64_t> team_unpack_ids(const StoreBytes& in) {
    std::vector<std::uint64_t> out;
    for (std::size_t at = 0; at + 8 <= in.size(); at += 8) out.push_back(team_get_le(in, at, 8));
    return out;
}

inline StoreBytes team_pack_usage(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& rows) {
    StoreBytes out;
    out.reserve(rows.size() * 12);
    for (const auto& [id, n] : rows) {
        team_put_le(out, id, 8);
        team_put_le(out, n, 4);
    }
    return out;
}
inline std::vector<std::pair<std::uint64_t, std::uint32_t>> team_unpack_usage(const StoreBytes& in) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
    // 30 bytes give two pairs, at 0 and 12; the 6 left over are ignored.
    for (std::size_t at = 0; at + 12 <= in.size(); at += 12)
        out.emplace_back(team_get_le(in, at, 8), static_cast<std::uint32_t>(team_get_le(in, at + 8, 4)));
    return out;
}

inline std::string team_pack_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}
inline std::vector<std::string> team_unpack_lines(const std::string& text) {
    std::vector<std::string> out;
    // Without this an empty column would come back as one empty line instead of none.
    if (text.empty()) return out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) return out;
        at = nl + 1;
    }
}

// store_plugin_row reads these by position, api as 5 and published as 11, so a moved column
// changes its indexes too.
inline constexpr std::string_view kTeamPluginColumns =
    "id, version, name, description, author, api, access, commands, widget, bytes, sha256, published";

}  // namespace zelto::server
