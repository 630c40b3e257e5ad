#pragma once
// Files of the program's tests: their temporary folders, writing and reading whole files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The one temporary-folder type of every test, so these tests can share sources with the other
// libraries' test support.
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// Writes `text` to `p`, making its folders first.
inline void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The whole file; empty when it cannot be read.
inline std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace zelto::test
