#pragma once
// Which layers of a document have layout grids, kept from one document value to the next by the
// records that differ between them, and the grids as last drawn: the canvas looks only at those
// layers, not at every layer of the page, and an idle frame adds the kept shapes again.
#include <array>
#include <memory>
#include <optional>
#include <set>

#include "zelto/document/document.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

struct CanvasGridIndex {
    // The version `with_grids` describes; kept, never written, so a diff against it finds the edits.
    NodeMap nodes;
    bool built = false;
    std::set<NodeId> with_grids;
    std::size_t walks = 0;  // how often every record was read
    // Brings the set to `doc`: the differing records when the edit was small, else a walk of every record.
    void update(const Document& doc);
    struct Drawn {
        std::shared_ptr<const Document> doc;
        NodeId page = 0;
        std::array<double, 5> map{};  // the mapping's page origin, zoom and canvas corner
        UiRect canvas;
        CanvasPainter shapes;
    };
    std::optional<Drawn> drawn;
};

}  // namespace zelto::shell
