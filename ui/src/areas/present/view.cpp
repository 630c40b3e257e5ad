// The presentation view: toolbar, input to the player, layout and drawing, in that order.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/present/view.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "present/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/player/layout.hpp"
#include "zelto/ui/player/playback.hpp"
#include "present/flows_menu.hpp"
#include "present/options_menu.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {
namespace {

using namespace widget;

// The toolbar places these from its right edge leftwards, so the first entry ends up rightmost.
// Each label also goes into the button's widget id, so labels within a row must differ.
constexpr std::array kWindowButtons{
    PresentToolbarButton{"Close", kPresentClose, Icon::Close}, PresentToolbarButton{"Restart", kPresentRestart, Icon::Reset},
    PresentToolbarButton{"Options", kPresentOptions, Icon::Dots},
    PresentToolbarButton{"Comments", kPresentToggleComments, Icon::Comment},
    PresentToolbarButton{"Inspect", kPresentToggleInspect, Icon::Code}};
constexpr std::array kPaneButtons{PresentToolbarButton{"Close preview", kPresentClose, Icon::Close},
                                  PresentToolbarButton{"Present", kPresentOpenPresent, Icon::Play},
                                  PresentToolbarButton{"Restart", kPresentRestart, Icon::Reset}};

constexpr UiColor kAccent{0x0D, 0x99, 0xFF, 255};
constexpr float kLabelSize = 11.5f;

struct Colors {
    UiColor bar, separator, label, name, secondary, icon, hover;
};

// The separate window keeps a fixed dark palette whatever the theme; the pane takes the theme's
// tokens. The window's separator is transparent because only the pane draws that line.
Colors colors_for(UiContext& ctx, bool pane) {
    if (!pane)
        return {{0x2C, 0x2C, 0x2C, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}, {0xDC, 0xDC, 0xDC, 255},
                {0x8C, 0x8C, 0x8C, 255}, {255, 255, 255, 255}, {28, 28, 28, 28}};
    const Tokens t = tokens(ctx);
    return {t.panel_bg, t.border, t.text, t.text, t.text_secondary, t.icon, t.hover_bg};
}

// Multiplies each channel by alpha before rounding, so the result is premultiplied: red 1.0 at
// alpha 0.5 gives 128 for both red and alpha. The clamp keeps out-of-range channels from wrapping
// in the narrowing to 8 bits.
UiColor screen_color(const Color& c) {
    const auto ch = [&](float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * c.a * 255.0f), 0L, 255L)); };
    return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint8_t>(std::clamp(std::lround(c.a * 255.0f), 0L, 255L))};
}

// Owns the texture, so it lives as long as a shared pointer to this image is held.
struct GpuImage final : PresentImage {
    explicit GpuImage(UiTexture t) : texture(std::move(t)) {}
    void* toolkit_id() const override { return texture.toolkit_id(); }
    UiTexture texture;
};

// The default upload for the image sink. A texture that cannot be created yields null instead of
// an image.
std::shared_ptr<PresentImage> gpu_upload(const std::string& name, const UiColorImage& image) {
    auto t = UiTexture::create(name, image, UiTextureFilter::linear);
    if (!t) return nullptr;
    return std::make_shared<GpuImage>(std::move(*t));
}

// The next or previous top-level frame of the page in reading order; none at either end.
std::optional<NodeId> step_frame(const PresentState& s, int by) {
    // An open overlay blocks stepping, so the page's frames change only when the frame itself is
    // on top.
    if (!s.live_document || !s.overlays.empty()) return std::nullopt;
    const std::optional<NodeId> page = doc_page_of(*s.live_document, s.current_frame);
    if (!page) return std::nullopt;
    const std::vector<NodeId> frames = doc_page_frames_sorted(*s.live_document, *page);
    const auto it = std::ranges::find(frames, s.current_frame);
    if (it == frames.end()) return std::nullopt;
    // Signed arithmetic lets a step before the first frame show up as -1 and be refused; an
    // unsigned index would wrap. With three frames, index 2 and a step of 1 give 3, which is
    // refused too.
    const auto i = static_cast<std::ptrdiff_t>(it - frames.begin()) + by;
    if (i < 0 || i >= static_cast<std::ptrdiff_t>(frames.size())) return std::nullopt;
    return frames[static_cast<std::size_t>(i)];
}

bool no_mods(const KeyModifiers& m) { return !m.ctrl && !m.alt && !m.shift && !m.cmd; }

