/*
 * Turns a document paint into the shader that colours a box of the given size. render_paint_shader
 * picks the branch by paint kind: solids and most gradients become plain shader values, while
 * diamond gradients, images and patterns become a pixmap with a transform from its pixels to box
 * units. Patterns close a loop: their tile is drawn by render_draw_node, whose content may ask for
 * paints again, so a depth counter and a list of sources, both per thread, bound the recursion. An
 * empty shader (std::monostate) is the answer wherever nothing can be drawn.
 */
#include "zelto/render/paint_shader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "zelto/render/image_animation.hpp"
#include "zelto/render/image_cache.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {
namespace {

bool valid_channel(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

// One bad channel turns the whole colour black, not just that channel. The alpha is used as given,
// so callers must clean it themselves.
Color sanitize(Color c, float alpha) {
    if (!valid_channel(c.r) || !valid_channel(c.g) || !valid_channel(c.b)) return {0, 0, 0, 1};
    return {c.r, c.g, c.b, alpha};
}

// The picture an image paint shows at `time`: the document's own bytes for the paint's image,
// decoded, adjusted by its filters and brought into the document's profile (cached by content key),
// or the frame an animated picture shows then. Nothing when the document lacks the image or its
// bytes don't decode.
std::shared_ptr<const Pixmap> picture_for(const Document& doc, const ImagePaint& p, double time) {
    const auto& images = *doc.image_index;
    auto it = images.find(p.image);
    if (it == images.end() || !it->second.data) return nullptr;
    const std::span<const std::uint8_t> bytes(*it->second.data);
    // The animation gets the first say; a null frame falls through to the still picture.
    if (auto frame = render_animation_frame_at(p.image, bytes, p.filters, doc.color_profile, time)) return frame;
    return render_image_cached(p.image, bytes, p.filters, doc.color_profile);
}

// Copies the picture into the middle of a pixmap one pixel larger on each side. Pad spread then
// repeats that border outside the picture instead of smearing the picture's own edge pixels. Null
// when the larger size would pass the side limit.
std::shared_ptr<const Pixmap> padded(const Pixmap& pic) {
    if (pic.width + 2 > kMaxPixmapSide || pic.height + 2 > kMaxPixmapSide) return nullptr;
    auto out = Pixmap::create(pic.width + 2, pic.height + 2);
    if (!out) return nullptr;
    for (std::uint32_t y = 0; y < pic.height; ++y)
        std::copy_n(pic.pixel(0, y), pic.stride(), out->pixel(1, y + 1));
    return std::make_shared<const Pixmap>(std::move(*out));
}

// Callers divide by a() and d() once this has passed, so both must be clear of zero.
bool crop_valid(const std::optional<Affine>& c) {
    if (!c || !c->is_finite()) return false;
    return std::fabs(c->a()) > 0.000000001 && std::fabs(c->d()) > 0.000000001;
}

// Per-thread guard against patterns drawing patterns without end.
struct PatternGuard {
    // Sources whose tiles are being drawn on this thread, innermost last. render_pattern_tile
    // pushes and pops them in step with the depth counter.
    static thread_local std::vector<NodeId> visiting;
};
thread_local std::vector<NodeId> PatternGuard::visiting;

}  // namespace

// Finds t for a point in gradient space, where t = 0 is the focal circle and t = 1 the unit circle
// about the origin. For focal (0.5, 0), radius 0 and u = (1, 0): a = -0.75, b = -0.25, c = 0.25,
// giving roots 1 and -1/3, and the answer 1. Nothing when no circle passes through the point.
std::optional<double> render_radial_gradient_t(Point u, Point focal, double focal_radius) {
    if (focal.x == 0 && focal.y == 0 && focal_radius == 0) return std::hypot(u.x, u.y);
    // |u - focal (1 - t)| = r0 + t (1 - r0), solved for t: a t^2 - 2 b t + c = 0.
    const double r0 = std::isfinite(focal_radius) ? focal_radius : 0, dr = 1 - r0;
    const double qx = u.x - focal.x, qy = u.y - focal.y;
    const double a = focal.x * focal.x + focal.y * focal.y - dr * dr;
    const double b = r0 * dr - (qx * focal.x + qy * focal.y);
    const double c = qx * qx + qy * qy - r0 * r0;
    // A root at which the circle's radius would be negative solves the equation but is no real
    // circle.
    const auto reaches = [&](double t) { return std::isfinite(t) && r0 + t * dr >= 0; };
    // With a near zero the quadratic becomes linear, -2bt + c = 0, and dividing by a would blow
    // up.
    if (std::abs(a) < 1e-12) {
        const double t = c / (2 * b);
        if (b != 0 && reaches(t)) return t;
        return std::nullopt;
    }
    const double disc = b * b - a * c;
    // Written as a negation so that a NaN discriminant is refused too.
    if (!(disc >= 0)) return std::nullopt;
    const double root = std::sqrt(disc);
    // The larger root is tried first, since later circles lie over earlier ones. a can be
    // negative, so max and min order the roots rather than the sign of the square root.
    for (const double t : {std::max((b - root) / a, (b + root) / a), std::min((b - root) / a, (b + root) / a)})
        if (reaches(t)) return t;
    return std::nullopt;
}

int& render_pattern_depth() {
    static thread_local int depth = 0;
    return depth;
}

// Bakes the gradient into a 256 by 256 picture of the square from -1 to 1 in gradient space, with
// colours premultiplied by alpha and by the paint's opacity.
std::shared_ptr<const Pixmap> render_diamond_lut(const Gradient& g, float op) {
    auto lut = Pixmap::create(256, 256);
    if (!lut) return nullptr;
    auto byte = [](double v) { return std::uint8_t(std::clamp(std::round(v), 0.0, 255.0)); };
    // A texel's parameter is (|i - 127.5| + |j - 127.5|) / 128: one of 256 values, each coloured once.
    std::array<std::array<std::uint8_t, 4>, 256> colour{};
    for (int k = 0; k < 256; ++k) {
        const float t = float(k / 128.0);
        Color c = doc_gradient_color_at(g, std::clamp(t, 0.0f, 1.0f));
        Color s = sanitize(c, c.a);
        double a = double(std::isfinite(c.a) ? std::clamp(c.a, 0.0f, 1.0f) : 0.0f) * op;
        colour[std::size_t(k)] = {byte(255 * s.r * a), byte(255 * s.g * a), byte(255 * s.b * a), byte(255 * a)};
    }
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            // Both differences are odd, so each halves down to 0..127 and k runs from 1 to 255.
            // The texel at (127, 127) gets k = 1, t = 1/128; the corner (0, 0) gets 255, clamped
            // to t = 1.
            const int k = std::abs(2 * i - 255) / 2 + std::abs(2 * j - 255) / 2 + 1;
            std::copy_n(colour[std::size_t(k)].data(), 4, lut->pixel(std::uint32_t(i), std::uint32_t(j)));
        }
    return std::make_shared<const Pixmap>(std::move(*lut));
}

