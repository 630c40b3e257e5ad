// Geometry of written layers: path command blobs, ring-shaped stroke outlines, the outlined
// centre line of simple strokes and vector network blobs with their vertex styles.
#include <bit>
#include <cmath>

#include "zelto/curves/shapes.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Upper bound for vertices, segments and loop entries taken together. A network above it gets no
// blob and keeps only its filled outline.
constexpr std::uint64_t kMaxNetworkItems = 200'000;
// In radians and 0.000000001 below two pi, so that a sweep which rounding left a little short
// still counts as a full turn.
constexpr double kFullTurn = 6.283185306179586;

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01.
void push_u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    b.insert(b.end(), bytes, bytes + 4);
}
void push_f32(std::vector<std::uint8_t>& b, double v) { push_u32(b, std::bit_cast<std::uint32_t>(fig_float(v))); }

// Kinds whose stroke can be drawn as the area between a larger and a smaller copy of their own
// shape. An ellipse with a hole or a partial sweep doesn't qualify and takes the centre line route
// in fig_write_stroke_geometry.
bool is_ring_kind(const Node& node) {
    if (const auto* e = node.as<EllipseKind>()) return fig_is_full_ellipse(*e);
    return node.is<FrameKind>() || node.is<SectionKind>() || node.is<RectangleKind>() || node.is<ComponentKind>() ||
           node.is<ComponentSetKind>() || node.is<InstanceKind>();
}

const char* mirror_name(HandleMirroring m) {
    switch (m) {
        case HandleMirroring::angle: return "ANGLE";
        case HandleMirroring::angleAndLength: return "ANGLE_AND_LENGTH";
        case HandleMirroring::none: break;
    }
    return "NONE";
}

// Arrow and other decorated ends have no counterpart in the outliner's plain ends and fall back to
// butt.
LineCap butt_unless_round_or_square(StrokeCap cap) {
    if (cap == StrokeCap::Round) return LineCap::Round;
    if (cap == StrokeCap::Square) return LineCap::Square;
    return LineCap::Butt;
}

}  // namespace

const char* fig_stroke_cap_name(StrokeCap cap) {
    switch (cap) {
        case StrokeCap::None: return "NONE";
        case StrokeCap::Round: return "ROUND";
        case StrokeCap::Square: return "SQUARE";
        case StrokeCap::LineArrow: return "ARROW_LINES";
        // Both triangle ends share one name, so the written file doesn't tell them apart.
        case StrokeCap::TriangleArrow:
        case StrokeCap::ReversedTriangle: return "ARROW_EQUILATERAL";
        case StrokeCap::CircleFilled: return "CIRCLE_FILLED";
        case StrokeCap::DiamondFilled: return "DIAMOND_FILLED";
    }
    return "NONE";
}

const char* fig_stroke_join_name(StrokeJoin join) {
    switch (join) {
        case StrokeJoin::Miter: return "MITER";
        case StrokeJoin::Bevel: return "BEVEL";
        case StrokeJoin::Round: return "ROUND";
    }
    return "MITER";
}

// The sweep may run in either direction, hence the absolute value.
bool fig_is_full_ellipse(const EllipseKind& e) { return e.inner == 0 && std::abs(e.sweep) >= kFullTurn; }

void fig_blob_push_command(std::vector<std::uint8_t>& blob, std::uint8_t command, std::span<const Point> points) {
    blob.push_back(command);
    for (const Point& p : points) {
        push_f32(blob, p.x);
        push_f32(blob, p.y);
    }
}

std::vector<std::uint8_t> fig_path_blob(const BezPath& path) {
    std::vector<std::uint8_t> blob;
    // An estimate for the capacity only: 17 bytes are a command byte and two points of 8 bytes. A
    // line needs 9 and a cubic 25, so the blob can still grow.
    blob.reserve(path.size() * 17);
    for (const PathEl& el : path) {
        const auto n = static_cast<std::size_t>(el.point_count());
        const std::span<const Point> points(el.p.data(), n);
        // The number passed here is the command byte that a reader uses to know how many points
        // follow: none after 0, one after 1 and 2, two after 3 and three after 4.
        switch (el.kind) {
            case PathElKind::ClosePath: fig_blob_push_command(blob, 0, {}); break;
            case PathElKind::MoveTo: fig_blob_push_command(blob, 1, points); break;
            case PathElKind::LineTo: fig_blob_push_command(blob, 2, points); break;
            case PathElKind::QuadTo: fig_blob_push_command(blob, 3, points); break;
            case PathElKind::CubicTo: fig_blob_push_command(blob, 4, points); break;
        }
    }
    return blob;
}

