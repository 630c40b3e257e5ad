// The player's record: following the editor, the documents it plays and draws, changing screens,
// overlays closing, restarting and scroll positions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/document/key_names.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/ui/player/playback.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {
namespace {

// Holds the chain of documents behind the player and the changes of screen. base_document is what
// last arrived, working_document takes the actions' edits, present_refresh makes live_document
// from it, and present_display_document adds scrolling and the device size. The display copy is
// cached by generation, so a change that affects it has to step that number. present_go_to and
// present_restart clear the old screen's state, refresh and finish in shown, which restarts the
// timers.
bool exists(const std::optional<Document>& doc, NodeId id) { return doc && doc_node(*doc, id) != nullptr; }

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// These motions aim at containers and ranges of the screen or document being replaced.
// window_scroll is not touched; callers that change the screen reset it themselves.
void drop_motion(PresentState& s) {
    s.scroll_animation.reset();
    s.momentum.reset();
    s.wheel_velocity.reset();
    s.drag_scroll.reset();
}

// A frame has just come on screen: its sections remember it and its timers start afresh.
void shown(PresentState& s, NodeId frame, double now) {
    if (s.live_document) doc_present_remember_sections(*s.live_document, frame, s.section_memory);
    s.entered_at = now;
    s.fired_after_delay.clear();
    // Triggers still waiting were queued on the screen just left and must not run on the new one.
    s.pending_triggers.clear();
    s.hovered.clear();
    ++s.generation;
}

}  // namespace

// Keeps a pointer to services, so they must outlive the state. There is no document until
// present_sync_document brings one.
PresentState present_new(NodeId start, const EngineServices& services) {
    PresentState s;
    s.services = &services;
    s.current_frame = start;
    s.start_frame = start;
    return s;
}

// Compares the pointers and not the contents, so calling it again with the same document costs
// nothing. A new document overwrites the working one, and with it the variables and variants that
// actions had set.
void present_sync_document(PresentState& s, std::shared_ptr<const Document> shared, double now) {
    if (s.shared_source == shared) return;
    const bool first = s.shared_source == nullptr;
    s.shared_source = std::move(shared);
    if (s.shared_source) {
        s.base_document = *s.shared_source;
        s.working_document = *s.shared_source;
    } else {
        s.base_document.reset();
        s.working_document.reset();
    }
    present_refresh(s);
    // Nothing has been played yet, so there are no references to prune; only the clock is started.
    if (first) {
        s.entered_at = now;
        return;
    }
    // The screen being shown survived the edit, so playing goes on there and only what points to
    // deleted frames is dropped.
    if (exists(s.live_document, s.current_frame)) {
        const Document& live = *s.live_document;
        const auto gone = [&](NodeId id) { return doc_node(live, id) == nullptr; };
        std::erase_if(s.history, [&](const PresentHistoryEntry& e) { return gone(e.frame); });
        std::erase_if(s.overlays, [&](const PresentOverlay& o) { return gone(o.frame); });
        std::erase_if(s.closing_overlays, [&](const ClosingOverlay& c) { return gone(c.overlay.frame); });
        // The restore point and the outgoing screen hold copies of the old document; restoring one
        // would bring back content from before the edit.
        s.restore_point.reset();
        s.outgoing.reset();
        drop_motion(s);
        std::erase_if(s.scroll_offsets, [&](const auto& e) { return gone(e.first); });
        // An edit may have shortened the content: an offset of 500 no longer fits a range of 300,
        // so the offsets left are fitted to the new ranges.
        for (auto& [frame, offset] : s.scroll_offsets) {
            const Vec2 range = present_scroll_range(s, live, {ScrollTargetKind::frame, frame});
            offset = present_clamp_scroll(offset.first, offset.second, range.first, range.second);
        }
        ++s.generation;
    } else if (exists(s.live_document, s.start_frame)) {
        // The current frame is gone but the start frame is left. If both are gone, the ids stay as
        // they are.
        present_restart(s, s.start_frame, now);
    }
}

