/*
 * Turns document values into the texts and JSON entries that developer handoff shows. The
 * functions keep no state and do not depend on call order; each builds its result from its
 * arguments. Lengths in corner radii and shadows go through one number writer so that generated
 * code rounds them alike, while gradient percentages use a separate local helper. Where a value
 * has no such text, as with an effect that is not a shadow, the result is an empty optional and
 * not an error.
 */
#include "areas/dev/dev_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

// Whole numbers without decimals, else the shortest text that reads back.
std::string plain_number(double v) {
    // The 1e15 bound keeps the cast within the integer's range, and doubles below it hold whole
    // numbers exactly. So 12.0 gives `12`, while fractions, huge values and non-finite ones take
    // the path below.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    std::string s = json_float_text(v);
    return s;
}

}  // namespace

// Numbers the entries from `first_index`, so a caller can write a slice of a list, or a single
// link, with its real position: a first index of 3 numbers two links 3 and 4.
std::vector<Json> dev_resource_own_entries(const std::vector<DevResource>& resources, std::uint64_t first_index) {
    std::vector<Json> out;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        Json o = Json::object();
        o["name"] = resources[i].name;
        o["url"] = resources[i].url;
        o["index"] = Json(first_index + i);
        out.push_back(std::move(o));
    }
    return out;
}

// Writes `from` in place of `index`; the reader tells inherited links from own ones by which key
// is present.
std::vector<Json> dev_resource_inherited_entries(const std::vector<DevResource>& resources, NodeId from) {
    std::vector<Json> out;
    for (const DevResource& r : resources) {
        Json o = Json::object();
        o["name"] = r.name;
        o["url"] = r.url;
        o["from"] = Json(static_cast<std::uint64_t>(from));
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<std::string> dev_gradient_stop_css(const std::vector<ColorStop>& stops) {
    std::vector<std::string> out;
    for (const ColorStop& s : stops) {
        // Positions are fractions of the gradient's length, rounded to whole percent: 0.3333
        // becomes 33.33 and is written `33%`.
        const double pct = std::round(static_cast<double>(s.position) * 100.0);
        out.push_back(fmt::format("{} {}%", doc_color_css(s.color), plain_number(pct)));
    }
    return out;
}

// Rounds positions just as dev_gradient_stop_css does, so the two lists differ only in how colours
// are written. `color_text` must hold a callable, as it is called for each stop.
std::vector<std::string> dev_gradient_stop_texts(const std::vector<ColorStop>& stops,
                                                 const std::function<std::string(const Color&)>& color_text) {
    std::vector<std::string> out;
    for (const ColorStop& s : stops) {
        const double pct = std::round(static_cast<double>(s.position) * 100.0);
        out.push_back(fmt::format("{} {}%", color_text(s.color), plain_number(pct)));
    }
    return out;
}

std::array<std::string, 4> dev_corner_radius_values(const std::array<double, 4>& radii,
                                                    const CssBoundValue& bound_value) {
    // The key order must match the order of `radii`, because the loop pairs them by position.
    static constexpr const char* kKeys[] = {"topLeftRadius", "topRightRadius", "bottomRightRadius",
                                            "bottomLeftRadius"};
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string value = fmt::format("{}px", dev_code_number(radii[i]));
        // The corner's own key goes before the shared one, so a lookup that takes the first match
        // prefers a binding on that single corner.
        out[i] = bound_value({kKeys[i], "cornerRadius"}, value);
    }
    return out;
}

std::vector<std::string> dev_export_labels(const std::vector<ExportSetting>& exports) {
    // Indexed by the numeric value of the format, so the order must follow the enum's. A value
    // beyond the table is labelled PNG.
    static constexpr const char* kLabels[] = {"PNG", "JPG", "SVG", "PDF", "WebP"};
    std::vector<std::string> out;
    for (const ExportSetting& e : exports) {
        const auto f = static_cast<std::size_t>(e.format);
        out.push_back(fmt::format("{} {}", f < std::size(kLabels) ? kLabels[f] : "PNG", doc_export_size_text(e.size)));
    }
    return out;
}

std::string dev_code_number(double v) {
    if (!std::isfinite(v)) return "0";
    // From about 1.8e306 the product with 100 overflows; a value that large is whole already.
    const double scaled = v * 100;
    // Rounds to hundredths: 8.256 becomes 825.6, then 826, then 8.26.
    const double r = std::isfinite(scaled) ? std::round(scaled) / 100 : v;
    // Whole values as a saturated 64-bit integer: 1e21 must not come out in exponent form.
    if (std::fabs(r - std::round(r)) <= 1e-9) return fmt::format("{}", saturating_round<std::int64_t>(r));
    // Ample room, since even the largest finite double has 309 digits before the point in fixed
    // notation.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::optional<std::string> dev_css_shadow(const Effect& effect) {
    // Both shadow kinds are read through their common Shadow part, so one format serves both and
    // only the `inset ` prefix differs. The pointer stays null for other effects.
    const Shadow* s = nullptr;
    bool inset = false;
    if (const auto* d = std::get_if<DropShadow>(&effect.kind)) s = d;
    if (const auto* i = std::get_if<InnerShadow>(&effect.kind)) s = i, inset = true;
    if (s == nullptr) return std::nullopt;
    std::string out = inset ? "inset " : "";
    out += dev_code_number(s->offset.x) + "px " + dev_code_number(s->offset.y) + "px " + dev_code_number(s->radius) +
           "px " + dev_code_number(s->spread) + "px " + doc_color_css(s->color);
    return out;
}

std::optional<Json> dev_text_style_range(const TextStyleSpan& span) {
    // A span may lack a style, or have one that refers to no shared text style; neither gives a
    // range, so callers must expect gaps.
    if (span.style == nullptr || !span.style->style_id) return std::nullopt;
    return Json::array({span.start, span.end, *span.style->style_id});
}

}  // namespace zelto
