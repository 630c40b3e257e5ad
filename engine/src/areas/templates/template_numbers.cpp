// Number-to-text for template path data.
#include "areas/templates/template_numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace zelto {

namespace {

// Room for any double in fixed form (309 integer digits and 17 significant ones).
using Buffer = std::array<char, 400>;

std::string written(const Buffer& buf, std::to_chars_result r) { return std::string(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())); }

}  // namespace

std::string tpl_svg_number(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";  // no "-0"
    Buffer buf;
    return written(buf, std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed));
}

std::string tpl_one_decimal(double v) {
    if (!std::isfinite(v)) return "0.0";
    Buffer buf;
    std::string out = written(buf, std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1));
    if (out == "-0.0") out = "0.0";
    return out;
}

}  // namespace zelto