namespace {

// Above this many edited layers the difference is not followed up and present_refresh makes the
// live document in full.
constexpr std::uint64_t kRefreshEditLimit = 256;

bool uses_gamepad(const Node& n) {
    for (const Interaction& i : n.interactions())
        if (const auto* key = std::get_if<TriggerKeyPress>(&i.trigger); key && doc_key_is_gamepad_button(key->key))
            return true;
    return false;
}

// A layer whose edit can change what making the live document does to other layers: instances take
// interactions from their main and its variants, and fixed layers go last among their siblings.
bool reaches_others(const Node* n) {
    // Null stands for a layer missing from one of the two documents. The caller tests both sides,
    // so an added or deleted layer is judged by the side that has it.
    return n && (n->as<InstanceKind>() || n->as<ComponentKind>() || n->as<ComponentSetKind>() ||
                 n->scroll_position == ScrollPosition::fixed);
}

// The live document of a working one that differs from the last by a few layers, none of which
// touches another's making: the working one with the layers the last making changed copied over.
// None when that does not hold.
std::optional<Document> refreshed_by_edit(const PresentState& s, bool& gamepad) {
    // Fitting to a responsive size can change layers that were not edited, so the shortcut is
    // refused if the last making used one or the next one will.
    if (!s.refreshed_from || !s.live_document || s.refreshed_responsive || s.responsive_size) return std::nullopt;
    const Document& working = *s.working_document;
    const Document& before = *s.refreshed_from;
    const auto edited = doc_diff_node_ids(working, before.nodes, kRefreshEditLimit);
    if (!edited) return std::nullopt;
    bool gained = false, lost = false;
    for (NodeId id : *edited) {
        const Node* now = doc_node(working, id);
        const Node* was = doc_node(before, id);
        // The search needs refresh_changed in ascending order. A layer changed both by the edit
        // and by the last making cannot be patched, because copying its old made form would undo
        // the edit.
        if (reaches_others(now) || reaches_others(was) || std::ranges::binary_search(s.refresh_changed, id))
            return std::nullopt;
        gained = gained || (now && uses_gamepad(*now));
        lost = lost || (was && uses_gamepad(*was));
    }
    // A controller key gone may have been the last one: only a walk of every layer can tell.
    if (lost && !gained) return std::nullopt;
    // A key gained settles it; otherwise the earlier answer still holds, as none was lost.
    gamepad = gained || s.uses_gamepad;
    Document live = working;
    // These layers differed between working and live after the last full making. One that the old
    // live document lacks had been removed by the making, so it is removed again.
    for (NodeId id : s.refresh_changed) {
        const NodeRef* made = s.live_document->nodes.find(id);
        if (made) doc_nodes_insert(live.nodes, id, *made);
        else doc_nodes_remove(live.nodes, id);
    }
    return live;
}

}  // namespace

// Needed after a change to working_document, and after one to responsive_size. It tries the cheap
// patch first and falls back to making everything anew.
void present_refresh(PresentState& s) {
    // Stepped before the early returns, so the cached display document goes stale on all paths,
    // also when the document is gone.
    ++s.generation;
    if (!s.working_document) {
        s.live_document.reset();
        s.refreshed_from.reset();
        s.uses_gamepad = false;
        return;
    }
    bool gamepad = false;
    if (std::optional<Document> live = refreshed_by_edit(s, gamepad)) {
        s.live_document = std::move(*live);
        s.uses_gamepad = gamepad;
        // refresh_changed stays as it is: the patched live document differs from the working one
        // in the same layers as before.
        s.refreshed_from = *s.working_document;
        return;
    }
    Document live = *s.working_document;
    if (s.responsive_size && s.services)
        proto_fit_layer_to_screen(live, s.current_frame, s.responsive_size->first, s.responsive_size->second,
                                  *s.services);
    doc_present_prepare_instances(live);
    present_fixed_children_last(live);
    s.uses_gamepad = doc_uses_gamepad_keys(live);
    // Records, without a limit, which layers the making changed, for the next refreshed_by_edit.
    // It has to run before live is moved away below.
    s.refresh_changed =
        doc_diff_node_ids(live, s.working_document->nodes, std::numeric_limits<std::uint64_t>::max()).value_or(
            std::vector<NodeId>{});
    s.live_document = std::move(live);
    s.refreshed_from = *s.working_document;
    s.refreshed_responsive = s.responsive_size.has_value();
}

// Returns the cached copy while the generation is unchanged, so a change made without stepping it
// would not show.
std::optional<Document> present_display_document(PresentState& s) {
    if (s.display_cache && s.display_cache->second == s.generation) return s.display_cache->first;
    if (!s.live_document) return std::nullopt;
    Document d = present_apply_scroll(*s.live_document, s.scroll_offsets);
    // The frame is cut to the visible part after scrolling: a 390 by 2000 frame on a 390 by 844
    // device becomes 390 by 844.
    if (auto viewport = present_device_viewport(*s.live_document, s.current_frame))
        present_resize_frame(d, s.current_frame, viewport->first, viewport->second);
    s.display_cache.emplace(d, s.generation);
    return d;
}

