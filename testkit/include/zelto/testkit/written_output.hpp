#pragma once
// A test whose expected output is a file in the tree (the catalogue's order, the wire's bytes): the code's output
// is compared with the file, and a run given --update (or ZELTO_UPDATE=1) writes it over the file instead, so a
// change shows in the commit's diff and is reviewed there, never kept in step by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace zelto::test {

inline bool update_asked() {
    for (const std::string& a : ::testing::internal::GetArgvs())
        if (a == "--update") return true;
    const char* env = std::getenv("ZELTO_UPDATE");
    return env != nullptr && std::string_view(env) == "1";
}

// The file's text against `made`, line by line; with --update, `made` is written over the file.
inline ::testing::AssertionResult matches_written(const std::filesystem::path& file, const std::string& made) {
    if (update_asked()) {
        std::ofstream out(file, std::ios::trunc | std::ios::binary);
        out << made;
        if (!out) return ::testing::AssertionFailure() << "can't write " << file.string();
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream had;
    had << in.rdbuf();
    if (in && had.str() == made) return ::testing::AssertionSuccess();
    std::istringstream want(had.str()), have(made);
    std::string w, h;
    std::size_t line = 0;
    while (true) {
        ++line;
        const bool more_w = static_cast<bool>(std::getline(want, w));
        const bool more_h = static_cast<bool>(std::getline(have, h));
        if (!more_w && !more_h) break;
        if (more_w != more_h || w != h) break;
    }
    return ::testing::AssertionFailure()
           << (in ? "" : "the file is missing; ") << file.string() << " differs from what the code makes at line " << line
           << ":\n  file: " << (w.empty() ? "(nothing)" : w) << "\n  made: " << (h.empty() ? "(nothing)" : h)
           << "\nRun this test again with --update to write the code's output over the file, and review the diff.";
}

}  // namespace zelto::test
