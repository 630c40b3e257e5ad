#include "zelto/codec/json_sink.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "zelto/codec/codec_error.hpp"

namespace zelto {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Lays out the shortest digits of a finite, non-zero value that std::to_chars wrote in scientific
// form ("-1.25e+03") into `out`, plain when the exponent lies in [low, high].
template <class F>
std::size_t layout_float(char* out, F v, int low, int high, bool exponent_plus) {
    char sci[kJsonNumberPlaces];
    auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const char* p = sci;
    const char* end = res.ptr;
    char* o = out;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char digits[24];
    int n = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[n++] = *p;
        ++p;
    }
    while (n > 1 && digits[n - 1] == '0') --n;
    ++p;  // 'e'
    bool exp_neg = *p == '-';
    ++p;
    int exp = 0;
    for (; p < end; ++p) exp = exp * 10 + (*p - '0');
    if (exp_neg) exp = -exp;

    auto put = [&](const char* s, int len) {
        std::memcpy(o, s, static_cast<std::size_t>(len));
        o += len;
    };
    if (exp >= low && exp <= high) {
        if (exp >= 0) {
            if (n <= exp + 1) {
                put(digits, n);
                for (int i = n; i < exp + 1; ++i) *o++ = '0';
                *o++ = '.';
                *o++ = '0';
            } else {
                put(digits, exp + 1);
                *o++ = '.';
                put(digits + exp + 1, n - exp - 1);
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exp - 1; ++i) *o++ = '0';
            put(digits, n);
        }
    } else {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            put(digits + 1, n - 1);
        }
        *o++ = 'e';
        if (exp < 0)
            *o++ = '-';
        else if (exponent_plus)
            *o++ = '+';
        auto r = std::to_chars(o, out + kJsonNumberPlaces, exp < 0 ? -exp : exp);
        o = r.ptr;
    }
    return static_cast<std::size_t>(o - out);
}

template <class F>
std::size_t format_float(char* out, F v, int low, int high, bool exponent_plus) {
    if (!std::isfinite(v)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    if (v == 0) {
        if (std::signbit(v)) {
            std::memcpy(out, "-0.0", 4);
            return 4;
        }
        std::memcpy(out, "0.0", 3);
        return 3;
    }
    return layout_float(out, v, low, high, exponent_plus);
}

}  // namespace

std::size_t json_format_u64(char* out, std::uint64_t v) {
    return static_cast<std::size_t>(std::to_chars(out, out + kJsonNumberPlaces, v).ptr - out);
}
std::size_t json_format_i64(char* out, std::int64_t v) {
    return static_cast<std::size_t>(std::to_chars(out, out + kJsonNumberPlaces, v).ptr - out);
}
std::size_t json_format_f64(char* out, double v, bool exponent_plus) { return format_float(out, v, -6, 12, exponent_plus); }
std::size_t json_format_f32(char* out, float v, bool exponent_plus) { return format_float(out, v, -6, 12, exponent_plus); }

std::string json_hex_text(std::span<const std::uint8_t> bytes) {
    std::string out(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}

JsonSink::JsonSink(std::string& buffer, JsonTextForm form) : form_(form), buf_(&buffer) {}

JsonSink::JsonSink(JsonOutput output, JsonTextForm form) : form_(form), buf_(&own_), output_(std::move(output)) {
    own_.reserve(kJsonStreamBuffer + kJsonNumberPlaces);
}

void JsonSink::fail(std::string error) {
    if (!ok()) return;
    error_ = error.empty() ? std::string("write failed") : std::move(error);
}

void JsonSink::flush() {
    if (!output_ || own_.empty() || !ok()) return;
    auto r = output_(own_);
    own_.clear();
    if (!r) fail(std::move(r.error()));
}

std::expected<void, std::string> JsonSink::finish() {
    flush();
    if (!ok()) return std::unexpected(error_);
    return {};
}

void JsonSink::u64(std::uint64_t v) {
    char b[kJsonNumberPlaces];
    raw(std::string_view(b, json_format_u64(b, v)));
}
void JsonSink::i64(std::int64_t v) {
    char b[kJsonNumberPlaces];
    raw(std::string_view(b, json_format_i64(b, v)));
}
void JsonSink::f64(double v) {
    char b[kJsonNumberPlaces];
    raw(std::string_view(b, json_format_f64(b, v, form_.exponent_plus)));
}
void JsonSink::f32(float v) {
    if (!form_.f32_shortest) return f64(static_cast<double>(v));
    char b[kJsonNumberPlaces];
    raw(std::string_view(b, json_format_f32(b, v, form_.exponent_plus)));
}

void JsonSink::string(std::string_view s) {
    raw('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        raw(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"': raw("\\\""); break;
            case '\\': raw("\\\\"); break;
            case '\b': raw("\\b"); break;
            case '\t': raw("\\t"); break;
            case '\n': raw("\\n"); break;
            case '\f': raw("\\f"); break;
            case '\r': raw("\\r"); break;
            default: {
                const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                raw(std::string_view(esc, sizeof esc));
            }
        }
    }
    raw(s.substr(run));
    raw('"');
}

void JsonSink::value(const Json& v) { value_at(v, 0); }

void JsonSink::value_at(const Json& v, int depth) {
    if (!ok()) return;
    if (form_.max_depth > 0 && depth > form_.max_depth) return fail(std::string(kCodecRecursionLimit));
    switch (v.type()) {
        case Json::value_t::null: return null();
        case Json::value_t::boolean: return boolean(v.get<bool>());
        case Json::value_t::number_unsigned: return u64(v.get<std::uint64_t>());
        case Json::value_t::number_integer: return i64(v.get<std::int64_t>());
        case Json::value_t::number_float: return f64(v.get<double>());
        case Json::value_t::string: return string(v.get_ref<const std::string&>());
        case Json::value_t::array: {
            auto a = JsonFrame::array(*this, v.empty());
            for (const auto& e : v) a.element().value_at(e, depth + 1);
            return a.close();
        }
        case Json::value_t::object: {
            // The value's objects are ordered maps: iteration is already in byte order of the keys.
            auto o = JsonFrame::object(*this, v.empty());
            for (auto it = v.begin(); it != v.end(); ++it) o.key(it.key()).value_at(it.value(), depth + 1);
            return o.close();
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            if (form_.refuse_unwritable) return fail("the value has no JSON text");
            return null();
    }
}

}  // namespace zelto
