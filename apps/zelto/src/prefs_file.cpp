#include "zelto/app/prefs_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/engine/json_text.hpp"

namespace zelto {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kRecentMax = 20;
constexpr int kMaxDepth = 127;

std::mutex g_bad_mutex;
std::optional<fs::path> g_bad_file;  // a state.json that failed to read, to copy aside before saving

bool too_deep(const Json& v, int depth = 0) {
    if (!v.is_array() && !v.is_object()) return false;
    if (depth >= kMaxDepth) return true;
    for (const auto& c : v) if (too_deep(c, depth + 1)) return true;
    return false;
}

bool write_fd_all(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    auto mark_bad = [&] {
        std::lock_guard lock(g_bad_mutex);
        g_bad_file = file;
    };
    Json top;
    try {
        top = Json::parse(text);
    } catch (const Json::exception&) {
        mark_bad();
        return std::nullopt;
    }
    if (too_deep(top)) {
        mark_bad();
        return std::nullopt;
    }
    top = json_normalize(std::move(top));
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
    if (rec->recent_files.size() > kRecentMax) rec->recent_files.resize(kRecentMax);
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
    fs::path tmp = dir / "state.json.tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    bool ok = write_fd_all(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) return fail(std::strerror(err));
    fs::rename(tmp, dir / "state.json", ec);
    if (ec) return fail(ec.message());
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void prefs_save(const fs::path& dir, const Prefs& prefs) { prefs_save(dir, prefs, token_protector()); }

}  // namespace zelto
