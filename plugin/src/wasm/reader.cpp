/*
 * Decodes the basic encodings of a WebAssembly binary: variable-length integers, fixed-width
 * words, counted lengths, names and type bytes. The methods move one shared position through the
 * bytes, and each checks the limit before it reads. Failures go through `fail_at`, whose false
 * result travels up through the callers. The four integer widths share `leb`, and `name` relies on
 * `count` for its bounds.
 */
#include "wasm/reader.hpp"

#include <cstring>

#include "zelto/base/utf8.hpp"

namespace zelto::wasm {

bool Reader::fail_at(std::size_t at, std::string_view text) {
    // An empty message means no failure yet, so a failure text must not be empty or `failed` would
    // miss it.
    if (error_.empty()) {
        error_ = text;
        error_at_ = at;
    }
    return false;
}

bool Reader::skip(std::size_t n) {
    // Comparing with the bytes left, instead of adding to the position first, keeps a huge `n`
    // from wrapping around.
    if (n > remaining()) return fail("unexpected end");
    pos_ += n;
    return true;
}

// At most ceil(bits / 7) bytes; the bits of the last byte beyond the width must be zero (unsigned) or copies
// of the sign bit (signed), so every value has one length-bounded set of encodings.
bool Reader::leb(unsigned bits, bool is_signed, std::uint64_t& out) {
    const std::size_t start = pos_;
    // Rounds up: 32 and 33 bits allow 5 bytes, 64 bits allow 10.
    const unsigned max_bytes = (bits + 6) / 7;
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (unsigned i = 0;; ++i) {
        if (pos_ >= end_) return fail_at(start, "unexpected end");
        const std::uint8_t b = data_[pos_++];
        const bool last = i + 1 == max_bytes;
        if (last) {
            if ((b & 0x80) != 0) return fail_at(start, "integer representation too long");
            const unsigned used = bits - shift;  // payload bits of this byte inside the width
            // For 32 bits the fifth byte has shift 28, so 4 bits are used and the mask is 0x70.
            // For 64 bits the tenth byte has 1 used bit and the mask is 0x7E.
            const std::uint8_t extra_mask = static_cast<std::uint8_t>((0x7F >> used) << used);
            const std::uint8_t extra = b & extra_mask;
            if (is_signed) {
                const bool negative = ((b >> (used - 1)) & 1) != 0;
                if (extra != (negative ? extra_mask : 0)) return fail_at(start, "integer too large");
            } else if (extra != 0) {
                return fail_at(start, "integer too large");
            }
        }
        value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        shift += 7;
        if ((b & 0x80) == 0) {
            // Extends the sign of a short encoding: the single byte 0x7F gives 0x7F, then all bits
            // from 7 up are set, which is -1. A full 64-bit encoding ends with shift 70, where
            // shifting would be undefined and no bits are left to fill.
            if (is_signed && shift < 64 && (b & 0x40) != 0) value |= ~std::uint64_t{0} << shift;
            break;
        }
    }
    out = value;
    return true;
}

bool Reader::u32_long(std::uint32_t& out) {
    std::uint64_t v = 0;
    if (!leb(32, false, v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool Reader::s32_long(std::int32_t& out) {
    std::uint64_t v = 0;
    if (!leb(32, true, v)) return false;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

bool Reader::s33(std::int64_t& out) {
    std::uint64_t v = 0;
    if (!leb(33, true, v)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

bool Reader::s64(std::int64_t& out) {
    std::uint64_t v = 0;
    if (!leb(64, true, v)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

bool Reader::fixed32(std::uint32_t& out) {
    if (remaining() < 4) return fail("unexpected end");
    out = 0;
    // Starts at the highest address, so the result is little-endian on any host: 01 02 00 00 gives
    // 513.
    for (int i = 3; i >= 0; --i) out = (out << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return true;
}

bool Reader::fixed64(std::uint64_t& out) {
    if (remaining() < 8) return fail("unexpected end");
    out = 0;
    for (int i = 7; i >= 0; --i) out = (out << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 8;
    return true;
}

bool Reader::count(std::uint32_t& out, std::size_t min_bytes) {
    const std::size_t start = pos_;
    if (!u32(out)) return false;
    // The product is taken in 64 bits so that a large count cannot wrap a 32-bit multiplication.
    // The error points at the length itself, not at the entries after it.
    if (static_cast<std::uint64_t>(out) * min_bytes > remaining()) return fail_at(start, "length out of bounds");
    return true;
}

bool Reader::name(std::string& out) {
    std::uint32_t n = 0;
    // One byte per entry is the default, so success means that `n` bytes can be read at the
    // position.
    if (!count(n)) return false;
    const std::string_view text(reinterpret_cast<const char*>(data_ + pos_), n);
    if (!utf8_valid(text)) return fail("malformed UTF-8 encoding");
    out.assign(text);
    pos_ += n;
    return true;
}

bool is_value_type_byte(std::uint8_t b) {
    return b == 0x7F || b == 0x7E || b == 0x7D || b == 0x7C || b == 0x70 || b == 0x6F;
}

bool is_num_type(WasmType t) {
    return t == WasmType::i32 || t == WasmType::i64 || t == WasmType::f32 || t == WasmType::f64;
}

bool is_ref_type(WasmType t) { return t == WasmType::funcref || t == WasmType::externref; }

bool Reader::value_type(WasmType& out) {
    const std::size_t start = pos_;
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    // Tested before the general check so that this known type gets its own message.
    if (b == 0x7B) return fail_at(start, "SIMD (the v128 type) is not supported");
    if (!is_value_type_byte(b)) return fail_at(start, "malformed value type");
    // The cast works because the enum's values are the encoded bytes themselves.
    out = static_cast<WasmType>(b);
    return true;
}

bool Reader::ref_type(WasmType& out) {
    const std::size_t start = pos_;
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    if (b != 0x70 && b != 0x6F) return fail_at(start, "malformed reference type");
    out = static_cast<WasmType>(b);
    return true;
}

}  // namespace zelto::wasm
