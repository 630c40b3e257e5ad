// Modules written in the text format and converted by the WebAssembly tools: every verdict must match the
// expected one, and the tools' own validator must agree.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "wasm_tools.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(WasmWast, VerdictsMatchTheExpectedAndTheTools) {
    const auto wast2json = wasm_tool("wast2json");
    ZELTO_REQUIRE_INSTALLED(wast2json, "wast2json is not installed");
    TempDir dir("zelto-wast");
    const auto json_file = dir.path / "cases.json";
    ASSERT_EQ(run_wasm_tool(*wast2json, {std::string(ZELTO_TEST_DATA_DIR) + "/refusals.wast", "-o", json_file.string()},
                            dir.path / "err.txt"),
              0);
    std::ifstream in(json_file);
    const nlohmann::json cases = nlohmann::json::parse(in);
    const auto validate = wasm_tool("wasm-validate");
    int checked = 0;
    for (const auto& c : cases["commands"]) {
        if (!c.contains("filename")) continue;
        const std::string type = c["type"];
        if (type != "module" && c.value("module_type", "binary") != "binary") continue;
        const auto file = dir.path / c["filename"].get<std::string>();
        const auto result = wasm_decode(read_bytes(file));
        const int line = c["line"];
        if (type == "module") {
            EXPECT_TRUE(result) << "line " << line << ": " << result.error();
        } else {
            const std::string text = c["text"];
            ASSERT_FALSE(result) << "line " << line << " should fail with " << text;
            EXPECT_NE(result.error().find(text), std::string::npos) << "line " << line << ": " << result.error();
        }
        if (validate) {
            const int status = run_wasm_tool(*validate, {"--disable-simd", file.string()}, dir.path / "validate.txt");
            EXPECT_EQ(status == 0, result.has_value()) << "line " << line << ": the tools' validator disagrees";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // The tools' script interpreter must pass every assertion too. Its reader leaves a few faults to its
    // validator, so a module we call malformed it may call invalid: refused all the same.
    const auto interp = wasm_tool("spectest-interp");
    if (!interp) return;
    const auto report = dir.path / "interp.txt";
    run_wasm_tool_to(*interp, {json_file.string()}, report, dir.path / "interp-err.txt");
    std::ifstream lines(report);
    int passed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(".wast:") == std::string::npos) continue;
        if (line.find(" passed") != std::string::npos) ++passed;
        else EXPECT_NE(line.find("expected module to be malformed"), std::string::npos) << line;
    }
    EXPECT_GT(passed, 0);
}

TEST(WasmWast, EveryAcceptedInstructionValidates) {
    const auto wat2wasm = wasm_tool("wat2wasm");
    ZELTO_REQUIRE_INSTALLED(wat2wasm, "wat2wasm is not installed");
    TempDir dir("zelto-wat");
    const auto out = dir.path / "features.wasm";
    ASSERT_EQ(run_wasm_tool(*wat2wasm, {std::string(ZELTO_TEST_DATA_DIR) + "/features.wat", "-o", out.string()}), 0);
    const auto bytes = read_bytes(out);
    auto m = wasm_decode(bytes);
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->imported_funcs, 1u);
    EXPECT_EQ(m->imported_globals, 1u);
    EXPECT_EQ(m->tables.size(), 2u);
    EXPECT_EQ(m->elements.size(), 3u);
    EXPECT_EQ(m->datas.size(), 2u);
    ASSERT_TRUE(m->data_count);
    EXPECT_EQ(*m->data_count, 2u);
    ASSERT_TRUE(m->start);
    EXPECT_EQ(m->bytes, bytes);
    // Each recorded block opens with its opcode and closes on an `end`, its `else` on an `else`.
    for (const WasmFunction& fn : m->functions) {
        EXPECT_EQ(bytes[fn.code_end - 1], 0x0B);
        for (const WasmBlock& b : fn.blocks) {
            EXPECT_TRUE(bytes[b.start] == 0x02 || bytes[b.start] == 0x04);
            EXPECT_EQ(bytes[b.end], 0x0B);
            if (b.else_pos != 0) {
                EXPECT_EQ(bytes[b.else_pos], 0x05);
            }
        }
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Mutants of a module that uses every instruction kind: one to three bytes changed each, with a fixed seed.
TEST(WasmWast, MutantsGetTheToolsVerdict) {
    const auto wat2wasm = wasm_tool("wat2wasm");
    const auto validate = wasm_tool("wasm-validate");
    ZELTO_REQUIRE_INSTALLED(wat2wasm && validate, "wat2wasm or wasm-validate is not installed");
    TempDir dir("zelto-mutants");
    const auto source = dir.path / "features.wasm";
    ASSERT_EQ(run_wasm_tool(*wat2wasm, {std::string(ZELTO_TEST_DATA_DIR) + "/features.wat", "-o", source.string()}), 0);
    const auto original = read_bytes(source);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int valid = 0;
    for (int i = 0; i < 300; ++i) {
        auto bytes = original;
        const int changes = 1 + static_cast<int>(next() % 3);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = 8 + next() % (bytes.size() - 8);
            bytes[at] = static_cast<std::uint8_t>(next());
        }
        const auto file = dir.path / ("m" + std::to_string(i) + ".wasm");
        write_bytes(file, bytes);
        const auto ours = wasm_decode(bytes);
        const int status = run_wasm_tool(*validate, {"--disable-simd", file.string()}, dir.path / "err.txt");
        // Never laxer than the tools. Stricter is allowed: their validator lets through a typed `select`
        // whose result type is wrong and a body whose last `end` closes a block instead of the function.
        if (ours) {
            EXPECT_EQ(status, 0) << file << " is accepted, the tools refuse it";
        }
        valid += ours ? 1 : 0;
    }
    EXPECT_GT(valid, 0);
}

}  // namespace
}  // namespace zelto
