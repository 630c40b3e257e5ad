#pragma once
// The engine: every open document as a tab, the tool state, preferences, live sessions, the queue
// of interface effects, the command log and the last repeatable command.
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_box.hpp"
#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/numbered_names.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/format/branch_files.hpp"

namespace zelto {

using DocPtr = std::shared_ptr<const Document>;
struct LayerClipboard;
class LinkRegistrar;

struct Viewport {
    double cx = 0;
    double cy = 0;
    double zoom = 1;
    double vw = 1200;
    double vh = 800;
    bool pixel_grid = true;
    bool layout_grids = true;
    bool rulers = false;
    bool outlines = false;
    bool outlines_selection = false;
    bool outline_hidden = false;
    bool outline_bounds = false;
    bool mask_outlines = false;
    bool pixel_preview = false;
    std::uint8_t pixel_scale = 1;
    bool show_slices = false;
    bool comments = true;
    bool multiplayer_cursors = true;
    bool frame_outlines = false;
    bool proof_srgb = false;
    bool snap_geometry = true;
    bool snap_objects = true;
    bool snap_pixel = true;
    bool ui_hidden = false;

    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// A request for the interface; the engine never interprets it.
struct UiEffect {
    std::string name;  // "dialog.saveAs", "focus.region", ...
    JsonBox args;
};

struct LogEntry {
    std::string id;
    JsonBox args;
};

struct UndoEntry {
    std::string label;
    std::vector<NodeId> selection;
    DocPtr document;
    NodeId page = 0;
};

struct GestureSnapshot {
    std::string name;
    std::vector<NodeId> selection;
    DocPtr document;
    // Opened with an owner token: only that token closes it (0: opened without one).
    std::uint64_t serial = 0;
    std::string owner = {};
};

struct BranchLink {
    std::uint64_t file_tab = 0;
    std::string branch;
};

struct VersionPreview {
    std::string id;
    std::string name;
    std::uint64_t time = 0;
    std::vector<NodeId> selection;
    DocPtr document;
    NodeId page = 0;
};

struct TextEditState {
    NodeId node = 0;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool created = false;
    std::optional<TextPreedit> preedit;
    // The "Edit text" gesture's token: closes it when this edit opened it.
    std::uint64_t gesture_serial = 0;
    bool gesture_opened = false;
};

// A custom rotation origin, remembered with the selection it was set for.
struct RotationOrigin {
    std::optional<Point> custom;  // in the first selected layer's local coordinates
    bool shown = false;
    std::vector<NodeId> ids;
    bool is_set() const { return custom.has_value() || shown; }
};

// The content box of the page last fitted, with the document value it was measured on. Holding
// the document keeps that value fixed (a later edit copies it first), so a hit is always exact;
// fitting again without an edit between costs no pass over the page's layers, and after a small
// edit only the records that differ from the held value are looked at. Each tab keeps its own, so
// a closed tab's document is not held on by another.
struct ContentBoxCache {
    DocPtr doc;
    NodeId page = 0;
    std::optional<Rect> box;
    // Every listed child was a plain page child (or missing) when the box was measured.
    bool plain = false;
};

struct DocTab {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    DocTab() = default;
    DocTab(const DocTab&);
    DocTab(DocTab&&);
    DocTab& operator=(const DocTab&);
    DocTab& operator=(DocTab&&) noexcept;
    ~DocTab();

