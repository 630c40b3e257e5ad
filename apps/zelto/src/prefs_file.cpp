#include "zelto/app/prefs_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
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
constexpr std::size_t kOnlineMax = 200;
constexpr std::size_t kOnlineLook = 800;
constexpr int kMaxDepth = 127;

using Err = std::string;

// --- value readers -----------------------------------------------------------------------------

std::expected<double, Err> rd_f64(const Json& v) {
    if (!v.is_number()) return std::unexpected("number expected");
    return v.get<double>();
}
std::expected<bool, Err> rd_bool(const Json& v) {
    if (!v.is_boolean()) return std::unexpected("bool expected");
    return v.get<bool>();
}
std::expected<std::string, Err> rd_str(const Json& v) {
    if (!v.is_string()) return std::unexpected("string expected");
    return v.get<std::string>();
}
std::expected<std::uint64_t, Err> rd_u64(const Json& v) {
    if (!v.is_number_unsigned()) return std::unexpected("unsigned integer expected");
    return v.get<std::uint64_t>();
}

template <class T, class F>
std::expected<std::optional<T>, Err> rd_opt(const Json& v, F f) {
    if (v.is_null()) return std::optional<T>{};
    auto r = f(v);
    if (!r) return std::unexpected(r.error());
    return std::optional<T>(std::move(*r));
}

bool too_deep(const Json& v, int depth = 0) {
    if (!v.is_array() && !v.is_object()) return false;
    if (depth >= kMaxDepth) return true;
    for (const auto& c : v) if (too_deep(c, depth + 1)) return true;
    return false;
}

// Reads an object or a sequence (array) against an ordered list of keys.
template <class Rec>
struct Fields {
    std::vector<std::pair<const char*, std::function<std::expected<void, Err>(Rec&, const Json&)>>> list;
    std::vector<const char*> required;
    std::expected<Rec, Err> read(const Json& v, Rec rec = Rec{}) const {
        std::vector<bool> seen(list.size(), false);
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it)
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (it.key() == list[i].first) {
                        if (auto r = list[i].second(rec, it.value()); !r) return std::unexpected(r.error());
                        seen[i] = true;
                    }
        } else if (v.is_array()) {
            if (v.size() > list.size()) return std::unexpected("too many elements");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (auto r = list[i].second(rec, v[i]); !r) return std::unexpected(r.error());
                seen[i] = true;
            }
        } else {
            return std::unexpected("object expected");
        }
        for (const char* req : required)
            for (std::size_t i = 0; i < list.size(); ++i)
                if (std::strcmp(list[i].first, req) == 0 && !seen[i]) return std::unexpected(fmt::format("`{}` required", req));
        return rec;
    }
};

template <class Rec, class T, class F>
std::function<std::expected<void, Err>(Rec&, const Json&)> field(T Rec::*m, F f) {
    return [m, f](Rec& r, const Json& v) -> std::expected<void, Err> {
        auto x = f(v);
        if (!x) return std::unexpected(x.error());
        r.*m = std::move(*x);
        return {};
    };
}

std::expected<SharedLink, Err> read_shared_link(const Json& v) {
    static const Fields<SharedLink> f{{
        {"id", field(&SharedLink::id, rd_str)},
        {"link", field(&SharedLink::link, rd_str)},
        {"code", field(&SharedLink::code, [](const Json& x) { return rd_opt<std::string>(x, rd_str); })},
    }, {}};
    return f.read(v);
}

std::expected<OnlineShared, Err> read_shared(const Json& v) {
    static const Fields<OnlineShared> f{{
        {"edit", field(&OnlineShared::edit, read_shared_link)},
        {"view", field(&OnlineShared::view, [](const Json& x) { return rd_opt<SharedLink>(x, read_shared_link); })},
    }, {}};
    return f.read(v);
}

Json shared_link_json(const SharedLink& l) {
    Json o = Json::object();
    o["code"] = l.code ? Json(*l.code) : Json(nullptr);
    o["id"] = l.id;
    o["link"] = l.link;
    return o;
}

