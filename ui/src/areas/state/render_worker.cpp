#include "zelto/ui/state/render_worker.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "zelto/base/spawn_owned.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/document/document.hpp"
#include "host/worker_failures.hpp"

namespace zelto::shell {

// Both channels of one worker under one lock, and its thread. The UI end closes both when its handle
// goes, stops the render in progress and joins the thread; the worker end is gone once the thread has
// ended (or never started).
struct RenderChannel {
    std::mutex mutex;
    std::condition_variable wake_worker;
    std::deque<RenderRequest> requests;
    std::deque<RenderResult> results;
    std::stop_source stop;      // asked when the handle goes: the render in progress ends early
    std::thread thread;         // touched by the UI end only
    bool ui_closed = false;     // the handle was dropped
    bool worker_gone = false;   // the thread ended or never started
    bool drawing = false;       // the worker took a request and has not finished it
};

namespace {

struct WorkerState {
    std::shared_ptr<RenderChannel> channel;
    RenderWorkerConfig config;
    std::optional<RetainedViewport> retained;
};

constexpr std::string_view kTarget = "zelto_ui::render_worker";

void note_failure(const WorkerState& s, std::string_view kind, std::string_view detail) {
    if (s.config.failures) s.config.failures->record("render", kTarget, kind, fmt::format("render worker: {}", detail));
}

std::string what_of(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
    }
    return "unknown failure";
}

RenderWork work_of(const ViewportResult& r) {
    switch (r.kind) {
    case ViewportResultKind::unchanged: return {RenderWorkKind::reused, 0};
    case ViewportResultKind::updated: return {RenderWorkKind::partial, r.redrawn};
    default: return {RenderWorkKind::full, 0};
    }
}

// The newest queued request, replaced ones dropped at once; none when closed and empty.
std::optional<RenderRequest> next_request(RenderChannel& ch) {
    std::unique_lock lock(ch.mutex);
    ch.wake_worker.wait(lock, [&] { return ch.ui_closed || !ch.requests.empty(); });
    if (ch.requests.empty()) return std::nullopt;
    RenderRequest newest = std::move(ch.requests.back());
    std::deque<RenderRequest> dropped;
    dropped.swap(ch.requests);
    ch.drawing = true;
    lock.unlock();
    return newest;  // `dropped` releases its documents outside the lock
}

// A view the renderer draws whenever it has a document: finite, positive scale, origin in range.
bool drawable(const RenderRequest& r) {
    const RenderTarget& t = r.target;
    return r.document && std::isfinite(t.scale) && t.scale > 0 && std::isfinite(t.x) && std::isfinite(t.y) &&
           std::abs(t.x * t.scale) < 1e15 && std::abs(t.y * t.scale) < 1e15;
}

// One request drawn and answered; false when the result can no longer be delivered. A failure is
// counted and answers nothing; the next request starts from an empty cache.
bool serve(WorkerState& s, const RenderRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    RenderOptions options = render_request_options(request);
    options.stop = s.channel->stop.get_token();
    std::optional<RenderResult> result;
    ViewportResult drawn;
    bool failed = false;
    try {
        drawn = s.config.render ? s.config.render(s.retained, request, options)
                                : render_viewport(s.retained, request.document, request.page,
                                                  ViewportView{request.target.x, request.target.y, request.target.scale,
                                                               request.target.width, request.target.height},
                                                  options);
    } catch (...) {
        s.retained.reset();
        drawn = {};
        failed = true;
        note_failure(s, "render", fmt::format("the renderer failed: {}", what_of(std::current_exception())));
    }
    if (options.stop.stop_requested()) return false;
    if (drawn.pixmap) {
        try {
            RenderResult r;
            r.work = work_of(drawn);
            r.drawn = drawn.target;
            r.image = render_result_image(*drawn.pixmap, request);
            r.render_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            result = std::move(r);
        } catch (...) {
            s.retained.reset();
            note_failure(s, "image", fmt::format("the page image could not be made: {}", what_of(std::current_exception())));
        }
    } else if (!failed && drawable(request)) {
        note_failure(s, "empty", fmt::format("the renderer drew nothing for page {}", request.page));
    }
    if (result) {
        std::lock_guard lock(s.channel->mutex);
        if (s.channel->ui_closed) return false;
        s.channel->results.push_back(std::move(*result));
    }
    if (s.config.wake) s.config.wake();
    return true;
}

void worker_main(WorkerState s) {
    while (auto request = next_request(*s.channel)) {
        bool go_on = false;
        try {
            go_on = serve(s, *request);
        } catch (...) {
            // Only the result's delivery is left to fail here (no memory for the queue): the thread
            // still ends as it should.
            note_failure(s, "worker", fmt::format("the worker failed: {}", what_of(std::current_exception())));
        }
        {
            std::lock_guard lock(s.channel->mutex);
            s.channel->drawing = false;
        }
        if (!go_on) break;
    }
    s.retained.reset();
    {
        std::lock_guard lock(s.channel->mutex);
        s.channel->worker_gone = true;
        s.channel->requests.clear();
    }
    auto on_exit = std::move(s.config.on_exit);
    s = WorkerState{};  // every reference the thread held is released before it reports its end
    if (on_exit) on_exit();
}

}  // namespace

