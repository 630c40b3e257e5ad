#pragma once
// Prototype connections on the canvas while the Prototype tab shows: a curve from each layer with an
// interaction to its first destination, handles on the selected layers to drag a new one from, and
// the geometry the canvas's pointer handler shares with the painter.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/host/proto_slots.hpp"

namespace zelto::shell {

struct WindowFrame;

struct ProtoConnection {
    UiVec2 p0, p1, p2, p3;  // screen points
    NodeId source = 0;
    std::uint64_t interaction = 0;
};

struct ProtoConnectDrag {
    NodeId source = 0;
    UiVec2 start;
    UiVec2 current;
};

struct CanvasVertexRun;

// An interaction's link to its first destination on the page, as boxes in page coordinates.
struct ProtoPageLink {
    Rect source_box, dest_box;
    NodeId source = 0, dest = 0;
    std::uint64_t interaction = 0;
};

// The page's links, rebuilt only when the shared document held or the page changes, and the
// connections' vertices as last drawn: a frame whose view only panned moves them instead of
// tessellating every curve again.
struct ProtoSourceCache {
    bool valid = false;
    NodeId page = 0;
    DocPtr doc;  // held, so a new document at the same address cannot match
    std::shared_ptr<const std::vector<ProtoPageLink>> links;
    struct Look {
        DocPtr doc;
        NodeId page = 0;
        double zoom = 0;
        UiRect canvas;
        std::vector<NodeId> selection;
        std::optional<ProtoEditorTarget> open;
        void* texture = nullptr;
        UiVec2 white;  // the atlas's white pixel
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Drawn {
        Look look;
        double origin_x = 0, origin_y = 0;  // the page point at the canvas's corner when drawn
        std::shared_ptr<const CanvasVertexRun> run;
    };
    std::optional<Drawn> drawn;
    // The connections in screen points for the view they were placed in.
    struct Screen {
        std::shared_ptr<const std::vector<ProtoPageLink>> links;
        double zoom = 0, origin_x = 0, origin_y = 0, left = 0, top = 0;
        std::uint64_t serial = 0;  // a new one for every new list
        std::vector<ProtoConnection> list;
    };
    Screen screen;
    // The curves under the pointer, found for a pointer and a list of connections, and their vertices
    // as drawn for a look: a frame where neither moved draws them again from the GPU's copy.
    struct Hover {
        std::uint64_t screen = 0;
        UiVec2 pointer;
        std::vector<std::size_t> curves;
        std::optional<Look> look;
        std::shared_ptr<const CanvasVertexRun> run;
    };
    Hover hover;
};

// What the painter reads of the toolkit's memory this frame.
struct ProtoCanvasView {
    std::optional<ProtoEditorTarget> open;
    std::optional<ProtoConnectDrag> drag;
    std::optional<UiVec2> pointer;
    ProtoSourceCache* cache = nullptr;
    bool comment_tool = false;  // the comment tool shows the comments in the right panel instead
};

// Whether connections show: the Prototype tab is up (not the comments of the comment tool), nothing
// is presented and a document is open.
bool proto_canvas_active(WindowFrame wf, bool comment_tool);
std::vector<ProtoConnection> proto_canvas_connections(const CanvasMap& map, const DocPtr& doc, NodeId page,
                                                      ProtoSourceCache* cache);
// The first action with a destination, conditionals entered in order up to 16 levels.
std::optional<NodeId> proto_first_destination(const std::vector<Action>& actions);
std::optional<NodeId> proto_canvas_drop_target(const CanvasMap& map, const Document& doc, NodeId page, UiVec2 at);
std::vector<std::pair<NodeId, UiVec2>> proto_canvas_handles(const CanvasMap& map, const Document& doc,
                                                            const std::vector<NodeId>& selection);
float proto_curve_distance(const ProtoConnection& c, UiVec2 at);
// The nearest connection within 5 points (the earlier on a tie).
std::optional<std::size_t> proto_curve_pick(const std::vector<ProtoConnection>& list, UiVec2 at);
void proto_canvas_arrow_head(CanvasPainter& p, UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, UiColor colour);
void proto_canvas_draw(WindowFrame wf, CanvasPainter& p, const ProtoCanvasView& view);

}  // namespace zelto::shell
