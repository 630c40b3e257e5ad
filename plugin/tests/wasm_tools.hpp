#pragma once
// The WebAssembly text tools, used by tests when the machine has them: a test that needs one skips without it.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/testkit/process.hpp"

namespace zelto::test {

inline std::optional<std::filesystem::path> wasm_tool(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The tool's exit code; -1 when it did not run to its end. Its error output goes to `err` when given.
inline int run_wasm_tool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                         const std::filesystem::path& err = {}) {
    testkit::ChildProcess child(tool.string(), args, {}, err);
    return child.wait(std::chrono::minutes(2));
}

// The same with the tool's standard output in `out`, through a shell that only redirects (the paths are passed as
// arguments, never spliced into the command).
inline int run_wasm_tool_to(const std::filesystem::path& tool, const std::vector<std::string>& args,
                            const std::filesystem::path& out, const std::filesystem::path& err = {}) {
    std::vector<std::string> sh = {"-c", "out=$1; shift; exec \"$@\" >\"$out\"", "sh", out.string(), tool.string()};
    sh.insert(sh.end(), args.begin(), args.end());
    return run_wasm_tool("/bin/sh", sh, err);
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zelto::test
