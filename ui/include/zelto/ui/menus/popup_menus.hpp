#pragma once
// The floating menus of the main window, drawn after the keyboard each frame.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// The main menu, the canvas context menu and the action palette, whichever are open.
void show_popup_menus(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::shell {

// Opens that top-level menu of the main menu ("File", "Edit", ...).
void main_menu_open_submenu(WindowFrame wf, std::string_view name);

// The context menu's (label, action) list for the layers it was opened for; "-" labels are separators.
// With no layers and a selected guide, "Remove guide" and a separator come first; with sections among
// the layers, the section entry follows "Lock/Unlock".
std::vector<std::pair<std::string_view, std::string_view>> context_menu_entries(WindowFrame wf,
                                                                                const std::vector<NodeId>& ids);
// "Hide section contents" while one of the sections among `ids` shows them, else "Show section
// contents"; none without sections.
std::optional<std::pair<std::string_view, std::string_view>> section_menu_entry(WindowFrame wf,
                                                                                const std::vector<NodeId>& ids);

// A layer of the "Select layer" submenu: its depth below the page and the name shown (the layer's
// name, or its kind in capitals when it has none).
struct LayerCandidate {
    NodeId id = 0;
    std::uint64_t depth = 0;
    std::string name;
    friend bool operator==(const LayerCandidate&, const LayerCandidate&) = default;
};
inline constexpr std::size_t kSelectLayerMax = 40;
// None when the document has no such layer.
std::optional<LayerCandidate> canvas_menu_layer_name(const Document& doc, NodeId id, std::uint64_t depth);
// The layers under a screen point inside the canvas, topmost first, at most 40; none outside the
// canvas or without a document.
std::vector<LayerCandidate> select_layer_candidates(WindowFrame wf, UiVec2 pos);
// Opens or closes the "Select layer" submenu of an open context menu.
void set_select_layer_open(UiContext& ctx, bool open);

}  // namespace zelto::shell