    std::uint64_t id = 0;
    DocPtr document;
    DocPtr saved;
    bool unsaved_extra = false;
    NodeId page = 0;
    std::uint64_t revision = 1;
    std::vector<NodeId> selection;
    std::deque<UndoEntry> undo;  // a full stack drops its oldest entry on every push: O(1) at the front
    std::vector<UndoEntry> redo;
    std::size_t undo_limit = 1000;
    std::vector<VersionEntry> version_list;
    // The design as it stood when a version was last added or restored; checkpoints skip it.
    DocPtr last_version_doc;
    std::vector<BranchRecord> branches;
    std::optional<std::string> file;
    std::optional<GestureSnapshot> gesture;
    std::uint64_t gesture_serials = 0;  // gestures opened with an owner so far
    std::optional<VersionPreview> version_preview;
    std::optional<BranchLink> branch;
    std::optional<TextEditState> text_edit;
    DocPtr text_preview_base;
    std::optional<VectorEditSession> vector_edit;
    std::optional<NodeId> focused_frame;
    std::optional<std::pair<NodeId, std::size_t>> selected_guide;
    // The layer a click would select, as the pointer's hover last found it; the canvas shows it.
    std::optional<NodeId> hovered;
    RotationOrigin rotation_origin;
    Viewport viewport;
    ContentBoxCache content_box;
    NameNumbers name_numbers;
};

// Reads the display name of an image's embedded colour profile (none: untagged). The renderer
// owns the decoders, so the program that owns an engine gives it its reader; without one images
// count as untagged.
using ImageProfileReader = std::optional<std::string> (*)(std::span<const std::uint8_t> bytes);

// Whole seconds since 1970-01-01 00:00 UTC by the system clock (negative before then).
std::int64_t engine_system_unix_secs();

// The caches of what an engine derives from its documents (core/engine_caches.hpp), one set per
// engine; a deleter of its own lets this header name the set without defining it.
struct EngineCaches;
using EngineCachesPtr = std::unique_ptr<EngineCaches, void (*)(EngineCaches*)>;
EngineCachesPtr engine_caches_new();

// What an engine calls outside itself. Each engine holds its own; its owner (the program, the
// headless runner, a test) fills it in, and no other engine sees the change.
struct EngineContext {
    EngineServices services = engine_build_services();
    // The time comment messages are stamped with; tests set their own.
    std::function<std::int64_t()> unix_clock = engine_system_unix_secs;
    ImageProfileReader image_profile_reader = nullptr;
    // Writes a document as a recovery copy (a native file); the program that owns the engine gives
    // it the native writer. Without one no copy is written.
    std::function<std::expected<std::vector<std::uint8_t>, std::string>(const Document&)> recovery_writer;
    // The registrar of the zelto:// scheme, replaced whole; none where the installed package
    // declares the scheme itself (this build's case until the program sets one).
    std::shared_ptr<LinkRegistrar> link_registrar;
    // Bounds indexes of the pages this engine hit-tests.
    HitIndexCache hit_index;
    // The boxes a marquee drag reads on every move.
    MarqueeBoxCache marquee_boxes;
    // This engine's derived caches: component copies, inspected names and walks, region outlines,
    // variable bindings.
    EngineCachesPtr caches = engine_caches_new();
};

class Engine {
public:
    Engine();  // no tabs, default preferences, idle tools
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;
    ~Engine();

    // Runs a command by id: the one door for every caller.
    [[nodiscard]] CmdResult execute(std::string_view id, const Json& args);

    DocTab* active_tab() { return active < tabs.size() ? &tabs[active] : nullptr; }
    const DocTab* active_tab() const { return active < tabs.size() ? &tabs[active] : nullptr; }
    DocTab* tab_by_id(std::uint64_t id);

    EngineContext context;
    Prefs prefs;
    // Where installed plugins keep their folders; none without a config folder.
    std::optional<std::filesystem::path> plugins_dir;
    ToolState tool;
    LiveState live_state;
    std::vector<DocTab> tabs;
    std::size_t active = 0;  // no document when not below tabs.size()
    std::vector<UiEffect> effects;
    // A one-line message a command leaves for the interface, which takes it after the command and
    // shows it where command errors appear.
    std::optional<std::string> notice;
    std::vector<LogEntry> command_log;
    std::optional<LogEntry> last_command;
    std::uint8_t dark_theme = 2;  // 2: not yet told, 0: light, 1: dark
    // Copied layers and properties, shared by every tab; made on first use (layer_clipboard.hpp).
    std::shared_ptr<LayerClipboard> clipboard;
    // Commands this engine adds for itself (scratch engines, tests), found after the catalogue.
    std::vector<CommandSpec> local_commands;
    // How deep command batches are nested right now (a batch may hold batches).
    int batch_depth = 0;
    // While a batch runs: the document each tab had when the outermost batch began, by tab id. The
    // batch's steps edit their tab's one private copy in place and compare with these.
    std::vector<std::pair<std::uint64_t, DocPtr>> batch_bases;
    // A repeated command is running: it may not ask for a repeat itself.
    bool repeating = false;
    // The id the next added tab gets; ids of closed tabs are not handed out again.
    std::uint64_t next_tab_id = 1;
};

// Wraps a document for a tab. Tab documents are created through this so doc_mut may write in place.
DocPtr doc_share(Document doc);
// An engine with one tab holding the document (no file).
Engine engine_new_with_document(Document doc);
// Prepares the document with the given services (the build's when none are given). The tab has no
// id until an engine adds it.
DocTab engine_tab_new(Document doc, std::optional<std::string> file,
                      const EngineServices& services = engine_build_services());
// Appends the tab with the engine's next tab id; the added tab.
DocTab& engine_add_tab(Engine& e, DocTab tab);
void engine_push_effect(Engine& e, std::string name, Json args);
void engine_set_selection(Engine& e, std::vector<NodeId> ids);
std::vector<NodeId> engine_selection_ids(const Engine& e);
// Copy-on-write access to the tab's document: in place when the tab holds the only reference,
// else a copy sharing every node replaces the tab's reference.
Document& doc_mut(DocTab& tab);
// Keeps the selection, text editing, vector editing and rotation origin valid for the document.
void engine_tab_sanitize(DocTab& tab);
Json engine_status_json(const Engine& e);
void engine_set_dark_theme(Engine& e, bool dark);
// Ends the active tab's text preview (its base document comes back).
void engine_end_text_preview(DocTab& tab);

}  // namespace zelto
