#pragma once
// The small records a window keeps for its panels and dialogs: selection boxes, the status line,
// presentation options, the compare window, the rename dialog, the context menu, the style picker.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {
struct CompareCache;
}  // namespace zelto

namespace zelto::shell {

// Box in page units; the second corner may lie left of or above the first.
struct PageBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const PageBox&, const PageBox&) = default;
};

struct StatusLine {
    std::string text;
    std::optional<double> shown_since;  // none: new, not drawn yet
    bool details = false;               // a Details button opens the list of what was left out
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

// Every toast set, for a controller: a toast goes 3 s after it first draws, so one that looks later reads
// what was said here (the newest last) and how many were set, to tell a new one from an old.
struct ToastLog {
    static constexpr std::size_t kKept = 16;
    std::uint64_t count = 0;
    std::vector<std::string> recent;  // at most kKept texts, oldest first
    // Set by a controller that must reach a toast's button on a slow machine: the shown toast stays while
    // held and its clock starts again when let go. Nothing of the interface sets it.
    bool held = false;
};

// What the last import, open or export of a file could not carry, kind by kind, as the command said.
struct LeftOutList {
    std::string file;
    std::vector<std::string> kinds;
    friend bool operator==(const LeftOutList&, const LeftOutList&) = default;
};

enum class PresentScale : std::uint8_t { Fit = 0, FitWidth = 1, Fill = 2, Actual = 3 };

struct PresentOptions {
    bool device_frame = true;
    bool comments = false;
    bool hotspot_hints = true;
    bool inspect = false;
    PresentScale scale = PresentScale::Fit;
    friend bool operator==(const PresentOptions&, const PresentOptions&) = default;
};

// The compare changes window while it is open: the layer compared, where the overlay's split stands
// (0..1), the mode, the layer hovered in its list last frame, and what it last computed.
struct CompareWindow {
    NodeId id = 0;
    float split = 0.5f;
    bool overlay = false;  // else side by side
    std::optional<NodeId> hovered;
    std::shared_ptr<CompareCache> cache;
};

// The rename-layers dialog's fields (the dialog itself is drawn elsewhere).
// A value a menu entry asks for before its command runs: a link's address, an offset's distance or the
// page to move to, for the layers selected when it was asked.
struct MenuAsk {
    enum class Kind : std::uint8_t { link, offset, page };
    Kind kind = Kind::link;
    std::vector<NodeId> ids;
    std::string text;   // what is typed so far
    bool focus = true;  // the box takes the keys on its first frame
};

struct BatchRename {
    std::vector<NodeId> ids;  // in tree order
    std::string find;
    std::string replace;
    std::int64_t start = 1;
    bool regex = false;
    bool open = true;
};

enum class RightTab : std::uint8_t { Design = 0, Prototype = 1, Inspect = 2 };

struct ContextMenu {
    float x = 0, y = 0;
    std::optional<std::vector<NodeId>> nodes;
};

// A style being edited on the style picker's edit page; `focus_name` asks once for its name field.
struct EditedStyle {
    std::string id, name, description;
    bool focus_name = false;
    friend bool operator==(const EditedStyle&, const EditedStyle&) = default;
};
// The style picker while it is open: the layers it styles, its search, the style being edited, the
// height it opens at and its slot (0 fill, 1 stroke, 2 effect, 3 grid, 4 text).
struct StylePickerState {
    std::vector<NodeId> targets;
    std::string search;
    std::optional<EditedStyle> edited;
    float anchor_y = 140;
    std::uint8_t slot = 0;
    friend bool operator==(const StylePickerState&, const StylePickerState&) = default;
};

}  // namespace zelto::shell
