#pragma once
// Stand-in for the layer thumbnails of the component and assets panels, which the export preview
// shows: until they exist no texture is made, and the preview box keeps its checkerboard.
#include "zelto/doc/node_id.hpp"

namespace zelto::shell {

struct UiState;

// Whether a thumbnail of the layer at that many pixels across was made (never, for now).
bool ui_node_thumbnail_texture_stand_in(UiState& ui, NodeId layer, float width_px);

}  // namespace zelto::shell
