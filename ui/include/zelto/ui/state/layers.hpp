#pragma once
// What the left panel and the layers list keep between frames, per window (held by `WindowUi`, handed to the panel by reference).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto::shell {

enum class RenameStage : std::uint8_t { Editing = 0, WaitingForFocus = 1, None = 2 };

struct LayerRename {
    NodeId node = 0;
    RenameStage stage = RenameStage::None;
};

enum class LeftTab : std::uint8_t { File = 0, Assets = 1 };

struct LayersUi {
    LeftTab tab = LeftTab::File;  // the left panel's page: the file's layers or the assets
    bool collapsed = false;       // the left panel is hidden
    bool pages_expanded = true;
    std::set<NodeId> expanded;    // layers whose children show
    LayerRename rename;           // the layer whose name is being edited
    bool keyboard_focus = false;  // the list takes unbound keys; a canvas press clears it
    bool search_open = false;
    std::string search;
    std::optional<NodeId> anchor;  // where Shift extends a selection from
    // The tab's selection as the list last saw it, and the same as a set for the rows' fills; the set
    // is rebuilt only when the selection changes.
    std::vector<NodeId> selection_seen;
    std::unordered_set<NodeId> selected;
    // The expanded set as the row cache last keyed it, with its digest.
    std::optional<std::set<NodeId>> expanded_seen;
    std::uint64_t expanded_digest = 0;
    std::optional<std::pair<NodeId, std::string>> page_rename;  // page and edit buffer
    bool page_rename_focus = false;                             // the field asks for focus next frame
    bool file_name_focus = false;  // File ▸ Rename: the layers panel's file name field takes the keys
};

// Takes the tab's selection as seen, and its set for the rows' fills.
void layers_see_selection(LayersUi& st, const std::vector<NodeId>& selection);

}  // namespace zelto::shell
