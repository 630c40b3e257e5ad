#include "zelto/app/prefs_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace fs = std::filesystem;
namespace {

// Far above any real record (200 online files, plugins and their settings); a bigger file is not read.
constexpr std::size_t kMaxStateFile = std::size_t{16} << 20;

std::mutex g_bad_mutex;
std::optional<fs::path> g_bad_file;  // a state.json that failed to read, to copy aside before saving

enum class StateText { text, absent, bad };

// The text of state.json when it is a regular file of at most kMaxStateFile bytes. Anything else
// (a FIFO, a device, a folder) is absent: opening never waits for a writer.
StateText read_state_file(const fs::path& file, std::string& text) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return StateText::absent;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return StateText::absent;
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxStateFile) return StateText::bad;
    // The file may grow while it is read: the limit holds for what is read, not for what fstat said.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return StateText::absent;
        if (n == 0) return StateText::text;
        if (text.size() + static_cast<std::size_t>(n) > kMaxStateFile) return StateText::bad;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

// Owner tokens live in the file: it is the user's alone, also when a copy from elsewhere was wider
// (saving otherwise keeps a file's permission bits). Never through a link: that is another file.
void narrow_to_owner(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0)
        log_services()->warn("preferences: couldn't make {} readable by you alone: {}", file.string(), std::strerror(errno));
    ::close(fd);
}

}  // namespace

std::optional<fs::path> config_dir() {
    if (const char* app = std::getenv("APPDATA"); app && *app) return fs::path(app) / "Zelto";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Zelto";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "Zelto";
    return std::nullopt;
}

std::optional<Prefs> prefs_load(const fs::path& dir) { return prefs_load(dir, token_protector()); }

std::optional<Prefs> prefs_load(const fs::path& dir, const TokenProtector& tp) {
    fs::path file = dir / "state.json";
    auto mark_bad = [&] {
        std::lock_guard lock(g_bad_mutex);
        g_bad_file = file;
    };
    std::string text;
    switch (read_state_file(file, text)) {
        case StateText::absent: return std::nullopt;
        case StateText::bad: mark_bad(); return std::nullopt;
        case StateText::text: break;
    }
    // The text reader refuses a value nested deeper than the record can be before it builds anything.
    auto parsed = codec_parse_json(text);
    if (!parsed) {
        mark_bad();
        return std::nullopt;
    }
    Json top = std::move(*parsed);
    if (!top.is_object() || !top.contains("prefs")) {
        mark_bad();
        return std::nullopt;
    }
    auto rec = prefs_from_json(top["prefs"], tp);
    if (!rec) {
        mark_bad();
        return std::nullopt;
    }
    if (rec->recent_files.empty() && top.contains("recents") && top["recents"].is_array())
        for (const auto& e : top["recents"])
            if (e.is_string()) rec->recent_files.push_back(e.get<std::string>());
    if (rec->recent_files.size() > kRecentFilesMax) rec->recent_files.resize(kRecentFilesMax);
    return std::move(*rec);
}

bool prefs_save(const fs::path& dir, const Prefs& p, const TokenProtector& tp) {
    auto fail = [&](const std::string& err) {
        log_services()->warn("preferences: couldn't save them in {}: {}", dir.string(), err);
        return false;
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(ec.message());
    // Two running instances: the lock keeps one's temporary file from being truncated mid-write by the other.
    int lock_fd = ::open((dir / "state.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd < 0) return fail(std::strerror(errno));
    while (::flock(lock_fd, LOCK_EX) != 0 && errno == EINTR) {}
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock_fd};
    {
        std::lock_guard lock(g_bad_mutex);
        if (g_bad_file && g_bad_file->parent_path() == dir) {
            // Keep the unreadable file: plugins and online files in it are not lost to one bad field.
            fs::path aside = dir / fmt::format("state.json.bad-{}", static_cast<long long>(::time(nullptr)));
            fs::copy_file(*g_bad_file, aside, fs::copy_options::skip_existing, ec);
            if (ec)
                log_services()->warn("preferences: couldn't keep the unreadable {} as {}: {}", g_bad_file->string(),
                                     aside.string(), ec.message());
            g_bad_file.reset();
        }
    }
    Json top = Json::object();
    top["prefs"] = prefs_to_json(p, tp);
    std::string text = json_write(top);
    // Tokens live in it: readable by the user alone when it is first made, and narrowed before and
    // after (the save keeps what a link it replaced pointed at) when an older one was wider.
    const fs::path file = dir / "state.json";
    narrow_to_owner(file);
    auto written = file_write_atomic(file.string(),
                                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0600);
    if (!written) return fail(written.error());
    narrow_to_owner(file);
    return true;
}

void prefs_save(const fs::path& dir, const Prefs& prefs) { prefs_save(dir, prefs, token_protector()); }

}  // namespace zelto
