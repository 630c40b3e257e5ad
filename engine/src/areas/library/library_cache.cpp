// The library cache and the reading of library files and server packages.
#include "zelto/engine/library/library_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "areas/components/library_package.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/unique_fd.hpp"
#include "core/engine_caches.hpp"
#include "zelto/format/library_package.hpp"

namespace zelto {

namespace {

// The text is copied into a string at once, since strerror may reuse its buffer on a later call.
std::string system_text(int err) { return std::strerror(err); }

// Every write to the cache passes through here, so each outcome gets a generation of its own, even
// when it replaces one under the same key.
void insert(LibraryCache& cache, std::string_view key, LibraryOutcome outcome, std::optional<FileStamp> stamp) {
    std::string k(key);
    // Only a new key can push a full cache over its capacity; replacing a held key never clears.
    // Closures are dropped with the entries because they are kept under the same keys.
    if (cache.entries.size() >= kLibraryCacheCapacity && !cache.entries.contains(k)) {
        cache.entries.clear();
        cache.closures.clear();
    }
    cache.entries.insert_or_assign(std::move(k),
                                   LibraryCacheEntry{std::move(outcome), stamp, cache.next_generation++});
}

// The string alternative of an outcome is a failure text, so a remembered failure comes back as an
// error just as a fresh one does.
std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> as_result(const LibraryOutcome& o) {
    if (const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&o)) return *lib;
    return std::unexpected(CmdError::message(std::get<std::string>(o)));
}

std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> store(LibraryCache& cache, std::string_view key,
                                                                       LibraryOutcome outcome,
                                                                       std::optional<FileStamp> stamp) {
    // Taken before the outcome is moved into the cache; after the move there would be nothing left
    // to return.
    auto result = as_result(outcome);
    insert(cache, key, std::move(outcome), stamp);
    return result;
}

std::shared_ptr<const PublishedLibrary> to_shared(LibraryPackage&& package) {
    return std::make_shared<const PublishedLibrary>(PublishedLibrary{
        std::move(package.manifest), std::make_shared<const Document>(std::move(package.document))});
}

// The rest of an open regular file, `size` bytes expected; a file that grows is read on.
std::expected<std::vector<std::uint8_t>, int> read_all(int fd, std::uint64_t size, std::uint64_t cap) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (;;) {
        // A full buffer isn't yet the end of the file: only a read of 0 bytes is. A file of 100
        // bytes fills the buffer, which then grows to 65,636 so that the next read can report the
        // end or bring more.
        if (got == bytes.size()) {
            // Stops one byte past the cap, which is enough for the caller to see the excess: with
            // a cap of 10, 11 bytes come back at most.
            if (bytes.size() >= cap + 1) break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap + 1, bytes.size() + (1u << 16))));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

LibraryCache& lib_engine_cache(Engine& e) {
    return engine_caches_of(e)->libraries.get();
}

// Null both when the engine has no caches and when the reference isn't held. The pointer leads
// into the map, so use it before the next insert, which may clear or replace the entry.
const LibraryCacheEntry* lib_cache_lookup(const Engine& e, std::string_view reference) {
    EngineCaches* caches = engine_caches_of(e);
    if (!caches) return nullptr;
    const LibraryCache& cache = caches->libraries.get();
    auto it = cache.entries.find(std::string(reference));
    return it == cache.entries.end() ? nullptr : &it->second;
}

bool lib_is_server_link(std::string_view text) {
    if (text.size() < 5) return false;
    auto starts = [&](std::string_view prefix) {
        return text.size() >= prefix.size() && ascii_iequal(text.substr(0, prefix.size()), prefix);
    };
    return starts("zelto://") || starts("ws://") || starts("wss://");
}

