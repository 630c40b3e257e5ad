#pragma once
// Small questions the canvas tools ask: whether a parent keeps its children on a drop, the
// insertion line inside an auto-layout frame, the `frame` argument of the guide commands, a layer's
// box in the snap frame and the ruler guides of a page or frame as snap targets.
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

// Groups and boolean groups keep their children, as does every layer whose structure comes from a
// main component (it is, or lies inside, an instance).
bool tool_keeps_children(const Document& doc, NodeId id);

// The insertion line shown while layers are dragged inside an auto-layout frame: before the union
// of the layers' boxes, by half the gap (3 to 24; 3 for a gap that is no number). A horizontal flow
// gets a vertical line left of the union, a vertical flow a horizontal line above it. None without
// a tab or without a layer that has a box.
std::optional<LineSeg> tool_insert_line(const DocTab* tab, const std::vector<NodeId>& ids, bool vertical_flow,
                                        double gap);

// The guide commands' arguments for a guide of `owner`: a frame's guide is addressed through its
// frame ("frame": owner), a page guide without the key.
Json tool_guide_args_frame(NodeId owner, NodeId page, Json args);

// The axis-aligned box of the layer's rectangle mapped by its world transform and then `frame`;
// none for a layer not in the document or a box that is not finite.
std::optional<Rect> tool_node_box_in_frame(const Document& doc, const Affine& frame, NodeId id);

// Appends the ruler guides of `owner` (a page or a frame) to the context's targets. `frame` maps the
// owner's coordinates into the snap frame; a guide the mapping does not keep parallel to an axis
// gives no target. Targets span `bounds` (in the snap frame) across, or all of ±10,000,000.
void tool_guide_snap_targets(const Document& doc, NodeId owner, const Affine& frame, const std::optional<Rect>& bounds,
                             SnapContext& context);

}  // namespace zelto
