/*
 * Reads numbers, booleans, strings, points and four-number arrays from JSON, and writes pairs and
 * fours of doubles as arrays. The Json overloads reduce the value with codec_found and pass it to
 * the FoundValue overloads, so type and range rules stand in one place. Failures come back as
 * values in the result, and the array readers stop at the first one.
 */
#include "zelto/codec/value_codec.hpp"

#include <fmt/format.h>

namespace zelto {

Json json_ser_f64x2_e(double a, double b) { return Json::array({json_f64(a), json_f64(b)}); }

// Elements go out in index order, the order in which ValueCodec<std::array<double, 4>>::read takes
// them back.
Json json_ser_f64x4_e(const std::array<double, 4>& v) {
    return Json::array({json_f64(v[0]), json_f64(v[1]), json_f64(v[2]), json_f64(v[3])});
}

CodecResult<double> codec_read_f64(const FoundValue& v) {
    switch (v.kind) {
        // Integers are accepted but may lose precision above 2^53: 9007199254740993 becomes
        // 9007199254740992.
        case FoundValue::Kind::u64: return static_cast<double>(v.u);
        case FoundValue::Kind::i64: return static_cast<double>(v.i);
        case FoundValue::Kind::f64:
            // A JSON value holds finite numbers only; one built in memory with NaN or an infinity is refused.
            if (!std::isfinite(v.f)) return std::unexpected(codec_invalid_type(v, "f64"));
            return v.f;
        default: return std::unexpected(codec_invalid_type(v, "f64"));
    }
}

CodecResult<float> codec_read_f32(const FoundValue& v, F32Range range) {
    switch (v.kind) {
        // The largest 64-bit integer, about 1.8e19, is far inside the float range, so only
        // precision can be lost: 16777217 becomes 16777216.
        case FoundValue::Kind::u64: return static_cast<float>(v.u);
        case FoundValue::Kind::i64: return static_cast<float>(v.i);
        case FoundValue::Kind::f64: {
            // Beyond the 32-bit range (past the rounding midpoint above the largest float) the
            // value becomes an infinity of the same sign, or is refused where a document is read;
            // the cast itself must not see it.
            double d = v.f;
            // Halfway between the largest float, 2^128 - 2^104, and 2^128. The tests use >=, so
            // the midpoint itself counts as out of range.
            constexpr double kMid = 3.4028235677973366e38;
            constexpr float kMax = std::numeric_limits<float>::max();
            constexpr float kInf = std::numeric_limits<float>::infinity();
            // Must come first: NaN fails every comparison below and would reach the cast.
            // Infinities already in the input are refused too, whichever range is asked for.
            if (!std::isfinite(d)) return std::unexpected(codec_invalid_type(v, "f32"));
            if (std::abs(d) >= kMid && range == F32Range::refuse) return std::unexpected(codec_out_of_range(v, "f32"));
            if (d >= kMid) return kInf;
            if (d <= -kMid) return -kInf;
            // Between kMax and kMid the nearest float is kMax, so 3.40282355e38 gives kMax even
            // under F32Range::refuse.
            if (d > kMax) return kMax;
            if (d < -kMax) return -kMax;
            return static_cast<float>(d);
        }
        default: return std::unexpected(codec_invalid_type(v, "f32"));
    }
}

CodecResult<std::uint64_t> codec_read_unsigned(const FoundValue& v, std::uint64_t max, std::string_view type_name) {
    if (v.kind == FoundValue::Kind::u64) {
        if (v.u > max) return std::unexpected(codec_out_of_range(v, type_name));
        return v.u;
    }
    if (v.kind == FoundValue::Kind::i64) {
        // The sign is tested before the cast, because -1 would turn into 2^64 - 1 and pass when
        // max is that large.
        if (v.i < 0 || static_cast<std::uint64_t>(v.i) > max) return std::unexpected(codec_out_of_range(v, type_name));
        return static_cast<std::uint64_t>(v.i);
    }
    // Floating-point values end here even when whole, so 3.0 is refused as a type and not as a
    // range.
    return std::unexpected(codec_invalid_type(v, type_name));
}

CodecResult<std::int32_t> codec_read_i32(const FoundValue& v) {
    if (v.kind == FoundValue::Kind::u64) {
        // Compared at 64 bits before narrowing, so 2147483648 is refused instead of wrapping to a
        // negative number.
        if (v.u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::unexpected(codec_out_of_range(v, "i32"));
        return static_cast<std::int32_t>(v.u);
    }
    if (v.kind == FoundValue::Kind::i64) {
        if (v.i < std::numeric_limits<std::int32_t>::min() || v.i > std::numeric_limits<std::int32_t>::max())
            return std::unexpected(codec_out_of_range(v, "i32"));
        return static_cast<std::int32_t>(v.i);
    }
    return std::unexpected(codec_invalid_type(v, "i32"));
}

CodecResult<bool> codec_read_bool(const FoundValue& v) {
    if (v.kind != FoundValue::Kind::boolean) return std::unexpected(codec_invalid_type(v, "a boolean"));
    return v.b;
}

CodecResult<std::string> codec_read_string(const FoundValue& v) {
    if (v.kind != FoundValue::Kind::string) return std::unexpected(codec_invalid_type(v, "a string"));
    // The result owns its characters and does not depend on the JSON value staying alive.
    return std::string(v.s);
}

CodecResult<double> codec_read_f64(const Json& v) { return codec_read_f64(codec_found(v)); }
// Without a range argument a value too large for a float becomes an infinity: 1e39 reads as
// infinity here, but is an error under F32Range::refuse.
CodecResult<float> codec_read_f32(const Json& v) { return codec_read_f32(codec_found(v), F32Range::widen); }
CodecResult<float> codec_read_f32(const Json& v, F32Range range) { return codec_read_f32(codec_found(v), range); }
CodecResult<std::uint64_t> codec_read_unsigned(const Json& v, std::uint64_t max, std::string_view type_name) {
    return codec_read_unsigned(codec_found(v), max, type_name);
}
CodecResult<std::int32_t> codec_read_i32(const Json& v) { return codec_read_i32(codec_found(v)); }
CodecResult<bool> codec_read_bool(const Json& v) { return codec_read_bool(codec_found(v)); }
CodecResult<std::string> codec_read_string(const Json& v) { return codec_read_string(codec_found(v)); }

// For an array longer than its reader wants: len is the length found and taken the number of
// elements read, so [1,2,3] read as a pair gives 3 and 2. Only the wording depends on
// ctx.buffered.
CodecError codec_surplus(std::size_t len, std::size_t taken, const ReadCtx& ctx) {
    return ctx.buffered ? codec_invalid_length(len, codec_in_sequence(taken))
                        : codec_invalid_length(len, "fewer elements in array");
}

CodecResult<Point> codec_read_pair(const Json& v, const ReadCtx& ctx, std::string_view expected) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, expected));
    double xy[2];
    for (std::size_t i = 0; i < 2; ++i) {
        // Length is checked as elements are reached, so a bad element is reported ahead of a wrong
        // length: ["x"] fails on its type, [1] on its length of 1.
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
    // Checked after the four reads, so a bad element among them is reported before the surplus.
    if (v.size() > 4) return std::unexpected(codec_surplus(v.size(), 4, ctx));
    return out;
}

std::string codec_struct_text(std::string_view name) { return fmt::format("struct {}", name); }

// The prefix can be the result of codec_struct_text: "struct P" with 1 field gives "struct P with
// 1 element", and with 0 or 2 fields the plural.
std::string codec_struct_len_text(std::string_view prefix, std::size_t fields) {
    return fmt::format("{} with {} element{}", prefix, fields, fields == 1 ? "" : "s");
}

}  // namespace zelto
