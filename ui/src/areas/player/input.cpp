// The player's per-frame input steps, in their fixed order.
#include "zelto/ui/player/input.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/ui/player/playback.hpp"
#include "zelto/ui/player/transitions.hpp"

namespace zelto::shell {
namespace {

// Advances the player by one frame of input: running motion moves first, then pointer, wheel, key
// and delay triggers are tried in a fixed order. The steps share one PresentState, which carries
// the press, drag, momentum and hover from frame to frame. A dispatch step that returns true ends
// the frame's input, so the order decides which interaction wins. Hotspots, key triggers and delay
// triggers come from an index rebuilt when the generation or the active screen changes. Running an
// interaction may change the state, so the steps check the live document again before using it.
constexpr float kDragThreshold = 6.0f;
// The frictions go into the momentum that a wheel or a released drag leaves behind. kCoastMin is
// the speed in screen pixels per second that a wheel scroll must exceed to coast on.
constexpr double kWheelFriction = 8.0, kFlingFriction = 2.5, kCoastMin = 40.0;

// Finds the lowest index in the layer's interaction list whose trigger is a T, so a second T on
// the same layer isn't reached through this lookup.
template <class T>
std::optional<std::size_t> first_of(const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    if (!n) return std::nullopt;
    const auto& list = n->interactions();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::holds_alternative<T>(list[i].trigger)) return i;
    return std::nullopt;
}

// Subtracts the origin in double before narrowing to float, which keeps precision far from the
// page origin. With origin 100, scale 2 and offset 10, page x 150 lands at 110.
std::pair<float, float> to_screen(const PresentViewTransform& v, double x, double y) {
    return {static_cast<float>((x - v.origin_x) * v.scale) + v.offset_x,
            static_cast<float>((y - v.origin_y) * v.scale) + v.offset_y};
}

// Sorts the mapped corners, so x0 <= x1 and y0 <= y1 hold even if the corners arrive swapped.
PresentRect map_rect(const PresentViewTransform& v, double x0, double y0, double x1, double y1) {
    const auto [ax, ay] = to_screen(v, x0, y0);
    const auto [bx, by] = to_screen(v, x1, y1);
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// A page box on screen, cut to `clip` where its sides are finite; none when nothing is left.
std::optional<PresentRect> clipped_rect(const PresentViewTransform& v, double x0, double y0, double x1, double y1,
                                        PresentRect clip) {
    PresentRect r = map_rect(v, x0, y0, x1, y1);
    if (std::isfinite(clip.x0)) r.x0 = std::max(r.x0, clip.x0);
    if (std::isfinite(clip.y0)) r.y0 = std::max(r.y0, clip.y0);
    if (std::isfinite(clip.x1)) r.x1 = std::min(r.x1, clip.x1);
    if (std::isfinite(clip.y1)) r.y1 = std::min(r.y1, clip.y1);
    // Written as a negated test so that a NaN side also counts as empty, as does a box of zero
    // width or height.
    if (!(r.x1 > r.x0 && r.y1 > r.y0)) return std::nullopt;
    return r;
}

using HoverPath = std::vector<std::pair<NodeId, PresentRect>>;

// Collects the hotspots under the point, walking backwards so that later entries come first and
// win in first_on_path. Without a point the path is empty.
HoverPath hover_path(const PresentState& s, std::optional<std::pair<float, float>> at) {
    HoverPath out;
    if (!at) return out;
    for (auto it = s.hotspot_rects.rbegin(); it != s.hotspot_rects.rend(); ++it)
        if (it->second.contains(at->first, at->second)) out.push_back(*it);
    return out;
}

// The first layer of the path that has a T interaction, with that interaction's index.
template <class T>
std::optional<std::pair<std::pair<NodeId, PresentRect>, std::size_t>> first_on_path(const Document& doc,
                                                                                   const HoverPath& path) {
    for (const auto& entry : path)
        if (auto i = first_of<T>(doc, entry.first)) return std::pair{entry, *i};
    return std::nullopt;
}

// The floor keeps divisions by the zoom finite when it is zero or negative.
double zoom_of(const PresentState& s) { return std::max(s.zoom, 1e-6); }

// A negative range counts as zero, which also keeps the bounds of std::clamp in order. A value or
// range that isn't finite gives offset 0.
double axis_clamp(double v, double range) {
    if (!std::isfinite(v) || !std::isfinite(range)) return 0;
    return std::clamp(v, 0.0, std::max(range, 0.0));
}

// Scroll targets under the point: scrollable frames innermost first, then the window when it can scroll.
std::vector<ScrollTarget> scroll_targets(const PresentState& s, const std::optional<Document>& display,
                                         const PresentInputLayout& layout, float x, float y) {
    std::vector<ScrollTarget> out;
    // With an overlay open the active screen is drawn through its own transform, so the hit test
    // has to use that one.
    const bool overlay = !s.overlays.empty();
    if (display)
        for (NodeId id : present_scrollables_at(s, *display, overlay ? layout.active : layout.frame,
                                                present_active_screen(s), x, y))
            out.push_back({ScrollTargetKind::frame, id});
    if (s.window_scroll_range != Vec2{0, 0}) out.push_back({ScrollTargetKind::window, 0});
    return out;
}

// Converts screen pixels to the target's scroll units. The window scrolls in screen pixels and
// frames in page units, so a 30 pixel move at zoom 2 scrolls a frame by 15.
double target_scale(const PresentState& s, ScrollTarget t) {
    return t.kind == ScrollTargetKind::window ? 1.0 : zoom_of(s);
}

// Goes back to the state saved in the restore point, playing the reversed transition. The caller
// must have checked that a restore point exists.
void restore(PresentState& s, double now) {
    RestorePoint r = std::move(*s.restore_point);
    s.restore_point.reset();
    const auto [type, direction] = present_reversed_transition(r.type, r.direction);
    // Started before the saved frame and overlays are put back, while the state still describes
    // the screen being left.
    present_start_transition(s, type, direction, r.duration, r.easing, now);
    s.working_document = std::move(r.working);
    s.current_frame = r.current_frame;
    s.overlays = std::move(r.overlays);
    s.history = std::move(r.history);
    s.scroll_offsets = std::move(r.scroll_offsets);
    present_refresh(s);
    // Momentum, wheel speed and drag may point at scroll targets of the screen being left, so they
    // end here.
    s.momentum.reset();
    s.wheel_velocity.reset();
    s.drag_scroll.reset();
    // With the hover list empty, layers under the pointer count as newly entered on the next
    // dispatch.
    s.hovered.clear();
    // Makes the screen index and the cached frame images of the left state stale.
    ++s.generation;
}

// Transition types before moveIn accept a drag in any direction. For the others the drag must
// point the transition's way along its dominant axis: for direction 1, (10, -4) matches and (4,
// 10) does not. An exact diagonal matches on both axes.
bool matches_drag(const Transition& t, float dx, float dy) {
    const auto [type, direction] = present_transition_code(t);
    if (type < static_cast<std::uint8_t>(PresentTransition::moveIn)) return true;
    switch (direction) {
        case 0: return dx < 0 && std::abs(dx) >= std::abs(dy);
        case 1: return dx > 0 && dx >= std::abs(dy);
        case 2: return dy < 0 && std::abs(dy) >= std::abs(dx);
        default: return dy > 0 && dy >= std::abs(dx);
    }
}

// Steps 1 to 4: motion that runs whatever the input does.
void run_motion(PresentState& s, const InputFrame& in, double now, InputResult& out) {
    if (s.scroll_animation) {
        const ScrollAnimation& a = *s.scroll_animation;
        // Progress runs from 0 to 1 by the clock: a start of 10, a duration of 0.4 and a time of
        // 10.1 give 0.25. The lower bound on the duration avoids a division by zero.
        const double p = std::clamp((now - a.start) / std::max(a.duration, 0.001), 0.0, 1.0);
        const double e = doc_easing_eval(a.easing, p);
        for (const PresentScrollStep& step : a.steps)
            s.scroll_offsets[step.container] = {step.from.first + e * (step.to.first - step.from.first),
                                                step.from.second + e * (step.to.second - step.from.second)};
        // The offsets are written straight into the map here, so the generation has to be raised
        // by hand for the index and frame images to follow.
        ++s.generation;
        if (p >= 1) s.scroll_animation.reset();
        out.repaint = true;
    }
    if (s.momentum && s.live_document) {
        ScrollMomentum& m = *s.momentum;
        // Negative time counts as none, and a long stall advances the motion by at most a quarter
        // second instead of one big jump.
        const double dt = std::min(std::max(now - m.last_step, 0.0), 0.25);
        const Vec2 range = present_scroll_range(s, *s.live_document, m.target);
        const Vec2 at = present_scroll_offset(s, m.target);
        const ScrollStep x = present_scroll_step(at.first, m.velocity.first, range.first, dt, m.friction, m.rubber_band);
        const ScrollStep y =
            present_scroll_step(at.second, m.velocity.second, range.second, dt, m.friction, m.rubber_band);
        present_set_scroll(s, m.target, x.offset, y.offset);
        m.velocity = {x.velocity, y.velocity};
        m.last_step = now;
        // Both axes must come to rest; one that is still moving keeps the momentum alive.
        if (x.settled && y.settled) s.momentum.reset();
        out.repaint = true;
    }
    if (s.outgoing && s.outgoing->drag) {
        if (in.down && in.pointer) {
            const DragBinding& b = *s.outgoing->drag;
            // Projects the pointer's travel since the press onto the transition's axis, so
            // sideways movement doesn't count.
            const double along = (in.pointer->first - b.start_x) * b.axis_x + (in.pointer->second - b.start_y) * b.axis_y;
            const double progress = std::clamp(along / std::max(b.extent, 1.0f), 0.0, 1.0);
            // Moves the start time back so that the clock itself shows the drag's progress. At
            // progress 0.5 with a duration of 0.3 the start becomes now - 0.15.
            s.outgoing->start = now - progress * s.outgoing->duration;
        } else {
            // Without the binding the start time is left alone, so the transition plays on by the
            // clock from where the drag left it.
            s.outgoing->drag.reset();
        }
    }
    // Releasing a scroll drag turns into a fling. This runs before dispatch, which clears the drag
    // on release, so the target is still known here.
    if (!in.down && s.drag_scroll) {
        const ScrollTarget target = s.drag_scroll->target;
        s.drag_scroll.reset();
        const Vec2 range = s.live_document ? present_scroll_range(s, *s.live_document, target) : Vec2{0, 0};
        const double k = target_scale(s, target);
        s.momentum = ScrollMomentum{target,
                                    {range.first > 0 ? -in.velocity.first / k : 0.0,
                                     range.second > 0 ? -in.velocity.second / k : 0.0},
                                    kFlingFriction,
                                    now,
                                    true};
        out.repaint = true;
    }
}

// Applies the wheel to the first target under the pointer that can move, and remembers the speed.
// The first frame without wheel movement turns that speed into momentum.
void run_wheel(PresentState& s, const InputFrame& in, const PresentInputLayout& layout, double now, double dt) {
    const bool moved = in.wheel.first != 0 || in.wheel.second != 0;
    if (!moved) {
        if (!s.wheel_velocity) return;
        const WheelVelocity w = *s.wheel_velocity;
        // Taken once: whether or not it is fast enough to coast, the stored speed is gone after
        // this frame.
        s.wheel_velocity.reset();
        // Frame speeds are in page units, so the limit is scaled to match: 40 pixels per second at
        // zoom 2 is 20 units.
        const double min = w.target.kind == ScrollTargetKind::window ? kCoastMin : kCoastMin / zoom_of(s);
        if (std::hypot(w.velocity.first, w.velocity.second) > min)
            s.momentum = ScrollMomentum{w.target, w.velocity, kWheelFriction, now, false};
        return;
    }
    if (!in.pointer || !s.live_document) return;
    // Bounds the time used for the speed, since a very short frame would otherwise yield a huge
    // value.
    const double step_dt = std::clamp(dt, 0.002, 0.1);
    const std::optional<Document> display = present_display_document(s);
    for (const ScrollTarget& t : scroll_targets(s, display, layout, in.pointer->first, in.pointer->second)) {
        const double k = target_scale(s, t);
        const Vec2 range = present_scroll_range(s, *s.live_document, t);
        const Vec2 at = present_scroll_offset(s, t);
        const Vec2 next{axis_clamp(at.first - in.wheel.first / k, range.first),
                        axis_clamp(at.second - in.wheel.second / k, range.second)};
        // A target already at its edge passes the wheel outward. At offset 100 of 100, scrolling
        // further clamps back to 100, so the next target gets its turn.
        if (std::abs(next.first - at.first) <= 1e-6 && std::abs(next.second - at.second) <= 1e-6) continue;
        present_set_scroll(s, t, next.first, next.second);
        // The wheel takes over; an animation or momentum left running would overwrite the new
        // offset on the next frame.
        s.scroll_animation.reset();
        s.momentum.reset();
        // Measured from the distance really moved after clamping, so running into an edge lowers
        // the speed.
        Vec2 v{(next.first - at.first) / step_dt, (next.second - at.second) / step_dt};
        if (s.wheel_velocity && s.wheel_velocity->target == t) {
            // Smooths the speed with a time constant of 0.05 seconds, which depends little on the
            // frame rate. A step of 0.05 takes about 63 percent of the new value.
            const double blend = 1 - std::exp(-step_dt / 0.05);
            const Vec2 p = s.wheel_velocity->velocity;
            v = {p.first + (v.first - p.first) * blend, p.second + (v.second - p.second) * blend};
        }
        s.wheel_velocity = WheelVelocity{t, v};
        return;
    }
    // The wheel turned but nothing could move, so no coasting may follow from earlier speed.
    s.wheel_velocity.reset();
}

// Steps 5 to 15; true when an interaction ended the frame's input.
bool run_dispatch(PresentState& s, const InputFrame& in, const PresentInputLayout& layout, double now, double dt,
                  InputResult& out, bool& keys_seen) {
    // Fixed at the start and passed on, so later steps still refer to the screen that was active
    // when the frame began, even if an interaction changes it.
    const NodeId active = present_active_screen(s);
    // Rebuilt on each dispatch from the index, in screen pixels and cut to the active screen. A
    // hotspot outside that area gets no rectangle and can't be hit.
    s.hotspot_rects.clear();
    if (s.live_document)
        for (const PresentScreenIndex::Box& h : present_screen_index(s).hotspots)
            if (auto r = clipped_rect(layout.active, h.x0, h.y0, h.x1, h.y1, layout.active_rect))
                s.hotspot_rects.emplace_back(h.id, *r);
    // Queued names last for one dispatch: they are taken out here, and a step that ends the frame
    // before the key step drops them.
    std::vector<std::string> queued = std::move(s.queued_key_names);
    s.queued_key_names.clear();

    // 6. Pending triggers of the active screen.
    std::erase_if(s.pending_triggers, [&](const PendingTrigger& p) { return p.root != active; });
    // Due triggers are copied out and removed before running, because an interaction may itself
    // change the pending list.
    std::vector<PendingTrigger> due;
    std::erase_if(s.pending_triggers, [&](const PendingTrigger& p) {
        if (now < p.fire_time) return false;
        due.push_back(p);
        return true;
    });
    for (const PendingTrigger& p : due)
        if (present_run_interaction(s, p.layer, p.index, p.trigger_rect, now)) return true;

    // 7. A hover or press restore point whose gesture has ended.
    if (s.restore_point) {
        const RestorePoint& r = *s.restore_point;
        // Kind 1 is held by the button and ends on release. Kind 0 is held by the pointer and ends
        // when it leaves the trigger's rectangle or is absent.
        const bool press_over = r.kind == 1 && (!in.down || in.released);
        const bool hover_over =
            r.kind == 0 && (!in.pointer || !r.trigger_rect.contains(in.pointer->first, in.pointer->second));
        if (press_over || hover_over) {
            restore(s, now);
            return true;
        }
    }

    run_wheel(s, in, layout, now, dt);
    if (!s.live_document) return false;

    // 9. Hover.
    const HoverPath path = hover_path(s, in.pointer);
    const std::vector<NodeId> before = std::move(s.hovered);
    // A moved-from vector has no specified content, so it is cleared before refilling.
    s.hovered.clear();
    for (const auto& [id, rect] : path) s.hovered.push_back(id);
    const auto was = [&](NodeId id) { return std::ranges::find(before, id) != before.end(); };
    // Working copy, because an interaction fired below may alter the hover list in the state.
    const std::vector<NodeId> now_hovered = s.hovered;
    // Leave triggers fire before enter triggers. A layer found in both the old and the new list
    // gets neither.
    for (NodeId id : before) {
        if (std::ranges::find(now_hovered, id) != now_hovered.end() || !s.live_document) continue;
        if (auto i = first_of<TriggerMouseLeave>(*s.live_document, id))
            if (present_fire_interaction(s, id, *i, std::nullopt, now, active)) return true;
    }
    for (const auto& [id, rect] : path) {
        if (was(id) || !s.live_document) continue;
        if (auto i = first_of<TriggerMouseEnter>(*s.live_document, id))
            if (present_fire_interaction(s, id, *i, rect, now, active)) return true;
    }
    // Just the first layer on the path with this trigger is considered, and it must be newly
    // entered. While a restore point is pending no further hover interaction starts.
    if (!s.restore_point && s.live_document)
        if (auto hit = first_on_path<TriggerOnHover>(*s.live_document, path); hit && !was(hit->first.first))
            if (present_run_interaction(s, hit->first.first, hit->second, hit->first.second, now)) return true;

    // 10. Press.
    if (in.pressed && in.pointer) {
        // Keeps the press position as the anchor for the drag threshold, drag triggers and drag
        // scrolling.
        s.pressed = in.pointer;
        s.dragging = false;
        if (s.momentum && s.live_document) {
            const Vec2 range = present_scroll_range(s, *s.live_document, s.momentum->target);
            const Vec2 at = present_scroll_offset(s, s.momentum->target);
            // A press stops coasting content, but when the offset lies outside its range the
            // momentum is left running.
            const bool beyond = at.first < 0 || at.second < 0 || at.first > range.first || at.second > range.second;
            if (!beyond) s.momentum.reset();
        }
        s.wheel_velocity.reset();
        // A press outside the top overlay ends the frame whether or not the overlay closes, so
        // nothing beneath it reacts.
        if (!s.overlays.empty() && layout.top_overlay &&
            !layout.top_overlay->contains(in.pointer->first, in.pointer->second)) {
            if (s.overlays.back().close_on_outside) {
                present_close_top_overlay(s, now);
                // Forgetting the press keeps the rest of this gesture from becoming a drag or a
                // click on the screen below.
                s.pressed.reset();
                s.hovered.clear();
            }
            return true;
        }
        if (auto hit = first_on_path<TriggerMouseDown>(*s.live_document, path))
            if (present_fire_interaction(s, hit->first.first, hit->second, hit->first.second, now, active)) return true;
        if (s.live_document)
            if (auto hit = first_on_path<TriggerOnPress>(*s.live_document, path))
                if (present_run_interaction(s, hit->first.first, hit->second, hit->first.second, now)) return true;
    }

    // 11. Drag start.
    if (in.down && !s.dragging && s.pressed && in.pointer) {
        const float dx = in.pointer->first - s.pressed->first, dy = in.pointer->second - s.pressed->second;
        // Measured as straight distance: a move of (4, 5) is about 6.4 pixels and starts a drag,
        // while (4, 4) is about 5.7 and still counts as a click.
        if (std::hypot(dx, dy) > kDragThreshold) {
            s.dragging = true;
            // Copied, because the stored press is cleared once a drag interaction has run, and the
            // binding below still needs the start point.
            const auto start = *s.pressed;
            bool ran = false;
            // Looks under the point where the press began, not where the pointer is now. The first
            // layer with a matching drag interaction decides.
            for (const auto& [id, rect] : hover_path(s, start)) {
                if (!s.live_document) break;
                const Node* n = doc_node(*s.live_document, id);
                if (!n) continue;
                std::optional<std::size_t> index;
                const auto& list = n->interactions();
                for (std::size_t i = 0; i < list.size() && !index; ++i)
                    if (std::holds_alternative<TriggerOnDrag>(list[i].trigger) &&
                        matches_drag(list[i].transition, dx, dy))
                        index = i;
                if (!index) continue;
                // Copied before running, since the interaction may change the live document that
                // the list belongs to.
                const Transition transition = list[*index].transition;
                if (!present_run_interaction(s, id, *index, rect, now)) break;
                ran = true;
                s.pressed.reset();
                // An equal start time shows that the transition was begun by this interaction, so
                // an older one isn't tied to the pointer.
                if (s.outgoing && s.outgoing->start == now) {
                    const auto [type, direction] = present_transition_code(transition);
                    // From moveIn on, the transition's own direction sets the axis. Earlier types
                    // pass 255 in its place, along with the drag vector.
                    const auto [ax, ay] = ui_axis_unit(
                        type >= static_cast<std::uint8_t>(PresentTransition::moveIn) ? direction : 255, dx, dy);
                    // A drag across the whole device screen completes the transition: on a 390
                    // wide screen, 195 pixels give progress 0.5.
                    const float extent = ax != 0 ? layout.device_screen.x1 - layout.device_screen.x0
                                                 : layout.device_screen.y1 - layout.device_screen.y0;
                    s.outgoing->drag = DragBinding{start.first, start.second, ax, ay, std::max(extent, 1.0f)};
                }
                break;
            }
            if (!ran && s.live_document) {
                const std::optional<Document> display = present_display_document(s);
                const auto targets = scroll_targets(s, display, layout, start.first, start.second);
                if (!targets.empty()) {
                    // No drag interaction ran, so the innermost scroll target is dragged instead.
                    // Its start offset is clamped into range, in case the drag catches content
                    // beyond an edge.
                    const Vec2 range = present_scroll_range(s, *s.live_document, targets.front());
                    const Vec2 at = present_scroll_offset(s, targets.front());
                    s.drag_scroll = DragScroll{targets.front(),
                                               {axis_clamp(at.first, range.first), axis_clamp(at.second, range.second)}};
                }
                s.momentum.reset();
            }
            if (ran) return true;
        }
    }

    // 12. Drag scroll with elastic edges.
    if (in.down && s.dragging && s.drag_scroll && s.pressed && in.pointer && s.live_document) {
        const DragScroll& d = *s.drag_scroll;
        const double k = target_scale(s, d.target);
        // The elastic band is 240 screen pixels, turned into the target's own units.
        const double band = 240.0 / k;
        const Vec2 range = present_scroll_range(s, *s.live_document, d.target);
        // Computed from the start offset and the whole travel, so small errors don't add up. From
        // offset 50, a drag 30 pixels to the left at scale 1 gives 80.
        const double rx = d.start_offset.first - (in.pointer->first - s.pressed->first) / k;
        const double ry = d.start_offset.second - (in.pointer->second - s.pressed->second) / k;
        present_set_scroll(s, d.target, present_rubber_band(rx, range.first, band),
                           present_rubber_band(ry, range.second, band));
        // A running scroll animation would overwrite the dragged offset on the next frame.
        s.scroll_animation.reset();
        out.repaint = true;
    }

    // 13. Release: mouseUp, then the click unless it was a drag.
    if (in.released && s.pressed) {
        // Saved before the flags are reset, because the click test below depends on it. The
        // mouseUp trigger fires after a drag as well.
        const bool was_drag = s.dragging;
        s.pressed.reset();
        s.dragging = false;
        s.drag_scroll.reset();
        if (auto hit = first_on_path<TriggerMouseUp>(*s.live_document, path))
            if (present_fire_interaction(s, hit->first.first, hit->second, hit->first.second, now, active)) return true;
        if (!was_drag && s.live_document) {
            if (auto hit = first_on_path<TriggerOnClick>(*s.live_document, path))
                if (present_run_interaction(s, hit->first.first, hit->second, hit->first.second, now)) return true;
            if (in.pointer && s.live_document) {
                const auto [x, y] = *in.pointer;
                // Reached when no click interaction ended the frame: the topmost layer under the
                // pointer may hold a widget, whose click is queued in the state.
                if (auto top = present_hit_test(*s.live_document, active, layout.active, x, y))
                    if (auto widget = present_widget_click_target(*s.live_document, layout.active, x, y, *top)) {
                        s.widget_clicks.push_back({widget->root, std::move(widget->target)});
                        return true;
                    }
                // A click that hit no interaction or widget flashes the hotspot hints for half a
                // second.
                if (s.hotspot_hints) s.flash_until = now + 0.5;
            }
        }
    } else if (in.released) {
        // A release without a stored press, for example after a drag interaction used it up, still
        // has to end the drag.
        s.dragging = false;
        s.drag_scroll.reset();
    }

    // 14. Keys: controller buttons first, then this frame's presses, against the active screen's triggers.
    if (!s.live_document) return false;
    struct KeyTrigger {
        NodeId layer;
        std::size_t index;
        // Points into keys_doc below, so it must not outlive that copy.
        const Trigger* trigger;
    };
    // A copy of the document keeps the trigger pointers valid while an interaction changes the
    // live one.
    const Document keys_doc = *s.live_document;
    std::vector<KeyTrigger> triggers;
    for (const auto& [id, i] : present_screen_index(s).key_triggers)
        if (const Node* n = doc_node(keys_doc, id); n && i < n->interactions().size())
            triggers.push_back({id, i, &n->interactions()[i].trigger});
    // Returns the first match in index order, so when two layers share a key the earlier one gets
    // it.
    const auto match = [&](std::string_view key, KeyModifiers mods) -> std::optional<KeyTrigger> {
        for (const KeyTrigger& t : triggers)
            if (doc_trigger_matches_key(*t.trigger, key, mods)) return t;
        return std::nullopt;
    };
    // Tells present_input_frame that the unmatched keys are filled in from here on.
    keys_seen = true;
    for (const std::string& name : queued)
        if (auto t = match(name, {})) {
            // The result isn't looked at: a matching name ends the frame even if the interaction
            // reports false. The frame's real key presses go to the view untouched.
            present_run_interaction(s, t->layer, t->index, std::nullopt, now);
            out.unmatched = in.keys;
            return true;
        }
    // Auto-repeats never fire an interaction; they still reach the view.
    for (std::size_t k = 0; k < in.keys.size(); ++k) {
        const PresentKeyPress& key = in.keys[k];
        if (!key.repeat)
            if (auto t = match(key.key, key.mods)) {
                present_run_interaction(s, t->layer, t->index, std::nullopt, now);
                out.consumed = key;
                // Keys after the match are passed on unexamined. With a, b and c pressed and b
                // matched, b is consumed while a and c stay unmatched.
                out.unmatched.insert(out.unmatched.end(), in.keys.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                     in.keys.end());
                return true;
            }
        out.unmatched.push_back(key);
    }

    // 15. One afterDelay per frame, none while a screen change runs.
    if (s.outgoing) return false;
    // Delays count from when the top overlay opened, or from entering the frame when there is
    // none.
    const double appeared = s.overlays.empty() ? s.entered_at : s.overlays.back().opened_at;
    std::optional<std::pair<NodeId, std::size_t>> best;
    double best_remaining = 0;
    for (const auto& [id, i] : present_screen_index(s).delay_triggers) {
        const Node* n = doc_node(keys_doc, id);
        // Skips delays that have already fired and index entries that no longer fit the document.
        if (!n || i >= n->interactions().size() || s.fired_after_delay.contains({id, i})) continue;
        const auto* delay = std::get_if<TriggerAfterDelay>(&n->interactions()[i].trigger);
        if (!delay) continue;
        const double remaining = static_cast<double>(delay->ms) / 1000.0 + appeared - now;
        // Keeps the delay due soonest; on a tie the earlier index entry stays. With 800 ms, an
        // appearance at 10 and a time of 10.5, 0.3 seconds remain.
        if (!best || remaining < best_remaining) best = std::pair{id, i}, best_remaining = remaining;
    }
    if (best && best_remaining <= 0) {
        // Marked before it runs, so a delay whose interaction returns false isn't picked again
        // while the mark stands.
        s.fired_after_delay.insert(*best);
        return present_run_interaction(s, best->first, best->second, std::nullopt, now);
    }
    return false;
}

}  // namespace

// Takes the first entry whose layer has a press trigger. The pointer isn't tested here, so the
// caller passes the hotspots already chosen and in order of priority.
std::optional<PressHotspot> present_find_press_hotspot(const std::vector<std::pair<NodeId, PresentRect>>& hotspots,
                                                       const Document& doc) {
    auto hit = first_on_path<TriggerOnPress>(doc, hotspots);
    if (!hit) return std::nullopt;
    return PressHotspot{hit->first.first, hit->second, hit->first.second};
}

// Undoes the view transform to get a page point: with offset 10, scale 2 and origin 100, screen x
// 110 becomes 150. A scale of zero is treated as 1 to avoid dividing by it.
std::optional<WidgetTarget> present_widget_click_target(const Document& doc, const PresentViewTransform& view, float x,
                                                        float y, NodeId layer) {
    const double scale = view.scale != 0 ? view.scale : 1.0;
    const Point q{static_cast<double>(x - view.offset_x) / scale + view.origin_x,
                  static_cast<double>(y - view.offset_y) / scale + view.origin_y};
    return tool_widget_target_at(doc, q, layer);
}

// Works out where an overlay frame sits in the area, in screen pixels. Gives nothing when the
// frame has no bounds.
std::optional<OverlayPlacement> present_place_overlay(const Document& doc, double scale, PresentRect area,
                                                      const PresentOverlay& overlay) {
    const std::optional<Rect> box = doc_node_world_bounds(doc, overlay.frame);
    if (!box) return std::nullopt;
    const auto w = static_cast<float>((box->x1 - box->x0) * scale);
    const auto h = static_cast<float>((box->y1 - box->y0) * scale);
    // Centred is the starting point, and the cases below replace just the axes they pin. In an
    // area from 0 to 400, an overlay 100 wide starts at 150.
    const float cx = (area.x0 + area.x1) * 0.5f - w * 0.5f, cy = (area.y0 + area.y1) * 0.5f - h * 0.5f;
    float x = cx, y = cy;
    switch (static_cast<OverlayPosition>(overlay.position)) {
        case OverlayPosition::topLeft: x = area.x0, y = area.y0; break;
        case OverlayPosition::topCenter: y = area.y0; break;
        case OverlayPosition::topRight: x = area.x1 - w, y = area.y0; break;
        case OverlayPosition::bottomLeft: x = area.x0, y = area.y1 - h; break;
        case OverlayPosition::bottomCenter: y = area.y1 - h; break;
        case OverlayPosition::bottomRight: x = area.x1 - w, y = area.y1 - h; break;
        case OverlayPosition::manual:
            // Manual placement is relative to the trigger's rectangle. A stored offset is in page
            // units from its top left corner; without one the overlay hangs from the bottom left
            // corner. Without a rectangle it stays centred.
            if (const TriggerRect& hot = overlay.trigger_rect) {
                if (overlay.offset) {
                    x = hot->x0 + static_cast<float>(overlay.offset->first * scale);
                    y = hot->y0 + static_cast<float>(overlay.offset->second * scale);
                } else {
                    x = hot->x0, y = hot->y1;
                }
            }
            break;
        default: break;
    }
    // The box corner serves as the view origin and x, y as its offset, so the frame's top left
    // corner lands exactly there.
    return OverlayPlacement{overlay.frame, box->x0, box->y0, scale, x, y, {x, y, x + w, y + h}};
}

// The top overlay takes the input while one is open; otherwise the current frame does.
NodeId present_active_screen(const PresentState& s) {
    return s.overlays.empty() ? s.current_frame : s.overlays.back().frame;
}

// Rebuilds the index when the generation or the active screen differs and otherwise returns it as
// it is. The reference points into the state, so a later rebuild changes what it shows.
const PresentScreenIndex& present_screen_index(PresentState& s) {
    PresentScreenIndex& x = s.screen_index;
    const NodeId screen = present_active_screen(s);
    if (x.made && x.generation == s.generation && x.screen == screen) return x;
    // Stamped before the document check, so an empty index is also kept and not rebuilt on each
    // call.
    x.made = true;
    x.generation = s.generation;
    x.screen = screen;
    x.hotspots.clear();
    x.key_triggers.clear();
    x.delay_triggers.clear();
    if (!s.live_document) return x;
    const Document& doc = *s.live_document;
    // Where the screen shows its layers: scrolled frames move their contents, as the drawing does.
    const std::optional<Document> display = present_display_document(s);
    for (const Hotspot& h : doc_present_hotspots(display ? *display : doc, screen))
        x.hotspots.push_back({h.id, h.x0, h.y0, h.x1, h.y1});
    // Triggers are read from the live document, unlike the hotspots, because their indices are
    // later looked up there.
    for (NodeId id : doc_subtree_ids(doc, screen)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        for (std::size_t i = 0; i < n->interactions().size(); ++i) {
            const Trigger& t = n->interactions()[i].trigger;
            if (std::holds_alternative<TriggerKeyPress>(t)) x.key_triggers.emplace_back(id, i);
            if (std::holds_alternative<TriggerAfterDelay>(t)) x.delay_triggers.emplace_back(id, i);
        }
    }
    return x;
}

// Uses the same mapping and clipping as the dispatch, but for a given document and root and
// without the cached index.
std::vector<std::pair<NodeId, PresentRect>> present_hotspot_rects(const Document& doc, NodeId root,
                                                                  const PresentViewTransform& view, PresentRect clip) {
    std::vector<std::pair<NodeId, PresentRect>> out;
    for (const Hotspot& h : doc_present_hotspots(doc, root))
        if (auto r = clipped_rect(view, h.x0, h.y0, h.x1, h.y1, clip)) out.emplace_back(h.id, *r);
    return out;
}

// Walks the visible layers depth first, letting later hits replace earlier ones, so the layer
// furthest on in document order wins. A hidden layer takes its whole subtree out.
std::optional<NodeId> present_hit_test(const Document& doc, NodeId root, const PresentViewTransform& view, float x,
                                       float y) {
    std::optional<NodeId> hit;
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible) continue;
        if (auto box = doc_node_world_bounds(doc, id)) {
            const PresentRect r = map_rect(view, box->x0, box->y0, box->x1, box->y1);
            if (r.contains(x, y)) hit = id;
        }
        // Pushed in reverse so that the first child is popped first. Children are visited even if
        // the point misses their parent, so content that sticks out can still be hit.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
    return hit;
}