// Plugin records are kept whole; reading checks what makes one usable (a manifest with id, name, main).
std::expected<Json, Err> read_plugin_record(const Json& v) {
    Json m;
    Json path = nullptr, source = nullptr;
    if (v.is_object()) {
        if (!v.contains("manifest")) return std::unexpected("`manifest` required");
        m = v["manifest"];
        if (v.contains("path")) path = v["path"];
        if (v.contains("source")) source = v["source"];
    } else if (v.is_array()) {
        if (v.empty() || v.size() > 3) return std::unexpected("bad plugin record");
        m = v[0];
        if (v.size() > 1) path = v[1];
        if (v.size() > 2) source = v[2];
    } else {
        return std::unexpected("object expected");
    }
    if (!path.is_null() && !path.is_string()) return std::unexpected("bad path");
    if (!source.is_null() && !source.is_string()) return std::unexpected("bad source");
    if (m.is_object()) {
        for (const char* k : {"id", "name", "main"})
            if (!m.contains(k) || !m[k].is_string()) return std::unexpected(fmt::format("manifest `{}` required", k));
    } else if (m.is_array()) {
        if (m.size() < 6 || m.size() > 10 || !m[0].is_string() || !m[1].is_string() || !m[5].is_string())
            return std::unexpected("bad manifest");
    } else {
        return std::unexpected("bad manifest");
    }
    Json out = Json::object();
    out["manifest"] = m;
    out["path"] = path;
    if (source.is_string()) out["source"] = source;
    return out;
}

std::string manifest_id(const Json& rec) {
    const Json& m = rec["manifest"];
    if (m.is_object()) return m["id"].get<std::string>();
    return m[0].get<std::string>();
}

// --- owner-token protection ---------------------------------------------------------------------

std::mutex g_extras_mutex;
PrefsExtras g_extras;
std::mutex g_bad_mutex;
std::optional<fs::path> g_bad_file;  // a state.json that failed to read, to copy aside before saving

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

bool same_server(std::string_view a, std::string_view b) {
    auto norm = [](std::string_view s) {
        s = s.substr(0, s.find('?'));
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        std::string out;
        for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        while (!out.empty() && out.back() == '/') out.pop_back();
        if (out.starts_with("wss://") && out.ends_with(":443")) out.resize(out.size() - 4);
        else if (!out.starts_with("wss://") && out.ends_with(":80")) out.resize(out.size() - 3);
        return out;
    };
    return norm(a) == norm(b);
}

std::expected<OnlineFile, std::string> online_file_from_json(const Json& v) {
    static const Fields<OnlineFile> f{{
        {"server", field(&OnlineFile::server, rd_str)},
        {"file", field(&OnlineFile::file, rd_str)},
        {"name", field(&OnlineFile::name, rd_str)},
        {"owner", field(&OnlineFile::owner, rd_str)},
        {"edit", field(&OnlineFile::edit, rd_str)},
        {"view", field(&OnlineFile::view, rd_str)},
        {"created", field(&OnlineFile::created, rd_u64)},
        {"opened", field(&OnlineFile::opened, rd_u64)},
        {"shared", field(&OnlineFile::shared, [](const Json& x) { return rd_opt<OnlineShared>(x, read_shared); })},
    }, {}};
    return f.read(v);
}

Json online_file_to_json(const OnlineFile& f) {
    Json o = Json::object();
    o["created"] = f.created;
    o["edit"] = f.edit;
    o["file"] = f.file;
    o["name"] = f.name;
    o["opened"] = f.opened;
    o["owner"] = f.owner;
    o["server"] = f.server;
    if (f.shared) {
        Json s = Json::object();
        s["edit"] = shared_link_json(f.shared->edit);
        s["view"] = f.shared->view ? shared_link_json(*f.shared->view) : Json(nullptr);
        o["shared"] = s;
    } else {
        o["shared"] = nullptr;
    }
    o["view"] = f.view;
    return o;
}

