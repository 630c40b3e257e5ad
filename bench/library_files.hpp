#pragma once
// What the library benchmarks share: commands that must succeed during set-up, a folder of the run's
// own for library files, and a document published and saved there as a library file.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "zelto/base/json.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto::bench {

inline Json must(Engine& e, std::string_view command, const Json& args) {
    auto r = engine_execute(e, command, args);
    if (!r) throw std::runtime_error(fmt::format("{}: {}", command, cmd_error_fmt(r.error())));
    return *r;
}

// A folder of this run's own under the system's temporary folder, removed with it.
struct LibraryFolder {
    std::filesystem::path path;
    LibraryFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / fmt::format("zelto-library-bench-{:x}", rd());
        std::filesystem::create_directories(path);
    }
    ~LibraryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;
};

// Publishes the document in its own engine and saves it; answers the published document.
inline Document publish_to(const std::filesystem::path& path, Document doc) {
    EnginePtr k = engine_make_with_document(std::move(doc));
    must(*k, "library.publish", Json::object());
    const Document& out = *engine_current_tab(*k)->document;
    auto bytes = file_save_native(out, std::nullopt, {}, {});
    if (!bytes) throw std::runtime_error("save failed");
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return out;
}

}  // namespace zelto::bench
