// The executor's contract beyond the format's semantics: host calls suspend and resume, fuel stops and resumes
// a call, bulk work is paid for before it is done, and the store's limits refuse growth without a trap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "wasm_bytes.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/plugin/wasm/execution.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

constexpr std::uint8_t kOpEnd = 0x0B;

Bytes import_func(std::string_view name, std::uint32_t type) { return cat({str("zelto"), str(name), {0x00}, uleb(type)}); }
Bytes export_func(std::string_view name, std::uint32_t index) { return cat({str(name), {0x00}, uleb(index)}); }
Bytes i32_const(std::int32_t v) { return cat({{0x41}, sleb(v)}); }
Bytes mut_i32_global() { return {kI32, 0x01, 0x41, 0x00, kOpEnd}; }
Bytes fc(std::uint32_t sub) { return cat({{0xFC}, uleb(sub)}); }

std::unique_ptr<WasmInstance> instantiate(const Bytes& bytes, const WasmStoreLimits& limits = {}) {
    auto m = wasm_decode(bytes);
    EXPECT_TRUE(m) << m.error();
    if (!m) return nullptr;
    auto inst = wasm_instantiate(std::move(*m), limits);
    EXPECT_TRUE(inst) << inst.error().text;
    return inst ? std::move(*inst) : nullptr;
}

std::string instantiate_error(const Bytes& bytes) {
    auto m = wasm_decode(bytes);
    EXPECT_TRUE(m) << m.error();
    if (!m) return {};
    auto inst = wasm_instantiate(std::move(*m));
    EXPECT_FALSE(inst);
    return inst ? std::string() : inst.error().text;
}

bool mentions_limit(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("limit") != std::string::npos;
}

WasmError trap_of(const WasmOutcome& o) {
    const auto* e = std::get_if<WasmError>(&o);
    EXPECT_TRUE(e) << "no trap, outcome " << o.index();
    return e ? *e : WasmError{};
}

std::vector<WasmValue> results_of(const WasmOutcome& o) {
    const auto* f = std::get_if<WasmFinished>(&o);
    EXPECT_TRUE(f) << "not finished, outcome " << o.index();
    return f ? f->values : std::vector<WasmValue>{};
}

// Function 0 called with one i32, under a budget that ends no test here.
WasmOutcome run_with(WasmInstance& inst, std::int32_t arg) {
    const WasmValue v = WasmValue::i32(arg);
    WasmExecution ex(inst, 0, {&v, 1});
    std::uint64_t fuel = 1'000'000'000;
    return ex.run(fuel);
}

std::int32_t i32_result(const WasmOutcome& o) {
    const auto r = results_of(o);
    return r.size() == 1 ? r[0].as_i32() : -2;
}

TEST(WasmExec, HostCallsSuspendAndResumeWithTheirResults) {
    // Imports f(i32, i32) -> i32 and g(); run(x) = g(); f(x, 7) + 1.
    const Bytes bytes = module({
        section(1, vec({func_type({kI32, kI32}, {kI32}), func_type({}, {}), func_type({kI32}, {kI32})})),
        section(2, vec({import_func("f", 0), import_func("g", 1)})),
        section(3, vec({{0x02}})),
        section(7, vec({export_func("run", 2)})),
        section(10, vec({body({0x00}, cat({{0x10, 0x01, 0x20, 0x00}, i32_const(7), {0x10, 0x00}, i32_const(1),
                                            {0x6A, kOpEnd}}))})),
    });
    auto inst = instantiate(bytes);
    ASSERT_TRUE(inst);
    const WasmValue x = WasmValue::i32(41);
    WasmExecution ex(*inst, 2, {&x, 1});
    std::uint64_t fuel = 1'000;

    WasmOutcome o = ex.run(fuel);
    auto* call = std::get_if<WasmHostCall>(&o);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->import, 1u);
    EXPECT_TRUE(call->args.empty());
    EXPECT_FALSE(std::holds_alternative<WasmFinished>(ex.run(fuel))) << "running on without the results";
    const WasmValue wrong = WasmValue::i32(1);
    EXPECT_FALSE(ex.resume({&wrong, 1})) << "g returns nothing";
    ASSERT_TRUE(ex.resume({}));

    o = ex.run(fuel);
    call = std::get_if<WasmHostCall>(&o);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->import, 0u);
    ASSERT_EQ(call->args.size(), 2u);
    EXPECT_EQ(call->args[0], WasmValue::i32(41));
    EXPECT_EQ(call->args[1], WasmValue::i32(7));
    EXPECT_FALSE(ex.resume({})) << "f returns one i32";
    const WasmValue f64 = WasmValue::f64(1);
    EXPECT_FALSE(ex.resume({&f64, 1})) << "of type i32";
    const WasmValue result = WasmValue::i32(100);
    ASSERT_TRUE(ex.resume({&result, 1}));
    EXPECT_EQ(results_of(ex.run(fuel)), std::vector<WasmValue>{WasmValue::i32(101)});
    EXPECT_FALSE(ex.resume({&result, 1})) << "nothing is suspended";
}

