// Stand-in: layer thumbnails come with the component and assets panels.
#include "zelto/ui/standins/export_preview.hpp"

namespace zelto::shell {

bool ui_node_thumbnail_texture_stand_in(UiState&, NodeId, float) { return false; }

}  // namespace zelto::shell
