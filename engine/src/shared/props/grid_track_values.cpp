/*
 * Turns JSON command values into sizing modes, grid tracks and track counts. The list reader
 * passes its elements one by one to the single-track reader, which hands the sizing word of an
 * object form to the sizing reader. A value that can't be read gives nullopt, so the caller can
 * refuse it, while a readable number outside its range is clamped instead.
 */
#include "shared/props/grid_track_values.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

namespace {

constexpr double kMaxFixed = 1'000'000;
constexpr double kMaxFr = 10'000;

// Tries `key` first and `fallback` only when `key` is absent, so a `key` that holds null still
// wins. The pointer refers into `obj` and lives no longer than it.
const Json* member(const Json& obj, const char* key, const char* fallback) {
    if (auto it = obj.find(key); it != obj.end()) return &*it;
    if (auto it = obj.find(fallback); it != obj.end()) return &*it;
    return nullptr;
}

}  // namespace

std::optional<Sizing> cmd_json_sizing(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string w = ascii_lower(v.get_ref<const std::string&>());
    if (w == "fixed") return Sizing::fixed;
    if (w == "hug" || w == "auto" || w == "hug contents") return Sizing::hug;
    if (w == "fill" || w == "stretch" || w == "fill container") return Sizing::fill;
    return std::nullopt;
}

std::optional<GridTrack> cmd_json_grid_track(const Json& v) {
    if (v.is_number()) {
        auto n = cmd_json_number(v);
        if (!n) return std::nullopt;
        return GridTrack{Sizing::fixed, std::clamp(*n, 0.0, kMaxFixed)};
    }
    if (v.is_string()) {
        const std::string& w = v.get_ref<const std::string&>();
        if (ascii_iequal(w, "hug") || ascii_iequal(w, "auto")) return GridTrack{Sizing::hug, 0};
        if (ascii_iequal(w, "fill")) return GridTrack{Sizing::fill, 1};
        // "2.5fr" passes "2.5" to the number reader and becomes a fill track of 2.5. This suffix
        // test is case-sensitive, unlike the words above.
        if (w.ends_with("fr")) {
            auto n = cmd_number_text(std::string_view(w).substr(0, w.size() - 2));
            if (!n) return std::nullopt;
            return GridTrack{Sizing::fill, std::clamp(*n, 0.0, kMaxFr)};
        }
        auto n = cmd_json_pixels(v);
        if (!n) return std::nullopt;
        return GridTrack{Sizing::fixed, std::clamp(*n, 0.0, kMaxFixed)};
    }
    if (v.is_object()) {
        const Json* s = member(v, "sizing", "type");
        if (!s) return std::nullopt;
        auto sizing = cmd_json_sizing(*s);
        if (!sizing) return std::nullopt;
        const Json* val = member(v, "value", "size");
        const std::optional<double> n = val ? cmd_json_number(*val) : std::nullopt;
        // A value given that doesn't read is refused, not taken for the sizing's default.
        if (val && !val->is_null() && !n) return std::nullopt;
        // Without a value, fixed is refused, hug stores 0 and fill takes one share: {"type":
        // "fill"} gives fill 1.
        switch (*sizing) {
            case Sizing::fixed:
                if (!n) return std::nullopt;
                return GridTrack{Sizing::fixed, std::clamp(*n, 0.0, kMaxFixed)};
            case Sizing::hug: return GridTrack{Sizing::hug, 0};
            case Sizing::fill: return GridTrack{Sizing::fill, n ? std::clamp(*n, 0.0, kMaxFr) : 1.0};
        }
    }
    return std::nullopt;
}

std::optional<std::vector<GridTrack>> cmd_json_grid_tracks(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<GridTrack> out;
    out.reserve(std::min<std::size_t>(v.size(), kMaxGridTracks));
    // The loop runs on past the limit, so an unreadable element after the last kept track still
    // refuses the whole list.
    for (const Json& el : v) {
        auto t = cmd_json_grid_track(el);
        if (!t) return std::nullopt;
        if (out.size() < kMaxGridTracks) out.push_back(*t);
    }
    return out;
}

std::uint32_t cmd_grid_count_clamp(double v) {
    // The saturating cast comes before the clamp, so a count too large for 32 bits ends at
    // kMaxGridTracks and 0 becomes 1.
    if (!std::isfinite(v)) return 1;
    return std::clamp<std::uint32_t>(saturating_cast<std::uint32_t>(v), 1, kMaxGridTracks);
}

}  // namespace zelto
