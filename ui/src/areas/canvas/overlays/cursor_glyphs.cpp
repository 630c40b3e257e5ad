/*
 * Paints the pointer glyphs with strokes and icons, and decides whether the system pointer or a
 * painted one is seen. canvas_cursor_show is the entry: it hands icon and empty codes to the
 * system path, and for other kinds hides the system pointer and calls cursor_glyph_paint. That
 * function decodes the kind and goes on to the rotate, crosshair or icon painter, which draw
 * through the two haloed helpers. Shapes gather in a local CanvasPainter and reach the foreground
 * draw list in the final flush. SDL's pointer visibility outlasts a call, so both paths set it.
 */
#include "canvas/overlays/cursor_glyphs.hpp"

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas/draw/cursor.hpp"

namespace zelto::shell {

namespace {

// Both ends are included, so the result has steps + 1 points: 12 steps give 13. steps must be
// above zero, since it divides the angle range.
std::vector<UiVec2> arc(UiVec2 c, float r, double from, double to, int steps) {
    std::vector<UiVec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        pts.push_back({static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a))});
    }
    return pts;
}

// The circle's centre is set 11 back from the pointer along the angle, so the middle of the arc
// lies on the pointer. At 0 degrees and pointer (100, 100) the centre is (89, 100). An angle that
// is not finite is drawn as 0.
void rotate_glyph(CanvasPainter& p, UiVec2 at, float degrees) {
    const double t = (std::isfinite(degrees) ? degrees : 0.f) * std::numbers::pi / 180;
    const UiVec2 c{static_cast<float>(at.x - 11 * std::cos(t)), static_cast<float>(at.y - 11 * std::sin(t))};
    cursor_polyline_haloed(p, arc(c, 11, t - 0.8, t + 0.8, 12));
    // sigma turns the tangent so that each head points out of the arc: backwards at its start,
    // forwards at its end. The tip lies 1 past the end, the wings 4.5 behind it and 3.5 to either
    // side along the radius.
    for (auto [phi, sigma] : {std::pair{t - 0.8, -1.0}, std::pair{t + 0.8, 1.0}}) {
        const double ex = c.x + 11 * std::cos(phi), ey = c.y + 11 * std::sin(phi);
        const double tx = sigma * -std::sin(phi), ty = sigma * std::cos(phi);
        const double rx = std::cos(phi), ry = std::sin(phi);
        const double bx = ex - 4.5 * tx, by = ey - 4.5 * ty;
        auto v = [](double x, double y) { return UiVec2{static_cast<float>(x), static_cast<float>(y)}; };
        const std::array<UiVec2, 3> head{v(bx + 3.5 * rx, by + 3.5 * ry), v(ex + tx, ey + ty), v(bx - 3.5 * rx, by - 3.5 * ry)};
        cursor_polyline_haloed(p, head);
    }
}

void crosshair_glyph(CanvasPainter& p, float x, float y, std::uint8_t badge) {
    const std::array<std::array<UiVec2, 2>, 4> arms{{{UiVec2{x - 8, y}, UiVec2{x - 2.5f, y}},
                                                     {UiVec2{x + 2.5f, y}, UiVec2{x + 8, y}},
                                                     {UiVec2{x, y - 8}, UiVec2{x, y - 2.5f}},
                                                     {UiVec2{x, y + 2.5f}, UiVec2{x, y + 8}}}};
    for (const auto& arm : arms) cursor_polyline_haloed(p, arm);
    const UiVec2 q{x + 10, y + 10};
    switch (badge) {
    // A full turn puts the last point on the first, so the ring meets itself although the polyline
    // is drawn open.
    case 1: cursor_polyline_haloed(p, arc(q, 3, 0, 2 * std::numbers::pi, 12)); break;
    case 2: {
        const std::array<UiVec2, 2> h{UiVec2{q.x - 3.5f, q.y}, UiVec2{q.x + 3.5f, q.y}};
        const std::array<UiVec2, 2> v{UiVec2{q.x, q.y - 3.5f}, UiVec2{q.x, q.y + 3.5f}};
        cursor_polyline_haloed(p, h);
        cursor_polyline_haloed(p, v);
        break;
    }
    // The quarter runs from (q.x - 3.5, q.y - 3.5) to (q.x + 3.5, q.y + 3.5), so it fills the same
    // 7 by 7 box as the plus.
    case 3: cursor_polyline_haloed(p, arc({q.x - 3.5f, q.y + 3.5f}, 7, -std::numbers::pi / 2, 0, 12)); break;
    default: break;
    }
}

}  // namespace

void cursor_polyline_haloed(CanvasPainter& painter, std::span<const UiVec2> points) {
    // The wide stroke has to come first, or it would cover the body. Widths 3.5 and 1.5 leave 1 of
    // white on either side.
    painter.polyline(points, false, 3.5f, UiColor{255, 255, 255, 255});
    painter.polyline(points, false, 1.5f, kCursorBody);
}

void cursor_icon_haloed(CanvasPainter& painter, float x, float y, Icon icon) {
    constexpr std::array<UiVec2, 4> kShifts{UiVec2{-1, 0}, UiVec2{1, 0}, UiVec2{0, -1}, UiVec2{0, 1}};
    for (UiVec2 d : kShifts)
        painter.icon({x + d.x, y + d.y, x + d.x + 16, y + d.y + 16}, icon, UiColor{255, 255, 255, 255});
    painter.icon({x, y, x + 16, y + 16}, icon, kCursorBody);
}

void cursor_glyph_paint(CanvasPainter& painter, float x, float y, std::uint64_t code) {
    switch (cursor_code_kind(code)) {
    case kCursorKindRotate: rotate_glyph(painter, {x, y}, cursor_code_angle(code)); break;
    case kCursorKindPen: {
        // Pen variants: 1 close (circle), 2 add (plus), 3 bend (quarter arc), else plain.
        const std::uint8_t v = cursor_code_icon_of(code);
        crosshair_glyph(painter, x, y, v <= 3 ? v : 0);
        break;
    }
    // The pointer falls at (2.5, 13.5) inside the 16 by 16 icon, near its lower left corner, so
    // that corner marks the spot.
    case kCursorKindEyedropper: cursor_icon_haloed(painter, x - 2.5f, y - 13.5f, Icon::Eyedropper); break;
    case kCursorKindComment: cursor_icon_haloed(painter, x - 2.5f, y - 13.5f, Icon::Comment); break;
    default: break;
    }
}

void canvas_cursor_show(UiContext& ctx, std::uint64_t code, UiVec2 pointer) {
    if (cursor_code_kind(code) == kCursorKindIcon || cursor_code_kind(code) == kCursorKindNone) {
        // An earlier painted cursor may have left SDL's pointer hidden, so it is shown again
        // before the system cursor is chosen.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_ENABLE);
        canvas_cursor_show_system(ctx, code, pointer);
        return;
    }
    // This check comes before the pointer is hidden: without an ImGui context no glyph can be
    // painted, and the user would be left with no pointer.
    if (!ImGui::GetCurrentContext()) return;
    ImGui::SetMouseCursor(ImGuiMouseCursor_None);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_DISABLE);
    CanvasPainter painter(ctx);
    cursor_glyph_paint(painter, pointer.x, pointer.y, code);
    // The foreground list lies above every window and popup of the frame.
    canvas_paint_flush(painter, ImGui::GetForegroundDrawList(), ImGui::GetIO().DisplayFramebufferScale.x);
}

}  // namespace zelto::shell
