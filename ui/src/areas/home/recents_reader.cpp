// The "zelto-recents" thread, its two channels, the in-place fallback and the per-frame bookkeeping.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "zelto/base/spawn_owned.hpp"
#include "zelto/ui/home/recents.hpp"
#include "host/worker_failures.hpp"

namespace zelto::shell {

// Both channels behind one lock: jobs one way, results the other, and the thread. The reader joins
// the thread when it goes, after the job in progress.
struct RecentsChannels {
    std::mutex m;
    std::condition_variable cv;
    // Filled at the back by recents_send_job and drained at the front by the thread, so jobs run
    // in the order they were sent.
    std::deque<RecentsJob> jobs;
    std::deque<RecentsResult> results;
    std::thread thread;         // touched by the reader only
    // Checked by the thread while it waits and again before it hands over a result.
    bool jobs_closed = false;   // the reader is gone
    // Lets recents_send_job run a job itself instead of queueing it where nobody reads.
    bool thread_gone = false;   // the thread has ended
};

namespace {

// The spelled-out return type keeps this a reference into the job, so it is valid only as long as
// the job is. Every job type needs a std::string path.
const std::string& job_path(const RecentsJob& job) {
    return std::visit([](const auto& j) -> const std::string& { return j.path; }, job);
}

// Holds its own share of the channels and its own copies of the callbacks, so the loop uses no
// field of the reader itself.
void reader_main(std::shared_ptr<RecentsChannels> ch, std::function<RecentsResult(const RecentsJob&)> run,
                 std::function<void()> waker, std::shared_ptr<WorkerFailures> failures) {
    // Told however the loop ends, a failure the thread's guard catches included.
    struct GoneOnExit {
        RecentsChannels& ch;
        // Takes the lock itself, and the mutex is not recursive. The break taken under a lock
        // further down still works, because that inner guard is destroyed before this object.
        ~GoneOnExit() {
            std::lock_guard lock(ch.m);
            ch.thread_gone = true;
        }
    } gone{*ch};
    for (;;) {
        RecentsJob job;
        {
            std::unique_lock lock(ch->m);
            // The condition covers spurious wakeups and a job pushed before the thread got here to
            // wait.
            ch->cv.wait(lock, [&] { return ch->jobs_closed || !ch->jobs.empty(); });
            if (ch->jobs.empty()) break;  // closed and empty
            // The job is moved out so that it runs without the lock; meanwhile a frame can send
            // jobs and take results without waiting for the read.
            job = std::move(ch->jobs.front());
            ch->jobs.pop_front();
        }
        std::optional<RecentsResult> result;
        try {
            result = run(job);
        } catch (const std::exception& e) {
            // A failed read sends nothing; the entry stays pending until the view shows again.
            if (failures)
                failures->record("recents", "zelto_ui::home_recents", "read",
                                 fmt::format("recent files: reading {} failed: {}", job_path(job), e.what()));
        } catch (...) {
            if (failures)
                failures->record("recents", "zelto_ui::home_recents", "read",
                                 fmt::format("recent files: reading {} failed", job_path(job)));
        }
        if (result) {
            std::lock_guard lock(ch->m);
            // The reader is being destroyed, so the finished result is dropped and the loop ends.
            if (ch->jobs_closed) break;
            ch->results.push_back(std::move(*result));
        }
        // Called outside the lock, and after a failed read too, so a wakeup does not promise a new
        // result.
        if (waker) waker();
    }
}

std::expected<std::thread, std::string> start_recents_thread(std::function<void()> body) {
    return spawn_owned("zelto-recents", std::move(body));
}

// Width and height come from the source image, so the picture's size can be read without asking
// the texture.
std::expected<RecentsPicture, std::string> gpu_texture(const std::string& name, const UiColorImage& image) {
    auto t = UiTexture::create(name, image, UiTextureFilter::linear);
    if (!t) return std::unexpected(t.error());
    return RecentsPicture{image.width, image.height, std::make_shared<UiTexture>(std::move(*t))};
}

// The caller waits for the read, but the result goes into the queue that recents_take_results
// empties. A job sent by recents_frame is thus answered in a later frame, as with the thread.
void run_in_place(RecentsReader& r, const RecentsJob& job) { r.queued.push_back(r.run_job(job)); }

}  // namespace

RecentsReader::RecentsReader() : start_thread(start_recents_thread), make_texture(gpu_texture) {}

RecentsReader::~RecentsReader() {
    // There are no channels when the thread was never started or could not be started.
    if (!channels) return;
    std::deque<RecentsJob> jobs;
    {
        std::lock_guard lock(channels->m);
        channels->jobs_closed = true;
        // With the queue emptied and closed, the thread leaves its loop at the next check. Jobs
        // left in it would all be run before the join below could return.
        jobs.swap(channels->jobs);  // never read now
    }
    channels->cv.notify_all();
    // Must come before the channels are released: destroying a std::thread that is still joinable
    // ends the program.
    if (channels->thread.joinable()) channels->thread.join();
}

void recents_start(RecentsReader& r, const std::function<void(const std::string&)>& warn) {
    // Only the first call does anything. A failed start is not tried again, so its warning appears
    // once.
    if (r.mode != RecentsMode::NotStarted) return;
    auto ch = std::make_shared<RecentsChannels>();
    // run_job, waker and failures are copied into the thread here; setting those fields on the
    // reader afterwards does not reach it.
    auto started = r.start_thread ? r.start_thread([ch, run = r.run_job, waker = r.waker, failures = r.failures] {
        reader_main(ch, run, waker, failures);
    })
                                  : std::expected<std::thread, std::string>(std::unexpected(std::string("no thread starter")));
    if (started) {
        // The thread may already be running at this point. That is no race, because reader_main
        // does not touch this field.
        ch->thread = std::move(*started);
        r.channels = std::move(ch);
        r.mode = RecentsMode::Thread;
        return;
    }
    if (warn) warn("recent files: no reader thread (" + started.error() + "); reading in place");
    r.mode = RecentsMode::InPlace;
}

void recents_send_job(RecentsReader& r, RecentsJob job) {
    if (r.mode == RecentsMode::Thread && r.channels) {
        std::unique_lock lock(r.channels->m);
        // Read under the lock the thread sets it with. If the thread has ended, the job has not
        // been moved from, and the lock is released before the job runs in place.
        if (!r.channels->thread_gone) {
            r.channels->jobs.push_back(std::move(job));
            r.channels->cv.notify_one();
            return;
        }
    }
    run_in_place(r, job);
}

std::vector<RecentsResult> recents_take_results(RecentsReader& r) {
    std::vector<RecentsResult> out = std::move(r.queued);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    r.queued.clear();
    if (r.mode == RecentsMode::Thread && r.channels) {
        std::lock_guard lock(r.channels->m);
        // In-place results come first, then the thread's in the order they were finished. Results
        // published before the thread ended are still collected.
        for (auto& x : r.channels->results) out.push_back(std::move(x));
        r.channels->results.clear();
    }
    return out;
}

// Turns float channels into 8-bit ones multiplied by alpha. Red 0.5 with alpha 0.5 gives 128 and
// 128, then (128 * 128 + 127) / 255 = 64.
UiColor recents_page_color(const Color& c) {
    const auto ch = [](float v) {
        // NaN would pass through the clamp and has no usable rounding. Infinity also becomes 0
        // here, not 255.
        if (!std::isfinite(v)) return 0;
        return std::clamp(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)), 0, 255);
    };
    const int r = ch(c.r), g = ch(c.g), b = ch(c.b), a = ch(c.a);
    if (a == 0) return UiColor{0, 0, 0, 0};
    // Adding 127 before the division rounds to nearest instead of down.
    const auto pm = [a](int v) { return static_cast<std::uint8_t>(a == 255 ? v : (v * a + 127) / 255); };
    return UiColor{pm(r), pm(g), pm(b), static_cast<std::uint8_t>(a)};
}