// Maps picture pixels to box units. R turns the picture about its centre and moves its upright
// bounds back to start at (0, 0), so the scale modes below need only the turned size wt by ht.
Affine render_image_paint_transform(const ImagePaint& p, double pw, double ph, double W, double H) {
    const double w = std::max(pw, 1.0), h = std::max(ph, 1.0);
    // Quarter turns brought into 0..3, negatives included: -1 becomes 3.
    const int r = ((p.rotation % 4) + 4) % 4;
    const double wt = (r % 2) ? h : w, ht = (r % 2) ? w : h;
    const float ang = float(r * 90) * 0.017453292f;
    const double cs = std::cos(ang), sn = std::sin(ang);
    const Affine R = Affine::translate(wt / 2, ht / 2) * Affine{{cs, sn, -sn, cs, 0, 0}} *
                     Affine::translate(-w / 2, -h / 2);
    switch (p.scale_mode) {
        case ScaleMode::fill:
        case ScaleMode::fit: {
            // A 200 by 100 picture in a 100 by 100 box: fill takes s = 1 and shifts x by -50, fit
            // takes s = 0.5 and shifts y by 25.
            double s = p.scale_mode == ScaleMode::fill ? std::max(W / wt, H / ht) : std::min(W / wt, H / ht);
            return Affine::translate((W - s * wt) / 2, (H - s * ht) / 2) * Affine::scale(s, s) * R;
        }
        case ScaleMode::tile: {
            double s = (p.scale > 0 && std::isfinite(p.scale)) ? p.scale : 1;
            return Affine::scale(s, s) * R;
        }
        case ScaleMode::crop: {
            Affine C;
            if (crop_valid(p.crop)) {
                C = *p.crop;
            } else {
                // Builds the centred cover as a crop matrix, from box fractions to picture
                // fractions. For a 200 by 100 picture in a 100 by 100 box, x becomes 0.5x + 0.25,
                // the middle half of the picture.
                double Wc = std::max(W, 0.000001), Hc = std::max(H, 0.000001);
                double s = std::max(Wc / wt, Hc / ht);
                C = Affine::translate(-(Wc - s * wt) / 2 / (s * wt), -(Hc - s * ht) / 2 / (s * ht)) *
                    Affine::scale(Wc / (s * wt), Hc / (s * ht));
            }
            // The crop runs from box to picture, the opposite of what is returned, hence the
            // inverse. A crop without one falls back to stretching the whole picture over the box.
            Affine Ci = C.inverse().value_or(Affine{});
            return Affine::scale(W, H) * Ci * Affine::scale(1 / wt, 1 / ht) * R;
        }
    }
    return R;
}

