/*
 * Keeps the canvas's picture of the document in step with the view. The viewport and the canvas
 * rectangle give an image size, the size and the tab give a key, and a key unlike the last one
 * sent becomes a request to the worker. A finished result updates the texture and its placement
 * together, and drawing maps that placement through the present viewport. The window's canvas
 * state links these steps: it holds the last key, the texture and the placement.
 */
#include "canvas/image.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/base/saturate.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto::shell {

namespace {

constexpr double kU32Max = double(std::numeric_limits<std::uint32_t>::max());

// Converting a double outside the target's range is undefined in C++, so both ends are caught
// before the cast. Fractions are cut off; callers round up first.
std::uint32_t side_of(double v) {
    if (!(v > 0)) return 0;  // NaN too
    return v >= kU32Max ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(v);
}

// Page units × `unit`, truncated toward zero; not finite gives 0, a finite overflow saturates.
std::int64_t quantise(double v, double unit) { return std::isfinite(v) ? saturating_cast<std::int64_t>(v * unit) : 0; }

std::pair<double, double> view_origin(const Viewport& vp) {
    // The centre less half the view's size in page units: cx 100, vw 800 and zoom 2 give 100 - 400
    // / 2 = -100. The floor on the zoom keeps a zero from dividing.
    const double z = std::max(vp.zoom, 1e-9);
    return {vp.cx - 0.5 * vp.vw / z, vp.cy - 0.5 * vp.vh / z};
}

}  // namespace

// Equal keys mean no new request, so a field that changes the picture has to be compared here. The
// focused frame counts only in isolation; outside it a differing value is ignored.
bool operator==(const RenderKey& a, const RenderKey& b) {
    return a.isolation == b.isolation && (!a.isolation || a.focused_frame == b.focused_frame) &&
           a.document == b.document && a.page == b.page && a.origin_x == b.origin_x && a.origin_y == b.origin_y &&
           a.scale == b.scale && a.width == b.width && a.height == b.height && a.outlines == b.outlines &&
           a.outlines_hidden == b.outlines_hidden && a.outlines_bounds == b.outlines_bounds &&
           a.reserved == b.reserved && a.outline_ids == b.outline_ids && a.extra_ids == b.extra_ids &&
           a.text_generation == b.text_generation && a.proof == b.proof;
}

std::uint8_t canvas_pixel_preview_scale(const Viewport& vp) {
    return vp.pixel_scale == 0 ? 1 : std::min<std::uint8_t>(vp.pixel_scale, 2);
}

CanvasImageSize canvas_image_size(const Viewport& vp, UiRect rect, float ppp) {
    const auto [ox, oy] = view_origin(vp);
    const double z = std::max(vp.zoom, 1e-9);
    const double s = canvas_pixel_preview_scale(vp);
    CanvasImageSize out;
    // Pixel preview draws at 1 or 2 pixels per page unit, whatever `ppp` is, and lets the texture
    // be magnified. The origin is floored to that pixel grid so pixels keep their place while
    // panning: 10.6 becomes 10 at scale 1 and 10.5 at scale 2.
    if (vp.pixel_preview && vp.zoom > s) {
        out.scale = s;
        out.origin_x = std::floor(ox * s) / s;
        out.origin_y = std::floor(oy * s) / s;
        const auto grown = [&](double extent) {
            // An 800 point side at zoom 8 and scale 1 needs 100 pixels and gets 102. The floored
            // origin starts up to a pixel early, so the bare count could fall short at the far
            // edge.
            const std::uint32_t n = side_of(std::ceil(extent / (z / s)));
            // Tested before adding, because unsigned addition would wrap a huge side round to a
            // tiny one.
            return n > std::numeric_limits<std::uint32_t>::max() - 2 ? std::numeric_limits<std::uint32_t>::max()
                                                                      : n + 2;
        };
        out.width = grown(rect.width());
        out.height = grown(rect.height());
        return out;
    }
    out.scale = vp.zoom * double(ppp);
    out.origin_x = ox;
    out.origin_y = oy;
    // An empty rectangle still asks for one pixel, so no side is ever zero.
    out.width = std::max<std::uint32_t>(side_of(std::ceil(double(ppp) * rect.width())), 1);
    out.height = std::max<std::uint32_t>(side_of(std::ceil(double(ppp) * rect.height())), 1);
    return out;
}

std::optional<RenderKey> canvas_render_key(const Engine& engine, TabId tab_id, const CanvasImageSize& size,
                                           std::shared_ptr<const Document> doc) {
    const DocTab* tab = engine_tab_by_id(engine, tab_id);
    if (!tab) return std::nullopt;
    if (!doc) doc = tab->document;
    const Viewport& vp = tab->viewport;
    RenderKey k;
    if (auto focus = engine_tab_focus_frame(*tab)) {
        k.isolation = true;
        k.focused_frame = *focus;
    }
    k.page = tab->page;
    // Rounding to thousandths of a page unit lets tiny moves share a key: 12.3456 and 12.3459 both
    // give 12345. The scale is kept to ten-thousandths.
    k.origin_x = quantise(size.origin_x, 1000);
    k.origin_y = quantise(size.origin_y, 1000);
    k.scale = quantise(size.scale, 10000);
    k.width = size.width;
    k.height = size.height;
    k.outlines = vp.outlines;
    k.outlines_hidden = vp.outline_hidden;
    k.outlines_bounds = vp.outline_bounds;
    // The selection enters the key only when outlines follow it; otherwise selecting a layer would
    // cause a needless redraw.
    if (vp.outlines_selection) k.outline_ids = tab->selection;
    k.text_generation = text_font_generation();
    k.proof = vp.proof_srgb && doc ? static_cast<std::uint8_t>(doc->color_profile) : 0;
    // Moved last, since the proof line above still reads `doc`.
    k.document = std::move(doc);
    return k;
}

