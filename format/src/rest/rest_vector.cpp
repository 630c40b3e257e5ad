/*
 * Gives a node its vector shape from REST JSON or from tables of shapes that a mapped file has
 * already read. A vector network is tried first; if it is missing or fails the checks, the fill or
 * stroke outlines are joined into one path and turned into a network. The choice between the
 * outlines depends on the node's paints and stroke weight, so these must be set before the
 * geometry is read. A separate reader restores the shape a layer had before its stroke was
 * outlined. Size and coordinate limits apply along the way, and most refusals of outline data add
 * a warning.
 */
#include "rest/rest_vector.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/codec/original_codec.hpp"
#include "zelto/codec/vector_codec.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/document/width_ops.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

namespace {

constexpr double kCoordMax = 1e7;
constexpr double kRadiusMax = 1e6;

bool in_bounds(double v) { return std::isfinite(v) && std::abs(v) <= kCoordMax; }

// None when the network is too large or out of bounds, or has no segment left.
std::optional<VectorNetwork> sound_network(VectorNetwork net) {
    // The size is summed first, region loops included, so an oversized network is refused before
    // its coordinates are checked.
    std::size_t parts = net.vertices.size() + net.segments.size();
    for (const Region& r : net.regions)
        for (const auto& loop : r.loops) parts += loop.size();
    if (parts > kRestNetworkPartsMax) return std::nullopt;
    for (const Vertex& v : net.vertices)
        if (!in_bounds(v.x) || !in_bounds(v.y) || !in_bounds(v.radius)) return std::nullopt;
    for (const Segment& s : net.segments)
        if (!in_bounds(s.ta.x) || !in_bounds(s.ta.y) || !in_bounds(s.tb.x) || !in_bounds(s.tb.y)) return std::nullopt;
    // A radius must pass the wider bounds first: 2e6 is cut to 1e6, but 2e7 refuses the whole
    // network. Negative radii become 0.
    for (Vertex& v : net.vertices) v.radius = std::clamp(v.radius, 0.0, kRadiusMax);
    // This has to come before the test for empty segments, since it can remove the last one.
    doc_network_drop_bad_segments(net);
    if (net.segments.empty()) return std::nullopt;
    return net;
}

// Over the end and control points.
bool path_in_bounds(const BezPath& path) {
    for (const PathEl& el : path)
        for (int i = 0; i < el.point_count(); ++i)
            if (!in_bounds(el.p[static_cast<std::size_t>(i)].x) || !in_bounds(el.p[static_cast<std::size_t>(i)].y))
                return false;
    return true;
}

bool any_visible(const std::vector<Paint>& paints) {
    return std::any_of(paints.begin(), paints.end(), [](const Paint& p) { return p.visible; });
}

constexpr std::size_t kStoredListMax = 64;

// Besides testing the kind, this cleans a vector's network in place, so the caller must use the
// same object afterwards.
bool stored_kind_accepted(NodeKind& kind) {
    if (auto* v = std::get_if<KindBox<VectorKind>>(&kind)) {
        VectorNetwork& net = v->mut().network;
        if (net.vertices.size() + net.segments.size() > kRestNetworkPartsMax) return false;
        doc_network_drop_bad_segments(net);
        return true;
    }
    return std::holds_alternative<RectangleKind>(kind) || std::holds_alternative<EllipseKind>(kind) ||
           std::holds_alternative<PolygonKind>(kind) || std::holds_alternative<StarKind>(kind) ||
           std::holds_alternative<LineKind>(kind);
}

}  // namespace

// The node is changed only after the stored shape has been read, accepted and brought within
// limits, so a refused one leaves it as it was.
void rest_read_outlined_stroke(Node& node, FlatValue json) {
    FlatValue stored = rest_member(json, "outlinedStroke");
    if (!stored) return;
    auto read = json_de_original_e(stored->to_json());
    if (!read || !stored_kind_accepted(read->kind)) return;
    StrokeProps& s = read->stroke;
    // std::clamp passes NaN through, so a weight that isn't finite becomes 0 beforehand.
    s.weight = std::isfinite(s.weight) ? std::clamp(s.weight, 0.0, kRadiusMax) : 0.0;
    if (s.width_profile) s.width_profile->points = doc_width_points_clean(s.width_profile->points, kStoredListMax);
    if (s.brush) s.brush = doc_brush_sanitized(*s.brush);
    if (s.dashes.size() > kStoredListMax) s.dashes.resize(kStoredListMax);
    if (read->fills.size() > kStoredListMax) read->fills.resize(kStoredListMax);
    if (read->strokes.size() > kStoredListMax) read->strokes.resize(kStoredListMax);
    node.kind = std::move(read->kind);
    node.set_fills(std::move(read->fills));
    node.set_strokes(std::move(read->strokes));
    node.set_stroke(std::move(read->stroke));
}

