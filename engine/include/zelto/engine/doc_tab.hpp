#pragma once
// A document open in a tab: its versions, undo and redo, selection, view and the small records of
// its editing sessions.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/disk_stamp.hpp"
#include "zelto/base/optional_box.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/numbered_names.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/format/branch_files.hpp"

namespace zelto {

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
    // The service table of the engine that holds the tab, set as the engine makes or takes it: the steps
    // that keep a tab valid and lie above the core come from it. None: a tab no engine made.
    const EngineServices* services = nullptr;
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
    // A recovered document's copy was written at this time (the copy file's modification time, in
    // nanoseconds since the epoch): a save to `file` asks first when that file changed after it.
    std::optional<std::int64_t> recovered_at;
    // What `file` held when this document was opened from it or last saved to it: a save asks first
    // when the file no longer does.
    std::optional<DiskStamp> disk;
    std::optional<GestureSnapshot> gesture;
    std::uint64_t gesture_serials = 0;  // gestures opened with an owner so far
    std::optional<VersionPreview> version_preview;
    std::optional<BranchLink> branch;
    std::optional<TextEditState> text_edit;
    DocPtr text_preview_base;
    // Behind a box: the tab's header names no vector header (vector_edit_session.hpp fills it).
    OptionalBox<VectorEditSession> vector_edit;
    std::optional<NodeId> focused_frame;
    std::optional<std::pair<NodeId, std::size_t>> selected_guide;
    // The layer a click would select, as the pointer's hover last found it; the canvas shows it.
    std::optional<NodeId> hovered;
    RotationOrigin rotation_origin;
    Viewport viewport;
    ContentBoxCache content_box;
    NameNumbers name_numbers;
};

// Wraps a document for a tab. Tab documents are created through this so doc_mut may write in place.
DocPtr doc_share(Document doc);
// Copy-on-write access to the tab's document: in place when the tab holds the only reference,
// else a copy sharing every node replaces the tab's reference.
Document& doc_mut(DocTab& tab);
// Keeps the selection, text editing, vector editing and rotation origin valid for the document.
void engine_tab_sanitize(DocTab& tab);
// Ends the active tab's text preview (its base document comes back).
void engine_end_text_preview(DocTab& tab);

}  // namespace zelto