PaintShader render_paint_shader(const Paint& paint, double bw, double bh, double raster_scale, const Document& doc,
                                double time) {
    // The negated test also drops a NaN opacity.
    if (!paint.visible || !(paint.opacity > 0)) return std::monostate{};
    const float op = std::min(paint.opacity, 1.0f);
    if (const auto* s = std::get_if<SolidPaint>(&paint.kind)) {
        float a = op * s->color.a;
        if (!std::isfinite(a)) return std::monostate{};
        a = std::clamp(a, 0.0f, 1.0f);
        if (a == 0) return std::monostate{};
        return SolidShader{sanitize(s->color, a)};
    }
    if (const auto* g = std::get_if<Gradient>(&paint.kind)) {
        const double W = std::max(bw, 0.000001), H = std::max(bh, 0.000001);
        Point f{g->from.x * W, g->from.y * H}, t{g->to.x * W, g->to.y * H}, wd{g->width.x * W, g->width.y * H};
        // Takes (0, 0) to the from handle, (1, 0) to the to handle and (0, 1) to the width handle,
        // the handles being fractions of the box.
        Affine unit{{t.x - f.x, t.y - f.y, wd.x - f.x, wd.y - f.y, f.x, f.y}};
        if (!unit.is_finite()) return std::monostate{};
        if (g->kind == GradientKind::diamond) {
            auto lut = render_diamond_lut(*g, op);
            if (!lut) return std::monostate{};
            // Opacity is 1 because the table already includes it. Texels on the table's rim all
            // have k of at least 128, the last colour, so pad spread continues that colour
            // outward.
            return PatternShader{std::move(lut), SpreadMode::pad, FilterQuality::bilinear, 1.0f,
                                 unit * Affine{{1.0 / 128, 0, 0, 1.0 / 128, -1, -1}}};
        }
        GradientShader out;
        out.transform = unit;
        if (g->kind == GradientKind::radial && is_finite(g->focal)) out.focal = g->focal;
        if (g->kind == GradientKind::radial && std::isfinite(g->focal_radius)) out.focal_radius = g->focal_radius;
        out.kind = g->kind == GradientKind::linear   ? GradientShader::Kind::linear
                   : g->kind == GradientKind::radial ? GradientShader::Kind::radial
                                                     : GradientShader::Kind::sweep;
        for (const ColorStop& cs : doc_gradient_stops(*g)) {
            float a = cs.color.a * op;
            // A stop with a broken alpha stays in the list as transparent, so its neighbours keep
            // their places in the ramp.
            a = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
            float pos = std::isfinite(cs.position) ? std::clamp(cs.position, 0.0f, 1.0f) : 0.0f;
            out.stops.push_back({pos, sanitize(cs.color, a)});
        }
        return out;
    }
    if (const auto* im = std::get_if<ImagePaint>(&paint.kind)) {
        auto pic = picture_for(doc, *im, time);
        if (!pic) return std::monostate{};
        Affine T = render_image_paint_transform(*im, pic->width, pic->height, bw, bh);
        auto pattern = [&](std::shared_ptr<const Pixmap> px, SpreadMode spread, Affine tr) -> PaintShader {
            return PatternShader{std::move(px), spread, FilterQuality::bicubic, op, tr};
        };
        bool pad_picture = false;
        switch (im->scale_mode) {
            case ScaleMode::fill: return pattern(pic, SpreadMode::pad, T);
            case ScaleMode::tile: return pattern(pic, SpreadMode::repeat, T);
            case ScaleMode::fit: pad_picture = true; break;
            case ScaleMode::crop: {
                // Plain means without turn or shear, when the picture's place in the box is an
                // upright rectangle that can be compared with it.
                bool plain = !crop_valid(im->crop) || (im->crop->b() == 0 && im->crop->c() == 0);
                pad_picture = true;
                if (plain) {
                    double a = 1, d = 1, e = 0, f = 0;
                    if (crop_valid(im->crop)) {
                        a = im->crop->a(); d = im->crop->d(); e = im->crop->e(); f = im->crop->f();
                    } else {
                        // The cover crop always covers the box.
                        return pattern(pic, SpreadMode::pad, T);
                    }
                    // Where the picture's edges fall in box fractions; min and max below allow for
                    // a mirrored crop. a = 0.5, e = 0.25 gives -0.5..1.5, which covers the box and
                    // needs no border; a = 2, e = -0.5 gives 0.25..0.75, which does.
                    double x0 = -e / a, x1 = (1 - e) / a, y0 = -f / d, y1 = (1 - f) / d;
                    if (std::min(x0, x1) <= 0 && std::max(x0, x1) >= 1 && std::min(y0, y1) <= 0 &&
                        std::max(y0, y1) >= 1)
                        return pattern(pic, SpreadMode::pad, T);
                }
                break;
            }
        }
        if (pad_picture) {
            auto pp = padded(*pic);
            if (!pp) return std::monostate{};
            // Shifts back by the border's one pixel so the picture stays where T puts it.
            return pattern(std::move(pp), SpreadMode::pad, T * Affine::translate(-1, -1));
        }
        return std::monostate{};
    }
    if (const auto* pat = std::get_if<PatternPaint>(&paint.kind))
        return render_pattern_shader(doc, *pat, bw, bh, raster_scale, time, op);
    return std::monostate{};
}

