/*
 * Writes plugin directory entries, and sets each against the plugins already installed. The list
 * form starts from the entry's plain record, takes the first installed plugin with the same id,
 * and compares the two versions number by number to fill its installed and update keys.
 */
#include "zelto/codec/plugin_directory_codec.hpp"

#include <array>
#include <charconv>

namespace zelto {

namespace {

// Reads one to four dot-separated decimal numbers; parts not given stay 0, so "1.2" becomes 1, 2,
// 0, 0. Empty text, more than 32 characters, an empty part as in "1..2", a fifth part, a non-digit
// or a number beyond uint64_t gives nullopt.
std::optional<std::array<std::uint64_t, 4>> version_parts(std::string_view v) {
    if (v.empty() || v.size() > 32) return std::nullopt;
    std::array<std::uint64_t, 4> parts{0, 0, 0, 0};
    std::size_t n = 0;
    while (true) {
        std::size_t dot = v.find('.');
        // Without a dot, find returns npos and substr takes the whole remainder as the last part.
        std::string_view part = v.substr(0, dot);
        if (part.empty() || n == 4) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[n]);
        if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
        ++n;
        if (dot == std::string_view::npos) break;
        // After a trailing dot, as in "1.", this leaves an empty view, which the next pass
        // rejects.
        v.remove_prefix(dot + 1);
    }
    return parts;
}

}  // namespace

const RecordDef<DirectoryEntry>& RecordTraits<DirectoryEntry>::def() {
    using T = DirectoryEntry;
    return codec_out_record<T>(
        "DirectoryEntry",
        {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"), out_field<T, &T::version>("version"),
         out_field<T, &T::description>("description"), out_field<T, &T::author>("author"), out_field<T, &T::api>("api"),
         out_field<T, &T::access>("access"), out_field<T, &T::commands>("commands"), out_field<T, &T::widget>("widget"),
         out_field<T, &T::bytes>("bytes"), out_field<T, &T::sha256>("sha256"), out_field<T, &T::published>("published"),
         out_field<T, &T::versions>("versions")});
}

Json json_ser_directory_entry_e(const DirectoryEntry& e) { return ValueCodec<DirectoryEntry>::write(e); }

Json plugin_directory_list_entry(const DirectoryEntry& e, const std::vector<InstalledVersion>& installed) {
    Json o = json_ser_directory_entry_e(e);
    const InstalledVersion* match = nullptr;
    for (const auto& p : installed) {
        if (p.id == e.id) {
            match = &p;
            break;
        }
    }
    // Stays false when the plugin is not installed or when either version cannot be parsed.
    bool update = false;
    if (match) {
        auto cmp = plugin_version_cmp(e.version, match->version);
        update = cmp && *cmp == std::strong_ordering::greater;
    }
    codec_put(o, "installed", match ? Json(match->version) : Json(nullptr));
    codec_put(o, "update", Json(update));
    return o;
}

// Compares numerically, not as text: "1.10" is greater than "1.9", and "1.2" equals "1.2.0". If
// either side does not parse there is no order at all, so callers must test the optional first.
std::optional<std::strong_ordering> plugin_version_cmp(std::string_view a, std::string_view b) {
    auto pa = version_parts(a);
    auto pb = version_parts(b);
    if (!pa || !pb) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i)
        if ((*pa)[i] != (*pb)[i]) return (*pa)[i] <=> (*pb)[i];
    return std::strong_ordering::equal;
}

}  // namespace zelto