namespace {

// The outline a mapped exchange file names by its place, or none.
const MappedGeometry* mapped_geometry(const RestImport& im, FlatValue json, std::string_view key) {
    FlatValue value = rest_member(json, key);
    const std::vector<MappedGeometry>& geometries = rest_tables(im).geometries;
    // The value must be an unsigned number below the table's size. Anything else gives null, and
    // the callers then read the member as a list.
    if (!value || !value.is_number_unsigned() || value.get<std::uint64_t>() >= geometries.size()) return nullptr;
    return &geometries[value.get<std::size_t>()];
}

// A path read as path text reads: it starts with a move, stays in bounds and within the size left.
bool rest_path_accepted(const BezPath& path, std::size_t held) {
    // `path[0]` needs an element, so the caller skips empty paths before asking. `held` counts the
    // elements already taken, which makes the limit apply to the joined path.
    return path[0].kind == PathElKind::MoveTo && path_in_bounds(path) && held + path.size() <= kRestPathElementsMax;
}

}  // namespace

// True means that there is something to read; rest_read_geometry_paths can still give none if it
// refuses each entry.
bool rest_has_geometry(const RestImport& im, FlatValue json, std::string_view key) {
    if (const MappedGeometry* mapped = mapped_geometry(im, json, key)) return !mapped->empty();
    return !rest_get_array(json, key).empty();
}

std::optional<std::pair<BezPath, WindingRule>> rest_read_geometry_paths(RestImport& im, FlatValue json, std::string_view key) {
    BezPath out;
    std::optional<WindingRule> winding;
    if (const MappedGeometry* mapped = mapped_geometry(im, json, key)) {
        for (const MappedPath& p : *mapped) {
            if (p.path->empty()) continue;
            // A refused path doesn't end the loop: with 150,000 elements held, one of 60,000 is
            // skipped, but a later one of 40,000 still fits.
            if (!rest_path_accepted(*p.path, out.size())) {
                rest_import_warn(im, "invalid or oversized vector path data was skipped");
                continue;
            }
            if (!winding) winding = p.winding;
            out.append(*p.path);
        }
        if (out.empty()) return std::nullopt;
        return std::pair{std::move(out), *winding};
    }
    for (FlatValue entry : rest_get_array(json, key)) {
        auto text = rest_get_text(entry, "path");
        if (!text) continue;
        // The length is tested before parsing, so a very long text costs no parse.
        if (text->size() > kRestPathTextMax) {
            rest_import_warn(im, "very long vector paths were skipped");
            continue;
        }
        auto path = parse_svg_path(*text);
        if (!path || !path_in_bounds(*path) || out.size() + path->size() > kRestPathElementsMax) {
            rest_import_warn(im, "invalid or oversized vector path data was skipped");
            continue;
        }
        // The first accepted entry settles the winding, and later ones don't change it. Any rule
        // other than "EVENODD", or none, reads as non-zero.
        if (!winding) winding = rest_get_text(entry, "windingRule") == "EVENODD" ? WindingRule::evenOdd : WindingRule::nonZero;
        out.append(*path);
    }
    if (out.empty()) return std::nullopt;
    // `winding` holds a value here: `out` grows only after it has been set.
    return std::pair{std::move(out), *winding};
}

void rest_read_vector_geometry(RestImport& im, Node& node, FlatValue json) {
    if (FlatValue value = rest_member(json, "vectorNetwork")) {
        // A mapped exchange file names a network it read in the document's form; REST JSON holds one.
        std::optional<VectorNetwork> read;
        const std::vector<VectorNetwork>& networks = rest_tables(im).networks;
        if (value.is_number_unsigned() && value.get<std::uint64_t>() < networks.size())
            read = networks[value.get<std::size_t>()];
        else if (auto j = json_de_vector_network_e(value.to_json()))
            read = std::move(*j);
        if (auto net = read ? sound_network(std::move(*read)) : std::nullopt) {
            node.kind = KindBox<VectorKind>(VectorKind{std::move(*net)});
            return;
        }
        rest_import_warn(im, "invalid or oversized vector networks import as outlines");
    }
    const bool fill_visible = any_visible(node.fills());
    // The fill outline is preferred unless the layer shows a stroke alone. With hidden fills, a
    // visible stroke and weight 2 this is false and the stroke outline is taken; with weight 0 it
    // is true.
    const bool fill_side = !any_visible(node.strokes()) || fill_visible || !(node.stroke().weight > 0);
    // Both outlines are read before the choice, so either can stand in for the other, and warnings
    // can come from the one not used.
    auto fill = rest_read_geometry_paths(im, json, "fillGeometry");
    auto stroke = rest_read_geometry_paths(im, json, "strokeGeometry");
    std::optional<std::pair<BezPath, WindingRule>>* chosen = nullptr;
    bool outline = false;
    if (stroke && !fill_side) {
        chosen = &stroke;
        outline = true;
    } else if (fill) {
        chosen = &fill;
    } else if (stroke) {
        chosen = &stroke;
        outline = true;
    } else {
        rest_import_warn(im, "vectors without geometry are empty (export the file JSON with geometry=paths)");
        return;
    }
    VectorNetwork net = doc_network_from_path((*chosen)->first);
    // The regions all get the one winding of the joined path.
    for (Region& r : net.regions) r.winding = (*chosen)->second;
    if (outline) {
        // A stroke outline is already the painted area, so its paints must fill it. Leaving them
        // as strokes too would draw a second stroke around that area. The fills are set first,
        // while the strokes are still there to copy.
        node.set_fills(node.strokes());
        node.set_strokes({});
    }
    node.kind = KindBox<VectorKind>(VectorKind{std::move(net)});
}

}  // namespace zelto
