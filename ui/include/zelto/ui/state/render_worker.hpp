#pragma once
// The canvas's render worker: one background thread per window ("zelto-render") that draws the newest
// requested view of a page into a premultiplied image and hands it back. The UI end queues requests and
// takes results without waiting; it waits only when the handle goes, for the render in progress to stop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/viewport.hpp"
#include "zelto/ui/theme/look.hpp"

namespace zelto {
class WorkerFailures;
}

namespace zelto::shell {

// What the renderer had to do for an image.
enum class RenderWorkKind : std::uint8_t { reused, partial, full };
struct RenderWork {
    RenderWorkKind kind = RenderWorkKind::full;
    std::uint64_t redrawn = 0;  // pixels drawn again, for `partial`
    friend bool operator==(const RenderWork&, const RenderWork&) = default;
};

// One complete description of the image wanted.
struct RenderRequest {
    std::optional<NodeId> focus;
    std::vector<NodeId> outline_ids;
    std::vector<NodeId> extra_ids;
    std::shared_ptr<const Document> document;
    NodeId page = 0;
    RenderTarget target;  // origin, scale and size (each side at most 16,384)
    bool outlines = false;
    bool outlines_hidden = false;
    bool outlines_bounds = false;
    bool outlines_reserved = false;
    std::uint32_t proof = 0;  // non-zero: stripe what falls outside sRGB
};

// One finished image.
struct RenderResult {
    RenderWork work;
    UiColorImage image;
    RenderTarget drawn;  // origin snapped to whole pixels, one pixel more each way than asked
    double render_ms = 0;
};

// The renderer call the worker makes; the real one is `render_viewport`. Tests give their own.
using RenderCall = std::function<ViewportResult(std::optional<RetainedViewport>& retained,
                                                const RenderRequest& request, const RenderOptions& options)>;

struct RenderWorkerConfig {
    // Asks the window to draw a frame; called on the worker thread after every request.
    std::function<void()> wake;
    // Reports a thread that could not start (error level, target "zelto_ui::render_worker").
    std::function<void(std::string_view)> log_error;
    // Called on the worker thread as its last act.
    std::function<void()> on_exit;
    RenderCall render;  // empty: `render_viewport`
    // Where a failed render is counted (worker "render"); none: not counted.
    std::shared_ptr<WorkerFailures> failures;
};

struct RenderChannel;

// The UI end of one worker. Moved, never shared; dropping it closes both ends, stops the render in
// progress (the renderer looks between nodes) and joins the thread.
class RenderWorkerHandle {
public:
    RenderWorkerHandle() = default;
    explicit RenderWorkerHandle(std::shared_ptr<RenderChannel> channel);
    RenderWorkerHandle(RenderWorkerHandle&&) noexcept = default;
    RenderWorkerHandle& operator=(RenderWorkerHandle&& o) noexcept;
    RenderWorkerHandle(const RenderWorkerHandle&) = delete;
    RenderWorkerHandle& operator=(const RenderWorkerHandle&) = delete;
    ~RenderWorkerHandle();

    RenderChannel* channel() const { return channel_.get(); }

private:
    void close();
    std::shared_ptr<RenderChannel> channel_;
};

// Starts the worker thread. When it cannot start, the error is logged and the handle still comes back,
// with the worker's ends already gone: its requests are dropped and it never answers.
RenderWorkerHandle render_worker_handle(RenderWorkerConfig config);
// Queues a request without waiting; dropped silently when the worker has ended.
void render_worker_send(RenderWorkerHandle& handle, RenderRequest request);
// The newest waiting result, older ones dropped; none when nothing waits or the worker has ended.
std::optional<RenderResult> render_worker_poll(RenderWorkerHandle& handle);
// Whether a request waits, is being drawn, or its result waits to be taken: the window does not yet show
// the last image it asked for. An ended worker is never busy.
bool render_worker_busy(const RenderWorkerHandle& handle);

// A wake-up that pushes an SDL user event of `event_type` naming the window: the window loop draws a
// frame when it arrives.
std::function<void()> render_worker_sdl_waker(std::uint32_t event_type, std::uint32_t window_id);

// The renderer's options for a request (both id lists copied, on-screen drawing).
RenderOptions render_request_options(const RenderRequest& request);
// Grey diagonal stripes, 4 pixels wide with a period of 8, over the pixels whose mask byte is set.
void render_proof_stripes(UiColorImage& image, const std::vector<std::uint8_t>& mask);
// Turns the renderer's image into the result's image: Display P3 converted, out-of-gamut stripes when
// the request proofs. Throws on a buffer that is not width × height × 4 bytes.
UiColorImage render_result_image(const Pixmap& pixmap, const RenderRequest& request);

}  // namespace zelto::shell
