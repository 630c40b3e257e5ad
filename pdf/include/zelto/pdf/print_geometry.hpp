#pragma once
// What the print settings make of a page: the bleed, whether marks are wanted, the margin that holds them,
// the page boxes and the mark lines.
#include <optional>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/export_setting.hpp"

namespace zelto {

struct PdfPrintGeometry {
    double bleed = 0;  // clamped to 0..144; 0 when not finite
    bool marks = false;
    double margin = 0;  // on each side of the content area
    bool crop_marks = false;
    bool bleed_marks = false;
};

PdfPrintGeometry pdf_print_geometry(const PrintSettings& print);

struct PdfPageBoxes {
    double width = 0, height = 0;  // page size
    Rect media;
    std::optional<Rect> trim;   // only when marks are wanted
    std::optional<Rect> bleed;  // only when marks are wanted
};

// The boxes of a page whose content area is `area`, in page coordinates (origin top left, y down).
PdfPageBoxes pdf_page_boxes(const Rect& area, const PdfPrintGeometry& g);

// Eight separate mark lines around the reference rectangle at gap g, aligned with the edges of `aligned`.
BezPath pdf_marks_path(const Rect& reference, double gap, const Rect& aligned);

}  // namespace zelto