std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_read_library_source(LibraryCache& cache,
                                                                                         std::string_view reference,
                                                                                         std::uint64_t cap) {
    // A link is answered from the cache alone, whatever its stamp; nothing is fetched here.
    // lib_cache_put has to have stored an outcome first.
    if (lib_is_server_link(reference)) {
        auto it = cache.entries.find(std::string(reference));
        if (it == cache.entries.end())
            return std::unexpected(CmdError::message("the library hasn't been fetched from its server yet"));
        return as_result(it->second.outcome);
    }
    const std::string path(reference);
    // open() would stop at the NUL and could open a different, shorter path than the one asked
    // for.
    if (path.find('\0') != std::string::npos)
        return store(cache, reference, fmt::format("{}: the path contains a NUL byte", reference), std::nullopt);
    // Opened without waiting and checked on the descriptor, so a pipe or a device put in the file's
    // place never blocks the thread and what is read is what was checked.
    UniqueFd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.get() < 0) {
        // Saved first, because building the message may change errno.
        const int err = errno;
        if (err == EISDIR) return store(cache, reference, fmt::format("{} is not a file", reference), std::nullopt);
        return store(cache, reference, fmt::format("{}: {}", reference, system_text(err)), std::nullopt);
    }
    struct stat st {};
    if (::fstat(f.get(), &st) != 0)
        return store(cache, reference, fmt::format("{}: {}", reference, system_text(errno)), std::nullopt);
    // A directory can be opened for reading, so it is turned away here, along with pipes and
    // devices.
    if (!S_ISREG(st.st_mode))
        return store(cache, reference, fmt::format("{} is not a file", reference), std::nullopt);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Not stored, as the answer depends on this call's cap and not on the file alone. It also
    // comes before the cache check, so a held library over the cap is refused too.
    if (size > cap)
        return std::unexpected(CmdError::message(
            fmt::format("{} is too large to use as a library (the limit is {} MB)", reference, cap / 1'048'576)));
    // Taken before the bytes are read: a write that lands during the read and moves the size or
    // time makes the next call read again. A time of 5 s and 20 ns becomes 5,000,000,020.
    const FileStamp stamp{size, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
    // An entry without a stamp never matches, so a path that couldn't be opened is tried again on
    // each call. A package that failed to parse has a stamp and isn't parsed again until the file
    // changes.
    if (auto it = cache.entries.find(path); it != cache.entries.end() && it->second.stamp == stamp)
        return as_result(it->second.outcome);
    auto bytes = read_all(f.get(), size, cap);
    if (!bytes) return store(cache, reference, fmt::format("{}: {}", reference, system_text(bytes.error())), stamp);
    // The size was within the cap at fstat, so this catches a file that grew while it was read.
    if (bytes->size() > cap)
        return std::unexpected(CmdError::message(
            fmt::format("{} is too large to use as a library (the limit is {} MB)", reference, cap / 1'048'576)));
    auto package = read_library_package_bytes(std::move(*bytes));
    if (!package)
        return store(cache, reference, library_error_message_file(reference, format_error_display(package.error())),
                     stamp);
    if (!*package) return store(cache, reference, library_no_library_message_file(reference), stamp);
    return store(cache, reference, to_shared(std::move(**package)), stamp);
}

LibClosureMemo* lib_cache_closures(LibraryCache& cache, std::string_view reference, const PublishedLibrary& library) {
    const std::string key(reference);
    auto it = cache.entries.find(key);
    if (it == cache.entries.end()) return nullptr;
    const auto* held = std::get_if<std::shared_ptr<const PublishedLibrary>>(&it->second.outcome);
    // Compared by address: a caller still holding a library that the cache has since replaced gets
    // no memo, and its closures are worked out afresh.
    if (!held || held->get() != &library) return nullptr;
    // Generations only grow: closures of an earlier outcome under the key, or of one before a reset,
    // are never taken for this one.
    LibClosures& c = cache.closures[key];
    if (c.generation != it->second.generation) c = LibClosures{it->second.generation, {}};
    return &c.memo;
}

// Stored without a stamp, since a link has no file to compare with; the outcome stays until it is
// put again or the cache is cleared.
void lib_cache_put(LibraryCache& cache, std::string_view link, LibraryOutcome outcome) {
    insert(cache, link, std::move(outcome), std::nullopt);
}

// Only parses: the result reaches the cache when it is given to lib_cache_put.
std::expected<std::shared_ptr<const PublishedLibrary>, std::string> lib_read_server_package(
    std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kLibraryFileCap) return std::unexpected(library_error_message_server("larger than 1024 MB"));
    auto package = read_library_package_bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!package) return std::unexpected(library_error_message_server(format_error_display(package.error())));
    if (!*package) return std::unexpected(library_no_library_message_server());
    return to_shared(std::move(**package));
}

}  // namespace zelto
