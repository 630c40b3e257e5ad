/*
 * Every choice is a byte taken from the input by next(), so the same input gives the same module.
 * module_bytes() draws all signatures, then has expr() build each body as a recursive tree, and
 * last adds the exported wrapper and joins the sections. While a body is built, current_ says
 * whose parameters and locals are meant and loops_ counts the loop counters it needs, so both must
 * be set before expr() runs.
 */
#pragma once
// Valid WebAssembly modules generated from a stream of bytes, for comparing interpreters: typed expression trees
// of every numeric instruction, blocks, loops, branches, calls, loads and stores. Calls go only to later functions
// and every loop counts down a few rounds, so every module ends. NaNs are made canonical wherever their bits could
// reach an integer (reinterprets, copysign's sign, float stores, the result), since NaN payloads are left free.
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "wasm_bytes.hpp"

namespace zelto::test {

// Good for one module: module_bytes() appends to funcs_ and moves pos_ without resetting either.
// The span does not own the input, which must stay alive until module_bytes() returns.
class WasmGenerator {
public:
    explicit WasmGenerator(std::span<const std::uint8_t> input) : in_(input) {}

    // The module: functions 0..n-1, and an export `run` () -> i64 that calls function 0 and returns its result
    // as integer bits.
    Bytes module_bytes() {
        const unsigned n = 1 + next() % 4;
        // All signatures are drawn before the first body, because a body may call any later
        // function and needs its parameter and result types. Function 0 takes no parameters, so
        // the wrapper can call it with nothing on the stack.
        for (unsigned k = 0; k < n; ++k) {
            Func f;
            const unsigned params = k == 0 ? 0 : next() % 4;
            for (unsigned i = 0; i < params; ++i) f.params.push_back(type_byte(next()));
            f.result = type_byte(next());
            funcs_.push_back(f);
        }
        std::vector<Bytes> bodies;
        for (unsigned k = 0; k < n; ++k) bodies.push_back(function_body(k));
        Bytes types;
        for (const Func& f : funcs_) types = cat({types, func_type(f.params, {f.result})});
        types = cat({types, func_type({}, {kI64})});
        Bytes funcs;
        // Function k uses type k, the wrapper included, so types and functions must be written in
        // the same order. Equal types are simply repeated.
        for (unsigned k = 0; k <= n; ++k) funcs = cat({funcs, uleb(k)});
        // The wrapper has no parameters and the same locals as the others.
        const std::uint8_t result = funcs_[0].result;
        // This empty entry gives the wrapper a place in funcs_, so that local_of() counts no
        // parameters for it: its f32 scratch is local 2 and its f64 scratch local 3.
        funcs_.push_back({});
        current_ = n;
        Bytes run = cat({call_of(0), canonical(result)});
        switch (result) {
            case kI32: run = cat({run, {0xAD}}); break;        // i64.extend_i32_u
            case kF32: run = cat({run, {0xBC, 0xAD}}); break;  // i32.reinterpret_f32, extend
            case kF64: run = cat({run, {0xBD}}); break;        // i64.reinterpret_f64
            default: break;
        }
        bodies.push_back(body(kLocals, cat({run, {0x0B}})));
        Bytes code = uleb(bodies.size());
        for (const Bytes& b : bodies) code = cat({code, b});
        // One active segment: 16 input bytes placed at address 0, so that loads from low addresses
        // can find something other than zeros.
        Bytes data = {0x01, 0x00, 0x41, 0x00, 0x0B, 0x10};
        for (int i = 0; i < 16; ++i) data.push_back(next());
        // The memory starts with one page and may grow to two, so whether an access near the first
        // page's end traps can depend on an earlier memory.grow.
        return module({section(1, cat({uleb(n + 1), types})), section(3, cat({uleb(n + 1), funcs})),
                       section(5, vec({{0x01, 0x01, 0x02}})), section(7, vec({cat({str("run"), {0x00}, uleb(n)})})),
                       section(10, code), section(11, data)});
    }

private:
    struct Func {
        Bytes params;
        std::uint8_t result = kI32;
    };

    static inline const Bytes kLocals = {0x04, 0x01, kI32, 0x01, kI64, 0x01, kF32, 0x01, kF64};

    // A used-up input reads as zeros, and this is what ends the recursion. expr() takes a byte at
    // any depth above 0 and a zero selects a leaf, so even address(), which starts again at depth
    // 2 however deep its caller is, comes to an end.
    std::uint8_t next() { return pos_ < in_.size() ? in_[pos_++] : 0; }
    // The type codes run downwards from i32 = 0x7F to f64 = 0x7C: byte 6 gives 6 % 4 = 2, so 0x7D,
    // f32.
    static std::uint8_t type_byte(std::uint8_t b) { return static_cast<std::uint8_t>(kI32 - b % 4); }

