#pragma once
// Path simplification: refits smooth runs of a path with as few cubic Béziers as the accuracy allows.
#include "zelto/curves/bez_path.hpp"

namespace zelto {

struct SimplifyOptions {
    // Largest distance, both ways, between the result and the source path.
    double accuracy = 0.5;
    // Joins whose tangents turn by more than this many radians, too sharply for a curve within the
    // accuracy to round them, are corners and are kept.
    double corner_threshold = 0.001;
};

// Splits every subpath at its corners and fits each smooth run between them with cubics, halving a run until
// one cubic fits within the accuracy (subdivision only, no global optimisation). Straight runs become single
// lines; a run of one segment is kept as it is. Closed subpaths stay closed. Empty when the path is not finite.
BezPath simplify_path(const BezPath& path, const SimplifyOptions& options = {});

}  // namespace zelto