float recents_fade(bool reduce_motion, double now_input, double loaded_at) {
    if (reduce_motion) return 1;
    // An infinite load time marks a picture that replaced an earlier one; it shows at full
    // strength at once.
    if (!std::isfinite(loaded_at)) return 1;
    // Loaded at 10.0 and drawn at 10.05, the result is 0.05 / 0.2 = 0.25. The clamp holds it at 1
    // from 10.2 on.
    return static_cast<float>(std::clamp((now_input - loaded_at) / 0.2, 0.0, 1.0));
}

void recents_accept_preview(RecentsReader& r, RecentsPreviewResult res, double now_input) {
    const auto it = r.entries.find(res.path);
    // The file may have left the list while its preview was being made.
    if (it == r.entries.end()) return;
    RecentsEntry& e = it->second;
    // Only the answer to the latest request counts. If the file changed meanwhile, pending_preview
    // holds the newer token and this older result is dropped.
    if (!e.pending_preview || *e.pending_preview != res.token) return;
    RecentsThumbnail t;
    t.token = res.token;
    if (res.preview.thumbnail && r.make_texture) {
        const Thumbnail& th = *res.preview.thumbnail;
        // The buffer must hold exactly four bytes per pixel: 226 by 126 needs 113904. Starting
        // from size_t keeps the product out of 32-bit arithmetic. On a mismatch the record is
        // still stored, without a picture, so the same token is not requested again.
        if (th.width > 0 && th.height > 0 && th.rgba.size() == std::size_t{th.width} * th.height * 4) {
            auto pic = r.make_texture("recent-file:" + res.path,
                                      ui_pixmap_to_color_image(std::move(res.preview.thumbnail->rgba), th.width,
                                                               th.height, false));
            if (pic) t.picture = std::move(*pic);
        }
    }
    if (res.preview.background) t.page_color = recents_page_color(*res.preview.background);
    // A first preview fades in from now; a replacement gets minus infinity, so a file that is
    // saved again does not blink.
    t.loaded_at = e.thumbnail ? -std::numeric_limits<double>::infinity() : now_input;
    e.thumbnail = std::move(t);  // the old texture goes with the old record
    e.pending_preview.reset();
}

