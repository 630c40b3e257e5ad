// Execution scripts in the text format, converted by the WebAssembly tools: every assertion must hold for our
// interpreter, and the tools' own interpreter must pass the same script, so the expectations are the format's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>

#include "wasm_tools.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/plugin/wasm/execution.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using nlohmann::json;

// Turns a .wast script into JSON commands and binary modules with wast2json, then replays the
// commands in order against one Script. load() decodes and instantiates a module and runs its
// start function; invoke() calls an export or reads a global of the instance loaded last, so state
// left by one command is seen by the next. JSON values pass through value_of() on the way in, and
// results are judged by matches().
WasmType type_of(const std::string& name) {
    if (name == "i32") return WasmType::i32;
    if (name == "i64") return WasmType::i64;
    if (name == "f32") return WasmType::f32;
    if (name == "f64") return WasmType::f64;
    if (name == "funcref") return WasmType::funcref;
    return WasmType::externref;
}

// The scripts give numbers as the decimal text of their bits, floats too: f32 1.0 arrives as
// "1065353216". NaN patterns have to be caught before this is called, as stoull throws on them.
WasmValue value_of(const json& v) {
    const WasmType t = type_of(v["type"]);
    const std::string text = v["value"];
    if (text == "null") return {t, 0};
    std::uint64_t bits = std::stoull(text);
    if (t == WasmType::externref) bits += 1;  // the tools' reference numbers start at 0; our null is 0
    return {t, bits};
}

// An expected value matches bit for bit, except the NaN patterns, which ask for any quiet NaN.
bool matches(const json& expect, const WasmValue& got) {
    // The type is checked first because equal bits can belong to different types, as with i32 1
    // and i64 1.
    if (type_of(expect["type"]) != got.type) return false;
    const std::string text = expect["value"];
    if (text.rfind("nan:", 0) == 0) return got.type == WasmType::f32 ? std::isnan(got.as_f32()) : std::isnan(got.as_f64());
    // Comparing bits keeps 0.0 and -0.0 apart, which a floating-point comparison would call equal.
    return value_of(expect).bits == got.bits;
}

// Holds the current instance across commands; dir is where wast2json left the module files.
// invoke() needs a successful load() before it, which the test asserts ahead of each call.
struct Script {
    std::filesystem::path dir;
    std::unique_ptr<WasmInstance> instance;
    std::string name;

    WasmOutcome invoke(const json& action) {
        const WasmExport* e = instance->module().find_export(action["field"].get<std::string>());
        // Code none keeps a missing export from passing as a trap, since assert_trap demands
        // another code.
        if (e == nullptr) return WasmError{WasmTrapCode::none, "no such export"};
        if (action["type"] == "get") {
            // A get runs nothing. The global's slot holds bare bits, so the type has to come from
            // the module.
            const std::uint64_t bits = instance->globals()[e->index];
            return WasmFinished{{{instance->module().global_types[e->index].type, bits}}};
        }
        std::vector<WasmValue> args;
        for (const json& a : action["args"]) args.push_back(value_of(a));
        WasmExecution ex(*instance, e->index, args);
        // A function that loops without end comes back as WasmOutOfFuel, which the test accepts
        // neither as a result nor as a trap.
        std::uint64_t fuel = 10'000'000'000ull;
        return ex.run(fuel);
    }

    // The instance, or the error of making it (a trap of the start function included).
    std::optional<WasmError> load(const std::string& file) {
        auto m = wasm_decode(read_bytes(dir / file));
        if (!m) return WasmError{WasmTrapCode::none, m.error()};
        auto inst = wasm_instantiate(std::move(*m));
        if (!inst) return inst.error();
        // Instantiation leaves the start function to its caller, so it runs here, before any
        // command can reach the instance.
        if (auto start = (*inst)->module().start) {
            WasmExecution ex(**inst, *start, {});
            std::uint64_t fuel = 10'000'000'000ull;
            WasmOutcome o = ex.run(fuel);
            if (auto* err = std::get_if<WasmError>(&o)) return *err;
        }
        // Replaced last, so a load that fails leaves the former instance in place for the commands
        // after it.
        instance = std::move(*inst);
        return std::nullopt;
    }
};

