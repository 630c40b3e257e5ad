#pragma once
// The numbers and document copies a prototype player works with: scrolling with momentum and a
// rubber band, afterDelay timing, paint blending, fixed layers above scrolling ones, resizing the shown
// frame and pairing layers between two frames for an animated change. Nothing here touches the
// interface state or runs commands.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct ScrollStep {
    double offset = 0;
    double velocity = 0;
    bool settled = false;
    friend bool operator==(const ScrollStep&, const ScrollStep&) = default;
};

// One axis over `dt` seconds, integrated at 240 steps a second: friction `k` slows the fling; outside
// 0..m a critically damped spring pulls back (or, without overscroll, the edge stops it).
ScrollStep present_scroll_step(double offset, double velocity, double m, double dt, double k, bool overscroll);
// The offset to show: beyond either end the content follows ever less, never a whole viewport `c`.
double present_rubber_band(double offset, double m, double c);
std::pair<double, double> present_clamp_scroll(double x, double y, double max_x, double max_y);

// What the player keeps about time: when it started, the frames visited with their entry times,
// and the (layer, interaction index) pairs that already fired.
struct PlaybackTiming {
    double start = 0;
    std::vector<std::pair<NodeId, double>> history;
    std::set<std::pair<NodeId, std::size_t>> fired;
};
struct DelayTrigger {
    NodeId layer = 0;
    std::size_t index = 0;
    double remaining = 0;  // seconds; negative when overdue
    friend bool operator==(const DelayTrigger&, const DelayTrigger&) = default;
};
// The soonest afterDelay interaction in the frame's subtree that has not fired; the first on a tie.
std::optional<DelayTrigger> present_next_delay_trigger(const PlaybackTiming& timing, const Document& doc, NodeId frame,
                                                       double now);

// A delayed interaction waiting in the player: the layer, the interaction's index and when it is due.
struct PendingDelay {
    NodeId layer = 0;
    std::size_t index = 0;
    double due = 0;
    friend bool operator==(const PendingDelay&, const PendingDelay&) = default;
};
// (due, waiting): an entry is due once `now` has reached its time; both keep the input order.
std::pair<std::vector<PendingDelay>, std::vector<PendingDelay>> proto_split_due_timers(
    const std::vector<PendingDelay>& pending, double now);

// Takes every event of `key` (pressed or released, whatever the modifiers) out of this frame's input
// of the window being drawn, so no widget drawn later sees it.
void present_consume_key(UiContext& ctx, std::string_view key);

// Solid colours of `b` move from `a`'s by t (0..1, not a number counts as 0) pairwise.
void present_blend_paints(const std::vector<Paint>& a, std::vector<Paint>& b, double t);
// The parent's new child order with its fixed children last (children not in the document count as
// not fixed), each group in its order; none when that changes nothing.
std::optional<std::pair<NodeId, std::vector<NodeId>>> proto_fixed_layers_last(NodeId parent,
                                                                             const std::vector<NodeId>& children,
                                                                             const Document& doc);
// Fixed children go behind their siblings (drawn on top), each group in its order.
void present_fixed_children_last(Document& doc);
// A copy with the children of each scrolled frame moved: scrolling ones by the offset, sticky ones
// until they meet the frame's edge, fixed ones not at all.
Document present_apply_scroll(const Document& doc, const std::map<NodeId, std::pair<double, double>>& offsets);
// The frame takes the new size; children constrained right, bottom or centre move with it.
void present_resize_frame(Document& doc, NodeId frame, double width, double height);
// Layers of two frames paired by their name paths below the frame, in document order.
std::vector<std::pair<NodeId, NodeId>> present_match_layers(const Document& src, NodeId src_frame, const Document& dst,
                                                             NodeId dst_frame);

// ---- The device mockup, transition axes and the transform reference point.
struct DeviceInsets {
    float side = 0, top = 0, bottom = 0;
    friend bool operator==(const DeviceInsets&, const DeviceInsets&) = default;
};
DeviceInsets ui_device_frame_insets(const std::optional<DevicePreset>& device, DeviceInsets fallback, float screen_w,
                                    float screen_h, bool rotated);
// Directions 0 left, 1 right, 2 up, 3 down; any other takes the free vector's dominant axis.
std::pair<float, float> ui_axis_unit(std::uint8_t direction, float x, float y);
// The known point, else the selection box's point at the anchor (0..2 per axis, 1 the middle).
std::optional<std::pair<double, double>> ui_reference_point(std::optional<std::pair<double, double>> known,
                                                            const Document& doc, const std::vector<NodeId>& ids,
                                                            std::uint8_t anchor_x, std::uint8_t anchor_y);

}  // namespace zelto::shell
