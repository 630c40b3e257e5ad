#pragma once
// The user's preferences as the engine holds them, with the online files and installed plugins the
// program remembers; the preferences file reads and writes this record.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_box.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/document/shared_link.hpp"
#include "zelto/document/view_records.hpp"

namespace zelto {

// The current sharing of an online file: the edit link always, the view link when the server made one.
struct OnlineShared {
    SharedLink edit;
    std::optional<SharedLink> view;
    friend bool operator==(const OnlineShared&, const OnlineShared&) = default;
};

// A file that the user put on a collaboration server from this computer.
struct OnlineFile {
    std::string server;
    std::string file;
    std::string name;
    std::string owner;  // the plain token in memory; the file only ever holds its protected form
    std::string edit;
    std::string view;
    std::uint64_t created = 0;  // seconds since 1970-01-01 UTC
    std::uint64_t opened = 0;
    std::optional<OnlineShared> shared;
    // What the server last said of the file; kept in memory only, never saved.
    std::optional<std::uint64_t> expires;  // seconds since 1970-01-01 UTC
    OnlineStatus state = OnlineStatus::unknown;
    // The server's ids of `edit` and `view`, when known: a revoke by id takes the link out.
    std::string edit_id{};
    std::string view_id{};
    // The saved fields only: a refresh that changes no more than what the server said needs no save.
    friend bool operator==(const OnlineFile& a, const OnlineFile& b) {
        return a.server == b.server && a.file == b.file && a.name == b.name && a.owner == b.owner &&
               a.edit == b.edit && a.view == b.view && a.created == b.created && a.opened == b.opened &&
               a.shared == b.shared && a.edit_id == b.edit_id && a.view_id == b.view_id;
    }
};

// A file this computer joined as a guest on a server, by an invite or a join code: opened again by the
// invite it was given (a code's answer names the file and its token), which outlives the code.
struct JoinedFile {
    std::string server;  // the invite's server, without a query
    std::string file;
    std::string name;
    std::string link;  // the invite with its token in memory; the file only ever holds its protected form
    std::uint64_t opened = 0;  // seconds since 1970-01-01 UTC
    friend bool operator==(const JoinedFile&, const JoinedFile&) = default;
};

// A plugin as installed: its manifest at install time, where its manifest file lies (unset: handed
// over directly and kept only until the program ends) and the directory server it came from.
struct InstalledPlugin {
    Manifest manifest;
    std::optional<std::string> path;
    std::optional<std::string> source;
    friend bool operator==(const InstalledPlugin& a, const InstalledPlugin& b);
};

// Field by field; parameter defaults compare strictly (1 and 1.0 differ).
bool manifest_equal(const Manifest& a, const Manifest& b);

// A manifest with the defaults of a stored record: API version 1, read access, nothing else.
Manifest manifest_default();

// The server for online sharing a new preference record starts with: a build setting
// (ZELTO_PUBLISH_SERVER), empty in a build that shares on the local network only.
[[nodiscard]] std::string builtin_publish_server();

// The recent files kept, newest first.
inline constexpr std::size_t kRecentFilesMax = 20;

struct Prefs {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    Prefs() = default;
    Prefs(const Prefs&);
    Prefs(Prefs&&) noexcept;
    Prefs& operator=(const Prefs&);
    Prefs& operator=(Prefs&&) noexcept;
    ~Prefs();

    double nudge_small = 1.0;
    double nudge_big = 10.0;
    bool keep_tool = false;
    bool rename_duplicates = false;
    bool highlight_on_hover = true;
    bool number_keys_opacity = true;
    bool show_dimensions = true;
    std::string theme = "light";
    std::array<float, 2> panel_widths{240, 240};
    std::string language = "system";
    std::string user_name = "You";
    bool reduce_motion = false;
    std::optional<bool> invite_links;  // unset until the user chooses
    std::vector<InstalledPlugin> plugins;
    std::map<std::string, std::map<std::string, JsonBox>> plugin_settings;  // plugin id → key → value
    std::optional<std::string> plugin_directory;
    std::string publish_server = builtin_publish_server();
    std::vector<std::string> recent_files;
    std::vector<OnlineFile> online_files;
    std::vector<JoinedFile> joined_files;  // most recently opened first
    bool getting_started_dismissed = false;
    std::map<std::string, std::string> home_views;  // "recents" → "list" or "grid"
    std::string home_sort = "modified";
    std::string home_order = "desc";
    bool eula_accepted = false;

    friend bool operator==(const Prefs&, const Prefs&) = default;
};

}  // namespace zelto
