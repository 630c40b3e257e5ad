/*
 * Turns a layer's blur settings into deviations in pixels and applies them, either evenly or
 * growing along an axis. The varying blur can't be done in one pass, so the image is blurred at a
 * short ladder of fixed deviations and each pixel mixes the two nearest. The anchor, the layer's
 * origin in the image's grid, travels with every call so that coarse blurs use the same cells
 * however the image is cropped.
 */
#include "zelto/render/blur_layer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "zelto/base/saturate.hpp"
#include "zelto/render/blur.hpp"

namespace zelto {

namespace {

double radius_value(double r) { return std::isfinite(r) ? std::clamp(r, 0.0, 10000.0) : 0.0; }
// Axis points are fractions of the node's size and may lie well outside it; only a non-finite one
// falls back to the default.
double point_value(double v, double fallback) { return std::isfinite(v) ? std::clamp(v, -1000.0, 1000.0) : fallback; }
double sigma_value(double s) { return std::isfinite(s) ? std::clamp(s, 0.0, 500.0) : 0.0; }

// Both corners are inclusive, so a single pixel has x0 equal to x1.
struct Box {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
    void add(std::uint32_t x, std::uint32_t y) {
        if (empty) {
            x0 = x1 = x, y0 = y1 = y, empty = false;
            return;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
};

}  // namespace

// Ascending deviations from the smaller to the larger, both included, each about 1.5 times the one
// before. For 0 and 10 it gives 0, 1, 1.47, 2.15, 3.16, 4.64, 6.81 and 10. The part below 1 is a
// single step, because a ratio can't start from 0. Beyond six ratio steps the spacing widens
// instead.
std::vector<double> render_blur_ladder(double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b), base = std::max(lo, 1.0);
    std::vector<double> steps;
    if (lo < 1) steps.push_back(lo);
    if (hi <= base) {
        if (hi > lo) steps.push_back(hi);
        return steps;
    }
    const int n = std::clamp(saturating_cast<int>(std::ceil(std::log(hi / base) / std::log(1.5))), 1, 6);
    for (int j = 0; j < n; ++j) steps.push_back(base * std::pow(hi / base, double(j) / n));
    steps.push_back(hi);
    return steps;
}

void render_blur_effect(Pixmap& image, const Blur& blur, double width, double height, const Affine& m, double scale,
                        const std::stop_token* stop) {
    // The deviation is half the radius, in pixels: a radius of 20 at scale 2 gives 20.
    const double s_end = radius_value(blur.radius) / 2 * scale;
    const double s_start = radius_value(blur.start_radius) / 2 * scale;
    // The layer's origin on the pixel grid: the same in every band or strip the layer is drawn in.
    const auto ax = saturating_round<std::int64_t>(m.e()), ay = saturating_round<std::int64_t>(m.f());
    if (blur.blur_type == BlurType::uniform) {
        render_gaussian_blur_coarse(image, s_end, ax, ay, stop);
        return;
    }
    const Point start{point_value(blur.start.x, 0.5) * width, point_value(blur.start.y, 0.0) * height};
    const Point end{point_value(blur.end.x, 0.5) * width, point_value(blur.end.y, 1.0) * height};
    const Point ps = m.apply(start), pe = m.apply(end);
    render_progressive_blur(image, s_start, s_end, ps.x, ps.y, pe.x, pe.y, ax, ay, stop);
}

std::uint64_t render_blur_effect_reach(const Blur& blur, double scale) {
    double s = radius_value(blur.radius) / 2 * scale;
    if (blur.blur_type == BlurType::uniform) return render_gaussian_blur_coarse_reach(s);
    // The steps between the two deviations include fine ones up to just below the coarse range.
    s = std::max(s, radius_value(blur.start_radius) / 2 * scale);
    // The reach is reported as 0 from 32 on, so a deviation of 40 is asked for at just under 32 to
    // get the widest fine step.
    return render_gaussian_blur_coarse_reach(std::min(s, std::nextafter(32.0, 0.0)));
}

void render_progressive_blur(Pixmap& image, double start_sigma, double end_sigma, double sx, double sy, double ex,
                             double ey, std::int64_t anchor_x, std::int64_t anchor_y, const std::stop_token* stop) {
    const double a = sigma_value(start_sigma), b = sigma_value(end_sigma);
    const double dx = ex - sx, dy = ey - sy, q = dx * dx + dy * dy;
    // Without a usable axis, or with ends that hardly differ, the whole image gets the end
    // deviation. Testing q also catches a non-finite end point.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(q) || q <= 1e-12 || std::abs(b - a) < 0.05) {
        render_gaussian_blur_coarse(image, b, anchor_x, anchor_y, stop);
        return;
    }
    const std::uint32_t w = image.width, h = image.height;
    const std::size_t n = std::size_t(w) * h;
    if (w == 0 || h == 0 || image.data.size() < n * 4) return;
    const std::vector<double> steps = render_blur_ladder(a, b);
    if (steps.size() < 2) {
        render_gaussian_blur_coarse(image, b, anchor_x, anchor_y, stop);
        return;
    }
    // Two bytes for each pixel: the index of its lower step and the weight of the next one up.
    std::vector<std::uint8_t> blend(n * 2);
    std::vector<Box> boxes(steps.size());
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // The pixel's centre is projected onto the axis; before the start and past the end the
            // deviation stays constant.
            const double t = std::clamp(((x + 0.5 - sx) * dx + (y + 0.5 - sy) * dy) / q, 0.0, 1.0);
            const double s = a + t * (b - a);
            // Finds the last step not above s. Looking it up by value works for blurs that weaken
            // along the axis too. The index stops one short of the end so that a next step exists:
            // at the largest deviation the weight is 255 instead.
            std::size_t i = std::size_t(std::upper_bound(steps.begin(), steps.end(), s) - steps.begin());
            i = i == 0 ? 0 : i - 1;
            i = std::min(i, steps.size() - 2);
            int weight = 0;
            if (steps[i + 1] > steps[i])
                weight = saturating_cast<int>(
                    std::round(std::clamp((s - steps[i]) / (steps[i + 1] - steps[i]), 0.0, 1.0) * 255.0));
            const std::size_t p = std::size_t(y) * w + x;
            blend[p * 2] = std::uint8_t(i);
            blend[p * 2 + 1] = std::uint8_t(weight);
            boxes[i].add(x, y);
            // A weight of 0 needs nothing from the next step, which keeps that step's box small.
            if (weight != 0) boxes[i + 1].add(x, y);
        }
    }
    // The two factors of a pixel add up to 255, so a sum is at most 255 * 255 = 65,025 and fits 16
    // bits.
    std::vector<std::uint16_t> acc(n * 4, 0);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Box& box = boxes[k];
        if (box.empty) continue;
        // Three deviations and a little more around the box, so that its pixels see their
        // surroundings: 33 pixels for a deviation of 10.
        const std::int64_t margin = saturating_cast<std::int64_t>(std::ceil(3 * steps[k])) + 3;
        const std::uint32_t cx0 = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(box.x0) - margin));
        const std::uint32_t cy0 = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(box.y0) - margin));
        const std::uint32_t cx1 = std::uint32_t(std::min<std::int64_t>(w - 1, std::int64_t(box.x1) + margin));
        const std::uint32_t cy1 = std::uint32_t(std::min<std::int64_t>(h - 1, std::int64_t(box.y1) + margin));
        auto copy = Pixmap::create(cx1 - cx0 + 1, cy1 - cy0 + 1);
        if (!copy) continue;
        for (std::uint32_t y = cy0; y <= cy1; ++y)
            std::copy_n(image.pixel(cx0, y), copy->stride(), copy->pixel(0, y - cy0));
        // The anchor moves with the crop's corner. Without that, coarse cells would shift from
        // step to step.
        render_gaussian_blur_coarse(*copy, steps[k], anchor_x - cx0, anchor_y - cy0, stop);
        if (render_stopped(stop)) return;
        for (std::uint32_t y = box.y0; y <= box.y1; ++y) {
            for (std::uint32_t x = box.x0; x <= box.x1; ++x) {
                const std::size_t p = std::size_t(y) * w + x;
                const unsigned idx = blend[p * 2], wt = blend[p * 2 + 1];
                unsigned factor;
                // The box also covers pixels that belong to other steps, and these are passed
                // over. Between steps 2 and 3, a deviation of 2.25 has weight 64: it takes 191
                // parts of the first and 64 of the second.
                if (idx == k)
                    factor = 255 - wt;
                else if (k > 0 && idx == k - 1)
                    factor = wt;
                else
                    continue;
                const std::uint8_t* src = copy->pixel(x - cx0, y - cy0);
                for (int c = 0; c < 4; ++c) acc[p * 4 + std::size_t(c)] = std::uint16_t(acc[p * 4 + std::size_t(c)] + src[c] * factor);
            }
        }
    }
    // Written only now, since every step has to blur the original pixels; a stop before this
    // leaves the image untouched.
    for (std::size_t i = 0; i < n * 4; ++i) image.data[i] = std::uint8_t((acc[i] + 127u) / 255u);
}

}  // namespace zelto
