#pragma once
// Test plugins written as WebAssembly text or C and built by the machine's tools when it has them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/testkit/process.hpp"

namespace zelto::test {

// Writes `source` to `<name>.<ext>` in `dir` and runs the shell line `build` on it ("$1" the source,
// "$2" the module). The module's bytes; empty when the line exits with 127 (its tool is missing).
inline std::vector<std::uint8_t> plugin_tool_build(const std::filesystem::path& dir, std::string_view name,
                                                   std::string_view ext, std::string_view build, std::string_view source) {
    const std::filesystem::path in = dir / (std::string(name) + "." + std::string(ext));
    const std::filesystem::path out = dir / (std::string(name) + ".wasm");
    std::ofstream(in) << source;
    testkit::ChildProcess tool("/bin/sh", {"-c", std::string(build), "sh", in.string(), out.string()}, {},
                               dir / (std::string(name) + ".err"));
    const int code = tool.wait(std::chrono::minutes(2));
    if (code == 127) return {};
    EXPECT_EQ(code, 0) << source;
    std::ifstream bytes(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()};
}

// A module written as WebAssembly text, assembled by `wat2wasm`.
inline std::vector<std::uint8_t> plugin_wat_assemble(const std::filesystem::path& dir, std::string_view name,
                                                     std::string_view wat) {
    return plugin_tool_build(dir, name, "wat", "command -v wat2wasm >/dev/null || exit 127; exec wat2wasm \"$1\" -o \"$2\"",
                             wat);
}

// A freestanding C module, built by clang for wasm32.
inline std::vector<std::uint8_t> plugin_c_build(const std::filesystem::path& dir, std::string_view name,
                                                std::string_view c) {
    return plugin_tool_build(dir, name, "c",
                             "command -v clang >/dev/null && command -v wasm-ld >/dev/null || exit 127; "
                             "exec clang --target=wasm32 -O2 -nostdlib -Wl,--no-entry \"$1\" -o \"$2\"",
                             c);
}

// Texts laid out one after another in the module's memory from address 1024, as data segments.
struct PluginWatData {
    std::string segments;
    std::uint32_t at = 1024;

    // The text's address and length in bytes.
    std::pair<std::uint32_t, std::size_t> place(std::string_view text) {
        static constexpr char kHex[] = "0123456789abcdef";
        const std::uint32_t where = at;
        segments += "  (data (i32.const " + std::to_string(where) + ") \"";
        for (unsigned char c : text) {
            segments += '\\';
            segments += kHex[c >> 4];
            segments += kHex[c & 15];
        }
        segments += "\")\n";
        at += static_cast<std::uint32_t>(text.size()) + 8;
        return {where, text.size()};
    }
};

}  // namespace zelto::test
