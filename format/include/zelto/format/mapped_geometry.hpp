#pragma once
// A layer's outline read from an exchange file's path blobs straight into paths, for the import to
// take as they are rather than read back from path text.
#include <memory>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// One blob's path (shared by every layer that names the blob) with the winding rule of its entry.
struct MappedPath {
    std::shared_ptr<const BezPath> path;
    WindingRule winding = WindingRule::nonZero;
};
using MappedGeometry = std::vector<MappedPath>;

}  // namespace zelto