bool online_file_sanitize(OnlineFile& f) {
    auto clean_token = [](std::string_view s, std::size_t max) {
        if (s.empty() || s.size() > max) return false;
        for (unsigned char c : s)
            if (c <= 0x20 || c == 0x7F) return false;
        return true;
    };
    std::string_view srv = f.server;
    srv = srv.substr(0, srv.find('?'));
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.front()))) srv.remove_prefix(1);
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.back()))) srv.remove_suffix(1);
    f.server = std::string(srv);
    if (!(f.server.starts_with("ws://") || f.server.starts_with("wss://")) || !clean_token(f.server, 512)) return false;
    if (f.file.empty() || f.file.size() > 64) return false;
    for (unsigned char c : f.file)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    if (!clean_token(f.owner, 512 * 4)) return false;
    auto link_ok = [&](const std::string& l) { return clean_token(l, 2048) && l.find("://") != std::string::npos; };
    if (!link_ok(f.edit)) return false;
    if (!link_ok(f.view)) f.view.clear();
    // Name: trimmed, no control characters, at most 256 characters.
    std::string name;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < f.name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(f.name[i]);
        if (c < 0x20 || c == 0x7F) continue;
        if ((c & 0xC0) != 0x80) {
            if (chars == 256) break;
            ++chars;
        }
        name.push_back(static_cast<char>(c));
    }
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    std::size_t lead = 0;
    while (lead < name.size() && std::isspace(static_cast<unsigned char>(name[lead]))) ++lead;
    f.name = name.substr(lead);
    if (f.shared && !(link_ok(f.shared->edit.link))) f.shared.reset();
    if (f.shared && f.shared->view && !link_ok(f.shared->view->link)) f.shared->view.reset();
    return true;
}

std::vector<OnlineFile> read_online_files(const Json& v) {
    std::vector<OnlineFile> out;
    if (!v.is_array()) return out;
    std::size_t n = std::min(v.size(), kOnlineLook);
    for (std::size_t i = 0; i < n; ++i) {
        auto f = online_file_from_json(v[i]);
        if (!f || !online_file_sanitize(*f)) continue;
        if (out.size() >= kOnlineMax) continue;
        bool dup = false;
        for (const auto& o : out)
            if (o.file == f->file && same_server(o.server, f->server)) dup = true;
        if (!dup) out.push_back(std::move(*f));
    }
    return out;
}