// Lists the visible frames under the point that have somewhere to scroll. One whose content fits
// on both axes is left out, so it can't swallow the wheel.
std::vector<NodeId> present_scrollables_at(const PresentState& s, const Document& display,
                                           const PresentViewTransform& frame_view, NodeId frame, float x, float y) {
    std::vector<NodeId> out;
    for (NodeId id : doc_subtree_ids(display, frame)) {
        const Node* n = doc_node(display, id);
        if (!n || !n->visible || n->overflow == Overflow::none) continue;
        const auto box = doc_node_world_bounds(display, id);
        if (!box || !map_rect(frame_view, box->x0, box->y0, box->x1, box->y1).contains(x, y)) continue;
        // The current frame is measured against the device viewport where there is one; nested
        // frames pass none.
        const std::optional<Vec2> viewport = id == s.current_frame ? present_device_viewport(display, id) : std::nullopt;
        const Vec2 range = present_content_scroll_range(display, id, viewport);
        if (range.first != 0 || range.second != 0) out.push_back(id);
    }
    // Later ids in subtree order come first, the order in which scroll_targets offers them to the
    // wheel and the drag.
    std::ranges::reverse(out);
    return out;
}

// Motion runs first, so the dispatch works with this frame's scroll offsets. The result says
// whether an interaction ended the input, which keys are left for the view and whether another
// repaint is needed.
InputResult present_input_frame(PresentState& s, const InputFrame& in, const PresentInputLayout& layout, double now,
                                double dt) {
    InputResult out;
    run_motion(s, in, now, out);
    bool keys_seen = false;
    out.ended = run_dispatch(s, in, layout, now, dt, out, keys_seen);
    // Input that ended before the key step leaves every key press to the view.
    if (!keys_seen) out.unmatched = in.keys;
    // Motion still under way needs another frame even if no input arrives.
    if (s.scroll_animation || s.momentum || s.outgoing) out.repaint = true;
    return out;
}

}  // namespace zelto::shell
