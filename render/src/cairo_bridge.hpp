#pragma once
// The one place where our R,G,B,A pixmaps meet Cairo. Cairo's ARGB32 keeps B,G,R,A bytes on this
// machine; instead of converting whole images we hand Cairo every colour with red and blue swapped,
// so the bytes it writes land in our order. Images wrapped as Cairo sources are ours too, so they
// need no swap. Every colour going to Cairo passes through cairo_rgba() below.
#include <cairo.h>

#include <cstddef>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/color.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto::cairo_bridge {

struct Rgba {
    double r, g, b, a;
};
// Our colour as Cairo's colour arguments (red and blue swapped).
inline Rgba cairo_rgba(double r, double g, double b, double a) { return {b, g, r, a}; }

void set_source_rgba(cairo_t* cr, double r, double g, double b, double a);
void add_color_stop(cairo_pattern_t* p, double offset, double r, double g, double b, double a);

// A surface over the pixmap's own bytes (no copy); destroy with cairo_surface_destroy.
cairo_surface_t* wrap(Pixmap& p);
cairo_surface_t* wrap_const(const Pixmap& p);

// A drawing context on a pixmap, reused per thread while the pixmap stays the same buffer.
class Canvas {
public:
    explicit Canvas(Pixmap& p);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }

private:
    cairo_t* cr_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
};

// Most points a path cut to the clip may flatten to; a path past it is not drawn at all.
inline constexpr std::size_t kMaxClippedPathPoints = 2'000'000;

// Appends the path mapped through `to_pixels` as a device-space path. Coordinates far outside
// `clip` are cut away first (winding kept inside `clip`), so Cairo's fixed-point range is never
// exceeded whatever the zoom; curves are then flattened only where they come near the clip. False,
// with nothing appended, when that would take more than `max_points` points.
bool append_path(cairo_t* cr, const RasterPath& path, const Affine& to_pixels, const Rect& clip,
                 std::size_t max_points = kMaxClippedPathPoints);

cairo_matrix_t matrix(const Affine& a);

// Swaps the first and third byte of every pixel: our order to Cairo's and back, for the few
// operations whose result depends on which channel is red.
void swap_red_blue(Pixmap& p);

}  // namespace zelto::cairo_bridge
