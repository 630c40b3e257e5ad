/*
 * Feeds modules assembled byte by byte to wasm_decode and checks the outcome from both sides.
 * Modules that must decode are compared with the record they produce: positions of blocks, runs of
 * locals, stack and depth marks. Modules that must be refused are matched on part of the error
 * text, and in some tests on the byte the error names. The expected positions are counted from the
 * encoded bytes, so changing an instruction in a body moves the numbers checked further down. No
 * module is instantiated or run here.
 */
#include <gtest/gtest.h>

#include <string>

#include "wasm_bytes.hpp"
#include "zelto/plugin/wasm/decode.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Encodes as 0x60 0x00 0x00: no parameters and no results, so a body of this type may be a lone
// 0x0B.
const Bytes kVoid = func_type({}, {});

TEST(WasmDecode, SmallestModuleAndCustomSectionsAnywhere) {
    auto m = wasm_decode(module({}));
    ASSERT_TRUE(m) << m.error();
    EXPECT_TRUE(m->functions.empty());
    // A custom section has id 0 and starts with a name; the three bytes after "note" are free
    // payload that the decoder has no reason to interpret.
    const Bytes custom = section(0, cat({str("note"), {1, 2, 3}}));
    // The same custom section stands before, between and after the known ones, since the ascending
    // order of sections doesn't apply to id 0.
    auto with_custom = wasm_decode(module({custom, section(1, vec({kVoid})), custom, section(3, vec({{0x00}})), custom,
                                           section(10, vec({body({0x00}, {0x0B})})), custom}));
    ASSERT_TRUE(with_custom) << with_custom.error();
    EXPECT_EQ(with_custom->functions.size(), 1u);
}

TEST(WasmDecode, DecodedBodyRecordsBlocksLocalsAndStack) {
    // (func (param i32) (result i32) (local i64 i64 f32)
    //   block  i32.const 1  drop  end
    //   local.get 0  if (result i32)  i32.const 2  else  i32.const 3  end
    //   loop  end)
    const Bytes code = {0x02, 0x40, 0x41, 0x01, 0x1A, 0x0B,              // block
                        0x20, 0x00, 0x04, 0x7F, 0x41, 0x02, 0x05, 0x41, 0x03, 0x0B,  // if/else
                        0x03, 0x40, 0x0B, 0x0B};
    // Two runs: two i64, then one f32. The parameter is not listed here, which is why local_count
    // is 3 and not 4.
    const Bytes locals = {0x02, 0x02, kI64, 0x01, kF32};
    const Bytes bytes = module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                                section(10, vec({body(locals, code)}))});
    auto m = wasm_decode(bytes);
    ASSERT_TRUE(m) << m.error();
    const WasmFunction& fn = m->functions.at(0);
    EXPECT_EQ(fn.local_count, 3u);
    ASSERT_EQ(fn.locals.size(), 2u);
    EXPECT_EQ(fn.locals[0].count, 2u);
    EXPECT_EQ(fn.locals[0].type, WasmType::i64);
    EXPECT_EQ(fn.locals[1].type, WasmType::f32);
    // The code section comes last and holds one body, so the position just past the final `end` is
    // also the module's size.
    EXPECT_EQ(fn.code_end, bytes.size());
    EXPECT_EQ(bytes[fn.code_begin], 0x02);
    // A branch to a loop goes back to its start, which is known on entry, while a block or an if
    // needs its end looked up ahead.
    ASSERT_EQ(fn.blocks.size(), 2u);  // the loop needs no entry
    EXPECT_EQ(fn.blocks[0].start, fn.code_begin);
    // Offsets count from the first instruction: the block opens at 0, its type is at 1, i32.const
    // 1 takes 2 and 3, drop is 4 and `end` is 5.
    EXPECT_EQ(fn.blocks[0].end, fn.code_begin + 5);
    // Zero can stand for "no else" because the header occupies the module's first bytes, so no
    // instruction sits at position 0.
    EXPECT_EQ(fn.blocks[0].else_pos, 0u);
    EXPECT_EQ(fn.blocks[1].start, fn.code_begin + 8);
    // The if opens at 8 after the two bytes of local.get 0; its first arm fills 10 and 11, `else`
    // is at 12 and `end` at 15.
    EXPECT_EQ(fn.blocks[1].else_pos, fn.code_begin + 12);
    EXPECT_EQ(fn.blocks[1].end, fn.code_begin + 15);
    EXPECT_EQ(fn.max_stack, 1u);
    // The function body itself counts as one level. The block, the if and the loop follow one
    // another rather than nest, so the deepest point is 1 + 1.
    EXPECT_EQ(fn.max_depth, 2u);
    EXPECT_EQ(fn.block_at(fn.code_begin + 8), &fn.blocks[1]);
    EXPECT_EQ(fn.block_at(fn.code_begin + 16), nullptr);  // the loop
    // The lookup answers only for the position of the opening opcode; one byte further is the
    // block's type, not an instruction.
    EXPECT_EQ(fn.block_at(fn.code_begin + 1), nullptr);
    // Decoding from owned bytes keeps them instead of a copy.
    Bytes owned = bytes;
    // Taken before the move: a moved vector hands over its buffer, so finding the same address in
    // the decoded module shows that the bytes were not copied.
    const std::uint8_t* data = owned.data();
    auto kept = wasm_decode(std::move(owned));
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->bytes.data(), data);
}