// Either of the two command flags sets cmd, so no_mods turns down a key press carrying one of
// them.
KeyModifiers key_mods(const UiMods& m) { return {m.ctrl, m.alt, m.shift, m.mac_cmd || m.command}; }

// The flows of the start frame's page, and the one the player started at.
struct FlowsInfo {
    std::vector<Flow> flows;
    // Points into `flows` above, or is null when no flow starts at the start frame. Moving the
    // struct keeps it valid, but in a copy it would still point into the source's vector.
    const Flow* current = nullptr;
};
FlowsInfo flows_of(const PresentState& s) {
    FlowsInfo out;
    if (!s.live_document) return out;
    const auto page = doc_page_of(*s.live_document, s.start_frame);
    if (!page) return out;
    if (const auto* p = doc_node(*s.live_document, *page)->as<PageKind>()) out.flows = p->flows;
    for (const Flow& f : out.flows)
        if (f.start == s.start_frame) {
            // When several flows share the start frame, the first in page order is taken.
            out.current = &f;
            break;
        }
    return out;
}

// Toolbar content; the action a button asked for.
std::uint8_t toolbar(PresentState& s, UiContext& ctx, UiRect rect, double now, const PresentViewOptions& o,
                     const Colors& c) {
    // Stays at nothing unless a button or the options menu asks for something. Restart is also
    // carried out here; the other codes are left to the caller.
    std::uint8_t action = kPresentNothing;
    const float cy = rect.y0 + o.toolbar_height / 2;
    float x = rect.x1 - (o.pane ? 6.0f : 8.0f);
    // Once a button's click has been taken, neither a later button nor a choice in the options
    // menu replaces its action in this frame.
    bool clicked_right = false;
    for (const PresentToolbarButton& b : present_toolbar_buttons(o.pane)) {
        const std::string_view label = ui_tr_text(b.label);
        // Pane buttons are fixed 24-point icon squares; window buttons fit their translated text
        // plus 8 points on each side.
        const float w = o.pane ? 24.0f : text_width(label, kLabelSize) + 16;
        const UiRect r{x - w, cy - 12, x, cy + 12};
        // Moves to the right edge of the next button. In a pane ending at x 300, the first button
        // spans 270 to 294 and the next one ends at 268.
        x -= w + (o.pane ? 2.0f : 4.0f);
        // The id is built from the untranslated label, so changing the language does not give the
        // button a new identity.
        const UiResult res = interact(ctx, child_id("pbar", 0, b.label), r, Sense{true, false, false});
        (void)ui_a11y_button(ctx, res.id, r, label);
        const bool selected = (b.code == kPresentToggleComments && s.comments_shown) ||
                              (b.code == kPresentToggleInspect && s.inspect);
        if (selected) fill(r, kAccent, 5);
        else if (res.hovered) fill(r, c.hover, 5);
        if (o.pane) {
            icon(inset(r, 5), b.icon, c.icon);
            ui_hover_text_labelled(ctx, res, label);
        } else {
            text_centred(r, label, kLabelSize, c.label);
            if (b.code == kPresentToggleComments) ui_hover_text(res, ui_tr_text("Show comments (Shift+C)"));
            if (b.code == kPresentToggleInspect)
                ui_hover_text(res, ui_tr_text("Inspect the layer under the pointer: size, colours, typography"));
        }
        // Options opens a popup and then skips the click handling below, so its own code is never
        // returned; only a choice inside the menu produces an action.
        if (b.code == kPresentOptions) {
            if (ui_popup_below(ctx, res, 220)) {
                // Dereferenced without a check: present_view calls the toolbar only when there is
                // a live document.
                const Document& live = *s.live_document;
                const PrototypeSettings settings = present_page_settings(live, s.current_frame);
                std::optional<DevicePreset> preset = doc_device_preset(settings);
                // Presets are turned only if they can rotate, so a 390 by 844 device is offered to
                // the menu as 844 by 390 in landscape.
                if (preset && preset->rotates && settings.rotation == DeviceRotation::landscape)
                    std::swap(preset->width, preset->height);
                // The result has two levels: an empty optional means nothing was chosen this
                // frame, while a held false is a real choice, the fixed size.
                if (auto chosen = present_options_menu(s, ctx, preset, settings.responsive, now); chosen && !clicked_right)
                    action = *chosen ? kPresentMakeResponsive : kPresentMakeFixed;
                ui_popup_end(ctx);
            }
            continue;
        }
        if (res.clicked && !clicked_right) {
            action = b.code;
            clicked_right = true;
        }
    }
    // Flows, then the frame's name.
    float name_x = rect.x0 + (o.pane ? 8.0f : 12.0f);
    FlowsInfo flows = flows_of(s);
    if (!flows.flows.empty()) {
        // The label's font has no arrow glyph: the drop-down mark is an icon after the text.
        const std::string text(flows.current ? std::string_view(flows.current->name) : ui_tr_text("Flows"));
        // The 16 points pad the text and the other 14 make room for the chevron drawn near the
        // right end.
        const float w = text_width(text, kLabelSize) + 16 + 14;
        const UiRect r{name_x, cy - 12, name_x + w, cy + 12};
        const UiResult res = interact(ctx, child_id("pflows"), r, Sense{true, false, false});
        if (res.hovered) fill(r, c.hover, 5);
        ui_hover_text_labelled(ctx, res, text);
        family_text_lc(ctx, "semibold", r.x0 + 8, cy, text, kLabelSize, c.label);
        icon({r.x1 - 20, cy - 5, r.x1 - 10, cy + 5}, Icon::Chevron, c.label);
        if (ui_popup_below(ctx, res, 240)) {
            proto_present_flows_menu(ctx, flows.flows, s, now);
            ui_popup_end(ctx);
        }
        text_mid({r.x1 + 8, cy - 12, r.x1 + 20, cy + 12}, r.x1 + 8, "/", kLabelSize, c.secondary);
        // The frame's name starts 22 points after the flows button, leaving room for the slash.
        // Without flows it starts at the toolbar's left padding.
        name_x = r.x1 + 8 + 14;
    }
    const Node* frame = s.live_document ? doc_node(*s.live_document, s.current_frame) : nullptr;
    text_mid({name_x, cy - 12, std::max(name_x, rect.x1), cy + 12}, name_x, frame ? frame->name : std::string(),
             kLabelSize, c.name);
    // Done after the buttons and names are drawn but before present_view makes its layout, so the
    // layout already sees the restarted player.
    if (action == kPresentRestart) present_restart(s, s.start_frame, now);
    return action;
}