// An empty path or a blob that the writer doesn't take leaves the field out altogether, so callers
// needn't check for either.
void fig_write_geometry(FigWriter& w, std::string_view field, const BezPath& path, bool odd, FigFields& fields) {
    if (path.empty()) return;
    const auto index = fig_add_blob(w, fig_path_blob(path));
    if (!index) return;
    fields.push_back({field, kiwi_array(kiwi_object("windingRule", KiwiValue::enumeration(odd ? "ODD" : "NONZERO"),
                                                    "commandsBlob", KiwiValue::uint(*index), "styleID", KiwiValue::uint(0)))});
}

// Gives the layer's own shape grown by offset on each side, or shrunk when it is negative, in the
// layer's coordinates. A layer of 100 by 50 with offset 5 gives 110 by 60, starting at -5, -5.
// With offset -25 the height is 0 and there is no outline.
std::optional<BezPath> fig_shape_outline(const Node& node, bool full_ellipse, double offset) {
    const double bw = node.width + 2 * offset;
    const double bh = node.height + 2 * offset;
    // Written as a negated comparison so that NaN is turned away too.
    if (!(bw > 0) || !(bh > 0)) return std::nullopt;
    BezPath path;
    if (full_ellipse) {
        path = geom_ellipse_arc_path(bw, bh, 0, 2 * M_PI, 0);
    } else {
        const Corners& c = node.corners();
        std::array<double, 4> radii{};
        // A square corner stays square when the shape grows. A rounded one follows the offset and
        // stops at zero: radius 8 becomes 13 with offset 5 and 0 with offset -10.
        for (std::size_t i = 0; i < 4; ++i) radii[i] = c.radii[i] > 0 ? std::max(c.radii[i] + offset, 0.0) : 0.0;
        path = geom_rounded_rect_path(bw, bh, radii, c.smoothing);
    }
    // The shape was built from the origin in its grown size; the shift centres it on the layer
    // again.
    path.apply_affine(Affine{{1, 0, 0, 1, -offset, -offset}});
    return path;
}

// Writes the stroke as a filled outline by one of two routes: a ring of two nested shapes, or the
// outlined centre line of the path. A stroke that neither route covers gets no strokeGeometry
// field.
void fig_write_stroke_geometry(FigWriter& w, const Node& node, FigFields& fields) {
    const StrokeProps& s = node.stroke();
    bool visible_paint = false;
    for (const Paint& p : node.strokes()) visible_paint = visible_paint || p.visible;
    // Per-side weights, dashes, width profiles and brushes can't be expressed by the two simple
    // routes below. The negated weight test also stops NaN, and the finite checks keep infinities
    // out of the geometry.
    if (!visible_paint || s.sides || !s.dashes.empty() || (s.width_profile && !s.width_profile->points.empty()) ||
        s.brush || !std::isfinite(node.width) || !std::isfinite(node.height) || !(s.weight > 0) ||
        !std::isfinite(s.weight))
        return;
    if (is_ring_kind(node)) {
        // Splits the weight between the two sides of the edge. A weight of 4 reaches 2 outward and
        // 2 inward when centred, 0 and 4 when inside, 4 and 0 when outside.
        double outward = s.weight / 2, inward = s.weight / 2;
        if (s.align == StrokeAlign::Inside) outward = 0, inward = s.weight;
        if (s.align == StrokeAlign::Outside) outward = s.weight, inward = 0;
        // Only full ellipses pass is_ring_kind, so the kind alone decides between ellipse and
        // rectangle here.
        const bool ellipse = node.is<EllipseKind>();
        auto outer = fig_shape_outline(node, ellipse, outward);
        if (!outer) return;
        // The odd rule leaves the inner shape empty, so only the band between the two is filled.
        // When the stroke is so wide that no inner shape remains, such as an inside weight of 10
        // on a layer 20 wide, the outer one alone is filled solid.
        if (auto inner = fig_shape_outline(node, ellipse, -inward)) outer->append(*inner);
        fig_write_geometry(w, "strokeGeometry", *outer, true, fields);
        return;
    }
    // The outliner call below spreads the weight evenly around the path, so only centred strokes
    // can go on.
    if (s.align != StrokeAlign::Center || node.is<TextData>()) return;
    std::optional<BezPath> centre;
    if (const auto* v = node.as<VectorKind>())
        centre = doc_network_stroke_path(v->network);
    else
        centre = doc_node_path(node);
    if (!centre || centre->empty()) return;
    StrokeProps plain;
    plain.weight = s.weight;
    plain.align = StrokeAlign::Center;
    plain.join = s.join;
    // A miter limit below 1 is raised to 1, and one that isn't finite becomes 4.
    plain.miter_limit = std::isfinite(s.miter_limit) ? std::max(s.miter_limit, 1.0) : 4.0;
    // The outliner takes end styles; these three draw the plain butt, round and square ends.
    const LineCap cap = butt_unless_round_or_square(s.cap_start);
    plain.cap_start = plain.cap_end = cap == LineCap::Round ? StrokeCap::Round
                                      : cap == LineCap::Square ? StrokeCap::Square
                                                               : StrokeCap::None;
    const BezPath outline = path_stroke_to_outline(*centre, s.weight, plain);
    fig_write_geometry(w, "strokeGeometry", outline, false, fields);
}