TEST(WasmDecode, NumbersMayBePaddedWithinTheirWidth) {
    // i32.const 0 written in five bytes, a type index written in two, a block type as an s33 index.
    const Bytes code = {0x41, 0x80, 0x80, 0x80, 0x80, 0x00, 0x02, 0x81, 0x00, 0x0B, 0x0B};
    // Type 1 takes and returns an i32. The block names it as 0x81 0x00, consumes the constant
    // already on the stack as its parameter and leaves it as the function's result.
    auto m = wasm_decode(module({section(1, vec({func_type({}, {kI32}), func_type({kI32}, {kI32})})),
                                 section(3, cat({uleb(1), {0x80, 0x00}})), section(10, vec({body({0x00}, code)}))}));
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->functions.at(0).type_index, 0u);
}

// One module that must be refused: `what` labels the case in a failure message, and `text` is a
// part of the error expected, not the whole of it.
struct Refusal {
    const char* what;
    Bytes bytes;
    const char* text;
};

// Wraps one body in a module whose function has type 0 and which has a memory of one page. The
// caller's code must bring its own final `end`. The code section stays last so that `code` forms
// the module's tail, which the position arithmetic in the arithmetic test relies on.
Bytes fn_module(const Bytes& type, const Bytes& code, const Bytes& locals = {0x00}) {
    return module({section(1, vec({type})), section(3, vec({{0x00}})), section(5, vec({{0x00, 0x01}})),
                   section(10, vec({body(locals, code)}))});
}

