#include <charconv>
#include <cmath>
#include <cstdint>

#include "zelto/engine/inspect.hpp"

namespace zelto {

double dev_round2(double v) {
    // Past 1e15 a double holds no hundredths; it is already rounded.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return v;
    // Away from a half the binary product rounds as the decimal text would.
    const double scaled = v * 100;
    const double frac = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(frac - 0.5) > 1e-6) {
        const double quick = std::round(scaled) / 100;
        return quick == 0 ? 0.0 : quick;
    }
    // Rounded on the shortest decimal text of v, so 10.005 (stored a hair below) still goes up.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    std::int64_t hundredths = 0;
    int decimals = -1;
    bool up = false;
    for (const char* p = buf; p != res.ptr; ++p) {
        if (*p == '.') {
            decimals = 0;
            continue;
        }
        if (decimals >= 2) {
            up = *p >= '5';
            break;
        }
        hundredths = hundredths * 10 + (*p - '0');
        if (decimals >= 0) ++decimals;
    }
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) hundredths *= 10;
    if (up) ++hundredths;
    const double r = static_cast<double>(hundredths) / 100;
    return r == 0 ? 0.0 : std::copysign(r, v);
}

std::string dev_format_number(double v) {
    if (!std::isfinite(v)) return "0";
    const double r = dev_round2(v);
    if (r == 0) return "0";
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2);
    std::string out(buf, res.ptr);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string size_label(double x, double y) {
    if (x == y) return dev_format_number(x);
    return dev_format_number(x) + "\u00d7" + dev_format_number(y);
}

}  // namespace zelto