// Call it before changing the frame, offsets or documents, since it captures what is on screen at
// that moment.
void present_start_transition(PresentState& s, std::uint8_t type, std::uint8_t direction, double duration,
                              const Easing& easing, double now) {
    std::optional<Document> d = present_display_document(s);
    if (!d) return;
    std::shared_ptr<const PresentImage> image;
    if (auto it = s.frame_image_cache.find(s.current_frame); it != s.frame_image_cache.end()) image = it->second.image;
    // An instant change also drops an earlier outgoing screen, so a transition still running ends
    // here.
    if (!(duration > 0) || type == 0) {
        s.outgoing.reset();
        return;
    }
    s.outgoing = OutgoingScreen{std::move(*d), std::move(image), easing, std::nullopt, s.current_frame, now, duration,
                                type, direction};
}

// The order matters: the transition and the history entry need the old current_frame, and the
// transition also needs the old scroll offsets, so both come before the clearing.
void present_go_to(PresentState& s, NodeId frame, std::uint8_t type, std::uint8_t direction, double duration,
                   const Easing& easing, double now, bool push_history, bool preserve_scroll) {
    present_start_transition(s, type, direction, duration, easing, now);
    if (push_history) s.history.push_back({s.current_frame, easing, duration, type, direction});
    std::optional<Vec2> old_offset;
    // Saved before the offsets are cleared, for preserve_scroll.
    if (auto it = s.scroll_offsets.find(s.current_frame); it != s.scroll_offsets.end()) old_offset = it->second;
    s.scroll_offsets.clear();
    s.overlays.clear();
    drop_motion(s);
    s.window_scroll.reset();
    s.restore_point.reset();
    s.current_frame = frame;
    // Follows the change of current_frame, because the refresh fits that frame to a responsive
    // size.
    present_refresh(s);
    if (preserve_scroll && s.live_document && old_offset) {
        // The range is the new frame's, so an offset kept from a longer screen is fitted to a
        // shorter one. The write itself does not step the generation; shown does so just after.
        const Vec2 range =
            present_content_scroll_range(*s.live_document, frame, present_device_viewport(*s.live_document, frame));
        s.scroll_offsets[frame] = present_clamp_scroll(old_offset->first, old_offset->second, range.first, range.second);
    }
    shown(s, frame, now);
}

void present_close_top_overlay(PresentState& s, double now) {
    if (s.overlays.empty()) return;
    PresentOverlay top = std::move(s.overlays.back());
    s.overlays.pop_back();
    // An overlay without an animation simply disappears; the others move to closing_overlays to
    // play out.
    if (top.type != 0 && top.duration > 0) {
        // p is how far the opening had got, and the start of the closing is set back to match.
        // Halfway through 0.4 s, p is 0.5 and the start is now - 0.2, which leaves 0.2 s to close.
        const double p = std::clamp((now - top.opened_at) / top.duration, 0.0, 1.0);
        s.closing_overlays.push_back({now - (1 - p) * top.duration, std::move(top)});
    }
    s.hovered.clear();
}

void present_restart(PresentState& s, NodeId start, double now) {
    s.start_frame = start;
    s.current_frame = start;
    s.section_memory.clear();
    s.history.clear();
    s.overlays.clear();
    s.scroll_offsets.clear();
    drop_motion(s);
    s.window_scroll.reset();
    s.outgoing.reset();
    s.restore_point.reset();
    // Undoes what actions changed, such as variables and swapped variants, by going back to the
    // document as received.
    s.working_document = s.base_document;
    present_refresh(s);
    // Comes last because it reads the refreshed live document and fills section_memory, which was
    // cleared above.
    shown(s, start, now);
}

// Stores the values unclamped; bounds are the caller's matter. Values that are not finite are
// ignored.
void present_set_scroll(PresentState& s, ScrollTarget target, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (target.kind == ScrollTargetKind::window) {
        // Window scrolling moves the whole picture and not the document's content, so the
        // generation stays.
        s.window_scroll = Vec2{x, y};
        return;
    }
    // An unchanged offset returns early, which keeps the cached display document usable.
    if (auto it = s.scroll_offsets.find(target.frame); it != s.scroll_offsets.end() && it->second == Vec2{x, y}) return;
    s.scroll_offsets[target.frame] = {x, y};
    ++s.generation;
}

