#pragma once
// Plugin modules the benchmarks write as WebAssembly text and assemble with `wat2wasm`.
#include <fmt/format.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::bench {

// The text as a data segment's string: every byte escaped.
inline std::string wat_escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) out += fmt::format("\\{:02x}", c);
    return out;
}

// The assembled module, or none when the assembler is missing.
inline std::vector<std::uint8_t> wat_module(std::string_view name, const std::string& wat) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto stem = "zelto_bench_" + std::string(name) + "_" + std::to_string(::getpid());
    const auto in = dir / (stem + ".wat"), out = dir / (stem + ".wasm");
    std::ofstream(in) << wat;
    const std::string command = "wat2wasm '" + in.string() + "' -o '" + out.string() + "' 2>/dev/null";
    std::vector<std::uint8_t> bytes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream file(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return bytes;
}

}  // namespace zelto::bench
