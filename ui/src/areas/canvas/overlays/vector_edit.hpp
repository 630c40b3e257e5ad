#pragma once
// The geometry of a layer being edited as a vector network, in page coordinates, and its overlay:
// segments, vertices, tangent handles with the selection and the hovered element, the highlighted
// faces, and the pen's rubber band.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

inline constexpr std::uint8_t kVectorToolWidth = 7;

// What one edited layer selects: vertices, segments, handles (segment, at its start) and the
// vertex that gets the focus ring (the pen's open end).
struct VectorEditPick {
    std::vector<std::uint64_t> vertices;
    std::vector<std::uint64_t> segments;
    std::vector<std::pair<std::uint64_t, bool>> handles;
    std::optional<std::uint64_t> focus;
};
VectorEditPick vector_edit_pick_main(const VectorEditSession& session);
VectorEditPick vector_edit_pick_other(const VectorEditLayer& layer);

// The edited layer's network mapped to the page. Segments whose ends name no vertex are left out;
// tangent handles are listed for the ends of selected segments, the ends at selected vertices and
// the selected handles, when the tangent is not zero. None for a layer without a network.
std::optional<VectorEditOverlay> canvas_vector_edit_view(const Document& doc, NodeId layer, const VectorEditPick& pick);

// The hovered element when the tools' hover names this layer.
std::optional<VectorHover> vector_edit_hover_for(const ToolOverlayView& overlay, NodeId layer);

// Draws one edited layer in the accent. The main overlay also hatches the tool state's `face`
// regions and draws the `rubber` band dashed.
void canvas_vector_edit_draw(CanvasPainter& painter, const CanvasMap& map, const ToolOverlayView& overlay,
                             const VectorEditOverlay& view, bool show_tangents, const std::optional<VectorHover>& hover,
                             bool main);

}  // namespace zelto::shell