std::expected<StoredPrefs, std::string> prefs_from_json(const Json& v, const TokenProtector& tp) {
    using P = StoredPrefs;
    auto pf = [](auto Prefs::*m, auto rd) {
        return [m, rd](P& r, const Json& x) -> std::expected<void, Err> {
            auto y = rd(x);
            if (!y) return std::unexpected(y.error());
            r.prefs.*m = std::move(*y);
            return {};
        };
    };
    auto ex = [](auto PrefsExtras::*m, auto rd) {
        return [m, rd](P& r, const Json& x) -> std::expected<void, Err> {
            auto y = rd(x);
            if (!y) return std::unexpected(y.error());
            r.extras.*m = std::move(*y);
            return {};
        };
    };
    auto widths = [](const Json& x) -> std::expected<std::array<float, 2>, Err> {
        if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number())
            return std::unexpected("two numbers expected");
        return std::array<float, 2>{static_cast<float>(x[0].get<double>()), static_cast<float>(x[1].get<double>())};
    };
    auto strings = [](const Json& x) -> std::expected<std::vector<std::string>, Err> {
        if (!x.is_array()) return std::unexpected("array expected");
        std::vector<std::string> out;
        for (const auto& e : x) {
            if (!e.is_string()) return std::unexpected("string expected");
            out.push_back(e.get<std::string>());
        }
        return out;
    };
    auto plugins = [](P& r, const Json& x) -> std::expected<void, Err> {
        if (!x.is_array()) return std::unexpected("array expected");
        r.extras.plugin_records.clear();
        r.prefs.plugins.clear();
        for (const auto& e : x) {
            auto rec = read_plugin_record(e);
            if (!rec) return std::unexpected(rec.error());
            r.prefs.plugins.push_back({manifest_id(*rec), (*rec)["path"].is_string() ? (*rec)["path"].get<std::string>() : ""});
            r.extras.plugin_records.push_back(std::move(*rec));
        }
        return {};
    };
    auto settings = [](const Json& x) -> std::expected<std::map<std::string, std::map<std::string, Json>>, Err> {
        if (!x.is_object()) return std::unexpected("object expected");
        std::map<std::string, std::map<std::string, Json>> out;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!it.value().is_object()) return std::unexpected("object expected");
            auto& m = out[it.key()];
            for (auto jt = it.value().begin(); jt != it.value().end(); ++jt) m[jt.key()] = jt.value();
        }
        return out;
    };
    auto views = [](const Json& x) -> std::expected<std::map<std::string, std::string>, Err> {
        if (!x.is_object()) return std::unexpected("object expected");
        std::map<std::string, std::string> out;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!it.value().is_string()) return std::unexpected("string expected");
            out[it.key()] = it.value().get<std::string>();
        }
        return out;
    };
    auto online = [&tp](P& r, const Json& x) -> std::expected<void, Err> {
        r.extras.online_files = read_online_files(x);
        for (auto& f : r.extras.online_files)
            if (f.owner.starts_with(kProtectedPrefix) && tp.unprotect)
                if (auto plain = tp.unprotect(f.owner)) f.owner = std::move(*plain);
        // A value that can't be turned back stays as stored: never dropped, never protected twice.
        return {};
    };
    auto opt_bool = [](const Json& x) { return rd_opt<bool>(x, rd_bool); };
    auto opt_str = [](const Json& x) { return rd_opt<std::string>(x, rd_str); };
    const Fields<P> f{{
        {"nudge_small", pf(&Prefs::nudge_small, rd_f64)},
        {"nudge_big", pf(&Prefs::nudge_big, rd_f64)},
        {"keep_tool", pf(&Prefs::keep_tool, rd_bool)},
        {"rename_duplicates", pf(&Prefs::rename_duplicates, rd_bool)},
        {"highlight_on_hover", pf(&Prefs::highlight_on_hover, rd_bool)},
        {"number_keys_opacity", pf(&Prefs::number_keys_opacity, rd_bool)},
        {"show_dimensions", pf(&Prefs::show_dimensions, rd_bool)},
        {"theme", pf(&Prefs::theme, rd_str)},
        {"panel_widths", pf(&Prefs::panel_widths, widths)},
        {"language", pf(&Prefs::language, rd_str)},
        {"user_name", pf(&Prefs::user_name, rd_str)},
        {"reduce_motion", pf(&Prefs::reduce_motion, rd_bool)},
        {"invite_links", ex(&PrefsExtras::invite_links, opt_bool)},
        {"plugins", plugins},
        {"plugin_settings", ex(&PrefsExtras::plugin_settings, settings)},
        {"plugin_directory", pf(&Prefs::plugin_directory, opt_str)},
        {"publish_server", pf(&Prefs::publish_server, rd_str)},
        {"recent_files", pf(&Prefs::recent_files, strings)},
        {"online_files", online},
        {"getting_started_dismissed", pf(&Prefs::getting_started_dismissed, rd_bool)},
        {"home_views", ex(&PrefsExtras::home_views, views)},
        {"home_sort", pf(&Prefs::home_sort, rd_str)},
        {"home_order", pf(&Prefs::home_order, rd_str)},
        {"eula_accepted", pf(&Prefs::eula_accepted, rd_bool)},
    }, {}};
    return f.read(v);
}

