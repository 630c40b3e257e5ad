#include "zelto/codec/value_codec.hpp"

#include <fmt/format.h>

namespace zelto {

Json json_ser_f64x2_e(double a, double b) { return Json::array({json_f64(a), json_f64(b)}); }

Json json_ser_f64x4_e(const std::array<double, 4>& v) {
    return Json::array({json_f64(v[0]), json_f64(v[1]), json_f64(v[2]), json_f64(v[3])});
}

CodecResult<double> codec_read_f64(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_unsigned: return static_cast<double>(v.get<std::uint64_t>());
        case Json::value_t::number_integer: return static_cast<double>(v.get<std::int64_t>());
        case Json::value_t::number_float:
            // A JSON value holds finite numbers only; one built in memory with NaN or an infinity is refused.
            if (!std::isfinite(v.get<double>())) return std::unexpected(codec_invalid_type(v, "f64"));
            return v.get<double>();
        default: return std::unexpected(codec_invalid_type(v, "f64"));
    }
}

CodecResult<float> codec_read_f32(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_unsigned: return static_cast<float>(v.get<std::uint64_t>());
        case Json::value_t::number_integer: return static_cast<float>(v.get<std::int64_t>());
        case Json::value_t::number_float: {
            // Beyond the 32-bit range (past the rounding midpoint above the largest float) the
            // value becomes an infinity of the same sign; the cast itself must not see it.
            double d = v.get<double>();
            constexpr double kMid = 3.4028235677973366e38;
            constexpr float kMax = std::numeric_limits<float>::max();
            constexpr float kInf = std::numeric_limits<float>::infinity();
            if (!std::isfinite(d)) return std::unexpected(codec_invalid_type(v, "f32"));
            if (d >= kMid) return kInf;
            if (d <= -kMid) return -kInf;
            if (d > kMax) return kMax;
            if (d < -kMax) return -kMax;
            return static_cast<float>(d);
        }
        default: return std::unexpected(codec_invalid_type(v, "f32"));
    }
}

CodecResult<std::uint64_t> codec_read_unsigned(const Json& v, std::uint64_t max, std::string_view type_name) {
    if (v.is_number_unsigned()) {
        auto x = v.get<std::uint64_t>();
        if (x > max) return std::unexpected(codec_invalid_value(v, type_name));
        return x;
    }
    if (v.is_number_integer()) {
        auto x = v.get<std::int64_t>();
        if (x < 0 || static_cast<std::uint64_t>(x) > max) return std::unexpected(codec_invalid_value(v, type_name));
        return static_cast<std::uint64_t>(x);
    }
    return std::unexpected(codec_invalid_type(v, type_name));
}

CodecResult<std::int32_t> codec_read_i32(const Json& v) {
    if (v.is_number_unsigned()) {
        auto x = v.get<std::uint64_t>();
        if (x > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::unexpected(codec_invalid_value(v, "i32"));
        return static_cast<std::int32_t>(x);
    }
    if (v.is_number_integer()) {
        auto x = v.get<std::int64_t>();
        if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
            return std::unexpected(codec_invalid_value(v, "i32"));
        return static_cast<std::int32_t>(x);
    }
    return std::unexpected(codec_invalid_type(v, "i32"));
}

CodecResult<bool> codec_read_bool(const Json& v) {
    if (!v.is_boolean()) return std::unexpected(codec_invalid_type(v, "a boolean"));
    return v.get<bool>();
}

CodecResult<std::string> codec_read_string(const Json& v) {
    if (!v.is_string()) return std::unexpected(codec_invalid_type(v, "a string"));
    return v.get<std::string>();
}

CodecError codec_surplus(std::size_t len, std::size_t taken, const ReadCtx& ctx) {
    return ctx.buffered ? codec_invalid_length(len, codec_in_sequence(taken))
                        : codec_invalid_length(len, "fewer elements in array");
}

CodecResult<Point> codec_read_pair(const Json& v, const ReadCtx& ctx, std::string_view expected) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, expected));
    double xy[2];
    for (std::size_t i = 0; i < 2; ++i) {
        if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), expected));
        auto r = codec_read_f64(v[i]);
        if (!r) return std::unexpected(r.error());
        xy[i] = *r;
    }
    if (v.size() > 2) return std::unexpected(codec_surplus(v.size(), 2, ctx));
    return Point{xy[0], xy[1]};
}

CodecResult<std::array<double, 4>> ValueCodec<std::array<double, 4>>::read(const Json& v, const ReadCtx& ctx) {
    constexpr std::string_view kText = "an array of length 4";
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, kText));
    std::array<double, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), kText));
        auto r = codec_read_f64(v[i]);
        if (!r) return std::unexpected(r.error());
        out[i] = *r;
    }
    if (v.size() > 4) return std::unexpected(codec_surplus(v.size(), 4, ctx));
    return out;
}

std::string codec_struct_text(std::string_view name) { return fmt::format("struct {}", name); }

std::string codec_struct_len_text(std::string_view prefix, std::size_t fields) {
    return fmt::format("{} with {} element{}", prefix, fields, fields == 1 ? "" : "s");
}

}  // namespace zelto
