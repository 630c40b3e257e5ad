#pragma once
// The user's preferences as the engine holds them; the preferences file reads and writes this record.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zelto {

struct InstalledPlugin {
    std::string id;
    std::string path;
    friend bool operator==(const InstalledPlugin&, const InstalledPlugin&) = default;
};

struct Prefs {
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
    std::vector<InstalledPlugin> plugins;
    std::optional<std::string> plugin_directory;
    std::string publish_server = "wss://publish.zelto.app/";
    std::vector<std::string> recent_files;
    bool getting_started_dismissed = false;
    std::string home_sort = "modified";
    std::string home_order = "desc";
    bool eula_accepted = false;

    friend bool operator==(const Prefs&, const Prefs&) = default;
};

}  // namespace zelto
