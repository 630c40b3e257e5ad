#pragma once
// The repaints a frame asks of the window loop, and the one way to ask for a delayed one.
#include <algorithm>
#include <cmath>
#include <optional>

namespace zelto::shell {

// Repaints a frame asks of the window loop, which takes them once the frame has ended.
struct RepaintAsk {
    bool now = false;              // this window again at once
    std::optional<double> after;   // this window after that many seconds (the soonest ask wins)
    bool other_windows = false;    // every window but the one drawn
    friend bool operator==(const RepaintAsk&, const RepaintAsk&) = default;
};

// Asks for this window to be drawn again after max(seconds, 0); a time that is not finite asks nothing.
inline void ui_repaint_after_secs(RepaintAsk& repaint, double seconds) {
    if (!std::isfinite(seconds)) return;
    const double s = std::max(seconds, 0.0);
    repaint.after = std::min(repaint.after.value_or(s), s);
}

}  // namespace zelto::shell
