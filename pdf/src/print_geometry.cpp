// Bleed, margin, page boxes and mark lines from the print settings.
#include "zelto/pdf/print_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {

namespace {

// Turns the print settings into widths around the trimmed page, those widths into page boxes, and
// two rectangles into a path of eight crop strokes. The result of pdf_print_geometry is the input
// of pdf_page_boxes, and the mark offsets have to stay inside kMarkBand or strokes would run off
// the page.
constexpr double kMaxBleed = 144;
constexpr double kMarkBand = 24;  // a 3-point gap, an 18-point mark and a 3-point edge
constexpr double kMarkNear = 3;
constexpr double kMarkFar = 21;

}  // namespace

PdfPrintGeometry pdf_print_geometry(const PrintSettings& print) {
    PdfPrintGeometry g;
    const bool finite = std::isfinite(print.bleed);
    // Clamping lets NaN through, so a bleed that is not finite becomes 0 before it can reach the
    // page size.
    g.bleed = finite ? std::clamp(print.bleed, 0.0, kMaxBleed) : 0;
    g.marks = finite ? (print.bleed > 0 || print.cropMarks) : print.cropMarks;
    g.crop_marks = print.cropMarks;
    g.bleed_marks = print.bleedMarks && g.bleed > 0;
    g.margin = print.cropMarks || (print.bleedMarks && finite && g.bleed > 0) ? g.bleed + kMarkBand : g.bleed;
    return g;
}

PdfPageBoxes pdf_page_boxes(const Rect& area, const PdfPrintGeometry& g) {
    const double w = std::max(area.x1 - area.x0, 1.0);
    const double h = std::max(area.y1 - area.y0, 1.0);
    const double m = g.margin, b = g.bleed;
    PdfPageBoxes out;
    out.width = w + 2 * m;
    out.height = h + 2 * m;
    out.media = {0, 0, out.width, out.height};
    // A 200 by 100 area with bleed 9 and crop marks has margin 33: the page is 266 by 166, trim
    // spans 33 to 233 across and bleed 24 to 242.
    if (g.marks) {
        out.trim = Rect{m, m, m + w, m + h};
        out.bleed = Rect{m - b, m - b, m + w + b, m + h + b};
    }
    return out;
}

BezPath pdf_marks_path(const Rect& r, double gap, const Rect& a) {
    // Distances run outward from r, while the edges of a fix the lines that the strokes lie on.
    const double near = gap + kMarkNear, far = gap + kMarkFar;
    BezPath p;
    const auto line = [&](Point from, Point to) {
        p.move_to(from);
        p.line_to(to);
    };
    line({r.x0 - near, a.y0}, {r.x0 - far, a.y0});
    line({a.x0, r.y0 - near}, {a.x0, r.y0 - far});
    line({r.x0 - near, a.y1}, {r.x0 - far, a.y1});
    line({a.x0, r.y1 + near}, {a.x0, r.y1 + far});
    line({r.x1 + near, a.y0}, {r.x1 + far, a.y0});
    line({a.x1, r.y0 - near}, {a.x1, r.y0 - far});
    line({r.x1 + near, a.y1}, {r.x1 + far, a.y1});
    line({a.x1, r.y1 + near}, {a.x1, r.y1 + far});
    return p;
}

}  // namespace zelto
