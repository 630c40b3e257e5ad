#pragma once
// Everything on the canvas that is not the document image, drawn once a frame in a fixed order (later
// steps cover earlier ones): pixel grid, layer decorations, hover and view outlines, drag targets,
// the selection with its handles, tool previews, then the guides and rulers on top. It reads the
// engine and interface state and changes nothing; it returns the frame-title hit areas for the tools.
#include <span>
#include <vector>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tools/label_area.hpp"
#include "zelto/ui/canvas/overlays/guides.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct WindowFrame;
struct ProtoCanvasView;

// `guides`: the guide drag, its preview and the hover point, for the guides under the rulers;
// `cache`: outlines kept from frame to frame; `proto`: the prototype connections' state (none: not drawn);
// `held`, `still_held`: as `frame_titles` takes them.
std::vector<LabelArea> canvas_paint_overlays(WindowFrame wf, CanvasPainter& painter, const Tokens& tokens,
                                             UiRect canvas, double time, const GuidesView& guides = {},
                                             CanvasOutlineCache* cache = nullptr,
                                             const ProtoCanvasView* proto = nullptr,
                                             const std::vector<LabelArea>* held = nullptr, bool* still_held = nullptr);

// Polygons (screen points, closed implicitly) hatched at 45 degrees every 6 points and outlined, each
// line drawn wide in light grey first and then in the colour. No hatching when the polygons span more
// than 4,000 hatch lines or a coordinate is not finite; the outlines are drawn still.
void canvas_paint_hatched(CanvasPainter& painter, std::span<const std::vector<UiVec2>> polygons, UiColor colour);

// Where the Scale tool's anchor is drawn: the pivot of a scale drag under way, else the point of the
// selection's box that the tool's anchor column and row pick (0, 1 or 2 halves of each side).
std::optional<UiVec2> canvas_scale_anchor(const CanvasMap& map, const ToolState& tool, const CanvasSelectionFacts& facts);


}  // namespace zelto::shell
