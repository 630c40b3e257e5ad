/*
 * Writes a Json value as compact text with no spaces between tokens. json_write starts an empty
 * string and json_write_to appends to it, calling itself for nested values and handing strings,
 * keys and floats to their own writers. No state is kept between calls, and the writers only
 * append, so a caller may pass a string that already holds text.
 */
#include "zelto/engine/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelto {

namespace {

// The plain (non-exponent) range of decimal exponents for 64-bit floats.
constexpr int kPlainLow = -5;
// Both ends count as plain: 1e15 is written out with all its zeros and ".0", 1e16 becomes "1e+16";
// 1e-5 becomes "0.00001", 1e-6 becomes "1e-6".
constexpr int kPlainHigh = 15;

void write_float(std::string& out, double v) {
    // JSON has no form for NaN or the infinities.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Zero leaves early to keep its sign: -0.0 equals 0, so only signbit tells them apart.
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+03".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    bool neg = false;
    if (!sci.empty() && sci.front() == '-') {
        neg = true;
        sci.remove_prefix(1);
    }
    auto epos = sci.find('e');
    std::string_view mant = sci.substr(0, epos);
    // atoi takes the sign and leading zeros, so "+03" gives 3. It needs a terminated string, which
    // a view into the buffer is not.
    int exp = std::atoi(std::string(sci.substr(epos + 1)).c_str());
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (neg) out += '-';
    const int n = static_cast<int>(digits.size());
    if (exp >= kPlainLow && exp <= kPlainHigh) {
        if (exp >= 0) {
            // The digits end at or before the point: 1200 has digits "12" and exponent 3, so two
            // zeros are added, then ".0" to keep it a float for readers.
            if (n <= exp + 1) {
                out += digits;
                out.append(static_cast<std::size_t>(exp + 1 - n), '0');
                out += ".0";
            } else {
                // 1234.5 has digits "12345" and exponent 3: four digits go before the point.
                out.append(digits, 0, static_cast<std::size_t>(exp + 1));
                out += '.';
                out.append(digits, static_cast<std::size_t>(exp + 1));
            }
        } else {
            out += "0.";
            // 0.00012 has exponent -4, so three zeros stand between the point and "12".
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        }
        return;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += 'e';
    out += exp < 0 ? '-' : '+';
    out += std::to_string(exp < 0 ? -exp : exp);
}

}  // namespace

void json_write_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that bytes of 0x80 and above, as in UTF-8 text, don't compare as negative
        // and get escaped as control characters.
        auto c = static_cast<unsigned char>(s[i]);
        const char* esc = nullptr;
        switch (c) {
        case '"': esc = "\\\""; break;
        case '\\': esc = "\\\\"; break;
        case '\b': esc = "\\b"; break;
        case '\t': esc = "\\t"; break;
        case '\n': esc = "\\n"; break;
        case '\f': esc = "\\f"; break;
        case '\r': esc = "\\r"; break;
        default: break;
        }
        if (!esc && c >= 0x20) continue;
        // Copies the plain bytes since the last escape in one go; `run` then starts after the
        // escaped byte. The tail is copied after the loop.
        out.append(s.substr(run, i - run));
        run = i + 1;
        if (esc) {
            out += esc;
        } else {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(s.substr(run));
    out += '"';
}

std::string json_float_text(double v) {
    std::string s;
    write_float(s, v);
    return s;
}

void json_write_to(std::string& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; return;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    // Signed and unsigned integers are kept apart so that values above the signed 64-bit maximum
    // print correctly.
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    case Json::value_t::number_float: write_float(out, v.get<double>()); return;
    case Json::value_t::string: json_write_string(out, v.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            json_write_to(out, e);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        // nlohmann's default object is a std::map: iteration is already in byte order of the keys.
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ',';
            first = false;
            json_write_string(out, it.key());
            out += ':';
            json_write_to(out, it.value());
        }
        out += '}';
        return;
    }
    case Json::value_t::binary: out += "null"; return;
    }
}

std::string json_write(const Json& v) {
    std::string s;
    json_write_to(s, v);
    return s;
}

}  // namespace zelto
