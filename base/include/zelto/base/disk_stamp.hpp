#pragma once
// What a file held when it was read or written, to tell later whether another writer changed it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelto {

struct DiskStamp {
    std::uint64_t size = 0;
    std::int64_t time_ns = 0;   // the file's modification time, nanoseconds since the epoch
    std::int64_t taken_ns = 0;  // when the stamp was taken, on the same clock
    std::string hash;           // SHA-256 of the bytes, hexadecimal
};

// The file's modification time, taken before its bytes are read: a write during the read then
// counts as newer. None when the path names no file.
std::optional<std::int64_t> disk_stamp_time(const std::string& path);

// The stamp of `bytes`, read from (or just written to) a file whose time was `time_ns`.
DiskStamp disk_stamp_make(std::span<const std::uint8_t> bytes, std::int64_t time_ns);

// Whether the file at `path` no longer holds what `stamp` saw: another size, or other bytes. A file
// with the stamp's size and time that was already that old when stamped is taken as unchanged without
// reading it (a later write gives a later time); any other is read and its hash compared. A file that
// is gone or can't be read is not "changed": writing it loses nothing, or fails on its own.
bool disk_stamp_changed(const std::string& path, const DiskStamp& stamp);

}  // namespace zelto
