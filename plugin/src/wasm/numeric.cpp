/*
 * Executes WebAssembly's numeric instructions on a stack of untyped 64-bit slots. The opcode alone
 * decides how a slot's bits are read: small helpers view them as an integer or float, and others
 * turn the result back into bits. Results of 32 bits are stored with the upper half zero. Simple
 * operators go through two local macros that return at once, while division and the checked float
 * conversions have their own paths because they can trap. Saturating conversions are separate and
 * cannot fail.
 */
#include "wasm/numeric.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace zelto::wasm {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

u32 as_u32(u64 v) { return static_cast<u32>(v); }
// Narrowing first drops the upper half, so the sign comes from bit 31: slot 0x00000000FFFFFFFF
// reads as -1.
i32 as_i32(u64 v) { return static_cast<i32>(static_cast<u32>(v)); }
i64 as_i64(u64 v) { return static_cast<i64>(v); }
float as_f32(u64 v) { return std::bit_cast<float>(static_cast<u32>(v)); }
double as_f64(u64 v) { return std::bit_cast<double>(v); }
u64 of_u32(u32 v) { return v; }
// Goes through u32 so that a negative value is not sign-extended into the upper half: -1 is stored
// as 0x00000000FFFFFFFF.
u64 of_i32(i32 v) { return static_cast<u32>(v); }
u64 of_i64(i64 v) { return static_cast<u64>(v); }
u64 of_f32(float v) { return std::bit_cast<u32>(v); }
u64 of_f64(double v) { return std::bit_cast<u64>(v); }
u64 of_bool(bool v) { return v ? 1 : 0; }

// Writes the slot only when the conversion succeeds, so a trap leaves the operand as it was. x is
// passed by value, which lets callers read it from the same slot.
template <typename I, typename F>
WasmTrapCode trunc_to(u64& slot, F x) {
    I out = 0;
    const WasmTrapCode code = trunc_checked<I>(x, out);
    if (code != WasmTrapCode::none) return code;
    if constexpr (sizeof(I) == 4)
        slot = static_cast<u32>(out);
    else
        slot = static_cast<u64>(out);
    return WasmTrapCode::none;
}

// Signed 32-bit results pass through u32 for the same reason as in of_i32; 64-bit ones keep all
// their bits.
template <typename I>
u64 widen(I v) {
    if constexpr (sizeof(I) == 4)
        return static_cast<u32>(v);
    else
        return static_cast<u64>(v);
}

}  // namespace

