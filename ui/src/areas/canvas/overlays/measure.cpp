/*
 * Draws the measuring overlay and finds free places for its distance labels. The lines are painted
 * first while their labels are collected as requests, then all labels are placed in one pass and
 * painted on top of the lines. Placement is greedy: each label takes the first free candidate
 * position and then blocks it for the labels after it, so the order of the guides decides who gets
 * the better place.
 */
#include "canvas/overlays/measure.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto::shell {

namespace {

// Touching counts as overlapping: the occupied rectangles are grown by 2 first.
bool touches(const UiRect& box, const UiRect& r) {
    // The bounds are inclusive: a gap of exactly 2 still counts as touching, a gap of 3 does not.
    return box.x0 <= r.x1 + 2 && box.x1 >= r.x0 - 2 && box.y0 <= r.y1 + 2 && box.y1 >= r.y0 - 2;
}

}  // namespace

std::vector<UiRect> place_measure_labels(const std::vector<MeasureLabelRequest>& requests, std::vector<UiRect> occupied) {
    std::vector<UiRect> out;
    out.reserve(requests.size());
    for (const MeasureLabelRequest& q : requests) {
        const float w = q.size.x, h = q.size.y;
        const UiVec2 m{(q.a.x + q.b.x) / 2, (q.a.y + q.b.y) / 2};
        const float dx = q.b.x - q.a.x, dy = q.b.y - q.a.y;
        // A slanted line is treated as the axis it lies closer to; a tie, and so a single point,
        // counts as horizontal.
        const bool horizontal = std::abs(dx) >= std::abs(dy);
        const float along = horizontal ? w : h, across = horizontal ? h : w;
        const UiVec2 u = horizontal ? UiVec2{1, 0} : UiVec2{0, 1};
        const UiVec2 n = horizontal ? UiVec2{0, 1} : UiVec2{1, 0};
        std::vector<UiVec2> candidates;
        // The free length on each side of a centred label, less a gap of 4. A horizontal line of
        // 200 with a label 30 wide gives 81, so shifts of 34 and 68 fit but 102 does not. A line
        // too short for its label gives a negative value and gets no place on the line.
        const float room = (std::hypot(dx, dy) - along) / 2 - 4;
        if (room >= 0) {
            candidates.push_back(m);
            for (int k = 1; k <= 16 && static_cast<float>(k) * (along + 4) <= room; ++k) {
                const float s = static_cast<float>(k) * (along + 4);
                candidates.push_back({m.x + s * u.x, m.y + s * u.y});
                candidates.push_back({m.x - s * u.x, m.y - s * u.y});
            }
        }
        for (int j = 0; j < 32; ++j) {
            // Rows beside the line, alternating between both sides. A label 16 high sits at
            // offsets 12, 32, 52 and so on, leaving 4 between rows, more than the margin of 2 in
            // touches.
            const float s = static_cast<float>(j) * (across + 4) + across / 2 + 4;
            candidates.push_back({m.x + s * n.x, m.y + s * n.y});
            candidates.push_back({m.x - s * n.x, m.y - s * n.y});
        }
        std::optional<UiRect> chosen;
        for (UiVec2 c : candidates) {
            const UiRect box{c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
            if (std::none_of(occupied.begin(), occupied.end(), [&](const UiRect& r) { return touches(box, r); })) {
                chosen = box;
                break;
            }
        }
        if (!chosen) {
            // With every candidate taken, the label goes 4 below the lowest occupied rectangle,
            // which clears them all.
            float top = m.y;
            for (const UiRect& r : occupied) top = std::max(top, r.y1);
            top += 4;
            chosen = UiRect{m.x - w / 2, top, m.x + w / 2, top + h};
        }
        occupied.push_back(*chosen);
        out.push_back(*chosen);
    }
    return out;
}

void measure_overlay_draw(CanvasPainter& painter, const CanvasMap& map, const ToolOverlay& overlay, const Tokens& tokens,
                          const std::vector<UiRect>& occupied) {
    const UiColor c = tokens.measure;
    if (overlay.measure_box) {
        const auto& q = *overlay.measure_box;
        const UiVec2 a = map.to_screen(q[0], q[1]), b = map.to_screen(q[2], q[3]);
        painter.rect_stroke({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}, 1, c);
    }
    std::vector<MeasureLabelRequest> requests;
    std::vector<const std::string*> texts;
    for (const GuideLine& g : overlay.guides) {
        const UiVec2 a = map.to_screen(g.x0, g.y0), b = map.to_screen(g.x1, g.y1);
        if (g.x0 == g.x1 && g.y0 == g.y1) {
            painter.segment({a.x - 4, a.y - 4}, {a.x + 4, a.y + 4}, 1.5f, c);
            painter.segment({a.x - 4, a.y + 4}, {a.x + 4, a.y - 4}, 1.5f, c);
        } else if (g.dashed) {
            const std::array<UiVec2, 2> line{a, b};
            painter.dashed(line, false, 1, c, 3, 2);
        } else {
            painter.segment(a, b, 1, c);
        }
        // A label on broken geometry would land anywhere: only finite lines get one.
        if (g.label && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
            // The added 8 and 4 are twice the text inset of 4 and 2 used when the label is painted
            // below.
            const UiVec2 ts = painter.text_size(*g.label, 10, true);
            requests.push_back({a, b, {ts.x + 8, ts.y + 4}});
            texts.push_back(&*g.label);
        }
    }
    // Boxes come back in request order, so boxes[i] belongs to texts[i]; both lists must be filled
    // together.
    const std::vector<UiRect> boxes = place_measure_labels(requests, occupied);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        painter.rect_fill({boxes[i].x0, boxes[i].y0}, {boxes[i].x1, boxes[i].y1}, c, 3);
        painter.text({boxes[i].x0 + 4, boxes[i].y0 + 2}, *texts[i], 10, true, kCanvasWhite);
    }
}

}  // namespace zelto::shell