InputFrame read_input(PresentState& s, UiContext& ctx, const UiResult& area, UiRect area_rect, const PresentViewOptions& o,
                      double dt) {
    InputFrame in;
    UiWindowFrame& w = ctx.current();
    // A press the player already tracks keeps receiving the pointer outside the area while the
    // button is down, so a drag does not break off at the border.
    const bool held = s.pressed.has_value() && w.buttons_down[0];
    if (w.pointer && (area.hovered || contains(area_rect, *w.pointer) || held))
        in.pointer = std::pair{w.pointer->x, w.pointer->y};
    // A press must begin inside the area, while a release is reported wherever it happens;
    // otherwise a drag that ends outside would never finish.
    in.pressed = ui_primary_pressed(ctx) && w.pointer && contains(area_rect, *w.pointer);
    in.down = w.buttons_down[0];
    in.released = ui_primary_released(ctx);
    // Points per second: 8 points in 0.016 s give 500. With no time elapsed the velocity keeps its
    // default, which avoids dividing by zero.
    if (dt > 0) in.velocity = {static_cast<float>(w.pointer_delta.x / dt), static_cast<float>(w.pointer_delta.y / dt)};
    const bool over_area = w.pointer && contains(area_rect, *w.pointer);
    for (const UiEvent& e : w.events) {
        // Wheel events count only when the pointer was accepted above, and several in one frame
        // add up. One wheel unit becomes 50.
        if (e.kind == UiEventKind::wheel && in.pointer) {
            in.wheel.first += e.pos.x * 50;
            in.wheel.second += e.pos.y * 50;
        }
        // The pane takes keys only while the pointer is over its area; the window takes them
        // wherever the pointer is. Turning `keys` off blocks both.
        if (e.kind == UiEventKind::key && e.pressed && o.keys && (!o.pane || over_area))
            in.keys.push_back({e.key, key_mods(e.mods), e.repeat});
    }
    return in;
}

