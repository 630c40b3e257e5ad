#pragma once
// The canvas's document image: which image the view needs, the request sent to the render worker when
// that changes, the finished image put into the texture, and where it is drawn so that it follows the
// view at once while a newer one is being drawn.
#include <cstdint>
#include <memory>
#include <optional>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/canvas/hooks.hpp"
#include "zelto/ui/state/canvas.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/state_fwd.hpp"

struct ImDrawList;

namespace zelto::shell {

// The image a view needs: page origin of its top-left pixel, pixels per page unit and size in pixels
// (not yet capped to the worker's limit).
struct CanvasImageSize {
    double origin_x = 0;
    double origin_y = 0;
    double scale = 1;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    friend bool operator==(const CanvasImageSize&, const CanvasImageSize&) = default;
};

// Pixel preview scale as stored: 0 counts as 1, anything above 2 as 2.
std::uint8_t canvas_pixel_preview_scale(const Viewport& vp);
// The image for a view of `rect` (screen points) at `ppp` pixels per point.
CanvasImageSize canvas_image_size(const Viewport& vp, UiRect rect, float ppp);
// The key of the image the named tab (a window's own) needs; `doc` is the document to draw (the tab's
// own, or the composition preview). None when no open tab has the id.
std::optional<RenderKey> canvas_render_key(const Engine& engine, TabId tab, const CanvasImageSize& size,
                                           std::shared_ptr<const Document> doc);
// The worker request of a key: the size's own origin and scale, width and height capped at `max_side`.
RenderRequest canvas_render_request(const RenderKey& key, const CanvasImageSize& size,
                                    std::uint32_t max_side = kUiTextureSideMax);
// The largest side to ask for when the GPU takes textures up to `limit`: the renderer draws one pixel
// more than asked, so below 16,384 the request stays one under the limit.
std::uint32_t canvas_request_side_max(std::uint32_t limit);
// Sends the request when the key differs from the last one sent; true when it sent.
bool canvas_image_request(CanvasUiState& canvas, RenderWorkerHandle& worker, const RenderKey& key,
                          const CanvasImageSize& size, std::uint32_t max_side = kUiTextureSideMax);

// Nearest filtering while pixel preview magnifies an image drawn at the preview scale, else linear.
UiTextureFilter canvas_texture_filter(const Viewport& vp, double drawn_scale);
// Takes the newest finished image, if one came: texture, placement and statistics. True when one came.
bool canvas_image_receive(WindowFrame wf, RenderWorkerHandle& worker, const CanvasHooks& hooks);

// Screen rectangle of the placed image for the view: (image origin − view origin) × zoom + rect min,
// sized (width, height) / image scale × zoom.
UiRect canvas_image_screen_rect(const ImagePlacement& placement, const Viewport& vp, UiRect rect);
// The colour under the image: the current page's background, else token slot 2 of the theme.
UiColor canvas_background_color(WindowFrame wf, UiContext& ctx);
// Fills the canvas with its background and draws the placed image over it.
void canvas_image_draw(WindowFrame wf, UiContext& ctx, ImDrawList* draw, UiRect rect);

}  // namespace zelto::shell
