/*
 * Feeds WebAssembly modules to `plugin_module_check` and compares either the accepted module's
 * imports or the refusal text. The modules come from three sources: bytes assembled by
 * `plugin_module` and `import_func`, text compiled with `wat2wasm`, and seed files kept in the
 * source tree. The refusal tests also pin the order of the checks: size first, then the binary
 * itself, then what a plugin may import and must export. The closing tests pin the error
 * sentences, the default limits, the clamping of the fuel budget and the lookup of host functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "wasm_bytes.hpp"
#include "wasm_tools.hpp"
#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// The default limit, 16 MB, so that size plays no part in the cases that are about something else.
constexpr std::uint64_t kMax = PluginLimits{}.max_module_bytes;

// One import entry: both names, the kind byte 0x00 for a function, then the LEB128 index of its
// signature in the type section.
Bytes import_func(std::string_view mod, std::string_view name, std::uint32_t type) {
    return cat({str(mod), str(name), {0x00}, uleb(type)});
}

// Types: 0 = (i32) -> (i32), 1 = (i32 i32) -> (), 2 = (i32) -> (). Imports as given; a memory; `zelto_run` of
// type `run_type`, and the memory exported unless `export_memory` is false.
Bytes plugin_module(std::initializer_list<Bytes> imports, std::uint32_t run_type = 0, bool export_memory = true,
                    bool imports_are_functions = true) {
    const Bytes types = vec({func_type({kI32}, {kI32}), func_type({kI32, kI32}, {}), func_type({kI32}, {})});
    // Imported functions take the first function indexes, so `zelto_run` comes right after them:
    // with two function imports it is function 2. An imported global lives in an index space of
    // its own, which leaves `zelto_run` at 0.
    const std::uint32_t run_index = imports_are_functions ? static_cast<std::uint32_t>(imports.size()) : 0;
    // Type 0 must leave an i32, so its body is `i32.const 0` and `end`. Types 1 and 2 return
    // nothing and need just `end`; a body that didn't fit its type would fail validation before
    // the export check it is meant to reach.
    const Bytes run_code = run_type == 0 ? Bytes{0x41, 0x00, 0x0B} : Bytes{0x0B};
    Bytes exports = export_memory ? vec({cat({str("memory"), {0x02, 0x00}}), cat({str("zelto_run"), {0x00}, uleb(run_index)})})
                                  : vec({cat({str("zelto_run"), {0x00}, uleb(run_index)})});
    // The format wants these sections in rising id order: types, imports, functions, memory,
    // exports, code. The memory entry {0x00, 0x01} means no maximum and a minimum of one page.
    return module({section(1, types), section(2, vec(imports)), section(3, vec({uleb(run_type)})),
                   section(5, vec({{0x00, 0x01}})), section(7, exports), section(10, vec({body({0x00}, run_code)}))});
}

TEST(PluginModuleCheck, AcceptsASubsetOfTheHostFunctions) {
    auto ok = plugin_module_check(plugin_module({import_func("zelto", "log", 1)}), kMax);
    // The text after `<<` is evaluated on failure alone, so `error()` isn't read from a result
    // that holds a value.
    ASSERT_TRUE(ok) << ok.error().display();
    EXPECT_EQ(ok->imports.size(), 1u);
}

TEST(PluginModuleCheck, RefusalsInOrder) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;
    };
    // The first failing import decides: `env.clock` is named although the `zelto.log` after it is
    // wrong too. A known host name imported as a global counts as a wrong signature, not as an
    // unknown name. The last module exports nothing, yet its body is reported, so validation comes
    // before the export checks. Its byte 27 is the closing `end`: the header takes 8 bytes, the
    // types 8, the functions 4, and the code section starting at 20 has `i64.const 0` at 25 and
    // 26, an i64 where an i32 is due.
    const std::vector<Case> cases = {
        {"empty", {}, "not a WebAssembly binary"},
        {"three bytes", {0x00, 0x61, 0x73}, "not a WebAssembly binary"},
        {"text", {'(', 'm', 'o', 'd'}, "not a WebAssembly binary"},
        {"bad version", {0x00, 0x61, 0x73, 0x6D, 0x02, 0x00, 0x00, 0x00}, "unknown binary version (at byte 4)"},
        {"wrong signature", plugin_module({import_func("zelto", "log", 2)}), "`zelto.log` is imported with the wrong signature"},
        {"unknown host name", plugin_module({import_func("zelto", "open", 1)}),
         "it imports `zelto.open`, which Zelto doesn't provide (plugins get no file system, network or clock)"},
        {"known name elsewhere", plugin_module({import_func("wasi_snapshot_preview1", "log", 1)}),
         "it imports `wasi_snapshot_preview1.log`, which Zelto doesn't provide (plugins get no file system, network or "
         "clock)"},
        {"first failing import decides", plugin_module({import_func("env", "clock", 2), import_func("zelto", "log", 2)}),
         "it imports `env.clock`, which Zelto doesn't provide (plugins get no file system, network or clock)"},
        {"a global import of a host name", plugin_module({cat({str("zelto"), str("log"), {0x03, kI32, 0x00}})}, 0, true, false),
         "`zelto.log` is imported with the wrong signature"},
        {"no memory export", plugin_module({}, 0, false), "it doesn't export its `memory`"},
        {"run returns nothing", plugin_module({}, 2), "it doesn't export `zelto_run(input_len: i32) -> i32`"},
        {"invalid body", module({section(1, vec({func_type({kI32}, {kI32})})), section(3, vec({{0x00}})),
                                 section(10, vec({body({0x00}, {0x42, 0x00, 0x0B})}))}),
         "type mismatch (at byte 27)"},
    };
    for (const Case& c : cases) {
        auto m = plugin_module_check(c.bytes, kMax);
        ASSERT_FALSE(m) << c.what;
        EXPECT_EQ(m.error().kind, SandboxErrorKind::InvalidModule) << c.what;
        EXPECT_EQ(m.error().text, c.text) << c.what;
    }
}

TEST(PluginModuleCheck, SizeLimitComesFirst) {
    Bytes exact = plugin_module({});
    const Bytes custom_head = {0x00};
    // Pad with a custom section to exactly the limit given.
    const std::uint64_t limit = 3 * 1'048'576 + 5;
    // `pad` is the size of the whole custom section, its header included. The 5 bytes that `limit`
    // has over 3 MB show that the message rounds down to whole megabytes.
    const std::size_t pad = static_cast<std::size_t>(limit) - exact.size();
    // id, a 5-byte size, a one-byte name length and the name "p", then filler.
    const std::size_t content = pad - 1 - 5;
    Bytes sec = {0x00};
    // The size as LEB128 stretched to five bytes, seven bits in each, low bits first, with the top
    // bit set on all but the last. A fixed width keeps `content` from depending on how long its
    // own encoding is. Here four bytes would do, so the fifth is 0, which the format allows.
    Bytes size = {static_cast<std::uint8_t>((content & 0x7F) | 0x80), static_cast<std::uint8_t>(((content >> 7) & 0x7F) | 0x80),
                  static_cast<std::uint8_t>(((content >> 14) & 0x7F) | 0x80), static_cast<std::uint8_t>(((content >> 21) & 0x7F) | 0x80),
                  static_cast<std::uint8_t>((content >> 28) & 0x7F)};
    sec.insert(sec.end(), size.begin(), size.end());
    sec.insert(sec.end(), {0x01, 'p'});
    // `sec` holds 8 bytes at this point; growing it to `pad` adds the filler. The module stays
    // valid because the contents of a custom section carry no meaning for validation.
    sec.resize(pad, 0xAA);
    exact.insert(exact.end(), sec.begin(), sec.end());
    ASSERT_EQ(exact.size(), limit);
    auto fits = plugin_module_check(exact, limit);
    EXPECT_TRUE(fits) << fits.error().display();
    // One byte past the limit is enough to be refused, so the limit itself is the largest size
    // allowed.
    exact.push_back(0);
    auto over = plugin_module_check(exact, limit);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().display(), "not a valid plugin module: larger than 3 MB");
    // Over the limit is reported before the magic is looked at.
    auto junk = plugin_module_check(Bytes(17, 0xFF), 16);
    ASSERT_FALSE(junk);
    // 16 bytes divided by 1,048,576 gives 0 in whole megabytes.
    EXPECT_EQ(junk.error().text, "larger than 0 MB");
    EXPECT_EQ(kMax / 1'048'576, 16u);
}

TEST(PluginModuleCheck, ModulesWrittenInTheTextFormat) {
    const auto wat2wasm = wasm_tool("wat2wasm");
    // `compile` dereferences `wat2wasm`, so the tool has to be checked for first.
    ZELTO_REQUIRE_INSTALLED(wat2wasm, "wat2wasm is not installed");
    TempDir dir("zelto-check");
    // Each call overwrites the same two files, so the bytes are read back before the next module
    // is compiled.
    auto compile = [&](const std::string& wat) {
        const auto src = dir.path / "m.wat";
        const auto out = dir.path / "m.wasm";
        write_bytes(src, Bytes(wat.begin(), wat.end()));
        // An ASSERT can't stand here, because it returns without a value and this lambda returns
        // bytes.
        EXPECT_EQ(run_wasm_tool(*wat2wasm, {src.string(), "-o", out.string()}, dir.path / "err.txt"), 0) << wat;
        return read_bytes(out);
    };
    // A correct memory and `zelto_run`, for the cases that are about imports. It goes after the
    // imports, since the text format wants these before any definition.
    const std::string run = R"((memory (export "memory") 1) (func (export "zelto_run") (param i32) (result i32) i32.const 0))";
    struct Case {
        std::string wat;
        std::string text;  // empty: accepted
    };
    // An unknown name is refused as not provided even under `zelto` and even as a global, unlike a
    // known name of the wrong kind. The later rows show that an export must match in kind and
    // signature, not just in name: a global called `memory` or `zelto_run` counts as missing, and
    // so does a `zelto_run` with two parameters or no result.
    const std::vector<Case> cases = {
        {"(module (import \"zelto\" \"log\" (func (param i32 i32))) (import \"zelto\" \"reply_read\" (func (param i32 i32) (result i32))) " + run + ")", ""},
        {"(module (import \"zelto\" \"call\" (func (param i32 i32 i32 i32) (result i32))) (import \"zelto\" \"ui_close\" (func)) " + run + ")", ""},
        {"(module (import \"zelto\" \"log\" (func (param i32) (result i32))) " + run + ")", "`zelto.log` is imported with the wrong signature"},
        {"(module (import \"zelto\" \"widget_render\" (func (param i64 i32) (result i32))) " + run + ")", "`zelto.widget_render` is imported with the wrong signature"},
        {"(module (import \"wasi\" \"clock_time_get\" (func (param i32) (result i32))) " + run + ")",
         "it imports `wasi.clock_time_get`, which Zelto doesn't provide (plugins get no file system, network or clock)"},
        {"(module (import \"zelto\" \"fd_read\" (global i32)) " + run + ")",
         "it imports `zelto.fd_read`, which Zelto doesn't provide (plugins get no file system, network or clock)"},
        {"(module (memory 1) (func (export \"zelto_run\") (param i32) (result i32) i32.const 0))", "it doesn't export its `memory`"},
        {"(module (global (export \"memory\") i32 (i32.const 0)) (func (export \"zelto_run\") (param i32) (result i32) i32.const 0))",
         "it doesn't export its `memory`"},
        {"(module (memory (export \"memory\") 1) (func (export \"zelto_run\") (param i32 i32) (result i32) i32.const 0))",
         "it doesn't export `zelto_run(input_len: i32) -> i32`"},
        {"(module (memory (export \"memory\") 1) (func (export \"zelto_run\") (param i32)))",
         "it doesn't export `zelto_run(input_len: i32) -> i32`"},
        {"(module (memory (export \"memory\") 1) (global (export \"zelto_run\") i32 (i32.const 0)))",
         "it doesn't export `zelto_run(input_len: i32) -> i32`"},
    };
    for (const Case& c : cases) {
        const auto bytes = compile(c.wat);
        auto m = plugin_module_check(bytes, kMax);
        if (c.text.empty()) {
            EXPECT_TRUE(m) << c.wat << ": " << m.error().display();
        } else {
            ASSERT_FALSE(m) << c.wat;
            // A position of 0 means that the display text starts with this sentence; whatever
            // follows it isn't compared.
            EXPECT_EQ(m.error().display().find("not a valid plugin module: " + c.text), 0u) << m.error().display();
        }
    }
}

// The decoder's seed modules, made by the text tools once and kept: they must pass without the tools.
TEST(PluginModuleCheck, SeedModules) {
    const std::string dir = std::string(ZELTO_SOURCE_DIR) + "/plugin/fuzz/corpus/wasm_decode_validate/";
    auto plugin = plugin_module_check(read_bytes(dir + "plugin.wasm"), kMax);
    ASSERT_TRUE(plugin) << plugin.error().display();
    EXPECT_EQ(plugin->imports.size(), 3u);
    // These two need only decode. They aren't plugins, as the check on `features.wasm` below shows
    // by refusing its import.
    for (const char* name : {"features.wasm", "tables.wasm"}) {
        const auto bytes = read_bytes(dir + name);
        // Stops at a seed that can't be read or is empty, before the decoder reports a less
        // telling error.
        ASSERT_FALSE(bytes.empty()) << name;
        auto m = wasm_decode(bytes);
        EXPECT_TRUE(m) << name << ": " << m.error();
    }
    // The features module imports a global from a module the sandbox does not provide.
    EXPECT_EQ(plugin_module_check(read_bytes(dir + "features.wasm"), kMax).error().text,
              "it imports `env.g`, which Zelto doesn't provide (plugins get no file system, network or clock)");
}

TEST(SandboxError, DisplayTexts) {
    EXPECT_EQ(SandboxError::invalid_module("x").display(), "not a valid plugin module: x");
    EXPECT_EQ(SandboxError::out_of_fuel().display(), "the plugin ran out of its instruction budget (an endless loop?)");
    EXPECT_EQ(SandboxError::out_of_memory().display(), "the plugin used more than its memory limit");
    EXPECT_EQ(SandboxError::crashed("integer overflow").display(), "the plugin crashed: integer overflow");
    EXPECT_EQ(SandboxError::over_limit("the input is too large").display(),
              "the plugin went over a limit: the input is too large");
    // `failed` adds no prefix, so a plugin's own error text reaches the user word for word.
    EXPECT_EQ(SandboxError::failed("bad input").display(), "bad input");
}

TEST(PluginLimits, DefaultsAndTheFuelBudget) {
    const PluginLimits l;
    EXPECT_EQ(l.fuel, 1'000'000'000u);
    EXPECT_EQ(l.host_call_fuel, 10'000u);
    // The shifts by 20 count in megabytes: 64u << 20 is 67,108,864 bytes.
    EXPECT_EQ(l.max_memory_bytes, 64u << 20);
    EXPECT_EQ(l.max_module_bytes, 16u << 20);
    EXPECT_EQ(l.max_host_calls, 100'000u);
    EXPECT_EQ(l.max_string_bytes, 16u << 20);
    EXPECT_EQ(l.max_log_lines, 1000u);
    EXPECT_EQ(l.max_log_line_bytes, 8192u);
    EXPECT_EQ(l.max_log_bytes, 1u << 20);
    // The budget is held between 1000 and 1,000,000,000 and its fraction is cut off: 5 is raised
    // to 1000, 123456.9 becomes 123456 and 1e300 comes down to the top.
    EXPECT_EQ(plugin_fuel_budget(5), 1000u);
    EXPECT_EQ(plugin_fuel_budget(-1e30), 1000u);
    EXPECT_EQ(plugin_fuel_budget(123456.9), 123456u);
    EXPECT_EQ(plugin_fuel_budget(1e300), 1'000'000'000u);
    // NaN compares false with every number, so it needs a defined outcome of its own: the full
    // budget, the same as infinity.
    EXPECT_EQ(plugin_fuel_budget(std::numeric_limits<double>::quiet_NaN()), 1'000'000'000u);
    EXPECT_EQ(plugin_fuel_budget(std::numeric_limits<double>::infinity()), 1'000'000'000u);
}

TEST(PluginHostFunctions, TableOrderAndCounts) {
    ASSERT_EQ(kPluginHostFunctions.size(), 13u);
    EXPECT_EQ(kPluginHostFunctions[0].name, "call");
    EXPECT_EQ(kPluginHostFunctions[12].name, "widget_render");
    // The four parameters are two pointer and length pairs, one for the key and one for the value.
    const PluginHostFunction* set = plugin_host_function("setting_set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->params, 4);
    EXPECT_EQ(set->results, 1);
    // Names are matched with their case, and an unknown one gives a null pointer that callers must
    // test.
    EXPECT_EQ(plugin_host_function("Log"), nullptr);
}

}  // namespace
}  // namespace zelto
