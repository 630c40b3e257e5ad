#pragma once
// The prototype player: which frame is on screen, the overlays above it, the way back, scroll
// positions, the hover, press and drag state, pending timers and the screen change in progress, all
// played on the player's own copies of the editor's document, which playing never changes. Every
// operation takes the frame's time `now` in seconds; false means nothing happened.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto::shell {

using Vec2 = std::pair<double, double>;

// A screen rectangle of the view in pixels: left, top, right, bottom.
struct PresentRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    friend bool operator==(const PresentRect&, const PresentRect&) = default;
};
// The rectangle of the layer whose interaction fired, when there was one.
using TriggerRect = std::optional<PresentRect>;

// An image of a frame as drawn, held by the view's texture store; released when the last holder drops it.
struct PresentImage {
    virtual ~PresentImage() = default;
    // The toolkit's handle for drawing it; none for an image that only counts (tests, benchmarks).
    virtual void* toolkit_id() const { return nullptr; }
    std::uint32_t width = 0, height = 0;  // pixels
    double box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;  // the document box it covers
};

// A cached frame image and what it was made from.
struct PresentFrameImage {
    std::shared_ptr<const PresentImage> image;
    std::uint64_t generation = 0;
    double scale = 0;
    std::uint64_t key = 0;
    std::uint64_t last_used = 0;
};

struct PresentHistoryEntry {
    NodeId frame = 0;
    Easing easing;
    double duration = 0;
    std::uint8_t type = 0, direction = 0;
};

struct PresentOverlay {
    std::optional<Vec2> offset;
    Easing easing;
    NodeId frame = 0;
    double opened_at = 0;
    double duration = 0;
    std::optional<Color> background;
    TriggerRect trigger_rect;
    std::uint8_t type = 0, direction = 0;
    bool close_on_outside = false;
    std::uint8_t position = 0;  // OverlayPosition
};

struct ClosingOverlay {
    double close_start = 0;
    PresentOverlay overlay;
};

enum class ScrollTargetKind : std::uint8_t { frame = 0, window = 1 };
struct ScrollTarget {
    ScrollTargetKind kind = ScrollTargetKind::frame;
    NodeId frame = 0;
    friend bool operator==(const ScrollTarget&, const ScrollTarget&) = default;
};

struct PresentScrollStep {
    Vec2 from;
    NodeId container = 0;
    Vec2 to;
};
struct ScrollAnimation {
    Easing easing;
    std::vector<PresentScrollStep> steps;
    double start = 0, duration = 0;
};
struct ScrollMomentum {
    ScrollTarget target;
    Vec2 velocity;
    double friction = 8.0;
    double last_step = 0;
    bool rubber_band = false;
};
struct WheelVelocity {
    ScrollTarget target;
    Vec2 velocity;
};
struct DragScroll {
    ScrollTarget target;
    Vec2 start_offset;
};

struct PendingTrigger {
    NodeId layer = 0;
    std::size_t index = 0;
    NodeId root = 0;
    double fire_time = 0;
    TriggerRect trigger_rect;
};

struct RestorePoint {
    std::optional<Document> working;
    std::vector<PresentOverlay> overlays;
    std::vector<PresentHistoryEntry> history;
    std::map<NodeId, Vec2> scroll_offsets;
    NodeId current_frame = 0;
    Easing easing;
    PresentRect trigger_rect;
    double duration = 0;
    std::uint8_t type = 0, direction = 0;
    std::uint8_t kind = 0;  // 0 while hovering, 1 while pressing
};

struct DragBinding {
    float start_x = 0, start_y = 0;
    float axis_x = 0, axis_y = 0;
    float extent = 1;
};
struct OutgoingScreen {
    Document display;
    std::shared_ptr<const PresentImage> image;
    Easing easing;
    std::optional<DragBinding> drag;
    NodeId frame_left = 0;
    double start = 0, duration = 0;
    std::uint8_t type = 0, direction = 0;
};

struct WidgetClick {
    NodeId widget = 0;
    std::string handler;
};

// Where the view drew the current frame last: its top-left document point at a screen point and scale,
// and the part of the view it shows.
struct PresentFramePlacement {
    NodeId frame = 0;
    double page_x = 0, page_y = 0;
    float screen_x = 0, screen_y = 0;
    double scale = 1;
    PresentRect visible;
};

// What one walk of a screen's layers found, kept while the player's generation and the screen stay:
// a frame where nothing changed walks no layer.
struct PresentScreenIndex {
    bool made = false;
    std::uint64_t generation = 0;
    NodeId screen = 0;
    struct Box {
        NodeId id = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // page coordinates
    };
    std::vector<Box> hotspots;                               // in the order the dispatch reads them
    std::vector<std::pair<NodeId, std::size_t>> key_triggers;  // layer and interaction, in layer order
    std::vector<std::pair<NodeId, std::size_t>> delay_triggers;
    // Frames whose layers showed nothing animated in the generation named.
    std::uint64_t still_generation = 0;
    std::set<NodeId> still_frames;
};

