#pragma once
// Faces of vector networks: closed areas found by a planar search over the network's own
// segments and vertices (segments that cross without a shared vertex do not split an area),
// with separate parts inside them cut out as holes. The paint bucket of vector editing fills and
// unfills them as regions.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

struct NetworkFace {
    // Boundary loops (segment indices in walking order), then the loops of each hole.
    std::vector<std::vector<std::uint64_t>> loops;
    // The loops as closed subpaths; a point is inside when the winding number here is odd.
    BezPath path;
    // Area of the traced boundary minus the areas of its direct holes.
    double area = 0;

    friend bool operator==(const NetworkFace&, const NetworkFace&) = default;
};

// A segment walked from a to b (forward) or from b to a.
struct NetworkHalfEdge {
    std::uint64_t segment = 0;
    bool forward = true;

    friend bool operator==(const NetworkHalfEdge&, const NetworkHalfEdge&) = default;
};

// Every bounded face, in tracing order.
std::vector<NetworkFace> doc_network_faces(const VectorNetwork& net);

// One face's outline segments, each with its control box, sorted into horizontal rows of the
// face's box by the rows their boxes reach: a point's winding visits its own row alone. Empty for
// a face whose path is not finite.
struct FaceRows {
    struct Store {
        std::vector<PathSeg> segments;
        std::vector<Rect> boxes;
        // For each block of 64 segments: the box of their ends, and that of their inner control points
        // (a face spliced from runs of them finds its tight box from these, not from every segment).
        std::vector<Rect> block_ends;
        std::vector<Rect> block_controls;
    };
    // Row r lists the items items[first[r] .. first[r + 1]).
    struct Lists {
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> items;
    };
    // Segment k is base's k-th, or own's (k - base size)-th: rows spliced from earlier ones share
    // the earlier store and add only their new segments, so an edit copies none of the others.
    std::shared_ptr<const Store> base;
    Store own;
    // The item of each outline segment, in outline order.
    std::vector<std::uint32_t> place;
    // `place` as runs of rising items: (first item, count), in outline order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    double y0 = 0;
    double row_height = 0;
    // The base segments' rows, shared with the store: an edit marks those it drops in `gone` (a bit
    // each, empty when none) and lists the own segments in rows of their own (items own's indices),
    // so it rebuilds none of the shared rows.
    std::shared_ptr<const Lists> base_rows;
    std::vector<std::uint64_t> gone;
    Lists own_rows;

    bool empty() const { return !base_rows; }
    std::size_t row_count() const { return base_rows ? base_rows->first.size() - 1 : 0; }
    bool is_gone(std::uint32_t k) const { return !gone.empty() && (gone[k / 64] >> (k % 64) & 1) != 0; }
    std::size_t base_size() const { return base ? base->segments.size() : 0; }
    const PathSeg& segment(std::uint32_t k) const {
        return k < base_size() ? base->segments[k] : own.segments[k - base_size()];
    }
    const Rect& box(std::uint32_t k) const { return k < base_size() ? base->boxes[k] : own.boxes[k - base_size()]; }
};

// The faces of one state of a network's points and segments, with each face's key (loops with
// their segment indices sorted, then sorted), box and rows; regions play no part. The faces'
// paths, boxes and rows stand where they were traced: moved by `offset` they stand where the
// network's points are now (refitting a layer's box moves every point by one offset, which changes
// no face). Each face is held shared and read-only: a later set keeps the faces an edit left as
// they stood without copying them.
struct NetworkFaceSet {
    struct Entry {
        NetworkFace face;
        std::vector<std::vector<std::uint64_t>> key;
        Rect box;
        FaceRows rows;
    };
    Point offset;
    std::vector<std::shared_ptr<const Entry>> entries;
    // (first segment of the first loop, face), sorted: finds the face a region's loops came from.
    std::vector<std::pair<std::uint64_t, std::size_t>> first_segments;

    std::size_t size() const { return entries.size(); }
    const NetworkFace& face(std::size_t i) const { return entries[i]->face; }
    const std::vector<std::vector<std::uint64_t>>& key(std::size_t i) const { return entries[i]->key; }
    const Rect& box(std::size_t i) const { return entries[i]->box; }
    const FaceRows& rows(std::size_t i) const { return entries[i]->rows; }
};
// The face set of the network's current points and segments: kept from the last call while they
// are unchanged, traced afresh (and kept in place of the old one) when they differ.
std::shared_ptr<const NetworkFaceSet> doc_network_face_set(const VectorNetwork& net);
// The smallest face containing p, where the network has it.
std::optional<NetworkFace> doc_network_face_at(const VectorNetwork& net, Point p);
// Fills (mode 1), unfills (0) or toggles (2) the face under p; returns 1 when it is filled
// afterwards, 0 when not, 2 when no face contains p (nothing changes).
int doc_network_paint_face(VectorNetwork& net, Point p, int mode);
// A paint drag: each point as by doc_network_paint_face, the first answer of a face becoming the
// mode of the rest. Returns the last answer, or 2 when no point lay in a face.
int doc_network_paint_drag(VectorNetwork& net, std::span<const Point> points, int mode);
// The closed loops of a traced boundary; segments walked both ways (bridges, dangling ends) drop out.
std::vector<std::vector<std::uint64_t>> doc_face_loops(const VectorNetwork& net,
                                                       std::span<const NetworkHalfEdge> boundary);
// Each loop appended as a closed subpath.
BezPath doc_loops_path(const VectorNetwork& net, std::span<const std::vector<std::uint64_t>> loops);
// A point well inside the path's fill; none for a path without area.
std::optional<Point> doc_path_interior_point(const BezPath& path);

}  // namespace zelto