void recents_request_preview(RecentsReader& r, const std::string& path) {
    if (r.mode == RecentsMode::NotStarted) return;
    const auto it = r.entries.find(path);
    if (it == r.entries.end()) return;
    RecentsEntry& e = it->second;
    if (!e.stat || !e.stat->exists) return;
    // The modified time serves as the preview's version. It may be absent, and absent equals
    // absent in the checks below, so such a file is still requested only once.
    const std::optional<std::uint64_t> m = e.stat->modified;
    if (e.thumbnail && e.thumbnail->token == m) return;
    if (e.pending_preview && *e.pending_preview == m) return;
    // Overwrites the token of an older request still under way, which makes recents_accept_preview
    // drop that answer.
    e.pending_preview = m;
    recents_send_job(r, RecentsPreviewJob{m, path});
}

// Order matters: take results, drop entries no longer shown, then ask for missing metadata. After
// frame 10, frame 11 counts as continuous, while frame 12 clears stat_asked. The old metadata and
// thumbnails stay, so the view has something to draw until the new answers arrive.
void recents_frame(RecentsReader& r, const std::vector<std::string>& shown, std::uint64_t frame, double now_input,
                   const std::function<void(const std::string&)>& warn) {
    // Coming back after a frame away reads the metadata again.
    if (r.last_frame && *r.last_frame + 1 < frame)
        for (auto& [_, e] : r.entries) e.stat_asked = false;
    r.last_frame = frame;
    recents_start(r, warn);
    for (RecentsResult& res : recents_take_results(r)) {
        if (auto* s = std::get_if<RecentsStatResult>(&res)) {
            if (auto it = r.entries.find(s->path); it != r.entries.end()) {
                it->second.stat = s->stat;
                it->second.stat_pending = false;
            }
        } else {
            recents_accept_preview(r, std::get<RecentsPreviewResult>(std::move(res)), now_input);
        }
    }
    const std::set<std::string> shown_set(shown.begin(), shown.end());
    // Dropping an entry also drops its share of the texture. A result that arrives for it later
    // finds no entry and is ignored.
    std::erase_if(r.entries, [&](const auto& kv) { return !shown_set.contains(kv.first); });
    if (r.selected && !shown_set.contains(*r.selected)) r.selected.reset();
    for (const std::string& p : shown) {
        // Creates a blank entry for a new path. A path listed twice is asked for once, since the
        // second pass finds the flags set.
        RecentsEntry& e = r.entries[p];
        if (e.stat_asked || e.stat_pending) continue;
        e.stat_asked = e.stat_pending = true;
        recents_send_job(r, RecentsStatJob{p});
    }
}

}  // namespace zelto::shell
