#pragma once
// The left panel's Assets tab: the listing of local and library components and styles it draws, its
// cache key, the thumbnails of its tiles, the one action a frame hands back, and the browser itself.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// ---- The listing

// The library an asset comes from; none: this file.
using AssetLibrary = std::optional<std::string>;

struct AssetItem {
    std::string name;   // the full layer name (tooltip)
    std::string label;  // the caption under the tile
    NodeId component = 0;
    bool is_set = false;
    bool hidden = false;  // hidden when publishing: the name begins with "." or "_"
};
struct AssetGroup {
    std::string key;    // library id, "/", folder: its key in the collapsed set
    std::string label;  // the folder; empty for the group without a header
    std::vector<AssetItem> items;
};
struct AssetStyleEntry {
    StyleKind kind;
    std::string id;
    std::string name;
};
struct LibrarySection {
    std::string id;
    std::string name;
    std::vector<AssetGroup> groups;
    std::vector<AssetStyleEntry> styles;
    std::optional<std::string> error;         // why the library can't be read
    std::shared_ptr<const Document> document;  // once read
};
struct AssetListing {
    std::string query;
    std::uint64_t tab = 0;
    std::uint64_t changes = 0;
    std::uint64_t fingerprint = 0;
    std::vector<AssetGroup> local;
    std::vector<AssetStyleEntry> styles;
    std::vector<LibrarySection> libraries;
    std::uint64_t pending_updates = 0;
};
using AssetListingRef = std::shared_ptr<const AssetListing>;

// What the engine's library cache holds for a path or link; none: nothing read yet.
using LibraryLookup = std::function<const LibraryCacheEntry*(const std::string& path)>;

// The query a search text gives: Unicode white space trimmed at both ends, fully lower-cased.
std::string asset_query(std::string_view search);
// Whether a name matches a query (empty: everything).
bool asset_name_matches(std::string_view name, std::string_view query);
// Items sorted by folder, label (both lower-cased, bytewise) and id, grouped by their exact folder.
std::vector<AssetGroup> asset_group_items(std::string_view library, std::vector<std::pair<std::string, AssetItem>> items);
// The hash of the enabled libraries' ids and of what the cache holds for each.
std::uint64_t asset_libraries_fingerprint(const Libraries& libs, const LibraryLookup& lookup);
// The listing for a tab (serial, change counter) and its document.
AssetListing asset_listing_build(const Document& doc, std::uint64_t tab, std::uint64_t changes, std::string query,
                                 const LibraryLookup& lookup);
// Whether the node and everything below it are the very same records in both documents (false past
// 20,000 nodes).
bool asset_subtree_unchanged(const Document& old_doc, const Document& new_doc, NodeId node);

// ---- Thumbnails

struct AssetThumbKey {
    AssetLibrary library;
    NodeId node = 0;
    friend auto operator<=>(const AssetThumbKey&, const AssetThumbKey&) = default;
    friend bool operator==(const AssetThumbKey&, const AssetThumbKey&) = default;
};
// An entry without a thumbnail: it could not be made; the tile shows the component icon.
using AssetThumbMap = std::map<AssetThumbKey, std::optional<NodeThumbnail>>;
struct AssetThumbs {
    AssetThumbMap thumbnails;
    std::map<AssetLibrary, std::shared_ptr<const Document>> sources;
    double last_local_refresh = 0;
};
inline constexpr std::size_t kAssetThumbsPerFrame = 8;
inline constexpr std::size_t kAssetThumbsKept = 600;

// What the sources step asks of the frame: a repaint after that many seconds, if any.
struct ThumbSource {
    AssetLibrary library;
    std::shared_ptr<const Document> document;
};
std::optional<double> asset_thumbs_refresh_sources(AssetThumbs& thumbs, const std::vector<ThumbSource>& sources,
                                                   double now);
// Renders the requests in order (at most eight new ones), then trims the map to 600 entries, keeping the
// requested ones; true when a request was left for the next frame.
using ThumbRender = std::function<std::optional<NodeThumbnail>(const Document& doc, NodeId node)>;
bool asset_thumbs_render(AssetThumbs& thumbs, const std::vector<AssetThumbKey>& requests, const ThumbRender& render);

// ---- The one action of a frame

struct AssetPlace {
    AssetLibrary library;
    NodeId component = 0;
};
struct AssetStartDrag {
    AssetLibrary library;
    NodeId component = 0;
    bool is_set = false;
};
struct AssetApplyStyle {
    std::string style;
    AssetLibrary library;
};
struct AssetToggleCollapsed {
    std::string key;
};
struct AssetHideWhenPublishing {
    NodeId component = 0;
    bool on = false;
};
using AssetAction = std::variant<AssetPlace, AssetStartDrag, AssetApplyStyle, AssetToggleCollapsed, AssetHideWhenPublishing>;

// ---- Drawing

// A title row 32 high; a muted note wrapped to the width less 32; a collapsible header 32 high for a
// library and 26 for a folder (true when clicked); the status after library.add.
void ui_asset_section_header(UiContext& ctx, float width, std::string_view title);
void ui_asset_empty_note(UiContext& ctx, std::string_view note);
bool ui_asset_group_header(UiContext& ctx, float width, std::string_view label, bool open, bool folder,
                           std::string_view key);
void ui_library_added_status(UiState& ui, const Json& result);
// The component groups as two columns of tiles, drawing and asking thumbnails only for rows in view.
void asset_tiles(UiContext& ctx, float width, const AssetLibrary& library, const std::vector<AssetGroup>& groups,
                 bool searching, const std::set<std::string>& collapsed, const AssetThumbMap& thumbs,
                 std::vector<AssetThumbKey>& requests, std::optional<AssetAction>& action);
void ui_asset_style_rows(UiContext& ctx, float width, const AssetLibrary& library,
                         const std::vector<AssetStyleEntry>& styles, std::optional<AssetAction>& action);
// The listing in the current layout, `width` wide.
void ui_assets_listing(UiContext& ctx, float width, const AssetListing& listing, std::string_view query,
                       const std::set<std::string>& collapsed, const AssetThumbMap& thumbs,
                       std::vector<AssetThumbKey>& requests, std::optional<AssetAction>& action);
// The libraries page's publish form of one tab (by its serial number): the committed description and
// the boxes the user clicked ("c" and a node id, "s" and a style id, "v" and a collection id).
struct PublishFormState {
    std::optional<std::string> description;
    std::map<std::string, bool> choices;
};
// The libraries page below its header row, for the document taken this frame from the window's tab.
void library_publishing(WindowFrame wf, UiContext& ctx, float width, const Document& doc, TabId tab);
// A library command through the runner (its error on the status line).
std::optional<Json> asset_library_command(WindowFrame wf, std::string_view id, const Json& args);
void asset_library_command_then(WindowFrame wf, std::string_view id, const Json& args,
                                std::function<void(WindowFrame, const Json&)> then);
// Runs instance.place (library.place for a library's component) at the page point.
void asset_place_at(WindowFrame wf, const AssetLibrary& library, NodeId component, double x, double y);
// The Assets tab's body in the rectangle below the panel header.
void assets_browser(WindowFrame wf, UiContext& ctx, UiRect rect);

}  // namespace zelto::shell