    // Locals after the parameters: one of each type, the last two also the scratch of `canonical`.
    Bytes function_body(unsigned k) {
        current_ = k;
        loops_ = 0;
        // The code has to be made before the locals are declared, since loops_ is known only
        // afterwards. The counters then form a fifth run of i32 locals, behind the four that
        // kLocals declares.
        const Bytes code = expr(funcs_[k].result, 5);
        if (loops_ == 0) return body(kLocals, cat({code, {0x0B}}));
        Bytes locals = kLocals;
        locals[0] = 0x05;
        locals = cat({locals, uleb(loops_), {kI32}});
        return body(locals, cat({code, {0x0B}}));
    }

    std::uint32_t local_of(std::uint8_t t) const {
        // Parameters take the first indexes: with two of them, the f64 local is 2 + (0x7F - 0x7C)
        // = 5.
        return static_cast<std::uint32_t>(funcs_[current_].params.size()) + (kI32 - t);
    }

    // With the float on the stack: the same value, or the canonical NaN for any NaN.
    Bytes canonical(std::uint8_t t) {
        if (t != kF32 && t != kF64) return {};
        const Bytes l = uleb(local_of(t));
        const Bytes nan = t == kF32 ? Bytes{0x43, 0x00, 0x00, 0xC0, 0x7F}
                                    : Bytes{0x44, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
        // The stack holds x, the NaN constant and x == x. select keeps x when the comparison gives
        // 1; a NaN is unequal to itself, gives 0 and so yields the constant. The tee overwrites
        // the scratch local, which is harmless because it is read back just here, right after
        // being written.
        return cat({{0x22}, l, nan, {0x20}, l, {0x20}, l, {static_cast<std::uint8_t>(t == kF32 ? 0x5B : 0x61)},
                    {0x1B}});
    }

    Bytes call_of(unsigned j) {
        Bytes out;
        for (std::uint8_t p : funcs_[j].params) out = cat({out, expr(p, 2)});
        return cat({out, {0x10}, uleb(j)});
    }

    Bytes constant(std::uint8_t t) {
        static constexpr std::array<std::uint64_t, 8> kInts = {0, 1, 0xFFFF'FFFF'FFFF'FFFFull, 0x8000'0000ull,
                                                               0x7FFF'FFFFull, 0x8000'0000'0000'0000ull, 31, 64};
        const std::uint8_t pick = next();
        std::uint64_t bits = 0;
        // Even picks build the constant from eight input bytes, of which a 32-bit type keeps the
        // last four. Odd picks choose an edge value: 7 gives 7 / 2 = 3, so 0x80000000, the
        // smallest i32.
        if (pick % 2 == 0) {
            for (int i = 0; i < 8; ++i) bits = bits << 8 | next();
        } else if (t == kI32 || t == kI64) {
            bits = kInts[pick / 2 % kInts.size()];
        } else {
            static constexpr std::array<double, 12> kFloats = {
                0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 4294967296.0, 2147483648.0, 1e300, 9223372036854775808.0,
                __builtin_nan(""), __builtin_inf()};
            const double d = kFloats[pick / 2 % kFloats.size()];
            bits = t == kF32 ? std::bit_cast<std::uint32_t>(static_cast<float>(d)) : std::bit_cast<std::uint64_t>(d);
        }
        if (t == kI32) return cat({{0x41}, sleb(static_cast<std::int32_t>(bits))});
        if (t == kI64) return cat({{0x42}, sleb(static_cast<std::int64_t>(bits))});
        // Floats as their little-endian bits.
        Bytes out = {t == kF32 ? std::uint8_t{0x43} : std::uint8_t{0x44}};
        for (int i = 0; i < (t == kF32 ? 4 : 8); ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return out;
    }

    Bytes leaf(std::uint8_t t) {
        const auto& params = funcs_[current_].params;
        // When no parameter has the wanted type, this falls through to a constant, so a leaf
        // exists for every type.
        if (next() % 2 == 0)
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i] == t) return cat({{0x20}, uleb(i)});
        return constant(t);
    }

    struct Op {
        std::uint8_t code;
        std::uint8_t a;  // operand types; 0 for none
        std::uint8_t b;
    };

