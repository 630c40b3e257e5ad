#pragma once
// Distance lines of a frame's ruler guide: from the nearest edge before the guide and to the nearest
// edge after it, among the frame's own edges and its visible children's.
#include <string>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto {

struct MeasureLine {
    std::string label;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const MeasureLine&, const MeasureLine&) = default;
};

// Appends the line unless its length is not finite or at most 1e-6; the label is the length to the
// nearest hundredth.
void measure_push_line(std::vector<MeasureLine>& out, double x0, double y0, double x1, double y1);
// 12, 12.35, 0.5: two decimals at most, whole numbers below 1e15 as integers.
std::string measure_length_label(double length);

std::vector<MeasureLine> guide_distance_lines(const Document& doc, NodeId owner, bool vertical, double p);

}  // namespace zelto
