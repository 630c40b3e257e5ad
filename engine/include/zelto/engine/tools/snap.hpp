#pragma once
// Snapping of moved layers, drawn corners and dragged points onto the edges and centre lines of
// other layers, the parent frame, its layout grids and the ruler guides, and onto equal spacing
// between neighbours. The targets are collected once when a drag starts (the snap context); a move
// of the pointer only scans them. The guides say which lines pulled.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// One line to show; both ends equal mark a point. Page units once returned by the box and point
// snaps, the snap frame's from the points snap.
using SnapGuide = GuideLine;

enum class SnapAxis : std::uint8_t { X, Y };

// A gap of an equal-spacing candidate: its interval along the axis and where across it the guide goes.
struct SnapGap {
    double start = 0, end = 0, cross = 0;
};
struct SpacingCandidate {
    double offset = 0;  // along the axis, to put the box at this spacing
    SnapGap gaps[2];
};

struct SnapOffsets {
    bool found_x = false;
    double dx = 0;
    bool found_y = false;
    double dy = 0;
    std::vector<SnapGuide> guides;
};

struct SnapCorrection {
    Point delta;  // page units, added to the pointer's movement
    std::vector<SnapGuide> guides;
};

// Box in the snap frame as x0, y0, x1, y1.
using SnapBox = std::array<double, 4>;

// The context for moving these layers on the page: along the parent frame's axes when it is rotated
// or sheared, else along the page's.
SnapContext tool_snap_context_for(const Document& doc, NodeId page, std::span<const NodeId> moving);
// The context in the given frame (an affine from the snap frame to the page). A frame that can't be
// inverted gives an empty context.
SnapContext tool_snap_context(const Document& doc, NodeId page, std::span<const NodeId> moving, const Affine& frame);

// Sorts the context's targets by position for the searches of each step.
void tool_snap_context_index(SnapContext& ctx);

// The nearest target within the tolerance for each axis (the first met of equally near ones), and
// the alignment guides of the features once shifted by it; in the snap frame.
SnapOffsets tool_snap_offsets(const SnapContext& ctx, std::span<const SnapTarget> x_features,
                              std::span<const SnapTarget> y_features, double tolerance);
// One guide per feature that lies on targets, spanning the feature and them.
std::vector<SnapGuide> tool_snap_alignment_guides(const SnapContext& ctx, std::span<const SnapTarget> x_features,
                                                  std::span<const SnapTarget> y_features);

// Snapping of the moved layers after a page delta of the pointer.
SnapCorrection tool_snap_box(const SnapContext& ctx, double dx, double dy, double tolerance);
// Snapping of one page point (the dragged corner of a new layer).
SnapCorrection tool_snap_point(const SnapContext& ctx, Point p, double tolerance);
// Snapping of dragged points given in the snap frame; points that land on the context's snap
// points are marked with point guides.
SnapOffsets tool_snap_points(const SnapContext& ctx, std::span<const Point> points, double tolerance);

std::vector<SpacingCandidate> tool_spacing_candidates(std::span<const SnapBox> boxes, const SnapBox& box,
                                                      SnapAxis axis);
// The guides of the spacings the box already sits at, labelled with the gap.
std::vector<SnapGuide> tool_spacing_guides(std::span<const SnapBox> boxes, const SnapBox& box, SnapAxis axis);
// A gap length to hundredths: "12.35", "12".
std::string tool_spacing_label(double length);

}  // namespace zelto