TEST(WasmExec, AHostFunctionCalledThroughATableSuspendsTheWholeCallStack) {
    // run() = inner() + 1; inner() = call_indirect of table slot 0, which holds the imported f.
    const Bytes bytes = module({
        section(1, vec({func_type({}, {kI32})})), section(2, vec({import_func("f", 0)})),
        section(3, vec({{0x00}, {0x00}})), section(4, vec({{kFuncref, 0x00, 0x01}})),
        section(9, vec({cat({{0x00}, i32_const(0), {kOpEnd}, vec({{0x00}})})})),
        section(10, vec({body({0x00}, cat({i32_const(0), {0x11, 0x00, 0x00, kOpEnd}})),
                         body({0x00}, cat({{0x10, 0x01}, i32_const(1), {0x6A, kOpEnd}}))})),
    });
    auto inst = instantiate(bytes);
    ASSERT_TRUE(inst);
    WasmExecution ex(*inst, 2, {});
    std::uint64_t fuel = 100;
    const WasmOutcome o = ex.run(fuel);
    const auto* call = std::get_if<WasmHostCall>(&o);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->import, 0u);
    // The host pays for its work out of the same fuel before resuming.
    fuel -= 50;
    const WasmValue five = WasmValue::i32(5);
    ASSERT_TRUE(ex.resume({&five, 1}));
    EXPECT_EQ(results_of(ex.run(fuel)), std::vector<WasmValue>{WasmValue::i32(6)});
    EXPECT_GT(fuel, 0u);
    EXPECT_LT(fuel, 50u);
}

// loop(n): counts n down to zero in a loop and returns how many rounds it made.
Bytes counting_loop_module() {
    const Bytes code = cat({{0x02, 0x40, 0x03, 0x40},            // block, loop
                            {0x20, 0x00, 0x45, 0x0D, 0x01},      // local.get 0, i32.eqz, br_if 1
                            {0x20, 0x00}, i32_const(1), {0x6B, 0x21, 0x00},  // n -= 1
                            {0x20, 0x01}, i32_const(1), {0x6A, 0x21, 0x01},  // rounds += 1
                            {0x0C, 0x00, kOpEnd, kOpEnd},            // br 0, end, end
                            {0x20, 0x01, kOpEnd}});
    return module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                   section(10, vec({body({0x01, 0x01, kI32}, code)}))});
}

