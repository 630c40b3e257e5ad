#pragma once
// Published libraries read from `.zelto` files or received from a server, remembered by reference
// text. A file entry holds while the file keeps its size and modification time; the cache empties
// itself instead of evicting once it holds 64 entries.
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

inline constexpr std::uint64_t kLibraryFileCap = 1ull << 30;
inline constexpr std::size_t kLibraryCacheCapacity = 64;

struct FileStamp {
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ns;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

using LibraryOutcome = std::variant<std::shared_ptr<const PublishedLibrary>, std::string>;

struct LibraryCacheEntry {
    LibraryOutcome outcome;
    std::optional<FileStamp> stamp;
    // Changes with every new outcome, so a listing never takes a new record at a reused address for an old one.
    std::uint64_t generation = 0;
};

// Component roots of a library -> those roots and every root they depend on.
using LibClosureMemo = std::map<std::vector<NodeId>, std::vector<NodeId>>;
// The closures found in the library of the entry of one generation: the library's document never
// changes, so they hold while the entry does; a new outcome or a reset of the cache starts with none.
struct LibClosures {
    std::uint64_t generation = 0;
    LibClosureMemo memo;
};

struct LibraryCache {
    std::unordered_map<std::string, LibraryCacheEntry> entries;
    std::uint64_t next_generation = 1;
    std::unordered_map<std::string, LibClosures> closures;  // by the entries' keys
};

// The engine's cache, made on first use.
LibraryCache& lib_engine_cache(Engine& e);
// The entry for a reference, when the engine's cache holds one.
const LibraryCacheEntry* lib_cache_lookup(const Engine& e, std::string_view reference);

// A text beginning with "zelto://", "ws://" or "wss://", ASCII case ignored.
bool lib_is_server_link(std::string_view text);

// The library behind a reference: a server link only from the cache, a file from the cache while its
// stamp holds, else read again. Failures are plain messages.
[[nodiscard]] std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_read_library_source(
    LibraryCache& cache, std::string_view reference, std::uint64_t cap = kLibraryFileCap);
// The closures remembered for `library` while the entry under `reference` holds that very library;
// null otherwise.
LibClosureMemo* lib_cache_closures(LibraryCache& cache, std::string_view reference, const PublishedLibrary& library);
// Stores an outcome under a server link, without a stamp.
void lib_cache_put(LibraryCache& cache, std::string_view link, LibraryOutcome outcome);
// A library package received from a server, at most `kLibraryFileCap` bytes.
[[nodiscard]] std::expected<std::shared_ptr<const PublishedLibrary>, std::string> lib_read_server_package(
    std::span<const std::uint8_t> bytes);

}  // namespace zelto