    // The instructions that produce a value of type `t` from operands.
    static std::vector<Op> ops_for(std::uint8_t t) {
        std::vector<Op> ops;
        auto range = [&](int from, int to, std::uint8_t a, std::uint8_t b) {
            for (int c = from; c <= to; ++c) ops.push_back({static_cast<std::uint8_t>(c), a, b});
        };
        static constexpr std::array<std::array<std::uint8_t, 2>, 25> kConvert = {{
            {kI64, kI32}, {kF32, kI32}, {kF32, kI32}, {kF64, kI32}, {kF64, kI32}, {kI32, kI64}, {kI32, kI64},
            {kF32, kI64}, {kF32, kI64}, {kF64, kI64}, {kF64, kI64}, {kI32, kF32}, {kI32, kF32}, {kI64, kF32},
            {kI64, kF32}, {kF64, kF32}, {kI32, kF64}, {kI32, kF64}, {kI64, kF64}, {kI64, kF64}, {kF32, kF64},
            {kF32, kI32}, {kF64, kI64}, {kI32, kF32}, {kI64, kF64},
        }};
        // Each entry is {operand, result} and its position gives the opcode from 0xA7 on, so the
        // order must not change: entry 21, {f32, i32}, is 0xA7 + 21 = 0xBC, i32.reinterpret_f32.
        for (std::size_t i = 0; i < kConvert.size(); ++i)
            if (kConvert[i][1] == t) ops.push_back({static_cast<std::uint8_t>(0xA7 + i), kConvert[i][0], 0});
        switch (t) {
            case kI32:
                range(0x46, 0x4F, kI32, kI32); range(0x51, 0x5A, kI64, kI64);
                range(0x5B, 0x60, kF32, kF32); range(0x61, 0x66, kF64, kF64);
                // Division, remainder and the plain float-to-integer conversions are among the
                // choices, so a module may well end in a trap, which the interpreters must agree
                // on as well.
                range(0x6A, 0x78, kI32, kI32); range(0x67, 0x69, kI32, 0);
                ops.push_back({0x45, kI32, 0}); ops.push_back({0x50, kI64, 0});
                range(0xC0, 0xC1, kI32, 0);
                break;
            case kI64: range(0x7C, 0x8A, kI64, kI64); range(0x79, 0x7B, kI64, 0); range(0xC2, 0xC4, kI64, 0); break;
            case kF32: range(0x92, 0x98, kF32, kF32); range(0x8B, 0x91, kF32, 0); break;
            default: range(0xA0, 0xA6, kF64, kF64); range(0x99, 0x9F, kF64, 0); break;
        }
        return ops;
    }

    Bytes address() {
        Bytes a = expr(kI32, 2);
        // Three times in four the address is masked into the first page, so that most of these
        // accesses do not trap; an unmasked one can be anywhere in 32 bits.
        if (next() % 4 != 0) a = cat({a, {0x41, 0xFF, 0xFF, 0x03, 0x71}});  // i32.and 0xFFFF
        return a;
    }

