#pragma once
// The interaction editor's value rules: what a typed delay or duration becomes, and the lists its
// destination pickers offer.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto::shell {

// A typed delay in milliseconds: rounded half away from zero into 0 … 600000; none when not a number.
std::optional<std::uint32_t> proto_delay_ms(double typed);
// A typed duration: rounded into 1 … 10000; none when not a number.
std::optional<std::uint32_t> proto_duration_ms(double typed);
// The most the editor's body may take for a window whose top is at `window_top` above `bottom_limit`: what
// is left less 64, never under 160 (the window may then reach past the limit).
float proto_editor_body_height(float bottom_limit, float window_top);

// Navigate's destinations: the page's top-level frames in reading order, then its sections (descending
// only into sections, at most 64 levels).
std::vector<NodeId> proto_frame_destinations(const Document& doc, NodeId page, bool with_sections);
// Scroll-to targets: the layers of the layer's top-level frame in depth-first pre-order without the
// frame itself, at most `limit` (empty without a top-level frame).
std::vector<NodeId> proto_scroll_targets(const Document& doc, NodeId layer, std::size_t limit = 400);

}  // namespace zelto::shell

#include "zelto/document/prototype.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

// The easing's curve in the rectangle (49 samples, progress upward) and, with `dot`, a dot at t.
void proto_curve_preview(CanvasPainter& p, UiRect r, const Easing& easing, UiColor colour, bool dot, double t);
// How long the preview of an easing runs, in seconds: the spring's settle time, else the duration.
double proto_preview_seconds(const Easing& easing, std::uint32_t duration_ms);

}  // namespace zelto::shell

namespace zelto::shell {

// The stored name of a pressed key ("/" → "Slash", "ArrowUp" → "Up", "k" → "K"); none for a
// modifier alone or a key the triggers cannot name.
std::optional<std::string> proto_key_name(std::string_view pressed);
// The recorded text of a press with its modifiers ("Shift+K", "Ctrl+Alt+Delete").
std::optional<std::string> proto_key_record(std::string_view pressed, bool ctrl, bool alt, bool shift, bool cmd);

}  // namespace zelto::shell

namespace zelto::shell {

// The playback of one interaction's curve preview, kept between frames.
struct ProtoCurvePlayback {
    std::uint64_t signature = 0;  // the easing and the duration it plays
    double start = 0;             // when the current playback began
    bool hovered = false;
    std::uint64_t frame = 0;      // the frame that stored it
};
struct ProtoCurveStep {
    double t = 1;                         // where the dot is
    std::optional<double> repaint_after;  // seconds, while it plays
};
// One frame of the preview: it plays twice after it shows, after the easing or duration changes and
// when hovering starts, loops while hovered, then rests at the end asking for nothing.
ProtoCurveStep proto_curve_playback(std::optional<ProtoCurvePlayback>& state, std::uint64_t signature, double seconds,
                                    double now, std::uint64_t frame, bool hovered);

}  // namespace zelto::shell
