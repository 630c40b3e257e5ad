/*
 * Converts export formats, sizes and lengths between text and values, and derives a setting's
 * suffix and the setting that follows a given one. The parsers ignore ASCII case and return
 * nullopt for text they cannot read or values out of range. A derived suffix is "@" plus the size
 * text, and doc_parse_export_size skips a leading "@", so it takes the same form.
 */
#include "zelto/document/export_setting.hpp"

#include <cmath>

#include "record_text.hpp"

namespace zelto {

bool doc_export_format_is_raster(ExportFormat f) {
    return f == ExportFormat::png || f == ExportFormat::jpg || f == ExportFormat::webp;
}

std::optional<ExportFormat> doc_parse_export_format(std::string_view text) {
    std::string s = record_text::ascii_lower(text);
    // The view points into s, which must outlive it; leading dots are dropped from the view, so
    // ".PNG" gives png.
    std::string_view v = s;
    while (!v.empty() && v.front() == '.') v.remove_prefix(1);
    if (v == "png") return ExportFormat::png;
    if (v == "jpg" || v == "jpeg") return ExportFormat::jpg;
    if (v == "svg") return ExportFormat::svg;
    if (v == "pdf") return ExportFormat::pdf;
    if (v == "webp") return ExportFormat::webp;
    return std::nullopt;
}

std::string doc_export_size_text(const ExportSize& size) {
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::remove_cvref_t<decltype(s)>;
            const char* unit = std::is_same_v<T, ExportScale> ? "x" : std::is_same_v<T, ExportWidth> ? "w" : "h";
            return record_text::number_2dp(s.value) + unit;
        },
        size);
}

std::optional<ExportSize> doc_parse_export_size(std::string_view text) {
    std::string_view t = record_text::trim(text);
    while (!t.empty() && t.front() == '@') t.remove_prefix(1);
    // Must come before s.back(), which is undefined on an empty string; a lone "@" ends here.
    if (t.empty()) return std::nullopt;
    std::string s = record_text::ascii_lower(t);
    std::string_view number = s;
    char unit = 0;
    // Only one trailing letter is taken as the unit: "512W" splits into 512 and w, and a bare
    // number is a scale.
    if (char last = s.back(); last >= 'a' && last <= 'z') {
        unit = last;
        number = record_text::trim(number.substr(0, number.size() - 1));
    }
    auto v = record_text::parse_decimal(number);
    if (!v) return std::nullopt;
    double limit = 0;
    ExportSize out;
    switch (unit) {
        case 0:
        case 'x': limit = 64, out = ExportScale{*v}; break;
        case 'w': limit = 16384, out = ExportWidth{*v}; break;
        case 'h': limit = 16384, out = ExportHeight{*v}; break;
        default: return std::nullopt;
    }
    // Limits are inclusive: 64x passes, while 65x and 0x do not.
    if (!std::isfinite(*v) || !(*v > 0) || *v > limit) return std::nullopt;
    return out;
}

std::string doc_export_suffix(const ExportSetting& s) {
    if (!s.suffix.empty()) return s.suffix;
    // A scale of 1, a width or height, and the formats svg and pdf get no derived suffix.
    if (const auto* sc = std::get_if<ExportScale>(&s.size);
        sc && std::fabs(sc->value - 1) > 1e-9 && doc_export_format_is_raster(s.format))
        return "@" + doc_export_size_text(s.size);
    return {};
}

ExportSetting doc_next_export_setting(const std::optional<ExportSetting>& last) {
    ExportSetting out;
    if (!last) return out;
    const auto* sc = std::get_if<ExportScale>(&last->size);
    if (!sc) return out;
    // Moves to the next whole scale: 1.5 gives 2, 2 gives 3, and 64 stays at 64 through the cap
    // below. The last setting's format is not carried over.
    double next = std::floor(sc->value) + 1;
    // A broken stored scale (NaN, negative) restarts at 1 rather than writing a size no export accepts.
    if (!std::isfinite(next) || next < 1) next = 1;
    next = std::min(next, 64.0);
    out.size = ExportScale{next};
    out.suffix = "@" + doc_export_size_text(out.size);
    return out;
}

std::string doc_length_mm_or_pt_text(double points) {
    double tenths = points * 25.4 / 72 * 10;
    // 72 points are 254 tenths of a millimetre, so they are shown in mm; 10 points are about 35.28
    // tenths and stay in pt.
    if (std::fabs(tenths - std::round(tenths)) < 1e-6)
        return record_text::number_2dp(std::round(tenths) / 10) + " mm";
    return record_text::number_2dp(points) + " pt";
}

std::optional<double> doc_parse_length_pt(std::string_view text) {
    std::string s = record_text::ascii_lower(record_text::trim(text));
    std::size_t n = 0;
    // The letter e is taken as part of the number for forms such as 1e2; no accepted unit starts
    // with it.
    while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '+' || s[n] == '-' || s[n] == '.' || s[n] == 'e'))
        ++n;
    std::string_view number = record_text::trim(std::string_view(s).substr(0, n));
    std::string_view unit = record_text::trim(std::string_view(s).substr(n));
    auto v = record_text::parse_decimal(number);
    if (!v) return std::nullopt;
    double factor = 0;
    if (unit.empty() || unit == "pt" || unit == "px") factor = 1;
    else if (unit == "\"" || unit == "in") factor = 72;
    else if (unit == "mm") factor = 72 / 25.4;
    else if (unit == "cm") factor = 72 / 2.54;
    else return std::nullopt;
    // 10 mm becomes 10 * 72 / 25.4, about 28.35 points. The product can overflow, so it is tested
    // after the multiplication; zero is allowed.
    double r = *v * factor;
    if (!std::isfinite(r) || r < 0) return std::nullopt;
    return r;
}

}  // namespace zelto