// An unset window offset reads as the horizontal middle and the top, the same place present_layout
// draws it, so a scroll starting from here does not jump.
Vec2 present_scroll_offset(const PresentState& s, ScrollTarget target) {
    if (target.kind == ScrollTargetKind::window)
        return s.window_scroll.value_or(Vec2{0.5 * s.window_scroll_range.first, 0});
    auto it = s.scroll_offsets.find(target.frame);
    return it == s.scroll_offsets.end() ? Vec2{0, 0} : it->second;
}

Vec2 present_scroll_range(const PresentState& s, const Document& doc, ScrollTarget target) {
    if (target.kind == ScrollTargetKind::window) return s.window_scroll_range;
    const std::optional<Vec2> viewport =
        target.frame == s.current_frame ? present_device_viewport(doc, target.frame) : std::nullopt;
    return present_content_scroll_range(doc, target.frame, viewport);
}

// Default settings when the layer has no page or the node found is not one.
PrototypeSettings present_page_settings(const Document& doc, NodeId layer) {
    const std::optional<NodeId> page = doc_page_of(doc, layer);
    const Node* n = page ? doc_node(doc, *page) : nullptr;
    const auto* kind = n ? n->as<PageKind>() : nullptr;
    return kind ? kind->prototype : PrototypeSettings{};
}

// The visible part of a frame on its device, the smaller of the two on each side. A frame of 300
// by 2000 on a 390 by 844 screen shows 300 by 844. None without a device or when the frame is
// missing.
std::optional<Vec2> present_device_viewport(const Document& doc, NodeId frame) {
    const PrototypeSettings settings = present_page_settings(doc, frame);
    const std::optional<DevicePreset> device = doc_device_preset(settings);
    if (!device) return std::nullopt;
    const Node* f = doc_node(doc, frame);
    if (!f) return std::nullopt;
    double w = device->width, h = device->height;
    if (settings.rotation == DeviceRotation::landscape && device->rotates) std::swap(w, h);
    const auto side = [](double frame_side, double screen) { return screen > 0 ? std::min(frame_side, screen) : frame_side; };
    return Vec2{side(f->width, w), side(f->height, h)};
}

// How far content reaches past the visible size on each axis that overflow lets scroll. Content is
// measured to its right and bottom edges, so layers left of or above the origin add nothing.
Vec2 present_content_scroll_range(const Document& doc, NodeId frame, std::optional<Vec2> viewport) {
    const Node* f = doc_node(doc, frame);
    if (!f || f->overflow == Overflow::none) return {0, 0};
    std::optional<double> right, bottom;
    for (NodeId c : f->children) {
        const Node* child = doc_node(doc, c);
        // Hidden layers take no room, and fixed ones stay put while the rest scrolls.
        if (!child || !child->visible || child->scroll_position == ScrollPosition::fixed) continue;
        const Rect box = doc_rect_transform(Rect{0, 0, child->width, child->height}, child->transform);
        right = std::max(right.value_or(-INFINITY), box.x1);
        bottom = std::max(bottom.value_or(-INFINITY), box.y1);
    }
    const auto& layout = f->layout();
    // right and bottom are set together, so testing one is enough. An empty frame with a layout
    // still goes on, as its padding counts.
    if (!right && !layout) return {0, 0};
    double ex = right.value_or(0), ey = bottom.value_or(0);
    if (layout) {
        ex += layout->padding[1];
        ey += layout->padding[2];
    }
    double vw = f->width, vh = f->height;
    // On a device the frame's own size counts as content: 2000 high with children down to 1500 on
    // an 844 high screen scrolls 1156.
    if (viewport) {
        ex = std::max(ex, f->width);
        ey = std::max(ey, f->height);
        vw = viewport->first;
        vh = viewport->second;
    }
    const bool horizontal = f->overflow == Overflow::horizontal || f->overflow == Overflow::both;
    const bool vertical = f->overflow == Overflow::vertical || f->overflow == Overflow::both;
    // Content smaller than the view, and an extent that is infinite or not a number, give 0.
    const auto range = [](bool on, double extent, double visible) {
        const double r = on ? std::max(0.0, extent - visible) : 0.0;
        return std::isinf(r) ? 0.0 : finite_or_zero(r);
    };
    return {range(horizontal, ex, vw), range(vertical, ey, vh)};
}

}  // namespace zelto::shell
