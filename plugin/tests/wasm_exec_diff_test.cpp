// Generated modules run in our interpreter and in the WebAssembly tools' one: the same value or the same trap.
#include <gtest/gtest.h>

#include "wasm_diff.hpp"
#include "wasm_gen.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Feeds 300 pseudo-random inputs through WasmGenerator and runs each module twice, in process
// through our_result and from a file through reference_result, then compares the two result
// strings. A mismatch lets the rounds go on, while an invalid module or a failed tool run ends the
// test.
TEST(WasmExecDiff, GeneratedModulesAgreeWithTheTools) {
    const auto interp = wasm_tool("wasm-interp");
    ZELTO_REQUIRE_INSTALLED(interp, "wasm-interp is not installed");
    TempDir dir("zelto-exec-diff");
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes input(2048);
        for (auto& b : input) {
            // The state runs on between rounds from a fixed nonzero seed, so a round number names
            // the same input on every run; a zero state would stay zero.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        const Bytes bytes = WasmGenerator(input).module_bytes();
        const std::string ours = our_result(bytes, 10'000'000);
        ASSERT_EQ(ours.find("invalid"), std::string::npos) << "round " << round << ": " << ours;
        const auto file = dir.path / ("m" + std::to_string(round) + ".wasm");
        write_bytes(file, bytes);
        const auto theirs = reference_result(*interp, file, dir.path);
        ASSERT_TRUE(theirs) << "round " << round << ": the tools did not run " << file;
        EXPECT_EQ(ours, *theirs) << "round " << round << ": " << file;
        ++compared;
    }
    EXPECT_EQ(compared, 300);
}

}  // namespace
}  // namespace zelto
