// Running interactions and their actions on the player's own documents.
#include <algorithm>
#include <cmath>

#include "zelto/document/action_depth.hpp"
#include "zelto/document/spring_time.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/ui/player/playback.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/player/transitions.hpp"

namespace zelto::shell {
namespace {

// Carries out what an interaction holds, acting on PresentState. present_fire_interaction either
// queues a delayed mouse trigger or hands on to present_run_interaction, which runs the actions in
// order and may keep a restore point for hover and press. present_run_action picks the branch for
// an action's type and calls itself for conditional blocks. Edits go to the working document and
// reach the live one through present_refresh, while screen changes go through present_go_to. The
// returned bool tells whether something was done, and a queued trigger counts as not done.
template <class T>
bool is_trigger(const Trigger& t) {
    return std::holds_alternative<T>(t);
}

// The pointer reaches into the live document and is good only until present_refresh replaces that
// document. Null when the document or layer is missing or the index is past the end.
const Interaction* interaction_at(const PresentState& s, NodeId layer, std::size_t index) {
    if (!s.live_document) return nullptr;
    const Node* n = doc_node(*s.live_document, layer);
    if (!n || index >= n->interactions().size()) return nullptr;
    return &n->interactions()[index];
}

// Clears the marks for root and everything below it, so a frame opened again as an overlay can
// fire its delayed interactions again.
void forget_fired_inside(PresentState& s, const Document& doc, NodeId root) {
    std::erase_if(s.fired_after_delay,
                  [&](const auto& entry) { return doc_is_ancestor_or_self(doc, root, entry.first); });
}

// Walks outwards from the destination and collects one step for each ancestor that can scroll, so
// nested scrollers all move to bring the layer into view. The state is untouched until the steps
// are complete; false means no ancestor could scroll.
bool scroll_to(PresentState& s, const Document& live, const ActionScrollTo& a, std::uint8_t type, double duration,
               const Easing& easing, double now) {
    Vec2 offset{std::isfinite(a.offset.x) ? a.offset.x : 0.0, std::isfinite(a.offset.y) ? a.offset.y : 0.0};
    NodeId target = a.dest;
    std::vector<PresentScrollStep> steps;
    const std::vector<NodeId> ancestors = doc_ancestor_ids(live, a.dest);
    for (NodeId container : ancestors) {
        const Node* t = doc_node(live, target);
        if (!t) break;
        // Only the current frame is cut to the device screen; inner containers show their own
        // size.
        const std::optional<Vec2> viewport =
            container == s.current_frame ? present_device_viewport(live, container) : std::nullopt;
        const Vec2 range = present_content_scroll_range(live, container, viewport);
        // target stays as it is here, so the same layer is measured against the next ancestor out.
        if (!(range.first > 0) && !(range.second > 0)) continue;
        // Brings the target's box into the container's own coordinates. Without an inverse the
        // identity is used and the box stays in world coordinates.
        const auto inv = doc_affine_inverse(doc_node_world_transform(live, container));
        const Rect box = doc_rect_transform(Rect{0, 0, t->width, t->height},
                                            (inv ? *inv : Affine{}) * doc_node_world_transform(live, target));
        const Vec2 current = present_scroll_offset(s, {ScrollTargetKind::frame, container});
        // With range 300, position 450 and offset 20, the wish of 430 is held to 300. An axis that
        // cannot scroll keeps its current value.
        const auto axis = [](double r, double pos, double off, double cur) {
            if (!std::isfinite(r) || !std::isfinite(pos)) return 0.0;
            if (r > 0) return std::clamp(pos - off, 0.0, r);
            return cur;
        };
        // The live document is unscrolled: the box is where the layer sits at offset (0, 0).
        const Vec2 to{axis(range.first, box.x0, offset.first, current.first),
                      axis(range.second, box.y0, offset.second, current.second)};
        steps.push_back({current, container, to});
        // The action's offset counts for the innermost scrolling container alone. Further out, the
        // container itself becomes the layer to reveal.
        offset = {0, 0};
        target = container;
    }
    if (steps.empty()) return false;
    if (type == 0 || !(duration > 0)) {
        // All containers jump together, and one generation step makes the cached display document
        // stale.
        for (const PresentScrollStep& step : steps) s.scroll_offsets[step.container] = step.to;
        ++s.generation;
    } else {
        s.scroll_animation = ScrollAnimation{easing, std::move(steps), now, duration};
    }
    return true;
}

}  // namespace

// In seconds. A spring's settling time wins over the stored duration; without one, 300 ms gives
// 0.3.
double present_interaction_duration(const Interaction& i) {
    if (auto spring = spring_settle_time(i.easing)) return *spring;
    return static_cast<double>(i.duration_ms) / 1000.0;
}

// False when the interaction cannot be found or none of its actions did anything.
bool present_run_interaction(PresentState& s, NodeId layer, std::size_t index, TriggerRect trigger_rect, double now) {
    const Interaction* found = interaction_at(s, layer, index);
    if (!found) return false;
    const Interaction interaction = *found;  // actions may replace the documents
    const auto [type, direction] = present_transition_code(interaction.transition);
    const double duration = present_interaction_duration(interaction);
    const bool hover = is_trigger<TriggerOnHover>(interaction.trigger);
    const bool press = is_trigger<TriggerOnPress>(interaction.trigger);
    std::optional<RestorePoint> candidate;
    // The snapshot is taken before the actions change these fields. It is held in a local because
    // present_go_to clears s.restore_point while the actions run. A restore point already held is
    // kept, so a second hover or press does not replace it.
    if ((hover || press) && !s.restore_point && s.working_document) {
        candidate.emplace();
        candidate->working = s.working_document;
        candidate->overlays = s.overlays;
        candidate->history = s.history;
        candidate->scroll_offsets = s.scroll_offsets;
        candidate->current_frame = s.current_frame;
    }
    bool any = false;
    // The call stands left of the ||, so later actions still run after one has succeeded; the
    // other way round they would be skipped.
    for (const Action& a : interaction.actions)
        any = present_run_action(s, a, layer, type, direction, duration, interaction.easing, trigger_rect, now, 0) || any;
    // Kept only when something was done and the trigger has a rectangle. The easing and timing are
    // those of the interaction itself.
    if (any && candidate && trigger_rect) {
        candidate->easing = interaction.easing;
        candidate->trigger_rect = *trigger_rect;
        candidate->duration = duration;
        candidate->type = type;
        candidate->direction = direction;
        candidate->kind = hover ? 0 : 1;
        s.restore_point = std::move(candidate);
    }
    return any;
}

// Of the triggers, the four mouse ones are delayed here; the rest run at once whatever their
// delay_ms.
bool present_fire_interaction(PresentState& s, NodeId layer, std::size_t index, TriggerRect trigger_rect, double now,
                              NodeId root) {
    const Interaction* i = interaction_at(s, layer, index);
    if (i && (is_trigger<TriggerMouseEnter>(i->trigger) || is_trigger<TriggerMouseLeave>(i->trigger) ||
              is_trigger<TriggerMouseDown>(i->trigger) || is_trigger<TriggerMouseUp>(i->trigger))) {
        // The delay is capped and turned into seconds: 250 ms makes the entry due at now + 0.25.
        const double delay = static_cast<double>(std::min(i->delay_ms, kMaxInteractionDelayMs)) / 1000.0;
        if (delay > 0) {
            // A layer's interaction waits at most once. Firing it again while queued keeps the
            // first due time and rectangle.
            const bool queued = std::ranges::any_of(
                s.pending_triggers, [&](const PendingTrigger& p) { return p.layer == layer && p.index == index; });
            if (!queued) s.pending_triggers.push_back({layer, index, root, now + delay, trigger_rect});
            return false;
        }
    }
    return present_run_interaction(s, layer, index, trigger_rect, now);
}

bool present_run_action(PresentState& s, const Action& action, NodeId source, std::uint8_t type,
                        std::uint8_t direction, double duration, const Easing& easing, TriggerRect trigger_rect,
                        double now, std::uint32_t depth) {
    if (!s.live_document) return false;
    // A copy, because several branches replace s.live_document while still reading nodes and ids
    // from this one.
    const Document live = *s.live_document;
    return std::visit(
        [&](const auto& a) -> bool {
            using A = std::remove_cvref_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ActionNavigate>) {
                const std::optional<NodeId> dest = doc_present_resolve_destination(live, a.dest, s.section_memory);
                if (!dest || !doc_node(live, *dest)) return false;
                // Going to the current frame still counts while overlays are open, since
                // present_go_to closes them.
                if (*dest == s.current_frame && s.overlays.empty()) return false;
                present_go_to(s, *dest, type, direction, duration, easing, now, true, a.preserve_scroll);
                return true;
            } else if constexpr (std::is_same_v<A, ActionBack>) {
                // Back closes one overlay at a time and leaves the history alone until none is
                // open.
                if (!s.overlays.empty()) {
                    present_close_top_overlay(s, now);
                    s.hovered.clear();
                    return true;
                }
                if (s.history.empty()) return false;
                // Copied before pop_back destroys the entry; its frame, easing and duration are
                // needed below.
                const PresentHistoryEntry entry = s.history.back();
                s.history.pop_back();
                const auto [rt, rd] = present_reversed_transition(entry.type, entry.direction);
                // Passing false for push_history keeps Back from recording itself; otherwise two
                // Backs would swing between the same two frames.
                present_go_to(s, entry.frame, rt, rd, entry.duration, entry.easing, now, false, false);
                return true;
            } else if constexpr (std::is_same_v<A, ActionScrollTo>) {
                return scroll_to(s, live, a, type, duration, easing, now);
            } else if constexpr (std::is_same_v<A, ActionOpenOverlay>) {
                if (!doc_node(live, a.dest)) return false;
                forget_fired_inside(s, live, a.dest);
                std::optional<Vec2> offset;
                if (a.offset) offset = Vec2{a.offset->x, a.offset->y};
                // The values follow the field order of PresentOverlay, so a field moved there must
                // be moved here too.
                s.overlays.push_back({offset, easing, a.dest, now, duration, a.background, trigger_rect, type,
                                      direction, a.close_on_outside, static_cast<std::uint8_t>(a.position)});
                s.hovered.clear();
                return true;
            } else if constexpr (std::is_same_v<A, ActionSwapOverlay>) {
                if (!doc_node(live, a.dest)) return false;
                forget_fired_inside(s, live, a.dest);
                // The top overlay takes the new frame and restarts its opening animation, but
                // keeps its position, offset, background, trigger rectangle and outside-click
                // setting.
                if (!s.overlays.empty()) {
                    PresentOverlay& top = s.overlays.back();
                    top.frame = a.dest;
                    top.opened_at = now;
                    top.type = type;
                    top.direction = direction;
                    top.duration = duration;
                    top.easing = easing;
                } else {
                    // With nothing to swap, the frame opens as a centred overlay without a
                    // background that closes on a click outside.
                    s.overlays.push_back({std::nullopt, easing, a.dest, now, duration, std::nullopt, trigger_rect, type,
                                          direction, true, static_cast<std::uint8_t>(OverlayPosition::center)});
                }
                s.hovered.clear();
                return true;
            } else if constexpr (std::is_same_v<A, ActionCloseOverlay>) {
                if (s.overlays.empty()) return false;
                present_close_top_overlay(s, now);
                return true;
            } else if constexpr (std::is_same_v<A, ActionOpenUrl>) {
                // The cast matters: isspace is undefined for a negative char. A blank address
                // counts as done though nothing is queued.
                const bool blank = std::ranges::all_of(a.url, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
                if (!blank) s.urls_to_open.push_back(a.url);
                return true;
            } else if constexpr (std::is_same_v<A, ActionChangeTo>) {
                const std::optional<NodeId> target = doc_present_change_to_target(live, source, a.dest);
                if (!target || !doc_node(live, a.dest)) return false;
                // Must come before the swap, because it captures the screen as it is drawn now.
                present_start_transition(s, type, direction, duration, easing, now);
                if (!s.working_document) return false;
                const Node* inst = doc_node(*s.working_document, *target);
                // The change is made in the working document, since present_refresh rebuilds the
                // live one from it and would lose an edit made there.
                if (inst && inst->is<InstanceKind>()) (void)comp_swap_main(*s.working_document, *target, a.dest);
                present_refresh(s);
                return true;
            } else if constexpr (std::is_same_v<A, ActionSetVariable>) {
                if (!s.working_document || !s.services) return false;
                if (!doc_present_set_variable(*s.working_document, source, a.variable, a.value.json(),
                                             a.expr, *s.services))
                    return false;
                present_refresh(s);
                return true;
            } else if constexpr (std::is_same_v<A, ActionSetVariableMode>) {
                if (!s.working_document || !s.services) return false;
                if (!doc_present_set_mode(*s.working_document, s.current_frame, a.collection, a.mode, *s.services))
                    return false;
                present_refresh(s);
                return true;
            } else {
                // depth starts at 0 and grows by one with each nested block, which bounds the
                // recursion.
                if (!doc_action_blocks_entered(depth)) return false;
                // The block is picked once, from the document as it was on entry. The inner
                // actions copy the live document afresh, so they see what earlier ones changed
                // without altering the choice.
                const std::vector<Action> picked = doc_present_pick_block(live, source, a.blocks);
                bool any = false;
                for (const Action& inner : picked)
                    any = present_run_action(s, inner, source, type, direction, duration, easing, trigger_rect, now,
                                             depth + 1) ||
                          any;
                return any;
            }
        },
        action.v);
}

}  // namespace zelto::shell
