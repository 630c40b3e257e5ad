#pragma once
// The slot frames of the components the selection touches: each frame bound to a slot property as a
// dashed purple outline, named above its top-left corner when its top edge has room for the name.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

// A selected component, component set or instance stands for itself, any other layer for its
// enclosing instance, else its enclosing component; each once, in selection order.
std::vector<NodeId> canvas_slot_components(const Document& doc, const std::vector<NodeId>& selection);

// The slot frames found for one document value and one selection, with their corners on the page and
// their names' sizes: a frame that shows the same document and selection again only maps the corners,
// instead of walking every component's tree. It holds the document, so an edit starts it over.
struct CanvasSlotFrameCache {
    struct Frame {
        NodeId id = 0;
        std::string name;
        std::array<Point, 4> corners{};
        UiVec2 name_size;
    };
    std::shared_ptr<const Document> doc;
    std::vector<NodeId> selection;
    std::vector<Frame> frames;
    // The shapes as last drawn and the view they were drawn for: the same view adds them again
    // (1,000 instances with 10 slot frames each would otherwise dash 10,000 outlines every frame).
    struct Drawn {
        std::array<double, 5> map{};  // the mapping's page origin, zoom and canvas corner
        UiRect canvas;
        std::optional<NodeId> drop_target;
        CanvasPainter shapes;
    };
    std::optional<Drawn> drawn;
};

// Draws the slot frames of those components, and `drop_target` when it is a slot frame not listed
// already; frames whose screen box misses `canvas` are skipped.
void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const Document& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas);
// The same through a cache, found again only when the document value or the selection changed.
void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const std::shared_ptr<const Document>& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas,
                             CanvasSlotFrameCache& cache);

}  // namespace zelto::shell