// Describes the layout to the input code. The last overlay is the topmost one and becomes the
// active target in place of the frame, while the frame's own transform and the device screen stay
// available.
PresentInputLayout input_layout(const PresentLayout& l) {
    PresentInputLayout in;
    in.frame = present_frame_transform(l);
    in.device_screen = l.screen;
    in.active = in.frame;
    in.active_rect = l.clip;
    if (!l.overlays.empty()) {
        in.active = present_overlay_transform(l.overlays.back());
        in.active_rect = l.overlays.back().rect;
        in.top_overlay = l.overlays.back().rect;
    }
    return in;
}

}  // namespace

// The spans refer to constant arrays with static lifetime, so callers may keep them.
std::span<const PresentToolbarButton> present_toolbar_buttons(bool pane) {
    if (pane) return kPaneButtons;
    return kWindowButtons;
}

// Handles keys the prototype left unmatched. An ignored result means the state was not changed and
// the key is not taken from the rest of the application.
PresentKeyOutcome present_builtin_key(PresentState& s, const PresentKeyPress& key, bool pane, double now) {
    // Holding a key down acts once, so a held arrow does not run through all the frames.
    if (key.repeat) return PresentKeyOutcome::ignored;
    const bool bare = no_mods(key.mods);
    int step = 0;
    // Arrows step with or without modifiers; Space and N only without them.
    if (key.key == "ArrowRight" || key.key == "Right") step = 1;
    else if (key.key == "ArrowLeft" || key.key == "Left") step = -1;
    else if (bare && (key.key == "Space" || key.key == "N")) step = 1;
    if (step != 0) {
        const std::optional<NodeId> to = step_frame(s, step);
        if (!to) return PresentKeyOutcome::ignored;
        // The target is a neighbour from step_frame, so at either end of the page this is not
        // reached and the key stays unconsumed.
        present_go_to(s, *to, 0, 0, 0, EasingLinear{}, now, true, false);
        return PresentKeyOutcome::consumed;
    }
    if (bare && key.key == "R") {
        present_restart(s, s.start_frame, now);
        return PresentKeyOutcome::consumed;
    }
    if (bare && key.key == "Z" && !pane && s.live_document) {
        const bool device = doc_device_preset(present_page_settings(*s.live_document, s.current_frame)).has_value();
        // Without a device and with a responsive size set, the scale is left alone and Z stays
        // unconsumed.
        if (!device && s.responsive_size) return PresentKeyOutcome::ignored;
        present_set_scale(s, present_next_scale(s.scale_mode, device));
        return PresentKeyOutcome::consumed;
    }
    return PresentKeyOutcome::ignored;
}

PresentImageSink& present_image_sink(UiContext& ctx) {
    PresentImageSink& slot = ctx.store().get_or_create<PresentImageSink>(ui_id("present_image_sink"));
    // Only an empty slot gets the GPU upload, so an upload function installed earlier stays in
    // use.
    if (!slot.upload) slot.upload = gpu_upload;
    return slot;
}