struct PresentState {
    // The service table of the engine whose document plays (present_new sets it): setting a variable or
    // fitting a screen brings what the player's documents derive up to date with it. Without one neither
    // happens.
    const EngineServices* services = nullptr;
    // Documents.
    std::optional<Document> base_document, working_document, live_document;
    std::shared_ptr<const Document> shared_source;
    std::optional<std::pair<Document, std::uint64_t>> display_cache;
    // Position in the prototype.
    NodeId current_frame = 0, start_frame = 0;
    double entered_at = -1.0;
    std::vector<PresentHistoryEntry> history;
    std::vector<PresentOverlay> overlays;  // bottom first
    std::vector<ClosingOverlay> closing_overlays;
    std::unordered_map<NodeId, NodeId> section_memory;
    // Scrolling.
    std::map<NodeId, Vec2> scroll_offsets;
    std::optional<Vec2> window_scroll;
    Vec2 window_scroll_range{0, 0};
    std::optional<ScrollAnimation> scroll_animation;
    std::optional<ScrollMomentum> momentum;
    std::optional<WheelVelocity> wheel_velocity;
    std::optional<DragScroll> drag_scroll;
    // Interaction state.
    std::vector<NodeId> hovered;
    std::optional<std::pair<float, float>> pressed;
    bool dragging = false;
    std::vector<PendingTrigger> pending_triggers;
    std::set<std::pair<NodeId, std::size_t>> fired_after_delay;
    std::optional<RestorePoint> restore_point;
    std::optional<OutgoingScreen> outgoing;
    // Queues for the view.
    std::vector<std::string> urls_to_open;
    std::vector<WidgetClick> widget_clicks;
    // The click whose plugin runs now, a slice a frame, on an engine holding only a copy of the working
    // document (on its tab named here); dropped with the player, which leaves the editor's document as it was.
    std::shared_ptr<Engine> widget_run;
    std::uint64_t widget_run_tab = 0;
    std::vector<std::pair<NodeId, PresentRect>> hotspot_rects;
    std::vector<std::string> queued_key_names;
    // View settings and bookkeeping.
    std::optional<Vec2> responsive_size;
    double zoom = 1.0;
    std::uint8_t scale_mode = 0;
    bool device_frame = true, comments_shown = false, hotspot_hints = true, inspect = false;
    std::optional<NodeId> inspected_layer;
    std::optional<PresentFramePlacement> frame_placement;
    double flash_until = 0, last_frame_time = 0, last_render_ms = 0;
    std::uint32_t gamepad_buttons = 0;
    bool uses_gamepad = false;
    std::map<NodeId, PresentFrameImage> frame_image_cache;
    std::uint64_t image_clock = 0;  // orders the cache's uses
    std::uint64_t generation = 0;
    PresentScreenIndex screen_index;
    // The working document the live one was last made from and the layers the making changed, so a
    // refresh after a small edit copies those again instead of walking every layer.
    std::optional<Document> refreshed_from;
    std::vector<NodeId> refresh_changed;
    bool refreshed_responsive = false;
    // The in-between image of an animated change, reused by every later one.
    std::shared_ptr<const PresentImage> smart_animate_image;
};

// The preview pane's record: its player, the top-level frame it follows and the document it belongs to.
struct PreviewPane {
    PresentState player;
    std::optional<NodeId> followed;
    std::uint64_t doc_key = 0;
};

PresentState present_new(NodeId start, const EngineServices& services);
// Follows the editor: a new document (by identity) replaces the copies and forgets what it made stale.
void present_sync_document(PresentState& s, std::shared_ptr<const Document> shared, double now);
void present_refresh(PresentState& s);
std::optional<Document> present_display_document(PresentState& s);

bool present_run_interaction(PresentState& s, NodeId layer, std::size_t index, TriggerRect trigger_rect, double now);
bool present_fire_interaction(PresentState& s, NodeId layer, std::size_t index, TriggerRect trigger_rect, double now,
                              NodeId root);
bool present_run_action(PresentState& s, const Action& action, NodeId source, std::uint8_t type,
                        std::uint8_t direction, double duration, const Easing& easing, TriggerRect trigger_rect,
                        double now, std::uint32_t depth);
void present_go_to(PresentState& s, NodeId frame, std::uint8_t type, std::uint8_t direction, double duration,
                   const Easing& easing, double now, bool push_history, bool preserve_scroll);
void present_close_top_overlay(PresentState& s, double now);
void present_restart(PresentState& s, NodeId start, double now);
void present_start_transition(PresentState& s, std::uint8_t type, std::uint8_t direction, double duration,
                              const Easing& easing, double now);

void present_set_scroll(PresentState& s, ScrollTarget target, double x, double y);
Vec2 present_scroll_offset(const PresentState& s, ScrollTarget target);
Vec2 present_scroll_range(const PresentState& s, const Document& doc, ScrollTarget target);

// The interaction's transition length in seconds: springs by their settle time, others by their milliseconds.
double present_interaction_duration(const Interaction& i);

PrototypeSettings present_page_settings(const Document& doc, NodeId layer);
std::optional<Vec2> present_device_viewport(const Document& doc, NodeId frame);
Vec2 present_content_scroll_range(const Document& doc, NodeId frame, std::optional<Vec2> viewport);

}  // namespace zelto::shell
