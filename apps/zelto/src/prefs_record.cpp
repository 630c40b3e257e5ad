// The `Prefs` record and its online-file list as JSON values; the file around them is prefs_file.cpp.
#include <algorithm>
#include <cctype>
#include <limits>

#include "record_fields.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {
namespace {

constexpr std::size_t kOnlineMax = 200;
constexpr std::size_t kOnlineLook = 800;

using namespace records;

}  // namespace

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
            if (o.file == f->file && live_same_server(o.server, f->server)) dup = true;
        if (!dup) out.push_back(std::move(*f));
    }
    return out;
}

std::expected<Prefs, std::string> prefs_from_json(const Json& v, const TokenProtector& tp) {
    auto widths = [](const Json& x) -> std::expected<std::array<float, 2>, Err> {
        if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number())
            return std::unexpected("two numbers expected");
        // Beyond the float range the conversion is undefined and would be written back as null, which
        // rejects the whole record at the next start: the widest float stands in.
        auto narrow = [](double d) {
            constexpr double kMax = std::numeric_limits<float>::max();
            return static_cast<float>(std::clamp(d, -kMax, kMax));
        };
        return std::array<float, 2>{narrow(x[0].get<double>()), narrow(x[1].get<double>())};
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
    // Never fails: bad entries are skipped one by one.
    auto online = [&tp](const Json& x) -> std::expected<std::vector<OnlineFile>, Err> {
        std::vector<OnlineFile> list = read_online_files(x);
        for (auto& f : list)
            if (f.owner.starts_with(kProtectedPrefix) && tp.unprotect)
                if (auto plain = tp.unprotect(f.owner)) f.owner = std::move(*plain);
        // A value that can't be turned back stays as stored: never dropped, never protected twice.
        return list;
    };
    const Fields<Prefs> f{{
        {"nudge_small", member(&Prefs::nudge_small, rd_f64)},
        {"nudge_big", member(&Prefs::nudge_big, rd_f64)},
        {"keep_tool", member(&Prefs::keep_tool, rd_bool)},
        {"rename_duplicates", member(&Prefs::rename_duplicates, rd_bool)},
        {"highlight_on_hover", member(&Prefs::highlight_on_hover, rd_bool)},
        {"number_keys_opacity", member(&Prefs::number_keys_opacity, rd_bool)},
        {"show_dimensions", member(&Prefs::show_dimensions, rd_bool)},
        {"theme", member(&Prefs::theme, rd_str)},
        {"panel_widths", member(&Prefs::panel_widths, widths)},
        {"language", member(&Prefs::language, rd_str)},
        {"user_name", member(&Prefs::user_name, rd_str)},
        {"reduce_motion", member(&Prefs::reduce_motion, rd_bool)},
        {"invite_links", member(&Prefs::invite_links, rd_opt(rd_bool))},
        {"plugins", member(&Prefs::plugins, rd_list(installed_plugin_from_json))},
        {"plugin_settings", member(&Prefs::plugin_settings, settings)},
        {"plugin_directory", member(&Prefs::plugin_directory, rd_opt(rd_str))},
        {"publish_server", member(&Prefs::publish_server, rd_str)},
        {"recent_files", member(&Prefs::recent_files, rd_strings)},
        {"online_files", member(&Prefs::online_files, online)},
        {"getting_started_dismissed", member(&Prefs::getting_started_dismissed, rd_bool)},
        {"home_views", member(&Prefs::home_views, views)},
        {"home_sort", member(&Prefs::home_sort, rd_str)},
        {"home_order", member(&Prefs::home_order, rd_str)},
        {"eula_accepted", member(&Prefs::eula_accepted, rd_bool)},
    }};
    return f.read(v);
}

Json prefs_to_json(const Prefs& p, const TokenProtector& tp) {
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
    o["invite_links"] = p.invite_links ? Json(*p.invite_links) : Json(nullptr);
    Json plugins = Json::array();
    for (const InstalledPlugin& ip : p.plugins)
        if (ip.path) plugins.push_back(installed_plugin_to_json(ip));  // the others last only until the program ends
    o["plugins"] = std::move(plugins);
    if (!p.plugin_settings.empty()) {
        Json s = Json::object();
        for (const auto& [k, m] : p.plugin_settings) {
            Json inner = Json::object();
            for (const auto& [k2, v] : m) inner[k2] = v;
            s[k] = std::move(inner);
        }
        o["plugin_settings"] = std::move(s);
    }
    if (p.plugin_directory) o["plugin_directory"] = *p.plugin_directory;
    o["publish_server"] = p.publish_server;
    o["recent_files"] = p.recent_files;
    if (!p.online_files.empty()) {
        Json a = Json::array();
        for (OnlineFile f : p.online_files) {
            if (!f.owner.empty() && !f.owner.starts_with(kProtectedPrefix)) {
                auto prot = tp.protect ? tp.protect(f.owner) : std::nullopt;
                // Never write a token in the clear: without protection the token is not stored.
                f.owner = prot ? *prot : std::string();
            }
            a.push_back(online_file_to_json(f));
        }
        o["online_files"] = std::move(a);
    }
    o["getting_started_dismissed"] = p.getting_started_dismissed;
    if (!p.home_views.empty()) {
        Json v = Json::object();
        for (const auto& [k, s] : p.home_views) v[k] = s;
        o["home_views"] = std::move(v);
    }
    o["home_sort"] = p.home_sort;
    o["home_order"] = p.home_order;
    o["eula_accepted"] = p.eula_accepted;
    return o;
}

}  // namespace zelto
