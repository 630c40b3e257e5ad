#pragma once
// A fresh folder of its own for one test, removed with everything in it at the end. Each gets a unique
// name, so tests run side by side never share one.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zelto::test {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(std::string_view prefix = "zelto-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A folder of this test program's own, made on first use and removed at exit, for tests that write
// fixed file names: two programs (or two shares of one) running side by side never share them.
inline const std::string& scratch_dir() {
    static const TempDir dir("zelto-scratch");
    static const std::string path = dir.path.string() + "/";
    return path;
}

}  // namespace zelto::test
