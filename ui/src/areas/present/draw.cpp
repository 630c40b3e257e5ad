// The presentation's drawing pass.
#include "present/draw.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/render.hpp"
#include "zelto/ui/host/texture.hpp"
#include "player/device_frame.hpp"
#include "zelto/ui/player/input.hpp"
#include "player/paint.hpp"
#include "zelto/ui/player/transitions.hpp"

namespace zelto::shell {
namespace {

constexpr std::uint8_t kSmartAnimate = static_cast<std::uint8_t>(PresentTransition::smartAnimate);

PresentRect intersect(PresentRect a, PresentRect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PresentRect map_box(const PresentTexture& t, double origin_x, double origin_y, float screen_x, float screen_y, double z) {
    return {static_cast<float>(screen_x + (t.box_x0 - origin_x) * z), static_cast<float>(screen_y + (t.box_y0 - origin_y) * z),
            static_cast<float>(screen_x + (t.box_x1 - origin_x) * z), static_cast<float>(screen_y + (t.box_y1 - origin_y) * z)};
}

ImU32 premul(std::uint8_t r, std::uint8_t g, std::uint8_t b, double factor) {
    const auto ch = [&](double v) { return static_cast<std::uint8_t>(std::clamp(v * factor + 0.5, 0.0, 255.0)); };
    return IM_COL32(ch(r), ch(g), ch(b), ch(255));
}

ImU32 doc_color(const Color& c, double factor) {
    const double a = std::clamp(static_cast<double>(c.a), 0.0, 1.0) * factor;
    const auto ch = [&](float v) { return static_cast<std::uint8_t>(std::clamp(v * a * 255.0 + 0.5, 0.0, 255.0)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint8_t>(std::clamp(a * 255.0 + 0.5, 0.0, 255.0)));
}

void image(ImDrawList& p, const PresentImage& img, PresentRect at, PresentRect clip, float ox, float oy,
           PresentRect reference, float opacity, bool outgoing) {
    p.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), true);
    TransitionImage t{img.toolkit_id(), at, reference, ox, oy, opacity, {0, 0, 1, 1}};
    if (outgoing) present_paint_outgoing(p, t);
    else present_paint_incoming(p, t);
    p.PopClipRect();
}

struct Screen {
    NodeId frame = 0;
    PresentViewTransform view;
    PresentRect clip;
};

Screen top_screen(const PresentState& s, const PresentLayout& l) {
    if (!l.overlays.empty())
        return {l.overlays.back().frame, present_overlay_transform(l.overlays.back()), intersect(l.overlays.back().rect, l.screen)};
    return {s.current_frame, present_frame_transform(l), l.clip};
}

}  // namespace

std::optional<double> present_next_timer(PresentState& s, const Document& display, double now) {
    std::optional<double> best;
    const auto take = [&](double v) {
        if (!best || v < *best) best = v;
    };
    if (!s.outgoing) {
        const double appeared = s.overlays.empty() ? s.entered_at : s.overlays.back().opened_at;
        for (const auto& [id, i] : present_screen_index(s).delay_triggers) {
            const Node* n = doc_node(display, id);
            if (!n || i >= n->interactions().size()) continue;
            const auto* d = std::get_if<TriggerAfterDelay>(&n->interactions()[i].trigger);
            if (d && !s.fired_after_delay.contains({id, i}))
                take(std::min(static_cast<double>(d->ms) / 1000.0 + appeared - now, 60.0));
        }
    }
    for (const PendingTrigger& p : s.pending_triggers) take(std::clamp(p.fire_time - now, 0.0, 60.0));
    return best;
}

PresentDrawResult present_draw(PresentState& s, ImDrawList& p, const PresentDrawInput& in, const PresentImageUpload& upload) {
    PresentDrawResult out;
    const PresentLayout& l = in.layout;
    const PresentRect& S = l.screen;
    const PresentRect C = intersect(l.clip, in.area);
    const double r = static_cast<double>(in.pixels_per_point) * l.zoom;
    const auto texture = [&](const Document& doc, NodeId frame) {
        return present_frame_texture(s, doc, {frame, r, in.now, in.texture_side}, upload,
                                     [&](double after) { out.repaint_after = std::min(out.repaint_after.value_or(after), after); });
    };

    present_device_body(p, l);
    if (l.device) {
        const PrototypeSettings settings = present_page_settings(l.display, s.current_frame);
        ui_draw_premultiplied_begin(&p);
        p.AddRectFilled(ImVec2(S.x0, S.y0), ImVec2(S.x1, S.y1), doc_color(settings.background, 1));
        ui_draw_premultiplied_end(&p);
    }
    const std::optional<PresentTexture> current = texture(l.display, s.current_frame);
    const PresentRect current_rect =
        current ? map_box(*current, l.frame_page_x, l.frame_page_y, l.frame_screen_x, l.frame_screen_y, l.zoom) : PresentRect{};

    bool drawn = false;
    if (s.outgoing) {
        OutgoingScreen& o = *s.outgoing;
        const double t = std::clamp((in.now - o.start) / std::max(o.duration, 0.001), 0.0, 1.0);
        if (t >= 1) {
            s.outgoing.reset();
        } else {
            out.repaint_now = true;
            const double e = doc_easing_eval(o.easing, t);
            if (o.type == kSmartAnimate) {
                const auto started = std::chrono::steady_clock::now();
                const Document mid = present_smart_animate(o.display, o.frame_left, l.display, s.current_frame, e);
                if (auto box = doc_node_render_bounds(mid, s.current_frame)) {
                    const double sc = present_raster_scale(r, box->width(), box->height(), in.texture_side);
                    if (auto pix = render_rasterize_nodes(mid, {s.current_frame}, *box, sc, 0)) {
                        const UiColorImage img = ui_pixmap_to_color_image(std::move(pix->data), pix->width, pix->height,
                                                                          l.display.color_profile == ColorProfile::displayP3);
                        if (auto made = upload("present-anim", img)) {
                            s.smart_animate_image = made;
                            const PresentTexture mt{made, box->x0, box->y0, box->x1, box->y1};
                            image(p, *made, map_box(mt, l.frame_page_x, l.frame_page_y, l.frame_screen_x, l.frame_screen_y, l.zoom),
                                  S, 0, 0, S, 1, false);
                            drawn = true;
                        }
                    }
                }
                s.last_render_ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            } else if (o.image && current && doc_node(o.display, o.frame_left)) {
                if (auto old_box = doc_node_world_bounds(o.display, o.frame_left)) {
                    const auto w = static_cast<float>((old_box->x1 - old_box->x0) * l.zoom);
                    const auto h = static_cast<float>((old_box->y1 - old_box->y0) * l.zoom);
                    const float cx = (S.x0 + S.x1) / 2, cy = (S.y0 + S.y1) / 2;
                    const PresentRect r_old{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
                    const PresentTexture ot{o.image, o.image->box_x0, o.image->box_y0, o.image->box_x1, o.image->box_y1};
                    const PresentRect old_rect = map_box(ot, old_box->x0, old_box->y0, r_old.x0, r_old.y0, l.zoom);
                    const TransitionPose pose = present_transition_pose(o.type, o.direction, e);
                    PresentRect clip = S;
                    if (o.type == static_cast<std::uint8_t>(PresentTransition::dissolve) && !l.device)
                        clip = {std::min(S.x0, r_old.x0), std::min(S.y0, r_old.y0), std::max(S.x1, r_old.x1),
                                std::max(S.y1, r_old.y1)};
                    clip = intersect(clip, in.area);
                    const auto draw_old = [&] {
                        image(p, *o.image, old_rect, clip, pose.out_x, pose.out_y, r_old, pose.out_opacity, true);
                    };
                    const auto draw_new = [&] {
                        image(p, *current->image, current_rect, clip, pose.in_x, pose.in_y, S, pose.in_opacity, false);
                    };
                    if (pose.outgoing_on_top) draw_new(), draw_old();
                    else draw_old(), draw_new();
                    drawn = true;
                }
            }
        }
    }
    if (!drawn && current) image(p, *current->image, current_rect, C, 0, 0, S, 1, false);

    // Overlays: closing ones run backwards beneath the open ones.
    struct Entry {
        const PresentOverlay* overlay;
        const OverlayPlacement* place;
        double progress;
    };
    std::vector<Entry> entries;
    {
        std::size_t k = 0;
        for (const ClosingOverlay& c : s.closing_overlays) {
            const double d = c.overlay.duration;
            if (!(in.now - c.close_start < d)) continue;
            const double prog = 1 - std::clamp((in.now - c.close_start) / std::max(d, 0.001), 0.0, 1.0);
            if (k < l.closing.size()) entries.push_back({&c.overlay, &l.closing[k], prog});
            ++k;
        }
        for (std::size_t i = 0; i < s.overlays.size() && i < l.overlays.size(); ++i) {
            const PresentOverlay& o = s.overlays[i];
            const double prog = o.duration > 0 ? std::clamp((in.now - o.opened_at) / o.duration, 0.0, 1.0) : 1.0;
            entries.push_back({&o, &l.overlays[i], prog});
        }
    }
    const PresentRect SC = intersect(S, in.area);
    for (const Entry& e : entries) {
        if (e.progress < 1) out.repaint_now = true;
        const double eased = doc_easing_eval(e.overlay->easing, e.progress);
        TransitionPose pose;
        if (e.overlay->type != 0) pose = present_transition_pose(e.overlay->type, e.overlay->direction, eased);
        // The backdrop's colour is premultiplied, and so is its blending: a half-shown white backdrop is no grey.
        if (e.overlay->background) {
            ui_draw_premultiplied_begin(&p);
            p.AddRectFilled(ImVec2(SC.x0, SC.y0), ImVec2(SC.x1, SC.y1), doc_color(*e.overlay->background, e.progress));
            ui_draw_premultiplied_end(&p);
        }
        if (auto t = texture(l.display, e.overlay->frame)) {
            const PresentRect at = map_box(*t, e.place->page_x, e.place->page_y, e.place->screen_x, e.place->screen_y, e.place->scale);
            image(p, *t->image, at, SC, pose.in_x, pose.in_y, e.place->rect, pose.in_opacity, false);
        }
    }
    std::erase_if(s.closing_overlays, [&](const ClosingOverlay& c) { return !(in.now - c.close_start < c.overlay.duration); });

    // The hotspot flash.
    const Screen top = top_screen(s, l);
    if (in.now < s.flash_until) {
        const double a = (s.flash_until - in.now) * 2;
        const PresentRect clip = intersect(top.clip, in.area);
        p.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), true);
        ui_draw_premultiplied_begin(&p);
        for (const auto& [id, rect] : present_hotspot_rects(l.display, top.frame, top.view, top.clip)) {
            p.AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), premul(0x0D, 0x99, 0xFF, a / 4), 4);
            p.AddRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), premul(0x0D, 0x99, 0xFF, a), 4, 0, 1.5f);
        }
        ui_draw_premultiplied_end(&p);
        p.PopClipRect();
        out.repaint_now = true;
    }
    // The inspected layer's outline.
    if (!in.pane && s.inspect && s.inspected_layer && doc_is_ancestor_or_self(l.display, top.frame, *s.inspected_layer))
        if (auto box = doc_node_world_bounds(l.display, *s.inspected_layer)) {
            const PresentRect hover = l.overlays.empty() ? l.clip : l.screen;
            const auto& v = top.view;
            const ImVec2 a(static_cast<float>(v.offset_x + (box->x0 - v.origin_x) * v.scale),
                           static_cast<float>(v.offset_y + (box->y0 - v.origin_y) * v.scale));
            const ImVec2 b(static_cast<float>(v.offset_x + (box->x1 - v.origin_x) * v.scale),
                           static_cast<float>(v.offset_y + (box->y1 - v.origin_y) * v.scale));
            p.PushClipRect(ImVec2(hover.x0, hover.y0), ImVec2(hover.x1, hover.y1), true);
            p.AddRect(a, b, IM_COL32(0x0D, 0x99, 0xFF, 255), 0, 0, 1.5f);
            p.PopClipRect();
        }
    present_device_screen_cover(p, l);
    if (auto t = present_next_timer(s, l.display, in.now)) {
        const double after = std::max(*t, 0.0);
        out.repaint_after = std::min(out.repaint_after.value_or(after), after);
    }
    return out;
}

}  // namespace zelto::shell
