#pragma once
// The shape builder's regions: the areas of overlapping shapes, each covered by one set of fills and
// stroke areas, and the immutable record of one computation that the engine caches.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

struct Document;

// One contributing area of a layer: its fill (its geometric interior) or the area its stroke covers.
struct RegionPart {
    NodeId id = 0;
    bool stroke = false;
    friend bool operator==(const RegionPart&, const RegionPart&) = default;
};

// One region; never changed once built, and always covered by at least one part.
struct BuilderRegion {
    std::optional<Point> label;  // a page point inside it
    BezPath outline;             // page space: outer contour then holes, each closed; nonzero inside
    std::vector<NodeId> sources;  // top-most first, each once
    std::vector<RegionPart> parts;  // top-most first; a layer's stroke before its fill
    std::vector<std::vector<Point>> polylines;  // the outline flattened, each at least 3 points
    Rect bounds;
};

// One region computation, shared and never changed. The tab key, the document identity and the
// requested ids decide whether it still answers a request.
struct BuilderRegions {
    std::vector<NodeId> requested;  // as asked, order and repeats kept
    std::vector<NodeId> sources;    // shapes with at least one part, bottom to top
    std::vector<RegionPart> parts;  // in gathering order: a part's place is its input number
    std::vector<BuilderRegion> regions;
    std::shared_ptr<const Document> document;
    std::uint64_t tab_key = 0;
};

}  // namespace zelto