    // The returned code takes nothing from the stack below it and leaves one value of type t,
    // which lets the pieces be joined freely. Operands in a braced list are evaluated from left to
    // right, so the input bytes are used in a fixed order; changing that order changes the module
    // an input stands for.
    Bytes expr(std::uint8_t t, int depth) {
        if (depth <= 0) return leaf(t);
        const Bytes bt = {t};
        switch (next() % 16) {
            case 0:
            case 1: return leaf(t);
            case 2:
            case 3:
            case 4: {
                const auto ops = ops_for(t);
                const Op op = ops[next() % ops.size()];
                Bytes out = expr(op.a, depth - 1);
                // A reinterpret to an integer shows a NaN's bits.
                if (op.code == 0xBC || op.code == 0xBD) out = cat({out, canonical(op.a)});
                if (op.b != 0) {
                    out = cat({out, expr(op.b, depth - 1)});
                    // copysign takes its sign from the second operand, and the sign of a NaN may
                    // differ between interpreters.
                    if (op.code == 0x98 || op.code == 0xA6) out = cat({out, canonical(op.b)});
                }
                return cat({out, {op.code}});
            }
            case 5: {  // saturating conversions
                if (t != kI32 && t != kI64) return leaf(t);
                // Bit 1 of the sub-opcode tells f64 from f32 operands: 6 is i64.trunc_sat_f64_s,
                // and 6 & 2 is nonzero.
                const std::uint8_t sub = static_cast<std::uint8_t>((t == kI64 ? 4 : 0) + next() % 4);
                return cat({expr((sub & 2) != 0 ? kF64 : kF32, depth - 1), {0xFC, sub}});
            }
            case 6: return cat({expr(t, depth - 1), expr(t, depth - 1), expr(kI32, depth - 1), {0x1B}});
            case 7: return cat({expr(kI32, depth - 1), {0x04}, bt, expr(t, depth - 1), {0x05}, expr(t, depth - 1), {0x0B}});
            case 8:  // block with a conditional branch out
                // A nonzero condition leaves the block with the first value. Otherwise that value
                // is still on the stack and must be dropped before the second is made.
                return cat({{0x02}, bt, expr(t, depth - 1), expr(kI32, depth - 1), {0x0D, 0x00, 0x1A},
                            expr(t, depth - 1), {0x0B}});
            case 9: {  // br_table out of two blocks
                // Index 0 leaves the inner block, where the first value is dropped and replaced by
                // the second. Index 1 and, through the default, any larger one leave the outer
                // block with the first value.
                return cat({{0x02}, bt, {0x02}, bt, expr(t, depth - 1), expr(kI32, depth - 1),
                            {0x0E, 0x02, 0x00, 0x01, 0x01, 0x0B, 0x1A}, expr(t, depth - 1), {0x0B}});
            }
            case 10: {  // a load
                static constexpr std::array<std::uint8_t, 5> kI32Loads = {0x28, 0x2C, 0x2D, 0x2E, 0x2F};
                static constexpr std::array<std::uint8_t, 7> kI64Loads = {0x29, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35};
                const std::uint8_t op = t == kI32 ? kI32Loads[next() % 5] : t == kI64 ? kI64Loads[next() % 7]
                                                                         : t == kF32 ? 0x2A : 0x2B;
                // The offset 65,535 takes all but the lowest addresses past the first page. The
                // alignment hint 0 is valid for every access width.
                return cat({address(), {op, 0x00}, uleb(next() % 8 == 0 ? 65'535 : next() % 4)});
            }
            case 11: {  // a store, then the value
                const std::uint8_t v = type_byte(next());
                static constexpr std::array<std::uint8_t, 3> kI32Stores = {0x36, 0x3A, 0x3B};
                static constexpr std::array<std::uint8_t, 4> kI64Stores = {0x37, 0x3C, 0x3D, 0x3E};
                const std::uint8_t op = v == kI32 ? kI32Stores[next() % 3] : v == kI64 ? kI64Stores[next() % 4]
                                                                          : v == kF32 ? 0x38 : 0x39;
                // A NaN is made canonical before it is stored, because an integer load could later
                // read its bytes.
                return cat({address(), expr(v, depth - 1), canonical(v), {op, 0x00}, uleb(next() % 4),
                            expr(t, depth - 1)});
            }
            case 12: {
                // Looking past current_ alone rules out recursion, direct or through other
                // functions.
                for (unsigned j = current_ + 1; j < funcs_.size(); ++j)
                    if (funcs_[j].result == t && next() % 2 == 0) {
                        const unsigned saved = current_;
                        Bytes args;
                        for (std::uint8_t p : funcs_[j].params) args = cat({args, expr(p, depth - 1)});
                        current_ = saved;
                        return cat({args, {0x10}, uleb(j)});
                    }
                return leaf(t);
            }
            // The tee leaves the value on the stack, so this adds a local write without changing
            // the result.
            case 13: return cat({expr(t, depth - 1), {0x22}, uleb(local_of(t))});
            case 14: {
                // Half of these i32 cases ask for the memory's size or grow it; growth past two
                // pages must give -1 in both interpreters.
                if (t == kI32 && next() % 2 == 0)
                    return next() % 2 == 0 ? Bytes{0x3F, 0x00} : cat({expr(kI32, depth - 1), {0x40, 0x00}});
                // A loop of 1 to 4 rounds, counted in a local of its own (set again each time it is reached).
                const Bytes counter = uleb(funcs_[current_].params.size() + 4 + loops_++);
                // The counter's index was taken before the loop's body is made, so a nested loop
                // gets another one. A branch back discards that round's value, and the last
                // round's becomes the result: a start of 3 counts 2, 1, 0 and makes three rounds.
                return cat({{0x41, static_cast<std::uint8_t>(1 + next() % 4), 0x21}, counter, {0x03}, bt,
                            expr(t, depth - 1), {0x20}, counter, {0x41, 0x01, 0x6B, 0x22}, counter,
                            {0x0D, 0x00, 0x0B}});
            }
            default:  // now and then, a trap on one arm
                if (next() % 4 != 0) return leaf(t);
                // The unreachable arm needs no value, as code after that instruction is accepted
                // with any stack type.
                return cat({expr(kI32, depth - 1), {0x04}, bt, {0x00, 0x05}, expr(t, depth - 1), {0x0B}});
        }
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::vector<Func> funcs_;
    unsigned current_ = 0;
    unsigned loops_ = 0;  // in the function being made
};

}  // namespace zelto::test
