/*
 * Draws raster paths into a pixmap through Cairo. Each paint is resolved to a shader; solid ones
 * become a plain Cairo colour, while gradients and patterns are first rendered to an image that
 * covers just the path's pixel box and then serves as the source. Blend modes that Cairo is not
 * used for are drawn into a separate image and composited afterwards. Hairline strokes take a
 * shorter route with a fixed width and colour.
 */
#include "zelto/render/fill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "blend_ops.hpp"
#include "cairo_bridge.hpp"
#include "pattern_sample.hpp"
#include "pixel_snap.hpp"
#include "zelto/render/composite.hpp"

namespace zelto {
namespace {

// Half-open: x1 and y1 are the first column and row outside. A default box is empty, which is how
// device_box reports that nothing is to be drawn.
struct PixelBox {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox device_box(const RasterPath& path, const Affine& t, const Pixmap& target) {
    Rect b = path.bounds().transformed(t);
    // Written as negated comparisons so that NaN bounds also end in the empty box.
    if (!(b.x0 <= b.x1) || !(b.y0 <= b.y1)) return {};
    double x0 = std::max(snap_down(b.x0), 0.0), y0 = std::max(snap_down(b.y0), 0.0);
    double x1 = std::min(snap_up(b.x1), double(target.width)), y1 = std::min(snap_up(b.y1), double(target.height));
    if (!(x0 < x1) || !(y0 < y1)) return {};
    return {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1)};
}

// Two pixels wider than the target on each side, which is more than the half pixel a hairline
// reaches beyond its path.
Rect clip_of(const Pixmap& p) { return {-2, -2, double(p.width) + 2, double(p.height) + 2}; }

// Expects stops in ascending order of position. Outside their range the end colours hold. With
// stops at 0.2 and 0.6, t = 0.3 gives k = 0.25, a quarter of the way to the second colour.
Color stop_color_at(const std::vector<ShaderStop>& stops, double t) {
    if (stops.empty()) return {0, 0, 0, 0};
    if (t <= stops.front().position) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const auto& a = stops[i - 1];
        const auto& b = stops[i];
        if (t <= b.position) {
            double span = b.position - a.position;
            // Stops that nearly coincide make a hard step; taking the later colour avoids dividing
            // by a tiny span.
            if (span < 1e-6) return b.color;
            float k = float((t - a.position) / span);
            return {a.color.r + (b.color.r - a.color.r) * k, a.color.g + (b.color.g - a.color.g) * k,
                    a.color.b + (b.color.b - a.color.b) * k, a.color.a + (b.color.a - a.color.a) * k};
        }
    }
    return stops.back().color;
}

// Gradients are evaluated by our own code, per pixel over the box they can touch: Cairo has no
// sweep gradient, and its linear and radial ones round the pattern matrix to 16.16 fixed point,
// which makes a band (whose matrix differs by a whole-row shift) differ by one step from the full
// render. Evaluating in doubles keeps bands and full renders identical.
std::optional<Pixmap> gradient_image(const GradientShader& g, const Affine& to_pixels, const PixelBox& box) {
    // Maps pixels back into gradient space. A transform with no inverse, such as a zero scale, has
    // no such mapping, so no image is made.
    auto inv = (to_pixels * g.transform).inverse();
    if (!inv) return std::nullopt;
    auto img = Pixmap::create(std::uint32_t(box.x1 - box.x0), std::uint32_t(box.y1 - box.y0));
    if (!img) return std::nullopt;
    for (std::uint32_t y = 0; y < img->height; ++y)
        for (std::uint32_t x = 0; x < img->width; ++x) {
            // Samples at pixel centres in target coordinates, not box coordinates, so a pixel's
            // colour does not depend on where the box starts.
            Point u = inv->apply({box.x0 + x + 0.5, box.y0 + y + 0.5});
            double t = 0;
            std::uint8_t* px = img->pixel(x, y);
            if (g.kind == GradientShader::Kind::linear) {
                t = u.x;
            } else if (g.kind == GradientShader::Kind::radial) {
                const auto reached = render_radial_gradient_t(u, g.focal, g.focal_radius);
                if (!reached) continue;  // outside the cone: nothing
                t = *reached;
            } else {
                double ang = std::atan2(u.y, u.x);
                // atan2 yields -pi to pi; the shift makes it one full turn from 0. An angle of
                // -pi/2 becomes 3pi/2, so t = 0.75.
                if (ang < 0) ang += 2 * std::numbers::pi;
                t = ang / (2 * std::numbers::pi);
            }
            Color c = stop_color_at(g.stops, std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0);
            float a = std::clamp(c.a, 0.0f, 1.0f);
            // Colour channels are stored premultiplied by alpha: opaque red at half alpha becomes
            // 128, 0, 0, 128.
            px[0] = std::uint8_t(std::lround(c.r * a * 255));
            px[1] = std::uint8_t(std::lround(c.g * a * 255));
            px[2] = std::uint8_t(std::lround(c.b * a * 255));
            px[3] = std::uint8_t(std::lround(a * 255));
        }
    return img;
}

// An image made for the pixel box, drawn one to one as the source.
void set_box_image_source(cairo_t* cr, Pixmap& image, const PixelBox& box) {
    cairo_surface_t* s = cairo_bridge::wrap(image);
    cairo_set_source_surface(cr, s, box.x0, box.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Drops only our own reference; the source pattern set on the context still holds the surface.
    // The pixels belong to the image, which must outlive the drawing.
    cairo_surface_destroy(s);
}

// Sets the shader as the source; false when it cannot be made (then nothing is drawn).
// `keep` holds images the source refers to until the fill is done.
bool set_source(cairo_t* cr, const PaintShader& shader, const Affine& to_pixels, const PixelBox& box,
                std::optional<Pixmap>& keep, float& opacity) {
    // Stays 1 for solids and gradients; only a pattern lowers it, and fill_direct then applies it
    // while painting.
    opacity = 1;
    if (const auto* s = std::get_if<SolidShader>(&shader)) {
        cairo_bridge::set_source_rgba(cr, s->color.r, s->color.g, s->color.b, s->color.a);
        return true;
    }
    // Solid colours have returned by now. The other shaders need an image of the box's size, which
    // an empty box cannot give.
    if (box.empty()) return false;
    if (const auto* g = std::get_if<GradientShader>(&shader)) {
        keep = gradient_image(*g, to_pixels, box);
    } else if (const auto* pt = std::get_if<PatternShader>(&shader)) {
        keep = render_sample_pattern(*pt, to_pixels, box.x0, box.y0, std::uint32_t(box.x1 - box.x0),
                                     std::uint32_t(box.y1 - box.y0));
        opacity = std::clamp(pt->opacity, 0.0f, 1.0f);
    }
    if (!keep) return false;
    set_box_image_source(cr, *keep, box);
    return true;
}

void fill_direct(Pixmap& target, const RasterPath& path, const PaintShader& shader, const Affine& to_pixels,
                 FillRule rule, cairo_operator_t op) {
    PixelBox box = device_box(path, to_pixels, target);
    if (!std::holds_alternative<SolidShader>(shader) && box.empty()) return;
    cairo_bridge::Canvas canvas(target);
    cairo_t* cr = canvas.cr();
    // Must stay in scope until the fill or paint below has run, because the Cairo source reads its
    // pixels.
    std::optional<Pixmap> keep;
    float opacity = 1;
    if (!set_source(cr, shader, to_pixels, box, keep, opacity)) return;
    cairo_set_operator(cr, op);
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_bridge::append_path(cr, path, to_pixels, clip_of(target));
    // cairo_fill takes no opacity, so the path becomes the clip and the source is painted through
    // it with the pattern's alpha.
    if (opacity < 1) {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, opacity);
    } else {
        cairo_fill(cr);
    }
}

}  // namespace

