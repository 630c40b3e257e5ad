#pragma once
// Distance measuring: the labelled lines the canvas shows while Alt is held (to another layer, a
// ruler guide, the parent, the neighbours of a dragged layer) and the padding and gaps of an auto
// layout frame. Everything is measured on page-space boxes and never fails: missing nodes, boxes or
// numbers give fewer lines. The measure.* commands give the same lines to scripts.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

// One measurement line in page space: a solid line labelled with its length, or a dashed extension
// line without label that shows where a measured edge lies.
struct MeasureLine {
    std::optional<std::string> label;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool dashed = false;
    friend bool operator==(const MeasureLine&, const MeasureLine&) = default;
};

// What a measurement is taken against.
struct MeasureToLayer {
    NodeId target = 0;
};
struct MeasureToGuide {
    bool vertical = false;
    double position = 0;
};
struct MeasureFramePadding {
    NodeId frame = 0;
};
using MeasureMode = std::variant<MeasureToLayer, MeasureToGuide, MeasureFramePadding>;

struct Measurement {
    std::vector<MeasureLine> lines;
    std::optional<Rect> box;  // the target layer's or the frame's box
};

// A length rounded to 2 decimals (halves away from zero) in plain decimals: 12, 12.5, 0, never an
// exponent.
std::string measure_length_label(double length);
// Records a solid labelled line unless its length is at most 1e-6 or not finite.
void push_measure_line(std::vector<MeasureLine>& lines, double x0, double y0, double x1, double y1);
// Records a dashed line without label unless its length is at most 1e-6.
void push_dashed_line(std::vector<MeasureLine>& lines, double x0, double y0, double x1, double y1);

// The four distances from a box to the box that holds it: left, right, top, bottom.
void measure_inside(std::vector<MeasureLine>& lines, const Rect& inner, const Rect& outer);
// From the measured box to the target box: the gaps between them (with dashed extensions when they
// do not overlap on the other axis), the four edge differences when they cross, the four insets
// when one holds the other.
std::vector<MeasureLine> measure_between(const Rect& measured, const Rect& target);
// From the box to a vertical (x = position) or horizontal (y = position) guide.
std::vector<MeasureLine> measure_to_guide(const Rect& measured, bool vertical, double position);
std::vector<MeasureLine> measure_auto_layout(const Document& doc, NodeId frame);
Measurement measure_for_mode(const Document& doc, NodeId page, const std::vector<NodeId>& ids, const MeasureMode& mode);

// The layer itself when it has auto layout, else its parent when that has auto layout.
std::optional<NodeId> auto_layout_frame_of(const Document& doc, NodeId id);
// Boxes of the visible children of `parent` outside `excluded` (the first 512 examined), finite ones.
std::vector<Rect> measure_sibling_boxes(const Document& doc, NodeId parent, const std::vector<NodeId>& excluded);
// The spacing from the dragged box to its nearest siblings, or to the parent's edges where none is.
std::vector<MeasureLine> measure_drag_spacing(const Document& doc, NodeId page, const std::vector<NodeId>& dragged,
                                              const Rect& dragged_box);
// The ruler guide (vertical, position) nearest to the point within the tolerance: the page's guides,
// then those of the selected layers' top-level frames that stay parallel to an axis.
std::optional<std::pair<bool, double>> guide_near_point(const Document& doc, NodeId page,
                                                        const std::vector<NodeId>& selected, double x, double y,
                                                        double tolerance);

// {x0, y0, x1, y1, label (null when dashed), dashed (only when true)} per line.
Json measure_lines_json(const std::vector<MeasureLine>& lines);

[[nodiscard]] CmdResult measure_distances(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult measure_padding(const CmdCtx& ctx, const Json& args);

// ---- What the canvas tools call; their guides are these lines.
std::optional<NodeId> dist_auto_layout_container(const Document& doc, NodeId id);
std::optional<std::pair<bool, double>> dist_guide_near(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                                       Point point, double tolerance);
// From the box to the edges of the first layer's parent (none when it lies on the page).
std::vector<MeasureLine> dist_guides_to_parent(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                               const Rect& box);
std::pair<std::vector<MeasureLine>, std::optional<Rect>> dist_guides_to_target(const Document& doc, NodeId page,
                                                                               const std::vector<NodeId>& ids,
                                                                             NodeId target);

}  // namespace zelto
