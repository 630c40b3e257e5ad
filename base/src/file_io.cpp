#include "zelto/base/file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "zelto/base/unique_fd.hpp"

namespace zelto {

namespace {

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

constexpr std::string_view kTempPrefix = ".zelto-";
constexpr std::string_view kTempSuffix = ".tmp-zelto";
// The longest file name the common file systems take, in bytes.
constexpr std::size_t kNameMax = 255;

std::string folder_of(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}


// Folders swept in this run: a folder written into many times (an export of many layers) is read once.
std::mutex g_swept_mutex;
std::set<std::string> g_swept;

void sweep_once(const std::string& folder) {
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(folder, ec).string();
    if (ec) key = folder;
    {
        std::lock_guard lock(g_swept_mutex);
        if (!g_swept.insert(key).second) return;
    }
    (void)file_remove_stale_temporaries(folder);
}

std::atomic<std::uint64_t> g_temp_serial{0};

// A temporary file this young may be one whose writer has not locked it yet.
constexpr std::time_t kTemporaryYoung = 60;

bool young(const struct stat& st) {
    const std::time_t now = std::time(nullptr);
    return st.st_mtime > now - kTemporaryYoung && st.st_mtime < now + kTemporaryYoung;
}

// Whether a write may use the temporary name: nothing there, or only what a failed write left (a
// file no write holds locked, or anything but a file), which is removed. False while another write
// holds it.
bool temporary_is_free(const std::string& tmp) {
    UniqueFd held{::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (held.get() >= 0) {
        struct stat st {};
        if (::fstat(held.get(), &st) == 0 && S_ISREG(st.st_mode) && ::flock(held.get(), LOCK_EX | LOCK_NB) != 0)
            return false;
    } else if (errno != ELOOP) {
        // Nothing there, or no way to it: the write itself says why.
        return true;
    }
    return ::unlink(tmp.c_str()) == 0 || errno == ENOENT;
}

void sync_folder_of(const std::string& path) {
    const std::string folder = folder_of(path);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    // Some file systems can't flush a folder; the file itself is already on disk then.
    (void)::fsync(dfd);
    ::close(dfd);
}

}  // namespace

std::expected<void, std::string> file_path_check(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::unexpected(fmt::format("{}: the path contains a NUL byte", path));
    return {};
}

void file_size_limit_signal_ignore() { (void)std::signal(SIGXFSZ, SIG_IGN); }

std::size_t file_remove_stale_temporaries(const std::string& folder) {
    if (!file_path_check(folder)) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) names.emplace_back(name);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const std::string p = (std::filesystem::path(folder) / name).string();
        // A writer holds its temporary file locked until it is renamed: a lock that can be taken
        // belongs to a write that ended without finishing. Links and anything but files stay.
        UniqueFd f{::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        if (f.get() < 0) continue;
        struct stat st {};
        if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode) || young(st)) continue;
        if (::flock(f.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat now {};
        // Still the file that was locked, not one renamed into its place meanwhile.
        if (::lstat(p.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) continue;
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

std::expected<std::vector<std::uint8_t>, FileReadError> file_read_at_most(const std::string& path, std::uint64_t max,
                                                                                bool no_links) {
    if (auto ok = file_path_check(path); !ok) return std::unexpected(FileReadError{false, std::move(ok.error())});
    auto fail = [&](int err) { return std::unexpected(FileReadError{false, fail_text(path, err)}); };
    auto too_large = [&] {
        return std::unexpected(FileReadError{true, fmt::format("{}: the file is too large", path)});
    };
    UniqueFd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (no_links ? O_NOFOLLOW : 0))};
    if (f.get() < 0) return fail(errno);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) return fail(errno);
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
                do n = ::read(f.get(), &probe, 1);
                while (n < 0 && errno == EINTR);
                if (n < 0) return fail(errno);
                if (n > 0) return too_large();
                break;
            }
            const std::uint64_t grown = std::min<std::uint64_t>(max, std::max<std::uint64_t>(bytes.size() * 2, 65536));
            bytes.resize(static_cast<std::size_t>(grown));
        }
        const ssize_t n = ::read(f.get(), bytes.data() + got, bytes.size() - got);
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
    if (auto ok = file_path_check(path); !ok) return std::unexpected(std::move(ok.error()));
    const std::string folder = folder_of(path);
    sweep_once(folder);
    // The target's permission bits, when it is a file already: saving never widens or narrows them.
    std::optional<mode_t> keep;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) keep = st.st_mode & 07777;
    const auto mode = static_cast<mode_t>(new_mode & 07777);
    const bool fits = std::filesystem::path(path).filename().string().size() + kTempSuffix.size() <= kNameMax;
    // The temporary file is locked before it has a name and until it has been renamed: a sweep of
    // stale temporaries (this process's or another's) never finds it unlocked. Where the file
    // system makes no unnamed files, it is locked right after its exclusive creation, and the sweep
    // leaves files that young alone.
    UniqueFd f{::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)};
    const bool unnamed = f.get() >= 0;
    if (unnamed) (void)::flock(f.get(), LOCK_EX | LOCK_NB);
    std::string tmp;
    // A name for the temporary file, given once its bytes are written (unnamed) or now.
    auto take_name = [&]() -> std::expected<void, std::string> {
        const std::string own = unnamed ? fmt::format("/proc/self/fd/{}", f.get()) : std::string();
        auto place = [&](const std::string& name) {
            if (unnamed) return ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            f.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (f.get() < 0) return false;
            (void)::flock(f.get(), LOCK_EX | LOCK_NB);
            return true;
        };
        // The usual name, unless another write holds it now; what a failed write left there goes.
        if (fits) {
            tmp = path + std::string(kTempSuffix);
            if (temporary_is_free(tmp)) {
                if (place(tmp)) return {};
                if (errno != EEXIST) return std::unexpected(fail_text(path, errno));
            }
        }
        // A short name of the writer's own in the same folder, another one taken where something
        // stands under it already.
        for (int attempt = 0;; ++attempt) {
            const std::string name =
                fmt::format("{}{}-{:x}{}", kTempPrefix, ::getpid(), g_temp_serial.fetch_add(1), kTempSuffix);
            tmp = (std::filesystem::path(folder) / name).string();
            if (place(tmp)) return {};
            if (errno != EEXIST || attempt >= 100) return std::unexpected(fail_text(path, errno));
        }
    };
    if (!unnamed)
        if (auto named = take_name(); !named) return named;
    auto drop = [&](int err) {
        if (!tmp.empty()) ::unlink(tmp.c_str());
        return std::unexpected(fail_text(path, err));
    };
    if (keep && ::fchmod(f.get(), *keep) != 0) return drop(errno);
    if (!write_all(f.get(), bytes)) return drop(errno);
    if (::fsync(f.get()) != 0) return drop(errno);
    if (unnamed)
        if (auto named = take_name(); !named) return named;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return std::unexpected(fail_text(path, err));
    }
    // Closed only now: until the rename the lock marks the temporary file as being written.
    if (::close(f.release()) != 0) return std::unexpected(fail_text(path, errno));
    sync_folder_of(path);
    return {};
}

}  // namespace zelto
