// The presented frame's geometry: size options, zoom, device screen, window scrolling, overlays.
#include "zelto/ui/player/layout.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

// Works out where the presented screen lands in the caller's area and at what zoom. present_layout
// reads the page settings, refits and rebuilds the live document when the responsive size changes,
// then takes the display document, picks a zoom through rule and places the screen and its
// overlays. It also writes zoom, window_scroll_range and a clamped window_scroll back to the
// state, where the scroll functions read them. The scale helpers tie a mode's code to its stored
// word, label and place in the cycle.
double round_half_away(double v) { return std::round(v); }

// rx and ry are available size over content size. With 0.5 and 0.8, fit gives 0.5 so both sides
// show, and fill gives 0.8 so no gap is left. A NaN ry leaves rx to decide; a NaN rx passes
// through and is caught where present_layout bounds the zoom.
float rule(std::uint8_t s, float rx, float ry) {
    switch (s) {
        case kPresentFitWidth: return rx;
        case kPresentFill: return std::isnan(ry) ? rx : std::max(rx, ry);
        case kPresentActual: return 1.0f;
        default: return std::isnan(ry) ? rx : std::min(rx, ry);
    }
}

// While this holds, present_layout leaves window_scroll unclamped, so a drag or momentum may carry
// it past the range.
bool window_motion(const PresentState& s) {
    return (s.drag_scroll && s.drag_scroll->target.kind == ScrollTargetKind::window) ||
           (s.momentum && s.momentum->target.kind == ScrollTargetKind::window);
}

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
double clamp_axis(double v, double range) {
    if (!std::isfinite(v) || !std::isfinite(range)) return 0;
    return std::clamp(v, 0.0, std::max(range, 0.0));
}

}  // namespace

const char* present_scale_word(std::uint8_t scale) {
    switch (scale) {
        case kPresentFitWidth: return "fitWidth";
        case kPresentFill: return "fill";
        case kPresentActual: return "actual";
        default: return "fit";
    }
}

// Tries codes 0 to 3 against present_scale_word, so the words are spelled in one place; a mode
// with a higher code would not be found.
std::optional<std::uint8_t> present_scale_parse(std::string_view word) {
    for (std::uint8_t s = 0; s < 4; ++s)
        if (word == present_scale_word(s)) return s;
    return std::nullopt;
}

std::string_view present_scale_label_en(std::uint8_t scale, bool device) {
    switch (scale) {
        case kPresentFitWidth: return "Fit width";
        case kPresentFill: return device ? "Zoom device to fill window" : "Fill window";
        case kPresentActual: return device ? "Device at 100%" : "Actual size (100%)";
        default: return device ? "Fit device to window" : "Fit to window";
    }
}

std::vector<std::uint8_t> present_scale_cycle(bool device) {
    if (device) return {kPresentFit, kPresentFill, kPresentActual};
    return {kPresentFit, kPresentFitWidth, kPresentFill, kPresentActual};
}

// Wraps from the last mode to the first. A mode outside the cycle, such as fit width once a device
// is chosen, goes to fit.
std::uint8_t present_next_scale(std::uint8_t current, bool device) {
    const std::vector<std::uint8_t> cycle = present_scale_cycle(device);
    const auto it = std::ranges::find(cycle, current);
    if (it == cycle.end()) return kPresentFit;
    return std::next(it) == cycle.end() ? cycle.front() : *std::next(it);
}

// The old offset and motions were measured at the old zoom. With window_scroll unset, the next
// layout starts at the horizontal middle and the top.
void present_set_scale(PresentState& s, std::uint8_t scale) {
    s.scale_mode = scale;
    s.window_scroll.reset();
    s.drag_scroll.reset();
    s.momentum.reset();
    s.wheel_velocity.reset();
}