TEST(WasmExec, FuelStopsACallThatRunsOnWithMoreFuel) {
    auto inst = instantiate(counting_loop_module());
    ASSERT_TRUE(inst);
    // Every instruction costs one, and every declared local one: a loop round is 13 instructions, and 7 more
    // and the local are paid outside the rounds.
    const WasmValue n = WasmValue::i32(1'000);
    {
        WasmExecution ex(*inst, 0, {&n, 1});
        std::uint64_t fuel = 1'000'000;
        EXPECT_EQ(results_of(ex.run(fuel)), std::vector<WasmValue>{WasmValue::i32(1'000)});
        EXPECT_EQ(1'000'000 - fuel, 1'000u * 13 + 8);
    }
    // The same call in slices of 7 fuel: stopped 1,800 times or more, and the same result at the end.
    WasmExecution ex(*inst, 0, {&n, 1});
    int stops = 0;
    for (;;) {
        std::uint64_t fuel = 7;
        const WasmOutcome o = ex.run(fuel);
        if (std::holds_alternative<WasmOutOfFuel>(o)) {
            EXPECT_EQ(fuel, 0u);
            ++stops;
            continue;
        }
        EXPECT_EQ(results_of(o), std::vector<WasmValue>{WasmValue::i32(1'000)});
        break;
    }
    EXPECT_GE(stops, 1'800);

    // Stops between calls and returns resume too: sum(n) = n + sum(n - 1) in slices of 3 fuel.
    const Bytes sum_code = cat({{0x20, 0x00, 0x45, 0x04, kI32}, i32_const(0), {0x05, 0x20, 0x00, 0x20, 0x00},
                                i32_const(1), {0x6B, 0x10, 0x00, 0x6A, kOpEnd, kOpEnd}});
    auto sum = instantiate(one_function(func_type({kI32}, {kI32}), sum_code, false));
    ASSERT_TRUE(sum);
    const WasmValue hundred = WasmValue::i32(100);
    WasmExecution sliced(*sum, 0, {&hundred, 1});
    WasmOutcome o;
    do {
        std::uint64_t fuel = 3;
        o = sliced.run(fuel);
    } while (std::holds_alternative<WasmOutOfFuel>(o));
    EXPECT_EQ(results_of(o), std::vector<WasmValue>{WasmValue::i32(5'050)});

    std::uint64_t none = 0;
    WasmExecution empty(*inst, 0, {&n, 1});
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(empty.run(none)));
}

// A memory of `pages` pages, a mutable i32 global and a function of no parameters with the given code and one
// i32 local.
// A table section may be given.
Bytes memory_module(std::uint32_t pages, const Bytes& code, const Bytes& table_section = {}) {
    return module({section(1, vec({func_type({}, {})})), section(3, vec({{0x00}})), table_section,
                   section(5, vec({cat({{0x00}, uleb(pages)})})), section(6, vec({mut_i32_global()})),
                   section(10, vec({body({0x01, 0x01, kI32}, code)}))});
}

TEST(WasmExec, BulkWorkIsPaidByTheByteBeforeItIsDone) {
    // Fills all 64 MiB again and again, counting the fills in global 0.
    const Bytes fill_loop = cat({{0x03, 0x40}, i32_const(0), i32_const(0xAB), i32_const(64 << 20), fc(11), {0x00},
                                 {0x23, 0x00}, i32_const(1), {0x6A, 0x24, 0x00, 0x0C, 0x00, kOpEnd, kOpEnd}});
    auto inst = instantiate(memory_module(1024, fill_loop));
    ASSERT_TRUE(inst);
    WasmExecution ex(*inst, 0, {});
    std::uint64_t fuel = 1'000'000'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(ex.run(fuel)));
    const auto fills = static_cast<std::uint32_t>(inst->globals()[0]);
    EXPECT_LE(fills, 15u);
    EXPECT_GE(fills, 14u);

    // Growth zeroes the new pages: 100 pages cost 6,553,600 fuel.
    const Bytes grow = cat({i32_const(100), {0x40, 0x00, 0x1A, kOpEnd}});
    auto grower = instantiate(memory_module(0, grow));
    ASSERT_TRUE(grower);
    WasmExecution g(*grower, 0, {});
    std::uint64_t little = 1'000'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(g.run(little)));
    EXPECT_EQ(grower->memory().size(), 0u) << "nothing grew before it was paid for";
    std::uint64_t enough = 7'000'000;
    EXPECT_TRUE(std::holds_alternative<WasmFinished>(g.run(enough)));
    EXPECT_EQ(grower->memory().size(), 100u * kWasmPageBytes);

    // A copy of one page and a fill of 100,000 table elements, each with too little fuel.
    const Bytes copy = cat({i32_const(0), i32_const(0), i32_const(65536), fc(10), {0x00, 0x00, kOpEnd}});
    auto copier = instantiate(memory_module(1, copy));
    ASSERT_TRUE(copier);
    WasmExecution c(*copier, 0, {});
    std::uint64_t some = 60'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(c.run(some)));
    const Bytes table_fill = cat({i32_const(0), {0xD0, kFuncref}, i32_const(100'000), fc(17), {0x00, kOpEnd}});
    auto filler = instantiate(memory_module(0, table_fill, section(4, vec({{kFuncref, 0x00, 0xA0, 0x8D, 0x06}}))));
    ASSERT_TRUE(filler);
    WasmExecution t(*filler, 0, {});
    std::uint64_t short_of = 99'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(t.run(short_of)));
}

TEST(WasmExec, WorkThatGrowsWithTheModuleIsPaidFor) {
    // Calls of a function with 50,000 locals, counted in global 0: each call zeroes them, one fuel a local.
    const Bytes count = cat({{0x23, 0x00}, i32_const(1), {0x6A, 0x24, 0x00}});
    const Bytes calls = module({section(1, vec({func_type({}, {})})), section(3, vec({{0x00}, {0x00}})),
                                section(6, vec({mut_i32_global()})),
                                section(10, vec({body(cat({{0x01}, uleb(50'000), {kI64}}), {kOpEnd}),
                                                 body({0x00}, cat({{0x03, 0x40, 0x10, 0x00}, count,
                                                                   {0x0C, 0x00, kOpEnd, kOpEnd}}))}))});
    auto inst = instantiate(calls);
    ASSERT_TRUE(inst);
    WasmExecution ex(*inst, 1, {});
    std::uint64_t fuel = 1'000'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(ex.run(fuel)));
    EXPECT_LE(inst->globals()[0], 20u);
    EXPECT_GE(inst->globals()[0], 19u);

    // A branch table of 100,000 entries taken at its last entry: the entries before it cost one fuel per 16.
    Bytes targets = uleb(100'000);
    targets.insert(targets.end(), 100'000, 0x00);
    const Bytes table_loop = cat({{0x03, 0x40, 0x02, 0x40}, i32_const(99'999), {0x0E}, targets, {0x00, kOpEnd},
                                  count, {0x0C, 0x00, kOpEnd, kOpEnd}});
    auto far = instantiate(memory_module(0, table_loop));
    ASSERT_TRUE(far);
    WasmExecution f(*far, 0, {});
    fuel = 1'000'000;
    EXPECT_TRUE(std::holds_alternative<WasmOutOfFuel>(f.run(fuel)));
    EXPECT_LE(far->globals()[0], 160u);
    EXPECT_GE(far->globals()[0], 150u);
}

TEST(WasmExec, IndirectCallsCompareTypesByStructure) {
    // Types 0 and 1 are both () -> i32: slot 0 holds a function of type 1, called as type 0; type 2 differs.
    const auto indirect = [](std::uint8_t type) {
        return body({0x00}, cat({i32_const(0), {0x11, type, 0x00, kOpEnd}}));
    };
    const Bytes bytes = module({
        section(1, vec({func_type({}, {kI32}), func_type({}, {kI32}), func_type({}, {kI64})})),
        section(3, vec({{0x01}, {0x00}, {0x02}})), section(4, vec({{kFuncref, 0x00, 0x01}})),
        section(9, vec({cat({{0x00}, i32_const(0), {kOpEnd}, vec({{0x00}})})})),
        section(10, vec({body({0x00}, cat({i32_const(9), {kOpEnd}})), indirect(0x00),
                         indirect(0x02)})),
    });
    auto inst = instantiate(bytes);
    ASSERT_TRUE(inst);
    WasmExecution same(*inst, 1, {});
    std::uint64_t fuel = 100;
    EXPECT_EQ(results_of(same.run(fuel)), std::vector<WasmValue>{WasmValue::i32(9)});
    WasmExecution other(*inst, 2, {});
    EXPECT_EQ(trap_of(other.run(fuel)).code, WasmTrapCode::bad_signature);
}

// grow(n) -> memory.grow(n) over a memory of `pages` pages.
std::unique_ptr<WasmInstance> grow_module(std::uint32_t pages) {
    const Bytes bytes = module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                                section(5, vec({cat({{0x00}, uleb(pages)})})),
                                section(10, vec({body({0x00}, {0x20, 0x00, 0x40, 0x00, kOpEnd})}))});
    return instantiate(bytes);
}

TEST(WasmExec, TheStoreLimitsRefuseGrowthWithoutATrap) {
    auto inst = grow_module(1);
    ASSERT_TRUE(inst);
    auto grow = [&](std::int32_t n) { return i32_result(run_with(*inst, n)); };
    EXPECT_EQ(grow(1024), -1) << "65 MiB is over the 64 MiB limit";
    EXPECT_EQ(grow(1023), 1);
    EXPECT_EQ(inst->memory().size(), 64u << 20);
    EXPECT_EQ(grow(1), -1);
    EXPECT_EQ(grow(0), 1024);

    // Too much from the start fails with a text that speaks of the limit.
    const Bytes big_memory = module({section(5, vec({{0x00, 0x81, 0x08}}))});  // 1025 pages
    EXPECT_TRUE(mentions_limit(instantiate_error(big_memory)));
    const Bytes big_table = module({section(4, vec({{kFuncref, 0x00, 0xA1, 0x8D, 0x06}}))});  // 100,001
    EXPECT_TRUE(mentions_limit(instantiate_error(big_table)));
    const Bytes table = {kFuncref, 0x00, 0x00};
    const Bytes five_tables = module({section(4, vec({table, table, table, table, table}))});
    EXPECT_TRUE(mentions_limit(instantiate_error(five_tables)));
    EXPECT_TRUE(instantiate(module({section(4, vec({table, table, table, table}))})));

    // A table grows to 100,000 elements and no further.
    const Bytes table_grow = module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                                     section(4, vec({table})),
                                     section(10, vec({body({0x00}, cat({{0xD0, kFuncref, 0x20, 0x00}, fc(15),
                                                                        {0x00, kOpEnd}}))}))});
    auto t = instantiate(table_grow);
    ASSERT_TRUE(t);
    auto table_grow_by = [&](std::int32_t n) { return i32_result(run_with(*t, n)); };
    EXPECT_EQ(table_grow_by(100'001), -1);
    EXPECT_EQ(table_grow_by(100'000), 0);
    EXPECT_EQ(table_grow_by(1), -1);
}

TEST(WasmExec, CallDepthAndValueStackAreBounded) {
    // depth(n) = n == 0 ? 0 : depth(n - 1), with `locals` i64 locals in every frame.
    auto recursive = [](std::uint32_t locals) {
        const Bytes code = cat({{0x20, 0x00, 0x45, 0x04, kI32}, i32_const(0), {0x05, 0x20, 0x00},
                                i32_const(1), {0x6B, 0x10, 0x00, kOpEnd, kOpEnd}});
        const Bytes local_runs = locals == 0 ? Bytes{0x00} : cat({{0x01}, uleb(locals), {kI64}});
        return module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                       section(10, vec({body(local_runs, code)}))});
    };
    const auto run = run_with;
    auto plain = instantiate(recursive(0));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(std::holds_alternative<WasmFinished>(run(*plain, 999))) << "1,000 frames";
    const WasmError deep = trap_of(run(*plain, 1'000));
    EXPECT_EQ(deep.code, WasmTrapCode::stack_overflow);
    EXPECT_EQ(deep.text, "call stack exhausted");

    // 40,000 locals a frame: 24 frames fit in 1,000,000 slots, 25 do not.
    auto wide = instantiate(recursive(40'000));
    ASSERT_TRUE(wide);
    EXPECT_TRUE(std::holds_alternative<WasmFinished>(run(*wide, 23)));
    EXPECT_EQ(trap_of(run(*wide, 24)).code, WasmTrapCode::stack_overflow);

    // Open blocks count too: 200 frames of 5,000 hold 1,000,000 labels, so the 201st call traps at its first.
    Bytes nested = cat({{0x23, 0x00}, i32_const(1), {0x6A, 0x24, 0x00}});
    for (int i = 0; i < 5'000; ++i) nested.insert(nested.end(), {0x02, 0x40});
    nested.insert(nested.end(), {0x10, 0x00});
    nested.insert(nested.end(), 5'001, kOpEnd);
    auto blocks = instantiate(memory_module(0, nested));
    ASSERT_TRUE(blocks);
    WasmExecution ex(*blocks, 0, {});
    std::uint64_t fuel = 100'000'000;
    EXPECT_EQ(trap_of(ex.run(fuel)).code, WasmTrapCode::stack_overflow);
    EXPECT_EQ(blocks->globals()[0], 201u);
}

TEST(WasmExec, TrapsCarryTheirCodesAndTexts) {
    const std::vector<std::pair<WasmTrapCode, std::string_view>> table = {
        {WasmTrapCode::unreachable, "wasm `unreachable` instruction executed"},
        {WasmTrapCode::memory_out_of_bounds, "out of bounds memory access"},
        {WasmTrapCode::table_out_of_bounds, "undefined element: out of bounds table access"},
        {WasmTrapCode::indirect_call_to_null, "uninitialized element 2"},
        {WasmTrapCode::integer_divide_by_zero, "integer divide by zero"},
        {WasmTrapCode::integer_overflow, "integer overflow"},
        {WasmTrapCode::bad_conversion_to_integer, "invalid conversion to integer"},
        {WasmTrapCode::stack_overflow, "call stack exhausted"},
        {WasmTrapCode::bad_signature, "indirect call type mismatch"},
        {WasmTrapCode::out_of_system_memory, "out of system memory"},
    };
    for (const auto& [code, text] : table) EXPECT_EQ(wasm_trap_text(code), text);

    // A trap ends the execution: running it again reports an error, not the trap again.
    auto inst = instantiate(one_function(func_type({}, {}), {0x00, kOpEnd}, false));
    ASSERT_TRUE(inst);
    WasmExecution ex(*inst, 0, {});
    std::uint64_t fuel = 10;
    const WasmError e = trap_of(ex.run(fuel));
    EXPECT_EQ(e.code, WasmTrapCode::unreachable);
    EXPECT_EQ(e.text, "wasm `unreachable` instruction executed");
    EXPECT_EQ(trap_of(ex.run(fuel)).code, WasmTrapCode::none);

    // Arguments that don't match the parameters: an error before anything runs.
    const WasmValue extra = WasmValue::i32(1);
    WasmExecution wrong(*inst, 0, {&extra, 1});
    fuel = 10;
    EXPECT_EQ(trap_of(wrong.run(fuel)).code, WasmTrapCode::none);
    EXPECT_EQ(fuel, 10u);
}

TEST(WasmExec, TheStartFunctionIsTheCallersToRun) {
    // start: global 0 = 5; an active data segment is in place before it runs.
    const Bytes bytes = module({section(1, vec({func_type({}, {})})), section(3, vec({{0x00}})),
                                section(5, vec({{0x00, 0x01}})), section(6, vec({mut_i32_global()})),
                                section(8, uleb(0)),
                                section(10, vec({body({0x00}, cat({i32_const(5), {0x24, 0x00, kOpEnd}}))})),
                                section(11, vec({cat({{0x00}, i32_const(3), {kOpEnd}, str("ab")})}))});
    auto inst = instantiate(bytes);
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->memory()[3], 'a');
    EXPECT_EQ(inst->globals()[0], 0u);
    ASSERT_TRUE(inst->module().start);
    WasmExecution ex(*inst, *inst->module().start, {});
    std::uint64_t fuel = 10;
    EXPECT_TRUE(std::holds_alternative<WasmFinished>(ex.run(fuel)));
    EXPECT_EQ(inst->globals()[0], 5u);

    // Imports other than functions are not the host's to give.
    const Bytes memory_import = module({section(2, vec({cat({str("zelto"), str("memory"), {0x02, 0x00, 0x01}})}))});
    EXPECT_NE(instantiate_error(memory_import).find("zelto.memory"), std::string::npos);
}

}  // namespace
}  // namespace zelto