// Writes up to two fields: the editable network with its vertex styles, and the filled outline of
// its regions. They are independent, so a network that is too large for the first can still get
// the second.
void fig_write_vector_data(FigWriter& w, const Node& node, const VectorNetwork& net, FigFields& fields) {
    std::uint64_t items = net.vertices.size() + net.segments.size();
    for (const Region& r : net.regions)
        for (const auto& loop : r.loops) items += loop.size();
    if (items > kMaxNetworkItems) {
        fig_warn(w, "vector networks too large for the format were written as outlines");
    } else {
        // Counts how many segment ends meet at each vertex; a segment that starts and ends at one
        // vertex adds 2. Indices beyond the vertices are ignored, which keeps the increments
        // inside the vector.
        std::vector<std::uint32_t> degree(net.vertices.size(), 0);
        for (const Segment& seg : net.segments) {
            if (seg.a < degree.size()) ++degree[seg.a];
            if (seg.b < degree.size()) ++degree[seg.b];
        }
        // Vertices with a single segment end are the open ends, and the first and last by index
        // take the layer's start and end caps. In the chain 0-1-2 the degrees are 1, 2, 1, so
        // these are vertices 0 and 2. Further open ends between them get no cap from the layer.
        std::optional<std::size_t> first_end, last_end;
        for (std::size_t i = 0; i < degree.size(); ++i)
            if (degree[i] == 1) {
                if (!first_end) first_end = i;
                last_end = i;
            }
        const StrokeProps& s = node.stroke();
        // Caps of the layer are copied to vertices only when its two ends differ or some vertex
        // has a cap of its own.
        bool vertex_caps = s.cap_start != s.cap_end;
        for (const Vertex& v : net.vertices) vertex_caps = vertex_caps || v.cap.has_value();

        std::vector<FigFields> styles;
        std::vector<std::uint32_t> style_of(net.vertices.size(), 0);
        for (std::size_t i = 0; i < net.vertices.size(); ++i) {
            const Vertex& v = net.vertices[i];
            FigFields f;
            if (v.radius > 0) f.push_back({"cornerRadius", KiwiValue::float32(fig_float(v.radius))});
            if (v.mirror) f.push_back({"handleMirroring", KiwiValue::enumeration(mirror_name(*v.mirror))});
            // The vertex's own cap goes first. If there is just one open end it is both first and
            // last, and the start cap wins.
            std::optional<StrokeCap> cap = v.cap;
            if (!cap && vertex_caps) {
                if (first_end && i == *first_end)
                    cap = s.cap_start;
                else if (last_end && i == *last_end)
                    cap = s.cap_end;
            }
            if (cap) f.push_back({"strokeCap", KiwiValue::enumeration(fig_stroke_cap_name(*cap))});
            if (v.join) f.push_back({"strokeJoin", KiwiValue::enumeration(fig_stroke_join_name(*v.join))});
            if (f.empty()) continue;
            // Equal styles are stored once, and the vertex refers to them by position plus one, as
            // 0 means no style. Radii of 4, 0 and 4 with nothing else set give the numbers 1, 0, 1
            // and a table of one entry.
            std::size_t k = 0;
            while (k < styles.size() && styles[k] != f) ++k;
            if (k == styles.size()) styles.push_back(std::move(f));
            style_of[i] = static_cast<std::uint32_t>(k + 1);
        }

        std::vector<std::uint8_t> blob;
        // 12 bytes for the three counts, 12 for each vertex and 28 for each segment, which matches
        // the words pushed below. Regions vary in length and come on top.
        blob.reserve(12 + net.vertices.size() * 12 + net.segments.size() * 28);
        // The blob has no markers or offsets, so the order is the format: counts, vertices,
        // segments, regions. Changing the size of one record would shift all that follows.
        push_u32(blob, fig_cap_u32(net.vertices.size()));
        push_u32(blob, fig_cap_u32(net.segments.size()));
        push_u32(blob, fig_cap_u32(net.regions.size()));
        for (std::size_t i = 0; i < net.vertices.size(); ++i) {
            push_u32(blob, style_of[i]);
            push_f32(blob, net.vertices[i].x);
            push_f32(blob, net.vertices[i].y);
        }
        for (const Segment& seg : net.segments) {
            push_u32(blob, 0);
            push_u32(blob, static_cast<std::uint32_t>(seg.a));
            push_f32(blob, seg.ta.x);
            push_f32(blob, seg.ta.y);
            push_u32(blob, static_cast<std::uint32_t>(seg.b));
            push_f32(blob, seg.tb.x);
            push_f32(blob, seg.tb.y);
        }
        for (const Region& r : net.regions) {
            // A region is its winding rule, 1 for nonzero and 0 for even-odd, then the number of
            // loops, then each loop as its length and its indices.
            push_u32(blob, r.winding == WindingRule::nonZero ? 1u : 0u);
            push_u32(blob, fig_cap_u32(r.loops.size()));
            for (const auto& loop : r.loops) {
                push_u32(blob, fig_cap_u32(loop.size()));
                for (std::uint64_t index : loop) push_u32(blob, static_cast<std::uint32_t>(index));
            }
        }
        if (auto index = fig_add_blob(w, std::move(blob))) {
            std::vector<KiwiValue> table;
            table.reserve(styles.size());
            for (std::size_t k = 0; k < styles.size(); ++k) {
                // The ids start at 1 to match the numbers stored in style_of. The style's fields
                // are moved out, so the styles vector can't be used after this loop.
                FigFields entry{{"styleID", KiwiValue::uint(k + 1)}};
                for (auto& e : styles[k]) entry.push_back(std::move(e));
                table.push_back(KiwiValue::object(std::move(entry)));
            }
            fields.push_back(
                {"vectorData",
                 kiwi_object("vectorNetworkBlob", KiwiValue::uint(*index),
                             "normalizedSize", kiwi_object("x", KiwiValue::float32(fig_float(node.width)),
                                                           "y", KiwiValue::float32(fig_float(node.height))),
                             "styleOverrideTable", KiwiValue::array(std::move(table)))});
        }
    }
    if (net.regions.empty()) return;
    // Adds one warning for each region that differs from the first: nonzero, even-odd, even-odd
    // gives two.
    for (const Region& r : net.regions)
        if (r.winding != net.regions.front().winding)
            fig_warn(w, "vectors whose filled areas use different winding rules use the first one's in their outline");
    // One path covers all regions and has room for one winding rule only, which is the first
    // region's.
    fig_write_geometry(w, "fillGeometry", doc_network_fill_path(net), net.regions.front().winding == WindingRule::evenOdd,
                       fields);
}

}  // namespace zelto