std::string describe(const WasmOutcome& o) {
    if (const auto* f = std::get_if<WasmFinished>(&o)) {
        std::string s = "finished:";
        for (const WasmValue& v : f->values) s += " " + std::to_string(v.bits);
        return s;
    }
    if (std::holds_alternative<WasmOutOfFuel>(o)) return "out of fuel";
    if (std::holds_alternative<WasmHostCall>(o)) return "host call";
    return "error: " + std::get<WasmError>(o).text;
}

class WasmExecWast : public ::testing::TestWithParam<std::string> {};

TEST_P(WasmExecWast, EveryAssertionHoldsAndTheToolsAgree) {
    const auto wast2json = wasm_tool("wast2json");
    ZELTO_REQUIRE_INSTALLED(wast2json, "wast2json is not installed");
    TempDir dir("zelto-exec-wast");
    const std::string source = std::string(ZELTO_TEST_DATA_DIR) + "/" + GetParam();
    const auto json_file = dir.path / "script.json";
    ASSERT_EQ(run_wasm_tool(*wast2json, {source, "-o", json_file.string()}, dir.path / "err.txt"), 0)
        << "wast2json refused " << source;
    // Unlike wast2json this tool is optional: without it the expectations go unchecked and the
    // rest still runs.
    if (const auto interp = wasm_tool("spectest-interp")) {
        EXPECT_EQ(run_wasm_tool_to(*interp, {json_file.string()}, dir.path / "interp.txt", dir.path / "interp-err.txt"),
                  0)
            << "the tools' interpreter fails " << source << ": the expectations are wrong";
    }
    std::ifstream in(json_file);
    const json script = json::parse(in);
    Script s{dir.path, nullptr, {}};
    int checked = 0;
    for (const json& c : script["commands"]) {
        const std::string type = c["type"];
        const int line = c["line"];
        SCOPED_TRACE(GetParam() + ":" + std::to_string(line));
        if (type == "module") {
            const auto err = s.load(c["filename"]);
            ASSERT_FALSE(err) << err->text;
        } else if (type == "assert_return" || type == "action") {
            ASSERT_TRUE(s.instance);
            const WasmOutcome o = s.invoke(c["action"]);
            const auto* f = std::get_if<WasmFinished>(&o);
            ASSERT_TRUE(f) << describe(o);
            // A bare action has to finish too, but its values are ignored; what counts is its
            // effect on the instance.
            if (type == "assert_return") {
                ASSERT_EQ(f->values.size(), c["expected"].size());
                for (std::size_t i = 0; i < f->values.size(); ++i)
                    EXPECT_TRUE(matches(c["expected"][i], f->values[i]))
                        << "value " << i << ": got " << f->values[i].bits << ", expected " << c["expected"][i].dump();
            }
            ++checked;
        } else if (type == "assert_trap" || type == "assert_exhaustion") {
            ASSERT_TRUE(s.instance);
            const WasmOutcome o = s.invoke(c["action"]);
            const auto* e = std::get_if<WasmError>(&o);
            ASSERT_TRUE(e && e->code != WasmTrapCode::none) << describe(o);
            // The script's text need only occur within ours, so "uninitialized element" is met by
            // "uninitialized element 2".
            EXPECT_NE(e->text.find(c["text"].get<std::string>()), std::string::npos) << e->text;
            ++checked;
        } else if (type == "assert_uninstantiable") {
            const auto err = s.load(c["filename"]);
            ASSERT_TRUE(err);
            EXPECT_NE(err->text.find(c["text"].get<std::string>()), std::string::npos) << err->text;
            ++checked;
        }
    }
    // Command types without a branch above are passed over, so a script made of nothing else would
    // otherwise pass with no assertion checked.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, WasmExecWast,
                         ::testing::Values("exec_numeric.wast", "exec_convert.wast", "exec_control.wast",
                                           "exec_memory.wast", "exec_table.wast", "exec_call.wast"),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             // For "exec_numeric.wast" this takes 17 - 10 = 7 characters from
                             // position 5, "numeric". The dot has to go because gtest does not
                             // allow it in a test name.
                             return p.param.substr(5, p.param.size() - 10);  // "exec_X.wast" → "X"
                         });

}  // namespace
}  // namespace zelto
