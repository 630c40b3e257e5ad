/*
 * Carries points and selection boxes from a text layout to the screen. A point is first bent onto
 * the text's path if it has one, then shifted by the block's offset, put through the layer's
 * transform and finally through the viewport. The canvas versions take viewport and corner from
 * the window and pass them to the screen versions, which do the work.
 */
#include <cmath>

#include "zelto/text/caret.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "canvas/draw/text_points.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {

const Viewport* active_view(shell::WindowFrame wf) {
    const DocTab* tab = wf.tab();
    return tab ? &tab->viewport : nullptr;
}

UiVec2 corner(shell::WindowFrame wf) {
    const UiRect r = wf.win.canvas.canvas_rect;
    // A canvas rectangle without finite corners has no place on screen yet, so zero stands in for
    // it.
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0)) return {0, 0};
    return {r.x0, r.y0};
}

}  // namespace

UiVec2 ui_text_point_on_screen(const TextGeometry& g, const Viewport* view, UiVec2 canvas_corner, double x, double y) {
    Point p{x, y};
    if (g.layout && g.layout->path) {
        double baseline = y;
        const auto& lines = g.layout->lines;
        if (!lines.empty()) {
            const LayoutLine* pick = &lines.back();
            for (const LayoutLine& l : lines)
                if (l.top + l.height >= y) {
                    pick = &l;
                    break;
                }
            baseline = pick->baseline;
        }
        if (auto t = text_path_glyph_transform(*g.layout->path, x, baseline)) p = t->apply(p);
    }
    // The offset is in the layer's own units, so it must be added before the transform.
    p.y += g.offset_y;
    p = g.transform.apply(p);
    if (!view) return {0, 0};
    const double sx = view->zoom * (p.x - view->cx) + view->vw / 2 + canvas_corner.x;
    const double sy = view->zoom * (p.y - view->cy) + view->vh / 2 + canvas_corner.y;
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

UiVec2 ui_text_point_on_canvas(const TextGeometry& g, shell::WindowFrame wf, double x, double y) {
    return ui_text_point_on_screen(g, active_view(wf), corner(wf), x, y);
}

std::vector<std::array<UiVec2, 4>> ui_text_selection_on_screen(const TextGeometry& g, const Viewport* view,
                                                               UiVec2 c, std::uint64_t start, std::uint64_t end) {
    std::vector<std::array<UiVec2, 4>> out;
    if (!g.layout) return out;
    // Each corner is mapped by itself, so a rotated layer gives a tilted quad instead of an
    // upright box.
    for (const Rect& r : text_selection_rects(*g.layout, start, end))
        out.push_back({ui_text_point_on_screen(g, view, c, r.x0, r.y0), ui_text_point_on_screen(g, view, c, r.x1, r.y0),
                       ui_text_point_on_screen(g, view, c, r.x1, r.y1), ui_text_point_on_screen(g, view, c, r.x0, r.y1)});
    return out;
}

std::vector<std::array<UiVec2, 4>> ui_text_selection_on_canvas(const TextGeometry& g, shell::WindowFrame wf,
                                                               std::uint64_t start, std::uint64_t end) {
    return ui_text_selection_on_screen(g, active_view(wf), corner(wf), start, end);
}

}  // namespace zelto