void render_fill_shader(Pixmap& target, const RasterPath& path, const PaintShader& shader, const Affine& to_pixels,
                        FillRule rule, BlendMode blend) {
    if (std::holds_alternative<std::monostate>(shader)) return;
    if (blend == BlendMode::plusDarker || render_blend_needs_bgr(blend)) {
        // Drawn apart and composited by our own code.
        PixelBox box = device_box(path, to_pixels, target);
        if (box.empty()) return;
        auto img = Pixmap::create(std::uint32_t(box.x1 - box.x0), std::uint32_t(box.y1 - box.y0));
        if (!img) return;
        // The translation moves the box corner to the image's origin: with box.x0 = 40, target
        // column 40 lands in column 0. The blend mode is left out here and applied once, when the
        // image is put back at the same offset.
        fill_direct(*img, path, shader, Affine::translate(-box.x0, -box.y0) * to_pixels, rule, CAIRO_OPERATOR_OVER);
        render_draw_pixmap_blend(target, box.x0, box.y0, *img, 1.0f, blend);
        return;
    }
    fill_direct(target, path, shader, to_pixels, rule, render_blend_operator(blend));
}

void render_fill_paints(Pixmap& target, const RasterPath& path, std::span<const Paint> paints, double bw, double bh,
                        const Affine& to_pixels, FillRule rule, double time, const Document& doc) {
    // The square root of the area scale stands in for a single zoom factor: scaling by 2 across
    // and 8 down gives 4.
    const double s = std::sqrt(std::fabs(to_pixels.determinant()));
    // Paints go on in list order, so later ones lie over earlier ones.
    for (const Paint& p : paints) {
        PaintShader shader = render_paint_shader(p, bw, bh, s, doc, time);
        render_fill_shader(target, path, shader, to_pixels, rule, p.blend);
    }
}

void render_fill_color(Pixmap& target, const RasterPath& path, const Affine& to_pixels, FillRule rule,
                       const Color& color) {
    fill_direct(target, path, SolidShader{color}, to_pixels, rule, CAIRO_OPERATOR_OVER);
}

}  // namespace zelto

namespace zelto {

// The transform is handed over with the path and the pen width is a constant 1.0, so zooming does
// not thicken the line. With a miter limit of 4, corners sharper than about 29 degrees are
// bevelled.
void render_stroke_hairline(Pixmap& target, const RasterPath& path, const Affine& to_pixels, const Color& color) {
    cairo_bridge::Canvas canvas(target);
    cairo_t* cr = canvas.cr();
    cairo_bridge::set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 4);
    cairo_bridge::append_path(cr, path, to_pixels, clip_of(target));
    cairo_stroke(cr);
}

}  // namespace zelto