PresentViewResult present_view(PresentState& s, UiContext& ctx, UiRect rect, double now, const PresentViewOptions& o) {
    PresentViewResult out;
    // Clamped so that a clock running backwards gives 0 and a long pause counts as one second at
    // most: a gap of 5 s is passed to the input as 1 s.
    const double dt = std::clamp(now - s.last_frame_time, 0.0, 1.0);
    s.last_frame_time = now;
    const Colors c = colors_for(ctx, o.pane);
    ImDrawList* p = painter();
    const float radius = o.corner_radius;
    // Background and the toolbar strip.
    const PrototypeSettings settings =
        s.live_document ? present_page_settings(*s.live_document, s.current_frame) : PrototypeSettings{};
    const UiRect area{rect.x0, rect.y0 + o.toolbar_height, rect.x1, rect.y1};
    p->AddRectFilled(ImVec2(area.x0, area.y0), ImVec2(area.x1, area.y1), col(screen_color(settings.background)), radius,
                     ImDrawFlags_RoundCornersBottom);
    p->AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, area.y0), col(c.bar), radius, ImDrawFlags_RoundCornersTop);
    if (o.pane) p->AddLine(ImVec2(rect.x0, area.y0 - 0.5f), ImVec2(rect.x1, area.y0 - 0.5f), col(c.separator), 1);
    // Runs before the check for a missing frame, so the pane's buttons still work when there is
    // nothing to show.
    if (s.live_document) out.action = toolbar(s, ctx, rect, now, o, c);
    // Nothing to present.
    if (!s.live_document || !doc_node(*s.live_document, s.current_frame)) {
        if (!o.pane) {
            // A window with nothing to present asks to be closed, replacing whatever the toolbar
            // returned; the pane stays and shows a hint.
            out.action = kPresentClose;
            return out;
        }
        text_centred(area, ui_tr_text("Select a frame to preview it"), 12, {0xAA, 0xAA, 0xAA, 255});
        return out;
    }
    const UiResult area_res = interact(ctx, child_id("present_area"), area, Sense{true, true, false});
    PresentRect clip{area.x0, area.y0, area.x1, area.y1};
    std::optional<PresentLayout> layout = present_layout(s, clip, o.margin, o.pane);
    if (!layout) return out;
    // Input.
    const InputFrame in = read_input(s, ctx, area_res, area, o, dt);
    // Input is tested against the layout made just before it. Input may change the frame, scroll
    // or overlays, which is why the layout is made again before drawing.
    const InputResult r = present_input_frame(s, in, input_layout(*layout), now, dt);
    bool repaint = r.repaint;
    if (r.consumed) present_consume_key(ctx, r.consumed->key);
    // Built-in keys get only what the player did not match, so a prototype's own trigger on R wins
    // over restart. The first key consumed ends the loop, and none are tried once the player has
    // ended.
    if (!r.ended)
        for (const PresentKeyPress& k : r.unmatched)
            if (present_builtin_key(s, k, o.pane, now) == PresentKeyOutcome::consumed) {
                present_consume_key(ctx, k.key);
                repaint = true;
                break;
            }
    if (r.ended) repaint = true;
    // The predicate accepts every element, so this asks only whether anything is hovered. The drag
    // cursor is set afterwards and therefore wins.
    if (std::ranges::any_of(s.hovered, [](NodeId) { return true; })) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (s.drag_scroll) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    // Layout again and draw.
    clip = {area.x0, area.y0, area.x1, area.y1};
    layout = present_layout(s, clip, o.margin, o.pane);
    if (!layout) return out;
    // The part of the clip inside the area: a clip from x 100 to 900 in an area from 0 to 600
    // gives 100 to 600.
    const PresentRect visible{std::max(layout->clip.x0, area.x0), std::max(layout->clip.y0, area.y0),
                              std::min(layout->clip.x1, area.x1), std::min(layout->clip.y1, area.y1)};
    // Taken from the second layout, so the stored placement matches what is drawn in this frame.
    s.frame_placement = PresentFramePlacement{s.current_frame, layout->frame_page_x, layout->frame_page_y,
                                              layout->frame_screen_x, layout->frame_screen_y, layout->zoom, visible};
    if (!o.pane && s.inspect && ctx.current().pointer) {
        const UiVec2 at = *ctx.current().pointer;
        const bool overlay = !layout->overlays.empty();
        // With an overlay open the pointer may be anywhere on the screen rectangle, but only the
        // topmost overlay is hit-tested, not the frame beneath it.
        const PresentRect hover = overlay ? layout->screen : layout->clip;
        if (contains(area, at) && hover.contains(at.x, at.y)) {
            const NodeId top = overlay ? layout->overlays.back().frame : s.current_frame;
            const PresentViewTransform t = overlay ? present_overlay_transform(layout->overlays.back())
                                                   : present_frame_transform(*layout);
            // A miss leaves the last inspected layer in place.
            if (auto hit = present_hit_test(layout->display, top, t, at.x, at.y)) s.inspected_layer = *hit;
        }
    }
    PresentImageSink& sink = present_image_sink(ctx);
    // A side of 0 in the sink means no override, and the current texture limit applies.
    const std::uint32_t side = sink.texture_side ? sink.texture_side : ui_texture_limit_now();
    const PresentDrawInput draw_in{*layout, {area.x0, area.y0, area.x1, area.y1}, now, o.pane, pixels_per_point(), side};
    const PresentDrawResult drawn = present_draw(s, *p, draw_in, sink.upload);
    // Zero asks for the next frame at once, as running scroll animation or momentum needs. Below,
    // the drawing's own delay is used only if it is sooner: 0.2 replaces an empty value but not 0.
    if (drawn.repaint_now || repaint || s.scroll_animation || s.momentum) out.repaint_after = 0;
    if (drawn.repaint_after && (!out.repaint_after || *drawn.repaint_after < *out.repaint_after))
        out.repaint_after = drawn.repaint_after;
    return out;
}

}  // namespace zelto::shell
