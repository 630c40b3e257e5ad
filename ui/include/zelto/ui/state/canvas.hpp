#pragma once
// What the canvas keeps of itself between frames: the pointer gestures in progress and the document
// image (its texture, where it lies on the page and the key of the last request sent), with where the
// window laid the canvas out, the cursor it shows and its render worker (held by `WindowUi`). Declared in
// state/, as the level table doesn't let state/ include canvas/, and actions/ reads the rectangle.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

// Whether a new image is needed: equal keys ask for the same image.
struct RenderKey {
    bool isolation = false;
    NodeId focused_frame = 0;                  // compared only with isolation
    std::shared_ptr<const Document> document;  // compared by identity
    NodeId page = 0;
    std::int64_t origin_x = 0;  // page units × 1000
    std::int64_t origin_y = 0;
    std::int64_t scale = 0;  // pixels per page unit × 10,000
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool outlines = false;
    bool outlines_hidden = false;
    bool outlines_bounds = false;
    bool reserved = false;
    std::vector<NodeId> outline_ids;
    std::vector<NodeId> extra_ids;
    std::uint64_t text_generation = 0;
    std::uint8_t proof = 0;
    friend bool operator==(const RenderKey& a, const RenderKey& b);
};

// Where the image now in the texture lies: its page origin, pixels per page unit and pixel size.
struct ImagePlacement {
    double x = 0;
    double y = 0;
    double scale = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

struct RenderStats {
    RenderWork work;
    double render_ms = 0;
};

// Zoom tool mode: zoom in, zoom out, off.
enum class ZoomToolMode : std::uint8_t { in = 0, out = 1, off = 2 };

// The document with the input method's composition typed in at the caret, kept while the tab's
// document, the session and the composition stay as they were, so the canvas asks for no new image.
struct ImePreview {
    std::shared_ptr<const Document> base;
    NodeId node = 0;
    std::size_t caret = 0;
    std::string text;
    std::uint64_t composed_cursor = 0;
    std::shared_ptr<const Document> shown;
    std::uint64_t start = 0, end = 0, cursor = 0;  // the composed range and the caret in `shown`
};

struct CanvasUiState {
    std::optional<PageBox> select_area;
    UiRect canvas_rect{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    std::uint8_t cursor = 254;  // none

    // Pointer gestures.
    bool pan_active = false;
    UiVec2 pan_start_pointer;
    std::pair<double, double> pan_start_centre{0, 0};
    bool zoom_drag_active = false;
    UiVec2 zoom_drag_start;
    bool canvas_press = false;
    bool space_pan_armed = false;
    bool hover_sent = false;
    std::optional<ImePreview> ime_preview;
    // Off until the routing first reaches the zoom tool, so a canvas never shown with Z shows no zoom cursor.
    ZoomToolMode zoom_tool_mode = ZoomToolMode::off;
    // The pointer's page point while it is over the canvas, where a paste from outside lands.
    std::optional<std::pair<double, double>> last_pointer_page;
    std::optional<float> pressure;
    // The press that opened the canvas press was the second of a double click: its release is the
    // double-click event, unless the pointer moved off it by a drag's distance first (a quick second press
    // that drags is a drag).
    bool double_click_press = false;
    UiVec2 double_click_at;
    // Tabs whose view this window has fitted to their page on first showing.
    std::set<std::uint64_t> fitted_tabs;
    // The full cursor code of the last frame (the window keeps its kind byte).
    std::uint64_t cursor_code = 254;

    // The document image.
    std::optional<UiTexture> texture;
    std::optional<ImagePlacement> placement;
    std::optional<RenderKey> last_key;
    std::optional<RenderStats> stats;
    // Last, so it stops and joins before the image it feeds goes.
    std::optional<RenderWorkerHandle> render_worker;  // started by the window's first frame
};

}  // namespace zelto::shell
