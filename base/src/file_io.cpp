#include "zelto/base/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

namespace zelto {

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

std::string fail_text(const std::string& path, int err) { return fmt::format("{}: {}", path, std::strerror(err)); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

void sync_folder_of(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    // Some file systems can't flush a folder; the file itself is already on disk then.
    (void)::fsync(dfd);
    ::close(dfd);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, FileReadError> file_read_at_most(const std::string& path, std::uint64_t max,
                                                                                bool no_links) {
    auto fail = [&](int err) { return std::unexpected(FileReadError{false, fail_text(path, err)}); };
    auto too_large = [&] {
        return std::unexpected(FileReadError{true, fmt::format("{}: the file is too large", path)});
    };
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (no_links ? O_NOFOLLOW : 0))};
    if (f.fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode))
        return std::unexpected(FileReadError{false, fmt::format("{}: not a regular file", path)});
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max) return too_large();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since fstat: read on, within the limit.
            if (bytes.size() >= max) {
                std::uint8_t probe = 0;
                ssize_t n = 0;
                do n = ::read(f.fd, &probe, 1);
                while (n < 0 && errno == EINTR);
                if (n < 0) return fail(errno);
                if (n > 0) return too_large();
                break;
            }
            const std::uint64_t grown = std::min<std::uint64_t>(max, std::max<std::uint64_t>(bytes.size() * 2, 65536));
            bytes.resize(static_cast<std::size_t>(grown));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::expected<std::vector<std::uint8_t>, std::string> file_read(const std::string& path) {
    auto r = file_read_at_most(path, kFileReadMax);
    if (!r) return std::unexpected(std::move(r.error().message));
    return std::move(*r);
}

std::expected<void, std::string> file_write_atomic(const std::string& path, std::span<const std::uint8_t> bytes,
                                                   unsigned new_mode) {
    const std::string tmp = path + ".tmp-zelto";
    // The target's permission bits, when it is a file already: saving never widens or narrows them.
    std::optional<mode_t> keep;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) keep = st.st_mode & 07777;
    // Whatever a failed write or someone else left under the temporary name goes first; the
    // exclusive create below then never writes through a link planted there.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return std::unexpected(fail_text(tmp, errno));
    Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(new_mode & 07777))};
    if (f.fd < 0) return std::unexpected(fail_text(tmp, errno));
    auto drop = [&](int err) {
        ::close(f.release());
        ::unlink(tmp.c_str());
        return std::unexpected(fail_text(tmp, err));
    };
    if (keep && ::fchmod(f.fd, *keep) != 0) return drop(errno);
    if (!write_all(f.fd, bytes)) return drop(errno);
    if (::fsync(f.fd) != 0) return drop(errno);
    if (::close(f.release()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return std::unexpected(fail_text(tmp, err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return std::unexpected(fail_text(path, err));
    }
    sync_folder_of(path);
    return {};
}

}  // namespace zelto
