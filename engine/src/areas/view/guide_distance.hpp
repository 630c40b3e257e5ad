#pragma once
// Distance lines of a frame's ruler guide: from the nearest edge before the guide and to the nearest
// edge after it, among the frame's own edges and its visible children's.
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "shared/distance/measure.hpp"

namespace zelto {

std::vector<MeasureLine> guide_distance_lines(const Document& doc, NodeId owner, bool vertical, double p);

}  // namespace zelto
