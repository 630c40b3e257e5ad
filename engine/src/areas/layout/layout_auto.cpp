// Auto layout added to frames from where their children already stand, or taken away again.
#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "shared/edit_targets.hpp"
#include "layout.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

constexpr std::string_view kAdd = "layout.add";

struct ChildBox {
    NodeId id;
    Rect box;
};

// Every child's box in the frame's coordinates, in stored order; missing children have none.
std::vector<ChildBox> child_boxes(const Document& doc, const Node& frame) {
    std::vector<ChildBox> out;
    out.reserve(frame.children.size());
    for (NodeId c : frame.children)
        if (const Node* n = doc_node(doc, c))
            out.push_back({c, geom_affine_rect_bbox(n->transform, Rect{0, 0, n->width, n->height})});
    return out;
}

double main_start(const Rect& r, bool vertical) { return vertical ? r.y0 : r.x0; }
double main_end(const Rect& r, bool vertical) { return vertical ? r.y1 : r.x1; }

// Stable, in the total order of floats, by the start of each box on the main axis.
void sort_by_start(std::vector<ChildBox>& boxes, bool vertical) {
    std::ranges::stable_sort(boxes, [vertical](const ChildBox& a, const ChildBox& b) {
        return std::strong_order(main_start(a.box, vertical), main_start(b.box, vertical)) < 0;
    });
}

// True when, in order along the axis, no child begins before the one before it ends (half a pixel
// of overlap allowed for rounding).
bool stand_apart(std::vector<ChildBox> boxes, bool vertical) {
    sort_by_start(boxes, vertical);
    for (std::size_t i = 1; i < boxes.size(); ++i)
        if (main_start(boxes[i].box, vertical) < main_end(boxes[i - 1].box, vertical) - 0.5) return false;
    return true;
}

// How far the children's centres lie apart along the axis.
double centre_spread(const std::vector<ChildBox>& boxes, bool vertical) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const ChildBox& b : boxes) {
        const double c = (main_start(b.box, vertical) + main_end(b.box, vertical)) / 2;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    return hi - lo;
}

double whole_non_negative(double v) { return std::round(std::max(v, 0.0)); }

// What one axis of the frame reads from the room around its content.
struct AxisFit {
    double start = 0, end = 0;  // padding
    bool keeps_size = false;    // the frame stays the size it was drawn at instead of hugging
    bool at_end = false;        // the content keeps to the end side
};

// Rooms within about a factor of two of each other are the padding a person drew. A room more than
// twice the other and 16 px over it is space the frame was drawn with (a screen whose content takes
// its top part): that side takes the other side's padding, the frame keeps its size on the axis and
// the content keeps to the other side, so nothing moves or resizes.
AxisFit fit_axis(double lo, double hi, double size) {
    const double a = whole_non_negative(lo), b = whole_non_negative(size - hi);
    const double small = std::min(a, b), large = std::max(a, b);
    if (large <= 2 * small + 16) return {a, b, false, false};
    return {small, small, true, b < a};
}

// Where the children stand across the axis, as an alignment: their shared start edge, else their
// shared centre, else their shared end edge (half a pixel allowed); the start when they share none.
CrossAlign shared_cross_align(const std::vector<ChildBox>& boxes, bool vertical) {
    auto all_share = [&](auto edge) {
        return std::ranges::all_of(boxes, [&](const ChildBox& b) { return std::abs(edge(b.box) - edge(boxes.front().box)) <= 0.5; });
    };
    const bool across_x = vertical;  // a column's cross axis is x
    auto lo = [&](const Rect& r) { return across_x ? r.x0 : r.y0; };
    auto hi = [&](const Rect& r) { return across_x ? r.x1 : r.y1; };
    if (all_share(lo)) return CrossAlign::min;
    if (all_share([&](const Rect& r) { return (lo(r) + hi(r)) / 2; })) return CrossAlign::center;
    if (all_share(hi)) return CrossAlign::max;
    return CrossAlign::min;
}

struct InferredLayout {
    AutoLayout layout;
    bool keeps_width = false, keeps_height = false;
};

LayoutMode mode_of(std::string_view direction) {
    const std::string d = ascii_lower(direction);
    if (d == "grid") return LayoutMode::grid;
    if (d == "column" || d == "vertical") return LayoutMode::vertical;
    return LayoutMode::horizontal;
}

