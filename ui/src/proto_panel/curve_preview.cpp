// The easing curve of the animation row.
#include <algorithm>
#include <array>
#include <cmath>

#include "zelto/document/spring_time.hpp"
#include "zelto/ui/proto_panel/editor.hpp"

namespace zelto::shell {

void proto_curve_preview(CanvasPainter& p, UiRect r, const Easing& easing, UiColor colour, bool dot, double t) {
    // Screen y grows downwards, so progress is subtracted from the bottom edge: an eased value of
    // 0 lies on y1 and 1 on y0.
    const auto at = [&](double u) {
        return UiVec2{static_cast<float>(r.x0 + u * r.width()),
                      static_cast<float>(r.y1 - doc_easing_eval(easing, u) * r.height())};
    };
    // 49 points make 48 equal steps and include both ends.
    std::array<UiVec2, 49> points;
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = at(static_cast<double>(i) / 48);
    p.polyline(points, false, colour.a == 0 ? 0.0f : 1.5f, colour);
    if (dot) p.circle_fill(at(std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0), 3, colour);
}

double proto_preview_seconds(const Easing& easing, std::uint32_t duration_ms) {
    // A spring's own settling time wins over the set duration; otherwise 250 ms gives 0.25.
    if (auto settle = spring_settle_time(easing)) return *settle;
    return duration_ms / 1000.0;
}

}  // namespace zelto::shell
