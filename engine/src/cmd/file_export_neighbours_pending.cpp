// TEMPORARY stand-ins of the file lifecycle's steps (see file_export_neighbours_pending.hpp). The
// writer is a plain temporary-and-rename so exports can be tried; the PDF and .fig steps fail in words.
#include "file_export_neighbours_pending.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace zelto {

// The target is touched only by the final rename, so a failure before it leaves an existing file
// at `path` as it was.
std::expected<void, std::string> file_write_atomic(const std::string& path, std::span<const std::uint8_t> bytes,
                                                   unsigned new_mode) {
    const std::string& target = path;
    const std::string tmp = target + ".tmp-zelto";
    auto failed = [](const std::string& where, int err) {
        return std::unexpected(fmt::format("{}: {}", where, std::strerror(err)));
    };
    ::unlink(tmp.c_str());
    // The unlink above clears a leftover temporary, and O_NOFOLLOW refuses a symbolic link at that
    // name. The umask still narrows `new_mode`: 0666 under 022 creates 0644.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, new_mode);
    if (fd < 0) return failed(tmp, errno);
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so each round resumes at `done`.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before close and unlink, which can overwrite errno. A write of 0 bytes sets no
            // errno, so it is reported as EIO instead of looping forever.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.c_str());
            return failed(tmp, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the new name doesn't point at data still unwritten. The close
    // runs even after a failed fsync, whose error takes precedence.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        const int err = synced != 0 ? synced : closed;
        ::unlink(tmp.c_str());
        return failed(tmp, err);
    }
    // The temporary lies in the target's folder, which lets rename replace the target in one step.
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failed(target, err);
    }
    return {};
}

std::expected<FigBytes, CmdError> file_fig_bytes(const Document&) {
    return std::unexpected(CmdError::message(".fig export is not available in this build yet"));
}

std::expected<std::vector<std::uint8_t>, CmdError> file_pdf_bytes(const Document&,
                                                                  const std::vector<std::vector<NodeId>>&,
                                                                  const PrintSettings&, const std::optional<Rect>&) {
    return std::unexpected(CmdError::message("PDF export is not available in this build yet"));
}

}  // namespace zelto