TEST(WasmDecode, RefusalsNameTheirFault) {
    // Each module should break the one rule under test. In "br_table arity" the table names label
    // 0, a block without result, and defaults to label 1, a block with an i32. In "s64 too large"
    // nine 0xFF bytes fill 63 bits; the tenth, 0x01, sets bit 63 but leaves the sign bits above it
    // clear, so the value doesn't fit. In "last end closes a block" the only 0x0B ends the block
    // and the function stays open.
    const std::vector<Refusal> cases = {
        {"short", {0x00, 0x61, 0x73}, "magic header not detected"},
        {"SIMD opcode", fn_module(kVoid, {0xFD, 0x0C, 0x0B}), "SIMD instructions are not supported"},
        {"SIMD local", fn_module(kVoid, {0x0B}, {0x01, 0x01, 0x7B}), "SIMD (the v128 type) is not supported"},
        {"SIMD block type", fn_module(kVoid, {0x02, 0x7B, 0x0B, 0x0B}), "SIMD"},
        {"atomics", fn_module(kVoid, {0xFE, 0x03, 0x00, 0x0B}), "threads (atomic instructions) are not supported"},
        {"try", fn_module(kVoid, {0x06, 0x40, 0x0B, 0x0B}), "exception handling is not supported"},
        {"throw", fn_module(kVoid, {0x08, 0x00, 0x0B}), "exception handling is not supported"},
        {"tag import", module({section(2, vec({cat({str("m"), str("t"), {0x04, 0x00, 0x00}})}))}),
         "exception handling (tag imports) is not supported"},
        {"tail call", fn_module(kVoid, {0x12, 0x00, 0x0B}), "illegal opcode"},
        {"prefixed unknown", fn_module(kVoid, {0xFC, 0x12, 0x0B}), "illegal opcode"},
        {"memory64", module({section(5, vec({{0x04, 0x00}}))}), "64-bit memories are not supported"},
        {"multi-memory import", module({section(2, vec({cat({str("a"), str("m"), {0x02, 0x00, 0x00}})})),
                                        section(5, vec({{0x00, 0x00}}))}),
         "multiple memories are not supported"},
        {"call_indirect on externref", module({section(1, vec({kVoid})), section(3, vec({{0x00}})),
                                               section(4, vec({{kExternref, 0x00, 0x01}})),
                                               section(10, vec({body({0x00}, {0x41, 0x00, 0x11, 0x00, 0x00, 0x0B})}))}),
         "call_indirect needs a funcref table"},
        {"data count without data", module({section(12, uleb(1))}), "data count and data section have inconsistent lengths"},
        {"functions without code", module({section(1, vec({kVoid})), section(3, vec({{0x00}}))}),
         "function and code section have inconsistent lengths"},
        {"code without functions", module({section(10, vec({body({0x00}, {0x0B})}))}),
         "function and code section have inconsistent lengths"},
        {"else outside if", fn_module(kVoid, {0x02, 0x40, 0x05, 0x0B, 0x0B}), "`else` without a matching `if`"},
        {"bytes after end", fn_module(kVoid, {0x0B, 0x01}), "bytes after the function body's final `end`"},
        {"br_table arity", fn_module(kVoid, {0x02, 0x7F, 0x02, 0x40, 0x41, 0x00, 0x0E, 0x01, 0x00, 0x01, 0x0B, 0x41,
                                             0x00, 0x0B, 0x1A, 0x0B}),
         "br_table targets of different arity"},
        {"typed select of the wrong type", fn_module(func_type({}, {kI32}), {0x42, 0x00, 0x42, 0x00, 0x41, 0x01, 0x1C, 0x01, kI64, 0x0B}),
         "type mismatch"},
        {"last end closes a block", fn_module(kVoid, {0x02, 0x40, 0x0B}), "no final `end`"},
        {"typed select of two", fn_module(kVoid, {0x1C, 0x02, kI32, kI32, 0x0B}), "invalid result arity"},
        {"ref.func in body only", fn_module(kVoid, {0xD2, 0x00, 0x1A, 0x0B}), "undeclared function reference"},
        {"start with a result", module({section(1, vec({func_type({}, {kI32})})), section(3, vec({{0x00}})),
                                        section(8, uleb(0)), section(10, vec({body({0x00}, {0x41, 0x00, 0x0B})}))}),
         "start function must take and return nothing"},
        {"block type index past the types", fn_module(kVoid, {0x02, 0x05, 0x0B, 0x0B}), "unknown type"},
        {"negative block type", fn_module(kVoid, {0x02, 0x60, 0x0B, 0x0B}), "malformed block type"},
        {"s64 too large", fn_module(kVoid, {0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x1A, 0x0B}),
         "integer too large"},
        {"u32 too long", module({section(1, cat({{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}}))}),
         "integer representation too long"},
        {"global.get of the module's own global",
         module({section(6, vec({{kI32, 0x00, 0x41, 0x00, 0x0B}, {kI32, 0x00, 0x23, 0x00, 0x0B}}))}),
         "a constant expression reads only imported globals"},
        {"mutable import in a constant",
         module({section(2, vec({cat({str("a"), str("g"), {0x03, kI32, 0x01}})})),
                 section(6, vec({{kI32, 0x00, 0x23, 0x00, 0x0B}}))}),
         "the global is mutable"},
        {"two instructions in a constant", module({section(6, vec({{kI32, 0x00, 0x41, 0x00, 0x41, 0x00, 0x0B}}))}),
         "one instruction before `end`"},
        {"element kind", module({section(9, vec({{0x01, 0x01, 0x00}}))}), "malformed element kind"},
        {"element flags", module({section(9, vec({{0x08, 0x00}}))}), "malformed elements segment kind"},
        {"data flags", module({section(11, vec({{0x03, 0x00}}))}), "malformed data segment kind"},
    };
    for (const Refusal& c : cases) {
        auto m = wasm_decode(c.bytes);
        // The assertion leaves the test when a module is accepted, so the error is read only from
        // a refusal; the cases after that one then don't run.
        ASSERT_FALSE(m) << c.what;
        EXPECT_NE(m.error().find(c.text), std::string::npos) << c.what << ": " << m.error();
        // Only the presence of a position is checked here; the exact byte is compared in the
        // arithmetic test.
        EXPECT_NE(m.error().find("(at byte "), std::string::npos) << c.what;
    }
}