RenderWorkerHandle::RenderWorkerHandle(std::shared_ptr<RenderChannel> channel) : channel_(std::move(channel)) {}

RenderWorkerHandle& RenderWorkerHandle::operator=(RenderWorkerHandle&& o) noexcept {
    if (this != &o) {
        close();
        channel_ = std::move(o.channel_);
    }
    return *this;
}

RenderWorkerHandle::~RenderWorkerHandle() { close(); }

void RenderWorkerHandle::close() {
    if (!channel_) return;
    std::deque<RenderRequest> requests;
    std::deque<RenderResult> results;
    {
        std::lock_guard lock(channel_->mutex);
        channel_->ui_closed = true;
        requests.swap(channel_->requests);  // no one will see what these would draw
        results.swap(channel_->results);
    }
    channel_->stop.request_stop();
    channel_->wake_worker.notify_all();
    requests.clear();  // released before the wait
    results.clear();
    if (channel_->thread.joinable()) channel_->thread.join();
    channel_.reset();
}

RenderWorkerHandle render_worker_handle(RenderWorkerConfig config) {
    auto channel = std::make_shared<RenderChannel>();
    // Only this thread reports a failed start; the worker never calls it.
    auto log_error = std::move(config.log_error);
    config.log_error = nullptr;
    auto state = std::make_shared<WorkerState>(WorkerState{channel, std::move(config), std::nullopt});
    // A failure past the worker's own guard ends the thread: the UI end sees the worker gone.
    auto started = spawn_owned(
        "zelto-render", [state] { worker_main(std::move(*state)); },
        [weak = std::weak_ptr<RenderChannel>(channel)](const ThreadFailure&) {
            if (const auto ch = weak.lock()) {
                std::lock_guard lock(ch->mutex);
                ch->worker_gone = true;
                ch->drawing = false;
            }
        });
    if (started) {
        channel->thread = std::move(*started);
    } else {
        channel->worker_gone = true;
        if (log_error) log_error(fmt::format("render thread: {}", started.error()));
    }
    return RenderWorkerHandle(std::move(channel));
}

void render_worker_send(RenderWorkerHandle& handle, RenderRequest request) {
    RenderChannel* ch = handle.channel();
    if (!ch) return;
    {
        std::lock_guard lock(ch->mutex);
        if (ch->worker_gone) return;  // `request` is released on return, outside the lock
        ch->requests.push_back(std::move(request));
    }
    ch->wake_worker.notify_one();
}

std::optional<RenderResult> render_worker_poll(RenderWorkerHandle& handle) {
    RenderChannel* ch = handle.channel();
    if (!ch) return std::nullopt;
    std::deque<RenderResult> waiting;
    {
        std::lock_guard lock(ch->mutex);
        waiting.swap(ch->results);
    }
    if (waiting.empty()) return std::nullopt;
    return std::move(waiting.back());
}

bool render_worker_busy(const RenderWorkerHandle& handle) {
    RenderChannel* ch = handle.channel();
    if (!ch) return false;
    std::lock_guard lock(ch->mutex);
    return !ch->worker_gone && (ch->drawing || !ch->requests.empty() || !ch->results.empty());
}

std::function<void()> render_worker_sdl_waker(std::uint32_t event_type, std::uint32_t window_id) {
    return [event_type, window_id] {
        SDL_Event e{};
        e.type = event_type;
        e.user.windowID = window_id;
        SDL_PushEvent(&e);  // safe from any thread
    };
}

RenderOptions render_request_options(const RenderRequest& request) {
    RenderOptions o;
    o.focus = request.focus;
    o.outline_ids = request.outline_ids;
    o.hidden_ids = request.extra_ids;
    o.background = std::nullopt;
    o.outline_all = request.outlines;
    o.outline_hidden = request.outlines_hidden;
    o.outline_boxes = request.outlines_bounds;
    o.simplify = true;  // drawn for the screen; the renderer has no fourth outline flag to carry `outlines_reserved`
    return o;
}

void render_proof_stripes(UiColorImage& image, const std::vector<std::uint8_t>& mask) {
    const std::size_t w = std::max<std::uint32_t>(image.width, 1);
    const std::size_t n = std::min(mask.size(), image.rgba.size() / 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (!mask[i] || (i % w + i / w) % 8 >= 4) continue;
        std::uint8_t* p = image.rgba.data() + i * 4;
        p[0] = p[1] = p[2] = 128;
        p[3] = 255;
    }
}

UiColorImage render_result_image(const Pixmap& pixmap, const RenderRequest& request) {
    const ColorProfile profile = request.document ? request.document->color_profile : ColorProfile::srgb;
    UiColorImage image =
        ui_pixmap_to_color_image(std::span<const std::uint8_t>(pixmap.data), pixmap.width, pixmap.height,
                                 profile == ColorProfile::displayP3);
    if (request.proof != 0)
        render_proof_stripes(image, doc_gamut_mask(doc_color_profile_converter(profile, ColorProfile::srgb), pixmap.data));
    return image;
}

}  // namespace zelto::shell