// Draws one repeat cell of the source node into a pixmap of whole pixels. Every refusal comes
// before the guards below are raised, so an early return has nothing to undo.
std::optional<PatternTileImage> render_pattern_tile(const Document& doc, const PatternPaint& pattern, double bw,
                                                    double bh, double raster_scale, double time) {
    const Node* src = doc_node(doc, pattern.source);
    if (!src || src->is<PageKind>()) return std::nullopt;
    auto tiling = doc_pattern_tiling(pattern, src->width, src->height, bw, bh);
    if (!tiling) return std::nullopt;
    const double cw = tiling->cell_width, ch = tiling->cell_height;
    double k = (raster_scale > 0 && std::isfinite(raster_scale)) ? raster_scale : 1;
    // Lowers the resolution of a large cell so that its longer side fits the limit, keeping its
    // proportions.
    k = std::min(k, double(kPatternTileMaxSide) / std::max(cw, ch));
    auto side = [&](double v) -> std::uint32_t {
        double c = std::ceil(k * v);
        // Clamp lets NaN through and converting that to an integer is undefined, so 0 marks the
        // side as unusable.
        if (std::isnan(c)) return 0;
        return std::uint32_t(std::clamp(c, 1.0, double(kPatternTileMaxSide)));
    };
    const std::uint32_t tw = side(cw), th = side(ch);
    if (tw == 0 || th == 0) return std::nullopt;
    // Pixels per unit after rounding up, so the tile spans exactly one cell and repeats in step. A
    // cell 10.3 wide at k = 2 gets 21 pixels and ox of about 2.039.
    const double ox = tw / cw, oy = th / ch;
    if (!std::isfinite(ox) || !std::isfinite(oy)) return std::nullopt;
    // A chain of patterns is drawn two levels deep at most, and a source already being drawn on
    // this thread (a pattern that reaches itself) is not drawn again.
    if (render_pattern_depth() >= kPatternNestingLimit) return std::nullopt;
    auto& visiting = PatternGuard::visiting;
    if (std::find(visiting.begin(), visiting.end(), pattern.source) != visiting.end()) return std::nullopt;
    auto inv = src->transform.inverse();
    if (!inv) return std::nullopt;
    auto tile = Pixmap::create(tw, th);
    if (!tile) return std::nullopt;
    ++render_pattern_depth();
    visiting.push_back(pattern.source);
    // Undoes both guards on every way out, an exception while drawing included.
    struct Restore {
        ~Restore() {
            --render_pattern_depth();
            PatternGuard::visiting.pop_back();
        }
    } restore;
    RenderCtx ctx;
    ctx.doc = &doc;
    ctx.time = time;
    ctx.scale = std::max(ox, oy) * tiling->scale;
    const Affine P = Affine::scale(ox * tiling->scale, oy * tiling->scale);
    // Copies per cell are at most three; bound them anyway so a damaged tiling cannot loop long.
    std::size_t copies = std::min<std::size_t>(tiling->offsets.size(), 16);
    for (std::size_t i = 0; i < copies; ++i) {
        const Point o = tiling->offsets[i];
        // The inverse cancels the source's own transform, which render_draw_node applies again, so
        // its place in the document doesn't matter. Node depth restarts at 0 here, which leaves
        // the pattern depth counter to bound nested patterns.
        render_draw_node(ctx, *tile, pattern.source, Affine::translate(o.x * ox, o.y * oy) * P * *inv, 0);
    }
    PatternTileImage out;
    out.tile = std::make_shared<const Pixmap>(std::move(*tile));
    out.offsets = tiling->offsets;
    out.cell_width = cw;
    out.cell_height = ch;
    out.start_x = tiling->start_x;
    out.start_y = tiling->start_y;
    out.scale = tiling->scale;
    out.ox = ox;
    out.oy = oy;
    return out;
}

// Opacity goes on the shader and not into the tile. The transform takes tile pixels back to box
// units, one tile width to one cell width, from the tiling's start.
PaintShader render_pattern_shader(const Document& doc, const PatternPaint& pattern, double bw, double bh,
                                  double raster_scale, double time, float opacity) {
    auto t = render_pattern_tile(doc, pattern, bw, bh, raster_scale, time);
    if (!t) return std::monostate{};
    return PatternShader{t->tile, SpreadMode::repeat, FilterQuality::bilinear, opacity,
                         Affine::translate(t->start_x, t->start_y) * Affine::scale(1 / t->ox, 1 / t->oy)};
}

}  // namespace zelto
