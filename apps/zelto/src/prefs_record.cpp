// The `Prefs` record and its online-file list as JSON values; the file around them is prefs_file.cpp.
#include <algorithm>
#include <cctype>
#include <limits>

#include "record_fields.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace {

// Bad or repeated entries don't use up places: 800 stored entries are looked at for 200 kept ones,
// so up to 600 may be skipped before the list falls short.
constexpr std::size_t kOnlineMax = 200;
constexpr std::size_t kOnlineLook = 800;
constexpr std::size_t kJoinedFilesMax = 50;

using namespace records;

}  // namespace

std::vector<OnlineFile> read_online_files(const Json& v) {
    std::vector<OnlineFile> out;
    if (!v.is_array()) return out;
    std::size_t n = std::min(v.size(), kOnlineLook);
    for (std::size_t i = 0; i < n; ++i) {
        auto f = online_file_from_json(v[i]);
        // An entry that can't be parsed or is refused by the check is skipped, so one bad entry
        // doesn't cost the rest of the list.
        if (!f || !online_file_sanitize(*f)) continue;
        if (out.size() >= kOnlineMax) continue;
        bool dup = false;
        // The file and its server identify an entry together: the same `file` on two servers is
        // kept twice, and of two equal entries the earlier one stays.
        for (const auto& o : out)
            if (o.file == f->file && live_same_server(o.server, f->server)) dup = true;
        if (!dup) out.push_back(std::move(*f));
    }
    return out;
}