// The layout the children's places suggest: direction by their spread (or as asked), gap by the mean
// space between neighbours, padding and alignment by the room around them (fit_axis).
InferredLayout infer_layout(const Node& frame, std::vector<ChildBox> boxes, const std::optional<std::string>& direction) {
    InferredLayout out;
    AutoLayout& al = out.layout;
    if (direction) al.mode = mode_of(*direction);
    if (boxes.empty()) return out;
    Rect u = boxes.front().box;
    for (const ChildBox& b : boxes) {
        u.x0 = std::min(u.x0, b.box.x0);
        u.y0 = std::min(u.y0, b.box.y0);
        u.x1 = std::max(u.x1, b.box.x1);
        u.y1 = std::max(u.y1, b.box.y1);
    }
    if (!direction) {
        // Children in a row or a column stand apart along it; wide children stacked in a column make a
        // box wider than tall, so the box's shape alone would take them for a row.
        bool vertical = u.y1 - u.y0 > u.x1 - u.x0;
        if (boxes.size() > 1) {
            const bool apart_h = stand_apart(boxes, false), apart_v = stand_apart(boxes, true);
            if (apart_v != apart_h) vertical = apart_v;
            else vertical = centre_spread(boxes, true) > centre_spread(boxes, false);
        }
        al.mode = vertical ? LayoutMode::vertical : LayoutMode::horizontal;
    }
    const bool vertical = al.mode == LayoutMode::vertical;
    if (boxes.size() > 1) {
        sort_by_start(boxes, vertical);
        double sum = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            sum += main_start(boxes[i].box, vertical) - main_end(boxes[i - 1].box, vertical);
        al.gap = whole_non_negative(sum / static_cast<double>(boxes.size() - 1));
    }
    const AxisFit h = fit_axis(u.x0, u.x1, frame.width), v = fit_axis(u.y0, u.y1, frame.height);
    al.padding = {v.start, h.end, v.end, h.start};
    out.keeps_width = h.keeps_size;
    out.keeps_height = v.keeps_size;
    if (al.mode == LayoutMode::grid) return out;
    const AxisFit& main = vertical ? v : h;
    const AxisFit& cross = vertical ? h : v;
    if (main.keeps_size && main.at_end) al.main_align = MainAlign::max;
    if (cross.keeps_size) al.cross_align = cross.at_end ? CrossAlign::max : CrossAlign::min;
    else al.cross_align = shared_cross_align(boxes, vertical);
    return out;
}

bool takes_layout_directly(const Document& doc, const std::vector<NodeId>& targets) {
    return std::ranges::all_of(targets, [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return n && doc_kind_is_frame_like(n->kind) && !n->layout();
    });
}

[[nodiscard]] CmdStatus add_layout(Document& doc, NodeId id, const std::optional<std::string>& direction) {
    const Node* frame = doc_node(doc, id);
    if (!frame) return std::unexpected(CmdError::no_such_node(id));
    std::vector<ChildBox> boxes = child_boxes(doc, *frame);
    InferredLayout inferred = infer_layout(*frame, boxes, direction);
    sort_by_start(boxes, inferred.layout.mode == LayoutMode::vertical);
    std::vector<NodeId> order;
    order.reserve(frame->children.size());
    for (const ChildBox& b : boxes) order.push_back(b.id);
    // A child missing from the document has no place to sort by; it keeps its slot at the end.
    for (NodeId c : frame->children)
        if (!doc_node(doc, c)) order.push_back(c);
    Node* w = doc_node_mut_opt(doc, id);
    w->children = std::move(order);
    w->set_layout(std::move(inferred.layout));
    // Hugging nothing would collapse a frame just drawn to its padding: an empty one keeps its size,
    // as does an axis the frame was drawn much larger on than its content.
    auto sizing = [&](bool keeps) { return boxes.empty() || keeps ? Sizing::fixed : Sizing::hug; };
    w->child_layout_mut().sizing_h = sizing(inferred.keeps_width);
    w->child_layout_mut().sizing_v = sizing(inferred.keeps_height);
    return {};
}

}  // namespace

CmdResult cmd_layout_add(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kAdd, args);
    if (!targets) return std::unexpected(targets.error());
    const std::optional<std::string> direction = cmd_arg_str_opt(args, "direction");
    std::vector<NodeId> frames = *targets;
    if (!takes_layout_directly(*ctx.tab->document, frames)) {
        Json wrap_args = Json::object();
        wrap_args["ids"] = node_ids_json(frames);
        auto wrapped = cmd_wrap_layers(ctx.tab, wrap_args, WrapKind::frame);
        if (!wrapped) return wrapped;
        const NodeId frame = (*wrapped)["id"].get<NodeId>();
        Node* n = doc_node_mut_opt(ctx.doc(), frame);
        if (!n) return std::unexpected(CmdError::no_such_node(frame));
        n->set_fills({});
        n->clip = false;
        frames = {frame};
    }
    Document& doc = ctx.doc();
    for (NodeId id : frames)
        if (auto ok = add_layout(doc, id, direction); !ok) return std::unexpected(ok.error());
    return select_made_layers(*ctx.tab, frames);
}

CmdResult cmd_layout_remove(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("layout.remove", args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    for (NodeId id : *targets) {
        Node* n = doc_node_mut_opt(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        n->set_layout_shared({});
        layout_normalize_sizing(doc, id);
    }
    return cmd_ok();
}

}  // namespace zelto