// Arithmetic on locals and constants is checked on a quick path; every case it cannot settle must get the
// general check's verdict, text and byte.
TEST(WasmDecode, ArithmeticOnLocalsGetsTheFullChecksVerdict) {
    // `at` counts bytes, not instructions, and points at the opcode that fails rather than at the
    // operand that caused it. It is ignored when `text` is empty.
    struct Case {
        const char* what;
        Bytes code;
        const char* text;  // empty: the body validates
        std::size_t at = 0;  // the failing instruction, as an index in `code`
    };
    // (param i32) (result i32) (local i64): local 0 is an i32, local 1 an i64.
    const std::vector<Case> cases = {
        {"sums", {0x20, 0x00, 0x41, 0x05, 0x6A, 0x20, 0x00, 0x6C, 0x22, 0x00, 0x21, 0x00, 0x20, 0x00, 0x0B}, ""},
        {"long index and constant", {0x20, 0x80, 0x00, 0x41, 0xAC, 0x02, 0x6A, 0x0B}, ""},
        {"operands of two types", {0x20, 0x01, 0x20, 0x00, 0x6A, 0x0B}, "type mismatch", 4},
        {"unary on the wrong type", {0x20, 0x01, 0x45, 0x0B}, "type mismatch", 2},
        {"unknown local", {0x20, 0x02, 0x0B}, "unknown local", 0},
        {"set of the wrong type", {0x20, 0x00, 0x21, 0x01, 0x20, 0x00, 0x0B}, "type mismatch", 2},
        {"tee of the wrong type", {0x20, 0x00, 0x22, 0x01, 0x0B}, "type mismatch", 2},
        {"operand outside the block", {0x20, 0x00, 0x02, 0x40, 0x21, 0x00, 0x0B, 0x0B},
         "the stack is empty where an operand is needed", 4},
        {"add outside the block", {0x20, 0x00, 0x02, 0x7F, 0x41, 0x01, 0x6A, 0x0B, 0x0B},
         "the stack is empty where an operand is needed", 6},
        {"after unreachable", {0x00, 0x6A, 0x21, 0x00, 0x20, 0x00, 0x0B}, ""},
        {"a known type after unreachable", {0x00, 0x42, 0x00, 0x6A, 0x0B}, "type mismatch", 3},
        {"constant cut off", {0x41}, "unexpected end", 1},
    };
    for (const Case& c : cases) {
        // The local run declares one i64. Parameters come first in the index space, so the i32
        // parameter is local 0, the i64 is local 1, and index 2 is unknown.
        const Bytes bytes = fn_module(func_type({kI32}, {kI32}), c.code, {0x01, 0x01, kI64});
        auto m = wasm_decode(bytes);
        if (*c.text == 0) {
            EXPECT_TRUE(m) << c.what << ": " << m.error();
            continue;
        }
        ASSERT_FALSE(m) << c.what;
        EXPECT_NE(m.error().find(c.text), std::string::npos) << c.what << ": " << m.error();
        // The code is the module's tail, so size minus code length is where it starts. For
        // "operands of two types" the module has 38 bytes and the code 6, so it starts at 32 and
        // the add at index 4 is byte 36. "constant cut off" uses index 1, one past its only byte,
        // which is the module's size.
        const std::size_t at = bytes.size() - c.code.size() + c.at;
        EXPECT_NE(m.error().find("(at byte " + std::to_string(at) + ")"), std::string::npos) << c.what << ": " << m.error();
    }
    // The stack's high mark counts what the quick path pushed.
    auto m = wasm_decode(fn_module(func_type({kI32}, {kI32}),
                                   {0x20, 0x00, 0x20, 0x00, 0x41, 0x01, 0x6A, 0x6A, 0x0B}, {0x00}));
    ASSERT_TRUE(m) << m.error();
    // Two local.get and one i32.const stand on the stack before the first add; the two adds then
    // bring it down from three to one.
    EXPECT_EQ(m->functions.at(0).max_stack, 3u);
}

