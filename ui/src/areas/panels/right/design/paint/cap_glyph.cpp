/*
 * Draws the small picture of a stroke end: a horizontal line finished with the chosen cap.
 * stroke_cap_glyph_shapes works out the geometry as plain shapes without drawing anything, and
 * stroke_cap_glyph turns each shape into a draw list call in the same order, so a cap is painted
 * over its line. The drawing side reads points by index, so a shape must carry the points its kind
 * needs.
 */
#include "panels/right/design/paint/cap_glyph.hpp"

#include <imgui.h>

#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

std::vector<CapGlyphShape> stroke_cap_glyph_shapes(UiRect rect, CapStyle cap, bool start) {
    using K = CapGlyphShape::Kind;
    const float cy = (rect.y0 + rect.y1) / 2, R = rect.x1;
    const float d = start ? -1.0f : 1.0f;
    // x1 is the capped end and x0 the plain one. With the right edge at 100 an end cap runs from
    // 42 to 86 and a start cap from 86 to 42; `d` points outwards, so one formula serves both.
    const float x1 = start ? R - 58 : R - 14, x0 = start ? R - 14 : R - 58;
    auto line = [&](float to, float width) { return CapGlyphShape{K::line, {{x0, cy}, {to, cy}}, width, 0}; };
    switch (cap) {
        case CapStyle::None: return {line(x1, 4)};
        // The circle's radius is half the line width, so the rounded tip lands exactly on x1.
        case CapStyle::Round: return {line(x1 - 2 * d, 4), CapGlyphShape{K::circle, {{x1 - 2 * d, cy}}, 0, 2}};
        case CapStyle::Square: return {line(x1 + 2 * d, 4)};
        case CapStyle::LineArrow:
            return {line(x1, 1.5f),
                    CapGlyphShape{K::polyline, {{x1 - 5.5f * d, cy - 5.5f}, {x1, cy}, {x1 - 5.5f * d, cy + 5.5f}}, 1.5f, 0}};
        case CapStyle::TriangleArrow:
            // The line runs 1 past the triangle's base, so no gap shows between them.
            return {line(x1 - 7 * d, 1.5f),
                    CapGlyphShape{K::polygon, {{x1, cy}, {x1 - 8 * d, cy - 4.5f}, {x1 - 8 * d, cy + 4.5f}}, 0, 0}};
        case CapStyle::ReversedTriangle:
            return {line(x1 - 8 * d, 1.5f),
                    CapGlyphShape{K::polygon, {{x1 - 8 * d, cy}, {x1, cy - 4.5f}, {x1, cy + 4.5f}}, 0, 0}};
        case CapStyle::CircleFilled:
            return {line(x1 - 4 * d, 1.5f), CapGlyphShape{K::circle, {{x1 - 4 * d, cy}}, 0, 4}};
        case CapStyle::DiamondFilled:
            return {line(x1 - 5 * d, 1.5f),
                    CapGlyphShape{K::polygon, {{x1, cy}, {x1 - 5 * d, cy - 5}, {x1 - 10 * d, cy}, {x1 - 5 * d, cy + 5}}, 0, 0}};
    }
    return {};
}

void stroke_cap_glyph(ImDrawList* painter, UiRect rect, UiColor colour, CapStyle cap, bool start) {
    const ImU32 c = ui_color_to_toolkit(colour);
    const bool invisible = colour.r == 0 && colour.g == 0 && colour.b == 0 && colour.a == 0;
    for (const CapGlyphShape& s : stroke_cap_glyph_shapes(rect, cap, start)) {
        std::vector<ImVec2> pts;
        for (UiVec2 p : s.points) pts.emplace_back(p.x, p.y);
        switch (s.kind) {
            case CapGlyphShape::Kind::line: painter->AddLine(pts[0], pts[1], c, s.width); break;
            case CapGlyphShape::Kind::polyline:
                if (!invisible) painter->AddPolyline(pts.data(), static_cast<int>(pts.size()), c, ImDrawFlags_None, s.width);
                break;
            case CapGlyphShape::Kind::polygon:
                painter->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), c);
                break;
            case CapGlyphShape::Kind::circle: painter->AddCircleFilled(pts[0], s.radius, c); break;
        }
    }
}

}  // namespace zelto::shell
