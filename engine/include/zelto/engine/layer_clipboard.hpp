#pragma once
// The engine's clipboard of copied layers: independent copies of the records with the document
// version they came from, their images, and the properties snapshot of copy/paste properties.
// It is engine state: never part of a document or of undo. The system clipboard is the
// interface's business; once the platform services carry layers, they fill and read this record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {
struct CmdCtx;
}  // namespace zelto

namespace zelto {

struct ClipboardRoot {
    NodeId id = 0;            // the copied layer in the source document
    // The layer (its transform made the world transform) then its subtree in pre-order. Records
    // are immutable once shared, so holding them keeps them as they were at the copy.
    std::vector<NodeRef> nodes;
};

struct LayerClipboard {
    bool has_bounds = false;
    Rect bounds;  // page-space box around the copied layers
    std::vector<ClipboardRoot> roots;
    std::optional<std::string> source_path;
    std::optional<Json> properties;  // snapshot of edit.copyProperties / edit.setDefaultProperties
    // The images the snapshot's paints use and the tab it was taken in: a paste into another
    // document brings the images along and leaves out pattern fills, whose sources stay behind.
    std::map<std::string, ImageEntry> properties_images;
    std::uint64_t properties_tab = 0;
    std::map<std::string, ImageEntry> images;
    std::uint64_t source_tab = 0;
    DocPtr source_document;
};

// The engine's clipboard, made empty on first use.
LayerClipboard& engine_clipboard(Engine& e);

// Fills the clipboard from the command's tab (every field but `properties` replaced).
[[nodiscard]] CmdStatus clipboard_copy(const CmdCtx& ctx, const std::vector<NodeId>& ids);
// Inserts a copy of the clipboard's layers under `parent` of the command's tab's document (it has
// one); with a position, the copied box's top-left corner lands there. The new root ids in clipboard
// order.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> clipboard_paste(const CmdCtx& ctx, NodeId parent,
                                                             std::optional<Point> position);

// The properties snapshot of a layer (null when the document lacks it).
Json props_snapshot(const Document& doc, NodeId id);

}  // namespace zelto
