/*
 * Tells whether a file's content still matches a stamp taken earlier, trying the cheapest evidence
 * first: size, then modification time, and the hash of the whole file only when those two can't
 * decide. A file that can't be examined or read counts as unchanged.
 */
#include "zelto/base/disk_stamp.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "zelto/base/file_io.hpp"
#include "zelto/base/sha256.hpp"

namespace zelto {

namespace {

// A file's time that is this much older than its stamp was not being written while it was stamped.
constexpr std::int64_t kSettledNs = 1'000'000'000;

// Uses the clock of file times, so that its values can be subtracted from those of
// disk_stamp_time.
std::int64_t now_ns() {
    const auto now = std::filesystem::file_time_type::clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
}

}  // namespace

std::optional<std::int64_t> disk_stamp_time(const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

DiskStamp disk_stamp_make(std::span<const std::uint8_t> bytes, std::int64_t time_ns) {
    return DiskStamp{bytes.size(), time_ns, now_ns(), sha256_hex(bytes)};
}

bool disk_stamp_changed(const std::string& path, const DiskStamp& stamp) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    if (size != stamp.size) return true;
    const std::optional<std::int64_t> time = disk_stamp_time(path);
    if (!time) return false;
    // An equal time is believed only if the file had settled when stamped. Written at 5.0 s and
    // stamped at 5.4 s, it could have changed again within the same clock tick, so the hash
    // decides.
    if (*time == stamp.time_ns && stamp.taken_ns - stamp.time_ns >= kSettledNs) return false;
    auto bytes = file_read(path);
    if (!bytes) return false;
    return sha256_hex(*bytes) != stamp.hash;
}

}  // namespace zelto