// area is read and written: with a device it ends up as the device screen. An early return leaves
// it as it was, though responsive_size may already have changed.
std::optional<PresentLayout> present_layout(PresentState& s, PresentRect& area, float margin, bool pane) {
    if (!s.live_document) return std::nullopt;
    const PrototypeSettings settings = present_page_settings(*s.live_document, s.current_frame);
    std::optional<DevicePreset> preset = doc_device_preset(settings);
    const bool device = preset.has_value();
    const bool landscape = device && preset->rotates && settings.rotation == DeviceRotation::landscape;
    const double W = device ? (landscape ? preset->height : preset->width) : 0;
    const double H = device ? (landscape ? preset->width : preset->height) : 0;

    if (settings.responsive) {
        // Rounded to whole units, so a fractional change of the area does not rebuild the document
        // every frame.
        const Vec2 target = device ? Vec2{W, H}
                                   : Vec2{round_half_away(double{area.x1} - area.x0), round_half_away(double{area.y1} - area.y0)};
        if (!s.responsive_size || s.responsive_size->first != target.first || s.responsive_size->second != target.second) {
            s.responsive_size = target;
            present_refresh(s);
        }
    } else if (s.responsive_size) {
        s.responsive_size.reset();
        present_refresh(s);
    }

    // Taken after the refresh above, so the bounds below belong to the refitted frame.
    std::optional<Document> doc = present_display_document(s);
    if (!doc) return std::nullopt;
    const std::optional<Rect> box = doc_node_world_bounds(*doc, s.current_frame);
    if (!box) return std::nullopt;
    const double Wb = box->x1 - box->x0, Hb = box->y1 - box->y0;

    const std::uint8_t scale = pane ? kPresentFit : s.scale_mode;
    const bool bezel = device && (pane || s.device_frame) && !preset->colors.empty();
    const float m = ((!device && settings.responsive) || scale == kPresentFitWidth || scale == kPresentFill) ? 0 : margin;
    const PresentRect inner{area.x0 + m, area.y0 + m, area.x1 - m, area.y1 - m};
    const float Aw = area.x1 - area.x0 - 2 * m, Ah = area.y1 - area.y0 - 2 * m;
    const double Cw = device ? W : Wb, Ch = device ? H : Hb;

    double z = 1;
    if (device || !settings.responsive) {
        const float rx = Aw / static_cast<float>(std::max(Cw, 1.0)), ry = Ah / static_cast<float>(std::max(Ch, 1.0));
        const float z1 = rule(scale, rx, ry);
        z = z1;
        // The insets depend on the screen's size, so the zoom is found without them first and then
        // corrected. If width decides, with Aw 400, Cw 400 and side insets of 20, z1 is 1, the
        // outer width 440 and the final zoom about 0.91.
        if (bezel) {
            const DeviceInsets in = ui_device_frame_insets(preset, {}, static_cast<float>(Cw * z1),
                                                           static_cast<float>(Ch * z1), landscape);
            const double ow = Cw * z1 + 2 * in.side, oh = Ch * z1 + in.top + in.bottom;
            z = z1 * rule(scale, Aw / static_cast<float>(std::max(ow, 1.0)), Ah / static_cast<float>(std::max(oh, 1.0)));
        }
    }
    // Fit never enlarges; the other modes may reach 16. A zoom that is not finite becomes 0.01.
    z = std::isfinite(z) ? std::min(std::max(z, 0.01), scale == kPresentFit ? 1.0 : 16.0) : 0.01;
    s.zoom = z;

    const double Sw = Cw * z, Sh = Ch * z;
    const DeviceInsets b = bezel ? ui_device_frame_insets(preset, {}, static_cast<float>(Sw), static_cast<float>(Sh), landscape)
                                 : DeviceInsets{};
    const double Ow = Sw + 2 * b.side, Oh = Sh + b.top + b.bottom;
    // An overflow of half a unit or less counts as none, so rounding leftovers do not make the
    // window scroll.
    const auto range_of = [](double r) { return r > 0.5 ? r : 0.0; };
    s.window_scroll_range = {range_of(Ow - Aw), range_of(Oh - Ah)};
    if (s.window_scroll && !window_motion(s))
        s.window_scroll = Vec2{clamp_axis(s.window_scroll->first, s.window_scroll_range.first),
                               clamp_axis(s.window_scroll->second, s.window_scroll_range.second)};

    const auto [rx, ry] = s.window_scroll_range;
    // On overflow the picture hangs from the inner edge less the scroll; a range of 100 with no
    // offset set starts 50 to the left. Otherwise it is centred in the area. present_scroll_offset
    // uses the same defaults.
    const double ox = rx > 0 ? inner.x0 - (s.window_scroll ? s.window_scroll->first : rx / 2)
                             : (double{area.x0} + area.x1) / 2 - Ow / 2;
    const double oy = ry > 0 ? inner.y0 - (s.window_scroll ? s.window_scroll->second : 0.0)
                             : (double{area.y0} + area.y1) / 2 - Oh / 2;

    PresentLayout l;
    l.screen = {static_cast<float>(ox + b.side), static_cast<float>(oy + b.top), static_cast<float>(ox + b.side + Sw),
                static_cast<float>(oy + b.top + Sh)};
    // An overlay that cannot be placed is skipped, so positions in l.overlays need not match those
    // in s.overlays.
    for (const PresentOverlay& o : s.overlays)
        if (auto p = present_place_overlay(*doc, z, l.screen, o)) l.overlays.push_back(*p);
    for (const ClosingOverlay& c : s.closing_overlays)
        if (auto p = present_place_overlay(*doc, z, l.screen, c.overlay)) l.closing.push_back(*p);
    l.device = preset;
    l.zoom = z;
    l.frame_page_x = box->x0;
    l.frame_page_y = box->y0;
    l.frame_screen_x = static_cast<float>((double{l.screen.x0} + l.screen.x1) / 2 - Wb * z / 2);
    l.frame_screen_y = static_cast<float>((double{l.screen.y0} + l.screen.y1) / 2 - Hb * z / 2);
    l.clip = device ? l.screen : area;
    if (device) area = l.screen;
    if (bezel) {
        // bezel guarantees at least one colour; the first one stands in when the settings name
        // none of them.
        const DeviceColor* c = &preset->colors.front();
        for (const DeviceColor& e : preset->colors)
            if (e.name == settings.color) c = &e;
        l.device_color = PresentDeviceColor{c->name, c->r, c->g, c->b};
    }
    l.landscape = landscape;
    // Empties doc, so the overlays above must be placed before this.
    l.display = std::move(*doc);
    return l;
}

PresentViewTransform present_frame_transform(const PresentLayout& l) {
    return {l.frame_page_x, l.frame_page_y, l.zoom, l.frame_screen_x, l.frame_screen_y};
}

PresentViewTransform present_overlay_transform(const OverlayPlacement& o) {
    return {o.page_x, o.page_y, o.scale, o.screen_x, o.screen_y};
}

}  // namespace zelto::shell
