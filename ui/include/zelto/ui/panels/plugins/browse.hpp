#pragma once
// The plugins window's Browse tab: a plugin directory's listing searched locally, installed or
// updated after a confirmation that names what the plugin asks for and its SHA-256.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/plugin_directory_codec.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// The width of a plugin row's name and summary, in the plugins window's Installed and Browse tabs.
inline constexpr float kPluginRowTextWidth = 300;

// The Browse tab between frames, kept in the window's store: the server typed (none until the field
// is edited), the local search, the plugin whose install confirmation is open and whether its install
// was started from there.
struct PluginBrowseState {
    std::optional<std::string> server;
    std::string search;
    std::optional<std::string> confirm;
    bool install_started = false;
    // How far each shown row moved the layout when last drawn, by the entry's id: a row outside the
    // list's view is skipped at that height instead of laid out. Measured again for another font size.
    struct RowHeight {
        std::string id;
        float height = 0;
    };
    std::vector<RowHeight> rows;
    float rows_font = 0;
};
PluginBrowseState& plugin_browse_state(UiContext& ctx);

// The indexes of the entries whose name, description, author or id holds the trimmed, lower-cased
// search text, in listing order; every entry for an empty search.
std::vector<std::size_t> plugin_dir_filter(const std::vector<DirectoryEntry>& entries, std::string_view search);
// "1023 B", "1 KB" (rounded up), "1.0 MB".
std::string plugin_dir_size_text(std::uint64_t bytes);
// Version, author, size and access joined by " · ".
std::string ui_plugin_entry_summary(const DirectoryEntry& entry);
// The confirmation's lines under "It asks permission to:", each without its bullet.
std::vector<std::string> plugin_permission_lines(const DirectoryEntry& entry);
// The install's toast: "Installed {name}" or "Updated {name}". The confirmation closes on its next
// frame, when it finds its plugin installed at the listed version.
void plugin_dir_install_done(UiState& ui, const Json& result, bool update);

// Browsing a server (trimmed; nothing for a blank one): the confirmation closes and a waiting
// install is forgotten.
void plugin_dir_browse(WindowFrame wf, UiContext& ctx, std::string_view server);
// The Browse tab's body; the confirmation while one is pending.
void show_plugin_browse_tab(WindowFrame wf, UiContext& ctx, const Tokens& t);
void show_plugin_install_confirm(WindowFrame wf, UiContext& ctx, const Tokens& t);
// The plugins window closed: waiting directory commands forgotten, the confirmation dropped.
void plugin_dir_window_closed(UiState& ui, UiContext& ctx);

}  // namespace zelto::shell