// Needs at least one value on the stack, or two for a binary operator; nothing here checks sp. A
// unary operator leaves sp alone and a binary one lowers it by one.
WasmTrapCode numeric_op(std::uint8_t op, std::uint64_t* st, std::uint32_t& sp) {
    u64& a = st[sp - 1];  // the only operand of a unary op; the second of a binary one
    // Binary operators pop their second operand and write the result over the first.
#define BIN(expr)                      \
    do {                               \
        const u64 y = st[--sp];        \
        u64& x = st[sp - 1];           \
        x = (expr);                    \
        return WasmTrapCode::none;     \
    } while (0)
// Both macros return from the function, which is why the cases that use them need no break.
#define UN(expr)                   \
    do {                           \
        a = (expr);                \
        return WasmTrapCode::none; \
    } while (0)
    switch (op) {
        case 0x45: UN(of_bool(as_u32(a) == 0));
        case 0x46: BIN(of_bool(as_u32(x) == as_u32(y)));
        case 0x47: BIN(of_bool(as_u32(x) != as_u32(y)));
        // Signedness exists only in the opcode: for slots 0xFFFFFFFF and 1, this signed "less
        // than" compares -1 with 1 and gives 1, while the unsigned one that follows gives 0.
        case 0x48: BIN(of_bool(as_i32(x) < as_i32(y)));
        case 0x49: BIN(of_bool(as_u32(x) < as_u32(y)));
        case 0x4A: BIN(of_bool(as_i32(x) > as_i32(y)));
        case 0x4B: BIN(of_bool(as_u32(x) > as_u32(y)));
        case 0x4C: BIN(of_bool(as_i32(x) <= as_i32(y)));
        case 0x4D: BIN(of_bool(as_u32(x) <= as_u32(y)));
        case 0x4E: BIN(of_bool(as_i32(x) >= as_i32(y)));
        case 0x4F: BIN(of_bool(as_u32(x) >= as_u32(y)));
        case 0x50: UN(of_bool(a == 0));
        case 0x51: BIN(of_bool(x == y));
        case 0x52: BIN(of_bool(x != y));
        case 0x53: BIN(of_bool(as_i64(x) < as_i64(y)));
        case 0x54: BIN(of_bool(x < y));
        case 0x55: BIN(of_bool(as_i64(x) > as_i64(y)));
        case 0x56: BIN(of_bool(x > y));
        case 0x57: BIN(of_bool(as_i64(x) <= as_i64(y)));
        case 0x58: BIN(of_bool(x <= y));
        case 0x59: BIN(of_bool(as_i64(x) >= as_i64(y)));
        case 0x5A: BIN(of_bool(x >= y));
        // Float comparisons follow IEEE rules: with a NaN operand only "not equal" yields 1, and
        // -0 equals +0.
        case 0x5B: BIN(of_bool(as_f32(x) == as_f32(y)));
        case 0x5C: BIN(of_bool(as_f32(x) != as_f32(y)));
        case 0x5D: BIN(of_bool(as_f32(x) < as_f32(y)));
        case 0x5E: BIN(of_bool(as_f32(x) > as_f32(y)));
        case 0x5F: BIN(of_bool(as_f32(x) <= as_f32(y)));
        case 0x60: BIN(of_bool(as_f32(x) >= as_f32(y)));
        case 0x61: BIN(of_bool(as_f64(x) == as_f64(y)));
        case 0x62: BIN(of_bool(as_f64(x) != as_f64(y)));
        case 0x63: BIN(of_bool(as_f64(x) < as_f64(y)));
        case 0x64: BIN(of_bool(as_f64(x) > as_f64(y)));
        case 0x65: BIN(of_bool(as_f64(x) <= as_f64(y)));
        case 0x66: BIN(of_bool(as_f64(x) >= as_f64(y)));
        // Counting must happen on the 32-bit view, or the empty upper half would add 32: the value
        // 1 has 31 leading zeros here, not 63. Zero gives 32.
        case 0x67: UN(of_u32(static_cast<u32>(std::countl_zero(as_u32(a)))));
        case 0x68: UN(of_u32(static_cast<u32>(std::countr_zero(as_u32(a)))));
        case 0x69: UN(of_u32(static_cast<u32>(std::popcount(as_u32(a)))));
        // Unsigned arithmetic gives the required wraparound, where signed overflow would be
        // undefined in C++: 0xFFFFFFFF + 1 is 0.
        case 0x6A: BIN(of_u32(as_u32(x) + as_u32(y)));
        case 0x6B: BIN(of_u32(as_u32(x) - as_u32(y)));
        case 0x6C: BIN(of_u32(as_u32(x) * as_u32(y)));
        // The four divisions avoid BIN because it pops before computing. Here both operands are
        // read in place and sp moves only after the last possible trap. For -7 and 2 the signed
        // quotient is -3 and the remainder -1; unsigned, the same bits give 2147483644 and 1.
        case 0x6D:
        case 0x6E:
        case 0x6F:
        case 0x70: {
            const u32 y = as_u32(st[sp - 1]);
            const u32 x = as_u32(st[sp - 2]);
            if (y == 0) return WasmTrapCode::integer_divide_by_zero;
            // INT32_MIN / -1 would be 2147483648, one more than i32 holds, and C++ leaves both /
            // and % undefined for that pair.
            const bool overflow = static_cast<i32>(x) == INT32_MIN && static_cast<i32>(y) == -1;
            u32 r = 0;
            if (op == 0x6D) {
                if (overflow) return WasmTrapCode::integer_overflow;
                r = static_cast<u32>(static_cast<i32>(x) / static_cast<i32>(y));
            } else if (op == 0x6E) {
                r = x / y;
            } else if (op == 0x6F) {
                // The remainder of that pair is mathematically 0, so it is returned without
                // running % and without a trap.
                r = overflow ? 0 : static_cast<u32>(static_cast<i32>(x) % static_cast<i32>(y));
            } else {
                r = x % y;
            }
            --sp;
            st[sp - 1] = r;
            return WasmTrapCode::none;
        }
        case 0x71: BIN(of_u32(as_u32(x) & as_u32(y)));
        case 0x72: BIN(of_u32(as_u32(x) | as_u32(y)));
        case 0x73: BIN(of_u32(as_u32(x) ^ as_u32(y)));
        // Shift counts are taken modulo 32, so 33 shifts by 1. Without the mask, a count of 32 or
        // more would be undefined in C++.
        case 0x74: BIN(of_u32(as_u32(x) << (as_u32(y) & 31)));
        // The signed view copies the sign bit in, the unsigned one after it shifts in zeros:
        // 0xFFFFFFF8 shifted by 1 is 0xFFFFFFFC (-4) here and 0x7FFFFFFC there.
        case 0x75: BIN(of_i32(as_i32(x) >> (as_u32(y) & 31)));
        case 0x76: BIN(of_u32(as_u32(x) >> (as_u32(y) & 31)));
        case 0x77: BIN(of_u32(std::rotl(as_u32(x), static_cast<int>(as_u32(y) & 31))));
        case 0x78: BIN(of_u32(std::rotr(as_u32(x), static_cast<int>(as_u32(y) & 31))));
        case 0x79: UN(static_cast<u64>(std::countl_zero(a)));
        case 0x7A: UN(static_cast<u64>(std::countr_zero(a)));
        case 0x7B: UN(static_cast<u64>(std::popcount(a)));
        case 0x7C: BIN(x + y);
        case 0x7D: BIN(x - y);
        case 0x7E: BIN(x * y);
        case 0x7F:
        case 0x80:
        case 0x81:
        // The same scheme as the 32-bit divisions: operands stay on the stack if it traps,
        // INT64_MIN / -1 overflows, and the matching remainder is 0.
        case 0x82: {
            const u64 y = st[sp - 1];
            const u64 x = st[sp - 2];
            if (y == 0) return WasmTrapCode::integer_divide_by_zero;
            const bool overflow = as_i64(x) == INT64_MIN && as_i64(y) == -1;
            u64 r = 0;
            if (op == 0x7F) {
                if (overflow) return WasmTrapCode::integer_overflow;
                r = of_i64(as_i64(x) / as_i64(y));
            } else if (op == 0x80) {
                r = x / y;
            } else if (op == 0x81) {
                r = overflow ? 0 : of_i64(as_i64(x) % as_i64(y));
            } else {
                r = x % y;
            }
            --sp;
            st[sp - 1] = r;
            return WasmTrapCode::none;
        }
        case 0x83: BIN(x & y);
        case 0x84: BIN(x | y);
        case 0x85: BIN(x ^ y);
        case 0x86: BIN(x << (y & 63));
        case 0x87: BIN(of_i64(as_i64(x) >> (y & 63)));
        case 0x88: BIN(x >> (y & 63));
        case 0x89: BIN(std::rotl(x, static_cast<int>(y & 63)));
        case 0x8A: BIN(std::rotr(x, static_cast<int>(y & 63)));
        // Sign, absolute value and copysign work on the bits, so NaNs keep their payloads.
        case 0x8B: UN(a & 0x7FFF'FFFFu);
        // The final mask keeps the upper half of the slot zero.
        case 0x8C: UN((a ^ 0x8000'0000u) & 0xFFFF'FFFFu);
        case 0x8D: UN(of_f32(std::ceil(as_f32(a))));
        case 0x8E: UN(of_f32(std::floor(as_f32(a))));
        case 0x8F: UN(of_f32(std::trunc(as_f32(a))));
        // Ties go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -0.5 becomes -0.
        case 0x90: UN(of_f32(float_nearest(as_f32(a))));
        case 0x91: UN(of_f32(std::sqrt(as_f32(a))));
        case 0x92: BIN(of_f32(as_f32(x) + as_f32(y)));
        case 0x93: BIN(of_f32(as_f32(x) - as_f32(y)));
        case 0x94: BIN(of_f32(as_f32(x) * as_f32(y)));
        case 0x95: BIN(of_f32(float_div(as_f32(x), as_f32(y))));
        // std::fmin would return the other operand when one is NaN; float_min returns NaN, and
        // picks -0 over +0.
        case 0x96: BIN(of_f32(float_min(as_f32(x), as_f32(y))));
        case 0x97: BIN(of_f32(float_max(as_f32(x), as_f32(y))));
        // Magnitude from the first operand, sign from the second: 3.0 and -1.0 give -3.0.
        case 0x98: BIN((x & 0x7FFF'FFFFu) | (y & 0x8000'0000u));
        case 0x99: UN(a & 0x7FFF'FFFF'FFFF'FFFFull);
        case 0x9A: UN(a ^ 0x8000'0000'0000'0000ull);
        case 0x9B: UN(of_f64(std::ceil(as_f64(a))));
        case 0x9C: UN(of_f64(std::floor(as_f64(a))));
        case 0x9D: UN(of_f64(std::trunc(as_f64(a))));
        case 0x9E: UN(of_f64(float_nearest(as_f64(a))));
        case 0x9F: UN(of_f64(std::sqrt(as_f64(a))));
        case 0xA0: BIN(of_f64(as_f64(x) + as_f64(y)));
        case 0xA1: BIN(of_f64(as_f64(x) - as_f64(y)));
        case 0xA2: BIN(of_f64(as_f64(x) * as_f64(y)));
        case 0xA3: BIN(of_f64(float_div(as_f64(x), as_f64(y))));
        case 0xA4: BIN(of_f64(float_min(as_f64(x), as_f64(y))));
        case 0xA5: BIN(of_f64(float_max(as_f64(x), as_f64(y))));
        case 0xA6: BIN((x & 0x7FFF'FFFF'FFFF'FFFFull) | (y & 0x8000'0000'0000'0000ull));
        case 0xA7: UN(a & 0xFFFF'FFFFu);
        // The fraction is dropped before the range check: -1.9 becomes -1, and the unsigned form
        // takes -0.9 as 0 but traps on -1.0. NaN gives bad_conversion_to_integer, a value out of
        // range integer_overflow.
        case 0xA8: return trunc_to<i32>(a, as_f32(a));
        case 0xA9: return trunc_to<u32>(a, as_f32(a));
        case 0xAA: return trunc_to<i32>(a, as_f64(a));
        case 0xAB: return trunc_to<u32>(a, as_f64(a));
        // Sign-extends the low half, so 0xFFFFFFFF becomes 64 one bits; the unsigned form at 0xAD
        // keeps the upper half zero.
        case 0xAC: UN(of_i64(as_i32(a)));
        case 0xAD: UN(a & 0xFFFF'FFFFu);
        case 0xAE: return trunc_to<i64>(a, as_f32(a));
        case 0xAF: return trunc_to<u64>(a, as_f32(a));
        case 0xB0: return trunc_to<i64>(a, as_f64(a));
        case 0xB1: return trunc_to<u64>(a, as_f64(a));
        case 0xB2: UN(of_f32(static_cast<float>(as_i32(a))));
        case 0xB3: UN(of_f32(static_cast<float>(as_u32(a))));
        // Converted directly from 64 bits to float, because a detour through double could round
        // twice and change the last bit.
        case 0xB4: UN(of_f32(static_cast<float>(as_i64(a))));
        case 0xB5: UN(of_f32(static_cast<float>(a)));
        case 0xB6: UN(of_f32(static_cast<float>(as_f64(a))));
        case 0xB7: UN(of_f64(static_cast<double>(as_i32(a))));
        case 0xB8: UN(of_f64(static_cast<double>(as_u32(a))));
        case 0xB9: UN(of_f64(static_cast<double>(as_i64(a))));
        case 0xBA: UN(of_f64(static_cast<double>(a)));
        case 0xBB: UN(of_f64(static_cast<double>(as_f32(a))));
        case 0xBC:  // reinterprets: the bits stay
        case 0xBD:
        case 0xBE:
        case 0xBF: return WasmTrapCode::none;
        // Sign-extends from a narrow width within the result type: a low byte of 0x80 is -128,
        // stored as 0xFFFFFF80 here and as 0xFFFFFFFFFFFFFF80 by the 64-bit form.
        case 0xC0: UN(of_i32(static_cast<std::int8_t>(a)));
        case 0xC1: UN(of_i32(static_cast<std::int16_t>(a)));
        case 0xC2: UN(of_i64(static_cast<std::int8_t>(a)));
        case 0xC3: UN(of_i64(static_cast<std::int16_t>(a)));
        case 0xC4: UN(of_i64(static_cast<std::int32_t>(a)));
        default: return WasmTrapCode::unreachable;  // the validator lets no other opcode through
    }
#undef BIN
#undef UN
}

// Nothing is returned because every input has a result: NaN gives 0 and values out of range clamp
// to the nearest limit. For example, 1e10 to i32 gives 2147483647 and -5.0 to u32 gives 0. The
// default branch handles 7 and any larger number, so the caller must pass only 0 to 7.
void saturating_op(std::uint32_t sub, std::uint64_t& a) {
    switch (sub) {
        case 0: a = widen(trunc_saturated<i32>(as_f32(a))); break;
        case 1: a = widen(trunc_saturated<u32>(as_f32(a))); break;
        case 2: a = widen(trunc_saturated<i32>(as_f64(a))); break;
        case 3: a = widen(trunc_saturated<u32>(as_f64(a))); break;
        case 4: a = widen(trunc_saturated<i64>(as_f32(a))); break;
        case 5: a = widen(trunc_saturated<u64>(as_f32(a))); break;
        case 6: a = widen(trunc_saturated<i64>(as_f64(a))); break;
        default: a = widen(trunc_saturated<u64>(as_f64(a))); break;
    }
}

}  // namespace zelto::wasm
