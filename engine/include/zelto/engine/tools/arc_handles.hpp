#pragma once
// The arc handles of a selected ellipse: where they are drawn and which arc a handle drag makes.
// An ellipse is drawn as an arc, pie or ring from its start angle, sweep and inner radius ratio.
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/view_records.hpp"

namespace zelto {

// Start and sweep in radians (the sweep counter-clockwise in the layer's own coordinates, at most a
// whole turn either way), the inner radius as a ratio of the outer one.
struct ArcParams {
    double start = 0, sweep = 0, ratio = 0;
    friend bool operator==(const ArcParams&, const ArcParams&) = default;
};

// A sweep this close to a whole turn counts as one.
inline constexpr double kArcFullTurn = 6.283185306179586;

// The handles of the one selected, visible, unlocked ellipse at its current arc, when both its sides
// are at least 40 pixels on screen: the sweep end always; the start unless the arc is a whole turn;
// the inner radius unless a whole turn has none. None for a zoom that is not a positive number.
std::optional<ArcHandles> tool_ellipse_arc_handles(const Document& doc, const std::vector<NodeId>& ids, double zoom);

// Where a handle (0 sweep end, 1 start, 2 inner radius) is drawn for the given arc; the start and
// sweep handles sit up to 10 screen pixels inside the outline, never past the centre.
std::optional<Point> tool_arc_handle_point(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                           const ArcParams& arc, double zoom);

// The arc a drag of the handle to the page point makes from the arc at the press. With `snap` angles
// go in steps of 15 degrees and the ratio in steps of 0.05. A sweep brought back near its start
// after more than half a turn closes to a whole turn; an inner handle pulled into the missing wedge
// turns the arc into its complement. None for a point that maps to no angle.
std::optional<ArcParams> tool_arc_handle_drag(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                              const ArcParams& at_press, Point pointer, bool snap, double zoom);

// The handle nearest to the page point within 7 screen pixels; the lower number on a tie.
std::optional<std::uint8_t> tool_arc_handle_near(const ArcHandles& handles, Point p, double zoom);

// The label a dragged handle shows ("Sweep 25%", "Start 90°", "Ratio 50%") at the handle; none when
// the handle has no place or the value is not a number.
std::optional<ArcLabel> tool_arc_overlay_label(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                               const ArcParams& arc, double zoom);

// {"arcStart", "arcSweep"} in degrees and {"arcInner"}; a value that is not a number is null.
Json tool_arc_props(const ArcParams& arc);

}  // namespace zelto
