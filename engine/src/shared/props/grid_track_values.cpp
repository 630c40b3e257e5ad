#include "shared/props/grid_track_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

namespace {

// A plain decimal number (an optional sign, digits, a point, an exponent); nothing else.
std::optional<double> parse_decimal(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc{} || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

constexpr double kMaxFixed = 1'000'000;
constexpr double kMaxFr = 10'000;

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
        const std::string w = ascii_lower(ascii_trim(v.get_ref<const std::string&>()));
        if (w == "hug" || w == "auto") return GridTrack{Sizing::hug, 0};
        if (w == "fill") return GridTrack{Sizing::fill, 1};
        if (w.size() > 1 && w.ends_with("fr")) {
            auto n = parse_decimal(ascii_trim(std::string_view(w).substr(0, w.size() - 2)));
            if (!n) return std::nullopt;
            return GridTrack{Sizing::fill, std::clamp(*n, 0.0, kMaxFr)};
        }
        auto n = cmd_json_number(v);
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
    for (const Json& el : v) {
        auto t = cmd_json_grid_track(el);
        if (!t) return std::nullopt;
        if (out.size() < kMaxGridTracks) out.push_back(*t);
    }
    return out;
}

std::uint32_t cmd_grid_count_clamp(double v) {
    if (!std::isfinite(v)) return 1;
    return std::clamp<std::uint32_t>(saturating_cast<std::uint32_t>(v), 1, kMaxGridTracks);
}

}  // namespace zelto