TEST(WasmDecode, HugeCountsAreRefusedBeforeAllocating) {
    // A function declaring 4,294,967,295 locals in one run.
    auto locals = wasm_decode(fn_module(kVoid, {0x0B}, cat({uleb(1), uleb(4'294'967'295u), {kI32}})));
    // The count is the largest 32-bit value, so it reads as a valid number and the refusal has to
    // come from the limit on locals.
    ASSERT_FALSE(locals);
    EXPECT_NE(locals.error().find("too many locals"), std::string::npos) << locals.error();
    // Runs that add up past the cap, each below it.
    auto runs = wasm_decode(fn_module(kVoid, {0x0B}, cat({uleb(2), uleb(40'000), {kI32}, uleb(40'000), {kI64}})));
    // The runs total 80,000, so the limit must be held against the running sum and not against one
    // run at a time.
    ASSERT_FALSE(runs);
    EXPECT_NE(runs.error().find("too many locals"), std::string::npos) << runs.error();
    // Exactly the cap is fine.
    auto cap = wasm_decode(fn_module(kVoid, {0x0B}, cat({uleb(1), uleb(kWasmMaxLocals), {kI32}})));
    ASSERT_TRUE(cap) << cap.error();
    // The limit is inclusive. The function has no parameters, so the declared run alone makes up
    // the count.
    EXPECT_EQ(cap->functions[0].local_count, kWasmMaxLocals);
    // A type section claiming 10^9 entries, and vectors inside sections that claim more than they hold.
    for (const Bytes& bytes : {module({section(1, cat({uleb(1'000'000'000), kVoid}))}),
                               module({section(1, vec({cat({{0x60}, uleb(1'000'000'000), {kI32}})}))}),
                               module({section(3, cat({uleb(4'000'000'000u), {0x00}}))}),
                               fn_module(kVoid, cat({{0x0E}, uleb(1'000'000'000), {0x00, 0x0B}})),
                               module({section(11, vec({cat({{0x01}, uleb(1'000'000), {0x00}})}))})}) {
        auto m = wasm_decode(bytes);
        ASSERT_FALSE(m);
        // The claimed counts all fit in 32 bits, so they are well-formed numbers; what gives them
        // away is that fewer bytes remain than they would need.
        EXPECT_NE(m.error().find("length out of bounds"), std::string::npos) << m.error();
    }
}

TEST(WasmDecode, DeepNestingIsCappedWithoutRecursion) {
    Bytes deep(100'000, 0x02);
    Bytes code;
    for (int i = 0; i < 100'000; ++i) code.insert(code.end(), {0x02, 0x40});
    // One `end` for each of the 100,000 blocks and one for the function, so the body is balanced
    // and depth is its only fault.
    code.insert(code.end(), 100'001, 0x0B);
    auto m = wasm_decode(fn_module(kVoid, code));
    ASSERT_FALSE(m);
    EXPECT_NE(m.error().find("blocks nested too deeply"), std::string::npos) << m.error();
    // Just under the cap decodes, and each block's end is recorded.
    Bytes ok;
    // Opens one block fewer than the cap, because the function body takes a level of its own.
    for (std::uint32_t i = 0; i + 1 < kWasmMaxBlockDepth; ++i) ok.insert(ok.end(), {0x02, 0x40});
    // The cap minus one blocks plus the function body need exactly this many `end` bytes.
    ok.insert(ok.end(), kWasmMaxBlockDepth, 0x0B);
    auto fine = wasm_decode(fn_module(kVoid, ok));
    ASSERT_TRUE(fine) << fine.error();
    EXPECT_EQ(fine->functions[0].blocks.size(), kWasmMaxBlockDepth - 1);
    EXPECT_EQ(fine->functions[0].max_depth, kWasmMaxBlockDepth);
}

TEST(WasmDecode, EveryTruncationIsRefused) {
    // A module using most sections, cut at every length: each prefix is refused or is a whole module.
    const std::vector<Bytes> sections = {
        section(1, vec({func_type({kI32}, {kI32})})),
        section(2, vec({cat({str("zelto"), str("reply_len"), {0x00, 0x00}})})),
        section(3, vec({{0x00}})),
        section(5, vec({{0x01, 0x01, 0x02}})),
        section(6, vec({{kI32, 0x01, 0x41, 0x07, 0x0B}})),
        section(7, vec({cat({str("memory"), {0x02, 0x00}})})),
        section(10, vec({body({0x01, 0x01, kI64}, {0x20, 0x00, 0x0B})})),
        section(11, vec({cat({{0x00, 0x41, 0x00, 0x0B}, str("abc")})})),
    };
    Bytes full = module({});
    // Entry 0 is the length of the bare header, 8; entry i is the length after the first i
    // sections, so the indices checked at the end depend on the order of that list.
    std::vector<std::size_t> boundaries = {full.size()};
    for (const Bytes& sec : sections) {
        full.insert(full.end(), sec.begin(), sec.end());
        boundaries.push_back(full.size());
    }
    // The uncut module has to decode first, or the refusals of its prefixes would prove nothing
    // about the cuts.
    ASSERT_TRUE(wasm_decode(full));
    std::vector<std::size_t> whole;
    // Stops one short of the full length, so the complete module, which is the last boundary, is
    // not among the prefixes.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        if (wasm_decode(part)) whole.push_back(n);
    }
    // Only cuts before the function section or after the code section leave a module.
    EXPECT_EQ(whole, (std::vector<std::size_t>{boundaries[0], boundaries[1], boundaries[2], boundaries[7]}));
}

}  // namespace
}  // namespace zelto