namespace {

// Joined files whose invite can be turned back; the invite, a password for the file, is stored only protected.
std::vector<JoinedFile> read_joined_files(const Json& v, const TokenProtector& tp) {
    std::vector<JoinedFile> out;
    if (!v.is_array()) return out;
    for (std::size_t i = 0; i < std::min(v.size(), kOnlineLook) && out.size() < kJoinedFilesMax; ++i) {
        auto f = joined_file_from_json(v[i]);
        // A link stored without the prefix is not accepted, and with no `unprotect` function the
        // whole list reads as empty.
        if (!f || !f->link.starts_with(kProtectedPrefix) || !tp.unprotect) continue;
        auto plain = tp.unprotect(f->link);
        if (!plain) continue;
        f->link = std::move(*plain);
        // Runs after the link is turned back, so that the check sees the invite itself and not its
        // protected form.
        if (!joined_file_sanitize(*f)) continue;
        if (std::ranges::none_of(out, [&](const JoinedFile& o) { return o.file == f->file && live_same_server(o.server, f->server); }))
            out.push_back(std::move(*f));
    }
    return out;
}

std::optional<Json> write_joined_files(const std::vector<JoinedFile>& list, const TokenProtector& tp) {
    // An empty list gives no value at all, while a list in which no link could be protected still
    // gives an empty array.
    if (list.empty()) return std::nullopt;
    Json a = Json::array();
    // The loop works on copies: the protected link goes into the JSON while the caller's record
    // keeps the usable one.
    for (JoinedFile f : list) {
        // Never written in the clear: without protection the file isn't kept.
        auto prot = tp.protect ? tp.protect(f.link) : std::nullopt;
        if (!prot) continue;
        f.link = std::move(*prot);
        a.push_back(joined_file_to_json(f));
    }
    return a;
}

// The one table of the record: each field's reader and writer side by side, so the two never drift.
Fields<Prefs> prefs_fields(const TokenProtector& tp) {
    auto widths = [](const Json& x) -> std::expected<std::array<float, 2>, Err> {
        if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number())
            return std::unexpected("two numbers expected");
        // Beyond the float range the conversion is undefined and would be written back as null, which
        // rejects the whole record at the next start: the widest float stands in.
        auto narrow = [](double d) {
            constexpr double kMax = std::numeric_limits<float>::max();
            // Out of range, 1e39 becomes about 3.4e38 and -1e39 its negative; values inside the
            // range are just rounded to float.
            return static_cast<float>(std::clamp(d, -kMax, kMax));
        };
        return std::array<float, 2>{narrow(x[0].get<double>()), narrow(x[1].get<double>())};
    };
    auto write_widths = [](const std::array<float, 2>& w) -> std::optional<Json> {
        // A float widens to double exactly, so reading the stored number back gives the same
        // width.
        return Json::array({static_cast<double>(w[0]), static_cast<double>(w[1])});
    };
    auto settings = [](const Json& x) -> std::expected<std::map<std::string, std::map<std::string, JsonBox>>, Err> {
        if (!x.is_object()) return std::unexpected("object expected");
        std::map<std::string, std::map<std::string, JsonBox>> out;
        for (auto it = x.begin(); it != x.end(); ++it) {
            // Strict, unlike the file lists: one plugin whose settings aren't an object fails the
            // field.
            if (!it.value().is_object()) return std::unexpected("object expected");
            auto& m = out[it.key()];
            for (auto jt = it.value().begin(); jt != it.value().end(); ++jt) m[jt.key()] = jt.value();
        }
        return out;
    };
    auto write_settings = [](const std::map<std::string, std::map<std::string, JsonBox>>& all) -> std::optional<Json> {
        if (all.empty()) return std::nullopt;
        Json s = Json::object();
        for (const auto& [k, m] : all) {
            Json inner = Json::object();
            for (const auto& [k2, v] : m) inner[k2] = *v;
            s[k] = std::move(inner);
        }
        return s;
    };
    auto write_plugins = [](const std::vector<InstalledPlugin>& list) -> std::optional<Json> {
        Json plugins = Json::array();
        // When no plugin has a path the result is an empty array, not a missing value as for the
        // empty maps.
        for (const InstalledPlugin& ip : list)
            if (ip.path) plugins.push_back(installed_plugin_to_json(ip));  // the others last only until the program ends
        return plugins;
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
    auto write_views = [](const std::map<std::string, std::string>& m) -> std::optional<Json> {
        if (m.empty()) return std::nullopt;
        Json v = Json::object();
        for (const auto& [k, s] : m) v[k] = s;
        return v;
    };
    // Never fails: bad entries are skipped one by one.
    auto online = [&tp](const Json& x) -> std::expected<std::vector<OnlineFile>, Err> {
        std::vector<OnlineFile> list = read_online_files(x);
        // Owners are turned back after the list is cut and freed of repeats, so `unprotect` runs
        // for kept entries alone, at most 200 times.
        for (auto& f : list)
            if (f.owner.starts_with(kProtectedPrefix) && tp.unprotect)
                if (auto plain = tp.unprotect(f.owner)) f.owner = std::move(*plain);
        // A value that can't be turned back stays as stored: never dropped, never protected twice.
        return list;
    };
    auto write_online = [&tp](const std::vector<OnlineFile>& list) -> std::optional<Json> {
        if (list.empty()) return std::nullopt;
        Json a = Json::array();
        for (OnlineFile f : list) {
            // An owner still carrying the prefix is one that couldn't be turned back on reading,
            // and it is written out unchanged. An empty owner has nothing to protect.
            if (!f.owner.empty() && !f.owner.starts_with(kProtectedPrefix)) {
                auto prot = tp.protect ? tp.protect(f.owner) : std::nullopt;
                // Never write a token in the clear: without protection the token is not stored.
                f.owner = prot ? *prot : std::string();
            }
            // The entry is kept even if its owner had to be emptied, unlike a joined file, which
            // is left out when its link can't be protected.
            a.push_back(online_file_to_json(f));
        }
        return a;
    };
    // The closures for online and joined files hold `tp` by reference, so the table must not
    // outlive the protector it was made with.
    auto joined = [&tp](const Json& x) -> std::expected<std::vector<JoinedFile>, Err> { return read_joined_files(x, tp); };
    auto write_joined = [&tp](const std::vector<JoinedFile>& list) { return write_joined_files(list, tp); };
    // A field's string is its name in the stored record: renaming a member is free, but changing
    // the string cuts off values already saved under the old one.
    return Fields<Prefs>{{
        rw("nudge_small", &Prefs::nudge_small, rd_f64, wr_plain),
        rw("nudge_big", &Prefs::nudge_big, rd_f64, wr_plain),
        rw("keep_tool", &Prefs::keep_tool, rd_bool, wr_plain),
        rw("rename_duplicates", &Prefs::rename_duplicates, rd_bool, wr_plain),
        rw("highlight_on_hover", &Prefs::highlight_on_hover, rd_bool, wr_plain),
        rw("number_keys_opacity", &Prefs::number_keys_opacity, rd_bool, wr_plain),
        rw("show_dimensions", &Prefs::show_dimensions, rd_bool, wr_plain),
        rw("theme", &Prefs::theme, rd_str, wr_plain),
        rw("panel_widths", &Prefs::panel_widths, widths, write_widths),
        rw("language", &Prefs::language, rd_str, wr_plain),
        rw("user_name", &Prefs::user_name, rd_str, wr_plain),
        rw("reduce_motion", &Prefs::reduce_motion, rd_bool, wr_plain),
        rw("invite_links", &Prefs::invite_links, rd_opt(rd_bool), wr_opt),
        rw("plugins", &Prefs::plugins, rd_list(installed_plugin_from_json), write_plugins),
        rw("plugin_settings", &Prefs::plugin_settings, settings, write_settings),
        rw("plugin_directory", &Prefs::plugin_directory, rd_opt(rd_str), wr_set),
        rw("publish_server", &Prefs::publish_server, rd_str, wr_plain),
        rw("recent_files", &Prefs::recent_files, rd_strings, wr_plain),
        rw("online_files", &Prefs::online_files, online, write_online),
        rw("joined_files", &Prefs::joined_files, joined, write_joined),
        rw("getting_started_dismissed", &Prefs::getting_started_dismissed, rd_bool, wr_plain),
        rw("home_views", &Prefs::home_views, views, write_views),
        rw("home_sort", &Prefs::home_sort, rd_str, wr_plain),
        rw("home_order", &Prefs::home_order, rd_str, wr_plain),
        rw("eula_accepted", &Prefs::eula_accepted, rd_bool, wr_plain),
    }};
}

}  // namespace

// The table is built for this one call and used in the same expression, which keeps the reference
// to `tp` valid. A failure reaches prefs_load as an error, which marks the file as bad and loads
// nothing.
std::expected<Prefs, std::string> prefs_from_json(const Json& v, const TokenProtector& tp) { return prefs_fields(tp).read(v); }

// Owners and links leave here protected or not at all, so the result can differ from `p`: reading
// it back may give fewer joined files and emptied owners.
Json prefs_to_json(const Prefs& p, const TokenProtector& tp) { return prefs_fields(tp).write(p); }

}  // namespace zelto
