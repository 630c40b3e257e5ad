#pragma once
// Pieces of page content streams: numbers, transforms and paths in the operators PDF reads.
#include <optional>
#include <string>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// A number with at most four decimals and no trailing zeros; 0 for NaN and infinities.
std::string pdf_num(double v);
void pdf_append_num(std::string& out, double v);
// "a b c d e f cm\n".
void pdf_append_matrix(std::string& out, const Affine& m, const char* op);

// A path ready for the content stream: its construction operators and the box of its points.
struct PdfPath {
    std::string ops;
    Rect bounds;
};

// The rectangle as a closed path.
BezPath pdf_rect_bezpath(const Rect& r);

// None for an empty or invalid path, or one with nothing to draw (a lone move).
std::optional<PdfPath> pdf_path_from_bezpath(const BezPath& path);

}  // namespace zelto
