#pragma once
// The reusable overlay painters of the canvas: a layer's outline along its real shape and the colour
// rule for it, the selection box with its handles and size label, the ellipse arc and corner-radius
// handles with their value labels, the label pill, the canvas number text and the quadrilateral
// outline. Geometry arrives in page coordinates and is mapped with the frame's `CanvasMap`; nothing
// here changes the document.
#include <array>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/selection_box.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/canvas/overlays/frame_titles.hpp"
#include "zelto/ui/canvas/overlays/layout_grid_index.hpp"
#include "zelto/ui/canvas/overlays/slot_frames.hpp"

namespace zelto::shell {

inline constexpr UiColor kCanvasAccent{0x0D, 0x99, 0xFF, 0xFF};
inline constexpr UiColor kCanvasPurple{0x97, 0x47, 0xFF, 0xFF};
inline constexpr UiColor kCanvasWhite{0xFF, 0xFF, 0xFF, 0xFF};

// A number on the canvas: rounded to 1/100 (halves away from zero), an integer when within 1e-9 of
// one (saturating at the 64-bit limits), else the shortest decimal that reads back; empty when the
// value is not finite.
std::string canvas_number_text(double v);

// Purple for a component set or a layer in or inside a component, or inside an instance; else accent.
UiColor canvas_outline_colour(const Document& doc, NodeId id);

// Layer outlines flattened in the layer's own coordinates, with the layer's world transform, kept for
// one document value and one tolerance: a frame that shows the same document again maps the kept
// points instead of building and flattening every path anew. It holds the document, so an edit copies
// it and the cache starts over.
// What the selection's overlays need from the document: its outline colour, whether any layer or
// ancestor is locked, its oriented box and whether it is a single line.
struct CanvasSelectionFacts {
    std::vector<NodeId> ids;
    UiColor colour = kCanvasAccent;
    bool locked = false;
    std::optional<SelectionBox> box;
    bool single_line = false;
};
CanvasSelectionFacts canvas_selection_facts(const Document& doc, const std::vector<NodeId>& ids);

struct CanvasOutlineCache {
    struct Entry {
        Affine world;
        std::vector<std::vector<Point>> lines;
        std::vector<bool> closed;
    };
    std::shared_ptr<const Document> doc;
    double tolerance = 0;
    std::unordered_map<NodeId, Entry> entries;
    std::optional<CanvasSelectionFacts> facts;
    CanvasSlotFrameCache slot_frames;
    CanvasTitleCache titles;
    // Kept through edits, unlike the rest: it follows them by the records they wrote.
    CanvasGridIndex grids;
    // The selection's facts, worked out again only when the selection changed.
    const CanvasSelectionFacts& selection_facts(const Document& d, const std::vector<NodeId>& ids);
    // Empties the cache unless it was made for this document and tolerance.
    void use(const std::shared_ptr<const Document>& d, double t);
};

// The outline of one layer along its fill path (ellipse, polygon, star, vector, boolean), flattened to
// half a screen point, else its transformed box; nothing for an id not in the document. With a cache,
// it must have been set up with `use` for this document and the map's zoom.
void canvas_node_outline(CanvasPainter& painter, const CanvasMap& map, const Document& doc, NodeId id, float width,
                         UiColor colour, CanvasOutlineCache* cache = nullptr);

// The selection box: outline when asked, up to four handles on the first corners, and the size label
// under the box when `show_dimensions`; the label's rectangle when one was drawn.
std::vector<UiRect> canvas_selection_box_draw(CanvasPainter& painter, const std::array<UiVec2, 4>& corners,
                                              UiColor colour, bool draw_outline, int handle_count,
                                              std::string_view size_text, bool show_dimensions);

// A label in "semibold" 11: the box is the text size + (8, 4), at `pos` or centred on it; filled with
// radius 3, the text white at + (4, 2).
UiRect canvas_label_pill(CanvasPainter& painter, UiVec2 pos, bool centred, std::string_view text, UiColor fill);

void canvas_quad_outline(CanvasPainter& painter, const std::array<UiVec2, 4>& points, float width, UiColor colour);

// The ellipse arc handles and the corner-radius handles the tools offer for the selection, with their
// drag labels.
void canvas_arc_handles_draw(CanvasPainter& painter, const CanvasMap& map, const Engine& engine, TabId tab,
                             UiColor colour);
void canvas_corner_handles_draw(CanvasPainter& painter, const CanvasMap& map, const Engine& engine, TabId tab,
                                UiColor colour);

// The four screen corners of the selection's oriented box, its size text and handle count; none
// without a box.
struct CanvasSelectionFrame {
    std::array<UiVec2, 4> corners{};
    std::string size_text;
    int handle_count = 0;
};
std::optional<CanvasSelectionFrame> canvas_selection_frame(const CanvasMap& map, const Engine& engine,
                                                           const CanvasSelectionFacts& facts);

}  // namespace zelto::shell
