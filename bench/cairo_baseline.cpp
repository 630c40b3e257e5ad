/*
 * Draws one list of shapes through Cairo in two ways that share a single shape loop: into an
 * ARGB32 buffer split into horizontal bands drawn in parallel, and into a PDF collected in memory.
 * Each band gets its own surface and context over its own rows of the buffer, so threads share
 * nothing but the shapes, which they only read. The PDF path treats the whole page as one band.
 */
#include "cairo_baseline.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <numbers>

namespace zelto::bench {

namespace {

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // cairo_arc draws a line from the current point to the arc's start, which supplies the
    // straight sides. The new sub-path keeps the first arc from being joined to an earlier point.
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Each shape filled and then stroked; shapes wholly outside rows top..top + h (stroke included) cost
// nothing, as in any banded renderer.
void draw_shapes(cairo_t* cr, std::span<const SceneShape> shapes, double top, double h) {
    for (const SceneShape& sh : shapes) {
        // The margin is the whole stroke width although only half of it falls outside the shape,
        // so the test errs towards drawing.
        if (sh.y - sh.stroke > top + h || sh.y + sh.h + sh.stroke < top) continue;
        if (sh.kind == 0) {
            rounded_rect(cr, sh.x, sh.y, sh.w, sh.h, std::min(sh.w, sh.h) / 6);
        } else {
            cairo_save(cr);
            cairo_translate(cr, sh.x + sh.w / 2, sh.y + sh.h / 2);
            cairo_scale(cr, sh.w / 2, sh.h / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            // The path survives the restore, but the scaling does not. Stroking under the scale
            // would give an ellipse a line of uneven width.
            cairo_restore(cr);
        }
        cairo_set_source_rgba(cr, sh.r, sh.g, sh.b, 0.8);
        // The path is kept for the stroke below, which then clears it before the next shape.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0);
        cairo_set_line_width(cr, sh.stroke);
        cairo_stroke(cr);
    }
}

void draw_band(std::span<const SceneShape> shapes, std::uint8_t* rows, std::uint32_t width, std::uint32_t top,
               std::uint32_t h) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_ARGB32, int(width), int(h),
                                                             int(width) * 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Shapes keep their page coordinates; the shift puts page row top on the band's row 0.
    cairo_translate(cr, 0, -double(top));
    draw_shapes(cr, shapes, top, h);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

cairo_status_t append_bytes(void* out, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> cairo_draw_shapes(std::span<const SceneShape> shapes, std::uint32_t width,
                                            std::uint32_t height, int threads) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    const int bands = std::max(threads, 1);
    // Rounded up so the bands cover every row: 1,000 rows in 16 bands gives 63 each and 55 in the
    // last. With 10 rows in 8 bands each takes 2, so bands 5 to 7 start at or past the end and
    // return at once.
    const std::uint32_t rows = (height + std::uint32_t(bands) - 1) / std::uint32_t(bands);
    tbb::task_arena arena(bands);
    arena.execute([&] {
        tbb::parallel_for(0, bands, [&](int i) {
            const std::uint32_t top = std::uint32_t(i) * rows;
            if (top >= height) return;
            const std::uint32_t h = std::min(rows, height - top);
            draw_band(shapes, pixels.data() + std::size_t(top) * width * 4, width, top, h);
        });
    });
    return pixels;
}

std::vector<std::uint8_t> cairo_pdf_shapes(std::span<const SceneShape> shapes, std::uint32_t width,
                                           std::uint32_t height) {
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height);
    cairo_t* cr = cairo_create(s);
    draw_shapes(cr, shapes, 0, height);
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through append_bytes, so it must come before bytes
    // is returned.
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return bytes;
}

}  // namespace zelto::bench
