#pragma once
// The left rail, the left panel (file name, pages) and the layers list (toolkit frame must be open).
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/panels/layers/rows.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The rail: the main menu button and the File, Assets and Variables tabs.
void show_left_rail(WindowFrame wf, UiContext& ctx, UiRect rect);
// The panel right of the rail: header, pages and the layers list.
void show_left_panel(WindowFrame wf, UiContext& ctx, UiRect rect);
// The layers list in `rect` (the part of the panel below the pages).
void layers_list(WindowFrame wf, UiContext& ctx, UiRect rect);

// Sets the anchor and runs `select.set` with the ids in order.
void layer_select_ids(WindowFrame wf, const std::vector<NodeId>& ids, std::optional<NodeId> anchor);
// An arrow key for the layers list (0 down, 1 left, 2 right, 3 up): true when taken, which is always
// with a document open and a known direction.
bool ui_layers_navigate(WindowFrame wf, std::uint8_t direction, bool extend);

// The rows the list shows now for the active tab (built, not cached).
std::vector<LayerRow> layers_current_rows(WindowFrame wf);

// Fixed sizes of the panel, shared with tests and the window test.
inline constexpr float kLeftHeaderHeight = 64;
inline constexpr float kPagesRowHeight = 40;
inline constexpr float kPageRowHeight = 32;
inline constexpr float kLayersHeaderHeight = 40;
inline constexpr float kLayerSearchRowHeight = 32;
inline constexpr float kLayerRowHeight = 32;

}  // namespace zelto::shell
