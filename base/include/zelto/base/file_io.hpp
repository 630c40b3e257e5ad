#pragma once
// Whole-file reads and atomic whole-file writes: the one reader and the one writer that documents,
// exports, preferences and recovery copies go through.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace zelto {

// The largest file read whole: 2 GiB.
inline constexpr std::uint64_t kFileReadMax = std::uint64_t{2} << 30;

struct FileReadError {
    bool too_large = false;
    std::string message;  // "{path}: {why}"
};

// A regular file's bytes, at most `max` of them. Opened without waiting (a named pipe or a device
// never blocks the caller) and checked on the open file, so what is read is what was checked. With
// `no_links` a path whose last component is a symbolic link is refused.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FileReadError> file_read_at_most(const std::string& path,
                                                                                       std::uint64_t max,
                                                                                       bool no_links = false);
// The same within kFileReadMax; "{path}: the file is too large" beyond it, "{path}: {why}" else.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> file_read(const std::string& path);

// Writes the bytes to "{path}.tmp-zelto" (where the name leaves no room for that suffix, or another
// write holds that name now, to a short name ".zelto-{pid}-{n}.tmp-zelto" in the same folder) and
// renames that over the path, so the path holds either the old file or the whole new one. The
// temporary file is locked from before it has a name (an unnamed file linked in once written, where
// the file system makes those) until after the rename, so no sweep removes it under a writer. What a
// failed write left under the name is removed first, and a named file is created exclusively without
// following links. An existing target keeps its permission bits, a new one gets
// `new_mode` (less the umask). The file and then its folder are flushed to disk. Errors are
// "{path}: {why}" whichever step failed: the temporary file is the writer's own business, and the
// caller passes the sentence on as it is. A failed write leaves the target untouched and no
// temporary file behind. The first write into a folder in a run
// removes the temporary files that killed writes left there (file_remove_stale_temporaries).
[[nodiscard]] std::expected<void, std::string> file_write_atomic(const std::string& path,
                                                                 std::span<const std::uint8_t> bytes,
                                                                 unsigned new_mode = 0666);

// Removes the folder's "*.tmp-zelto" files that no write holds locked and that were last written over
// a minute ago: what a write killed halfway left behind. Files being written, links and folders are
// left alone. Returns how many were removed.
std::size_t file_remove_stale_temporaries(const std::string& folder);

// Every path that reaches the file system goes through here first: a NUL byte would cut the path
// short and reach a different file. Refused with "{path}: the path contains a NUL byte".
[[nodiscard]] std::expected<void, std::string> file_path_check(const std::string& path);

// A write past the process's file-size limit then fails with "File too large" instead of ending the
// program; called once at start-up.
void file_size_limit_signal_ignore();

}  // namespace zelto