Json prefs_to_json(const StoredPrefs& sp, const TokenProtector& tp) {
    const Prefs& p = sp.prefs;
    const PrefsExtras& x = sp.extras;
    Json o = Json::object();
    o["nudge_small"] = p.nudge_small;
    o["nudge_big"] = p.nudge_big;
    o["keep_tool"] = p.keep_tool;
    o["rename_duplicates"] = p.rename_duplicates;
    o["highlight_on_hover"] = p.highlight_on_hover;
    o["number_keys_opacity"] = p.number_keys_opacity;
    o["show_dimensions"] = p.show_dimensions;
    o["theme"] = p.theme;
    o["panel_widths"] = Json::array({static_cast<double>(p.panel_widths[0]), static_cast<double>(p.panel_widths[1])});
    o["language"] = p.language;
    o["user_name"] = p.user_name;
    o["reduce_motion"] = p.reduce_motion;
    o["invite_links"] = x.invite_links ? Json(*x.invite_links) : Json(nullptr);
    Json plugins = Json::array();
    for (const InstalledPlugin& ip : p.plugins) {
        if (ip.path.empty()) continue;  // lasts only until the program ends
        Json rec;
        for (const Json& r : x.plugin_records)
            if (manifest_id(r) == ip.id) rec = r;
        if (rec.is_null()) {
            Json m = Json::object();
            m["api"] = 1u;
            m["commands"] = Json::array();
            m["id"] = ip.id;
            m["main"] = "";
            m["name"] = ip.id;
            m["permissions"] = Json{{"access", "read"}};
            m["version"] = "";
            rec = Json::object();
            rec["manifest"] = m;
        }
        rec["path"] = ip.path;
        plugins.push_back(std::move(rec));
    }
    o["plugins"] = plugins;
    if (!x.plugin_settings.empty()) {
        Json s = Json::object();
        for (const auto& [k, m] : x.plugin_settings) {
            Json inner = Json::object();
            for (const auto& [k2, v] : m) inner[k2] = v;
            s[k] = inner;
        }
        o["plugin_settings"] = s;
    }
    if (p.plugin_directory) o["plugin_directory"] = *p.plugin_directory;
    o["publish_server"] = p.publish_server;
    o["recent_files"] = p.recent_files;
    if (!x.online_files.empty()) {
        Json a = Json::array();
        for (OnlineFile f : x.online_files) {
            if (!f.owner.empty() && !f.owner.starts_with(kProtectedPrefix)) {
                auto prot = tp.protect ? tp.protect(f.owner) : std::nullopt;
                // Never write a token in the clear: without protection the token is not stored.
                f.owner = prot ? *prot : std::string();
            }
            a.push_back(online_file_to_json(f));
        }
        o["online_files"] = a;
    }
    o["getting_started_dismissed"] = p.getting_started_dismissed;
    if (!x.home_views.empty()) {
        Json v = Json::object();
        for (const auto& [k, s] : x.home_views) v[k] = s;
        o["home_views"] = v;
    }
    o["home_sort"] = p.home_sort;
    o["home_order"] = p.home_order;
    o["eula_accepted"] = p.eula_accepted;
    return o;
}

std::optional<fs::path> config_dir() {
    if (const char* app = std::getenv("APPDATA"); app && *app) return fs::path(app) / "Zelto";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Zelto";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "Zelto";
    return std::nullopt;
}

std::optional<StoredPrefs> prefs_load(const fs::path& dir) { return prefs_load(dir, token_protector()); }

std::optional<StoredPrefs> prefs_load(const fs::path& dir, const TokenProtector& tp) {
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
    if (rec->prefs.recent_files.empty() && top.contains("recents") && top["recents"].is_array())
        for (const auto& e : top["recents"])
            if (e.is_string()) rec->prefs.recent_files.push_back(e.get<std::string>());
    if (rec->prefs.recent_files.size() > kRecentMax) rec->prefs.recent_files.resize(kRecentMax);
    return std::move(*rec);
}

bool prefs_save(const fs::path& dir, const StoredPrefs& p, const TokenProtector& tp) {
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
        if (g_bad_file) {
            // Keep the unreadable file: plugins and online files in it are not lost to one bad field.
            fs::path aside = dir / fmt::format("state.json.bad-{}", static_cast<long long>(::time(nullptr)));
            fs::copy_file(*g_bad_file, aside, fs::copy_options::skip_existing, ec);
            g_bad_file.reset();
        }
    }
    Json top = Json::object();
    top["prefs"] = prefs_to_json(p, tp);
    std::string text = json_write(top);
    fs::path tmp = dir / "state.json.tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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

void prefs_remember_extras(PrefsExtras extras) {
    std::lock_guard lock(g_extras_mutex);
    g_extras = std::move(extras);
}

void prefs_save(const fs::path& dir, const Prefs& prefs) {
    StoredPrefs sp;
    sp.prefs = prefs;
    {
        std::lock_guard lock(g_extras_mutex);
        sp.extras = g_extras;
    }
    prefs_save(dir, sp, token_protector());
}

}  // namespace zelto