RenderRequest canvas_render_request(const RenderKey& key, const CanvasImageSize& size, std::uint32_t max_side) {
    RenderRequest r;
    if (key.isolation) r.focus = key.focused_frame;
    r.outline_ids = key.outline_ids;
    r.extra_ids = key.extra_ids;
    r.document = key.document;
    r.page = key.page;
    // The cap shortens the image at its right and bottom; origin and scale stay, so what is drawn
    // keeps its place and size.
    r.target = RenderTarget{size.origin_x, size.origin_y, size.scale, std::min(size.width, max_side),
                            std::min(size.height, max_side)};
    r.outlines = key.outlines;
    r.outlines_hidden = key.outlines_hidden;
    r.outlines_bounds = key.outlines_bounds;
    r.outlines_reserved = key.reserved;
    r.proof = key.proof;
    return r;
}

std::uint32_t canvas_request_side_max(std::uint32_t limit) {
    // A limit of 8192 gives 8191. The inner maximum keeps a limit of 0 from wrapping below zero
    // and yields 1.
    return limit >= kUiTextureSideMax ? kUiTextureSideMax : std::max<std::uint32_t>(limit, 2) - 1;
}

bool canvas_image_request(CanvasUiState& canvas, RenderWorkerHandle& worker, const RenderKey& key,
                          const CanvasImageSize& size, std::uint32_t max_side) {
    if (canvas.last_key && *canvas.last_key == key) return false;
    render_worker_send(worker, canvas_render_request(key, size, max_side));
    // Recorded at the send, not at the result, so frames drawn while the worker is busy don't ask
    // for the same image again.
    canvas.last_key = key;
    return true;
}

UiTextureFilter canvas_texture_filter(const Viewport& vp, double drawn_scale) {
    const double s = canvas_pixel_preview_scale(vp);
    // Exact comparison works because canvas_image_size sets a preview's scale to exactly 1 or 2.
    // An image drawn at another scale, such as one from before preview was turned on, stays
    // linear.
    return vp.pixel_preview && drawn_scale == s && s < vp.zoom ? UiTextureFilter::nearest : UiTextureFilter::linear;
}

bool canvas_image_receive(WindowFrame wf, RenderWorkerHandle& worker, const CanvasHooks& hooks) {
    UiState& ui = wf.app;
    std::optional<RenderResult> result = render_worker_poll(worker);
    if (!result) return false;
    CanvasUiState& canvas = wf.win.canvas;
    const DocTab* tab = wf.tab();
    const UiTextureFilter filter = canvas_texture_filter(tab ? tab->viewport : Viewport{}, result->drawn.scale);
    // A refused upload keeps the old pixels, so the old placement stays with them.
    std::expected<void, std::string> uploaded = std::unexpected(std::string("no texture upload"));
    // With no upload hook the error set above stands, and the result is handled like a refused
    // upload.
    if (hooks.texture_upload) uploaded = hooks.texture_upload(canvas.texture, result->image, filter);
    if (!uploaded) {
        if (hooks.log_warning) hooks.log_warning(uploaded.error());
        else if (ui.host) ui.host->log_warning("zelto_ui", uploaded.error());
    }
    if (uploaded)
        canvas.placement = ImagePlacement{result->drawn.x, result->drawn.y, result->drawn.scale, result->drawn.width,
                                          result->drawn.height};
    // Statistics describe the worker's drawing, so they are updated even when the upload was
    // refused.
    canvas.stats = RenderStats{result->work, result->render_ms};
    wf.win.layout.render_ms = result->render_ms;
    return true;
}

UiRect canvas_image_screen_rect(const ImagePlacement& p, const Viewport& vp, UiRect rect) {
    const auto [ox, oy] = view_origin(vp);
    // A scale that is not positive counts as 1, so the sizes below never divide by zero.
    const double s = p.scale > 0 ? p.scale : 1;
    // With x 10, view origin 0, zoom 4 and rect.x0 50 the left edge is 90; a width of 400 at scale
    // 2 spans 800 points, ending at 890. The sums stay in double and narrow to float last, which
    // keeps precision far from the page's origin.
    const double x0 = (p.x - ox) * vp.zoom + rect.x0, y0 = (p.y - oy) * vp.zoom + rect.y0;
    const double w = double(p.width) / s * vp.zoom, h = double(p.height) / s * vp.zoom;
    return UiRect{float(x0), float(y0), float(x0 + w), float(y0 + h)};
}

UiColor canvas_background_color(WindowFrame wf, UiContext& ctx) {
    if (const DocTab* tab = wf.tab(); tab && tab->document)
        if (const Node* page = doc_node(*tab->document, tab->page))
            if (const auto* p = page->as<PageKind>()) return ui_screen_color(ctx, p->background);
    const std::optional<Tokens> tokens = ui_tokens(ctx);
    return tokens ? tokens->canvas_bg : ui_tokens_light().canvas_bg;
}

void canvas_image_draw(WindowFrame wf, UiContext& ctx, ImDrawList* draw, UiRect rect) {
    // The fill goes under the image and covers the strips a pan or zoom uncovers before the next
    // image comes.
    draw->AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1),
                        ui_color_to_toolkit(canvas_background_color(wf, ctx)));
    const CanvasUiState& canvas = wf.win.canvas;
    const DocTab* tab = wf.tab();
    // Until a first upload has succeeded there is no placement, and the background alone is drawn.
    if (!tab || !canvas.texture || !canvas.placement) return;
    draw->PushClipRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), true);
    ui_draw_texture_premultiplied(draw, *canvas.texture, canvas_image_screen_rect(*canvas.placement, tab->viewport, rect));
    draw->PopClipRect();
}

}  // namespace zelto::shell
