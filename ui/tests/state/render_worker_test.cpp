// The render worker on a real thread: coalescing, newest result, failures, shut-down, proof stripes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "canvas/canvas_fixture.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "host/worker_failures.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::shell {
namespace {

using ::zelto::test::Gate;
using ::zelto::test::Signal;

// Drives a render worker through its handle: requests go in with render_worker_send, a wake tells
// that a render ended, and render_worker_poll takes the result. The requests differ in target.x,
// which the fake renderer records and compares with its lists to choose how a render fails, while
// a gate can hold its first render. The signals count up over a test, so a wait names the total
// reached so far and not the number of new wakes. The last tests call the option, image and stripe
// functions directly, without a thread.
RenderRequest request_at(double x, std::shared_ptr<const Document> doc = nullptr, double scale = 1) {
    RenderRequest r;
    // The page is taken before the move below, which leaves doc empty. A document passed in needs
    // at least one page, as front() has no answer for none.
    if (doc) r.page = doc->pages.front();
    r.document = std::move(doc);
    // Origin y is 0 and the size 4 by 3, the same size as the image the fake makes.
    r.target = RenderTarget{x, 0, scale, 4, 3};
    return r;
}

// A stand-in renderer: records what it was asked to draw and answers with a small image tagged by the
// request's origin, full when it starts from an empty cache and reused otherwise.
struct FakeRenderer {
    // Guards drawn alone, which the worker's thread appends to while a test reads it through
    // seen(). The lists below have no lock, so they are filled before start().
    std::mutex m;
    std::vector<double> drawn;
    // Null lets every render through. A gate set here must outlive the worker's thread, so the
    // tests declare it ahead of the Worker.
    Gate* hold_first = nullptr;
    // Raised at the top of a render, before its origin is recorded: a wait on it proves that the
    // request has left the queue, not that seen() lists it yet.
    Signal started;
    std::atomic<bool> saw_stop = false;  // the held render was stopped instead of let through
    std::vector<double> throw_at;
    std::vector<double> bad_buffer_at;
    std::vector<double> empty_at;

    // The returned callable keeps a pointer to this object, so the fake must stay in place until
    // the thread ends. A held render is settled first, then a throw, then an empty answer, and
    // only then is an image made.
    RenderCall call() {
        return [this](std::optional<RetainedViewport>& retained, const RenderRequest& req, const RenderOptions& o) {
            started.notify();
            bool hold = false;
            {
                std::lock_guard lock(m);
                drawn.push_back(req.target.x);
                // The size is 1 only just after the first origin was added, so later renders pass
                // without waiting even while hold_first is set.
                hold = drawn.size() == 1 && hold_first;
            }
            // Waits outside the lock, so that seen() can still answer while a render is held. A
            // false return means the stop came before the gate was opened.
            if (hold && !hold_first->pass(o.stop)) {
                saw_stop = true;
                return ViewportResult{};
            }
            // Throws before retained is touched: an image from an earlier render is still there,
            // and only the worker can empty it.
            for (double t : throw_at)
                if (t == req.target.x) throw std::runtime_error("renderer failed");
            for (double t : empty_at)
                if (t == req.target.x) return ViewportResult{};
            // Has to be read before emplace, after which retained holds a value in any case.
            const bool was_empty = !retained.has_value();
            retained.emplace();
            retained->pixmap = *Pixmap::create(4, 3);
            // The tag is the low byte of the origin: 10 gives 10, and 1000 gives 1000 - 3 * 256 =
            // 232.
            retained->pixmap.data[0] = static_cast<std::uint8_t>(static_cast<int>(req.target.x) & 255);
            // Leaves 5 bytes where 4 * 3 pixels of 4 bytes need 48, so the buffer no longer fits
            // the image's stated size.
            for (double t : bad_buffer_at)
                if (t == req.target.x) retained->pixmap.data.resize(5);
            ViewportResult r;
            // Points into retained, so the result is usable only until retained is replaced or
            // emptied.
            r.pixmap = &retained->pixmap;
            r.target = req.target;
            r.kind = was_empty ? ViewportResultKind::full : ViewportResultKind::unchanged;
            return r;
        };
    }
    std::vector<double> seen() {
        std::lock_guard lock(m);
        return drawn;
    }
};

// Holds one worker with the fake and the signals its callbacks reach. Those callbacks keep a
// pointer to this object, so it can't be moved once started.
struct Worker {
    FakeRenderer fake;
    Signal wakes;
    Signal ended;
    // Shared with the worker's configuration, so the counts can still be read after the handle is
    // dropped.
    std::shared_ptr<WorkerFailures> failures = std::make_shared<WorkerFailures>();
    RenderWorkerHandle handle;
    // Call it after the fake's lists and gate are set, as the thread may read them from here on.
    // With false, c.render stays unset and the worker draws with the real renderer.
    void start(bool fake_renderer = true) {
        RenderWorkerConfig c;
        c.wake = [this] { wakes.notify(); };
        c.on_exit = [this] { ended.notify(); };
        c.failures = failures;
        if (fake_renderer) c.render = fake.call();
        handle = render_worker_handle(std::move(c));
    }
    ~Worker() {
        // If a test has already dropped the handle this changes nothing, and the wait below
        // returns at once because the exit was counted then.
        handle = RenderWorkerHandle{};
        ended.wait_for(1);  // the thread is gone before the fixture's members are
    }
};

// However many requests wait behind the render in progress, one more render follows: the newest.
TEST(RenderWorker, RequestsQueuedDuringARenderCoalesceToTheNewest) {
    // 1000 also goes past one byte, so the image's tag is checked where it wraps.
    for (const int queued : {10, 1000}) {
        SCOPED_TRACE(queued);
        Gate gate;
        Worker w;
        w.fake.hold_first = &gate;
        w.start();
        render_worker_send(w.handle, request_at(0));
        // Without this wait request 0 could still be queued and be replaced by a later one, which
        // would then be the render held at the gate.
        ASSERT_TRUE(w.fake.started.wait_for(1));
        // The worker is inside its render: sending and polling still answer at once.
        for (int i = 1; i <= queued; ++i) render_worker_send(w.handle, request_at(i));
        EXPECT_FALSE(render_worker_poll(w.handle).has_value());
        gate.open();
        // Two wakes in all, one for the held render and one for the newest request, whether 10 or
        // 1000 were sent.
        ASSERT_TRUE(w.wakes.wait_for(2));
        EXPECT_EQ(w.fake.seen(), (std::vector<double>{0, static_cast<double>(queued)}));
        // Both results waited; the canvas takes only the newest.
        auto r = render_worker_poll(w.handle);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->drawn.x, queued);
        EXPECT_EQ(r->image.rgba[0], static_cast<std::uint8_t>(queued));
        // The second render found the image of request 0 in the cache, so the fake answers
        // unchanged, which the worker reports as reused.
        EXPECT_EQ(r->work.kind, RenderWorkKind::reused);
        EXPECT_GE(r->render_ms, 0);
        EXPECT_FALSE(render_worker_poll(w.handle).has_value());
    }
}

TEST(RenderWorker, FailuresAnswerNothingWakeTheWindowAndTheNextRequestIsDrawnInFull) {
    // The first two cases need the fake to fail on cue. The others give the real renderer a target
    // that can't be drawn.
    struct Case {
        const char* name;
        bool fake;
        RenderRequest failing;
    };
    auto doc = ::zelto::test::red_box_document();
    std::vector<Case> cases = {
        {"renderer throws", true, request_at(7)},
        {"buffer of the wrong size", true, request_at(8)},
        {"scale 0", false, request_at(0, doc, 0)},
        {"scale not finite", false, request_at(0, doc, INFINITY)},
        {"origin not finite", false, request_at(NAN, doc)},
        {"origin at 1e15", false, request_at(2e15, doc)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w;
        w.fake.throw_at = {7};
        w.fake.bad_buffer_at = {8};
        w.start(c.fake);
        render_worker_send(w.handle, request_at(1, doc));
        ASSERT_TRUE(w.wakes.wait_for(1));
        auto first = render_worker_poll(w.handle);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->work.kind, RenderWorkKind::full);
        // Moved out of the case, which is why the loop takes the cases by a reference that isn't
        // const.
        render_worker_send(w.handle, std::move(c.failing));
        ASSERT_TRUE(w.wakes.wait_for(2));  // the window is asked to repaint although nothing came
        EXPECT_FALSE(render_worker_poll(w.handle).has_value());
        // The same request as the first one: had the cache outlived the failure, it could come
        // back as reused.
        render_worker_send(w.handle, request_at(1, doc));
        ASSERT_TRUE(w.wakes.wait_for(3));
        auto next = render_worker_poll(w.handle);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->work.kind, RenderWorkKind::full);  // the cache was emptied
    }
}

// A window waits on `busy` before it shows what it asked for: it holds from the send until the
// answer is taken, and a failed render, which answers nothing, leaves the worker idle.
TEST(RenderWorker, IsBusyFromTheRequestUntilItsAnswerIsTakenOrNoneComes) {
    Gate gate;
    Worker w;
    w.fake.hold_first = &gate;
    w.fake.throw_at = {7};
    w.start();
    EXPECT_FALSE(render_worker_busy(w.handle));
    render_worker_send(w.handle, request_at(0));
    EXPECT_TRUE(render_worker_busy(w.handle)) << "queued";
    ASSERT_TRUE(w.fake.started.wait_for(1));
    EXPECT_TRUE(render_worker_busy(w.handle)) << "being drawn";
    gate.open();
    ASSERT_TRUE(w.wakes.wait_for(1));
    EXPECT_TRUE(render_worker_busy(w.handle)) << "its answer not yet taken";
    ASSERT_TRUE(render_worker_poll(w.handle).has_value());
    // The worker clears its mark just after it wakes the window.
    EXPECT_TRUE(testkit::wait_until([&] { return !render_worker_busy(w.handle); }, std::chrono::seconds(60)));
    render_worker_send(w.handle, request_at(7));
    ASSERT_TRUE(w.wakes.wait_for(2));
    EXPECT_TRUE(testkit::wait_until([&] { return !render_worker_busy(w.handle); }, std::chrono::seconds(60)))
        << "a failure answers nothing: the worker is idle, not busy forever";
    EXPECT_FALSE(render_worker_poll(w.handle).has_value());
    w.handle = RenderWorkerHandle{};
    EXPECT_FALSE(render_worker_busy(w.handle));
}

TEST(RenderWorker, DroppingTheHandleStopsTheRenderInProgressAndJoinsTheWorker) {
    Gate gate;  // never opened: only the stop lets the render end
    Worker w;
    w.fake.hold_first = &gate;
    auto doc = ::zelto::test::red_box_document();
    // Watches the queued document without keeping it alive.
    std::weak_ptr<const Document> queued_doc;
    w.start();
    render_worker_send(w.handle, request_at(0));
    ASSERT_TRUE(w.fake.started.wait_for(1));
    {
        // A copy of its own, moved on into the request, so that after this block the worker's
        // queue is what keeps it alive.
        auto queued = std::make_shared<const Document>(*doc);
        queued_doc = queued;
        render_worker_send(w.handle, request_at(5, std::move(queued)));
    }
    w.handle = RenderWorkerHandle{};
    // The thread has ended when the handle is gone: its render was stopped, the queued request's
    // document released and never drawn.
    EXPECT_EQ(w.ended.count(), 1);
    EXPECT_TRUE(w.fake.saw_stop);
    EXPECT_TRUE(queued_doc.expired());
    EXPECT_EQ(w.fake.seen(), (std::vector<double>{0}));
    EXPECT_EQ(w.failures->counts().size(), 0u);  // a stop is no failure
    // Sending and polling on a dropped handle do nothing.
    render_worker_send(w.handle, request_at(1));
    EXPECT_FALSE(render_worker_poll(w.handle).has_value());
}

TEST(RenderWorker, AnIdleWorkerEndsAsSoonAsItsHandleGoes) {
    Worker w;
    w.start();
    w.handle = RenderWorkerHandle{};
    // Read without a wait: dropping the handle returns only after the thread has run on_exit.
    EXPECT_EQ(w.ended.count(), 1);
}

// Every failure is counted by its kind; only the first of a kind waits to be logged.
TEST(RenderWorker, FailuresAreCountedByKindAndTheFirstOfEachKindIsLogged) {
    // counts maps a kind of failure to how often it came; lines holds a piece of each expected log
    // line, in the order in which the kinds first occur.
    struct Case {
        const char* name;
        std::vector<double> sent;
        std::map<std::string, std::uint64_t, std::less<>> counts;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"the renderer throws", {7, 7, 7}, {{"render", 3}}, {"render worker: the renderer failed: renderer failed"}},
        {"the image can't be made", {8, 8}, {{"image", 2}}, {"render worker: the page image could not be made"}},
        {"the renderer draws nothing", {9}, {{"empty", 1}}, {"render worker: the renderer drew nothing for page"}},
        {"each kind once", {7, 8, 9, 7, 1}, {{"empty", 1}, {"image", 1}, {"render", 2}},
         {"the renderer failed", "could not be made", "drew nothing"}},
        {"drawn well", {1, 2}, {}, {}},
    };
    auto doc = ::zelto::test::red_box_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w;
        w.fake.throw_at = {7};
        w.fake.bad_buffer_at = {8};
        w.fake.empty_at = {9};
        w.start();
        int n = 0;
        // For 7, 8, 9, 7, 1 the fake throws, spoils the buffer, draws nothing, throws again and
        // then draws: render 2, image 1, empty 1, with three lines from five wakes.
        for (double x : c.sent) {
            render_worker_send(w.handle, request_at(x, doc));
            ASSERT_TRUE(w.wakes.wait_for(++n));  // one at a time, so none is replaced
        }
        // The outer key is render, and the map under it uses render again for the kind that counts
        // a renderer's exception. Without a failure the outer key is absent, so at() would throw.
        const auto counts = w.failures->counts();
        if (c.counts.empty()) EXPECT_FALSE(counts.contains("render"));
        else EXPECT_EQ(counts.at("render"), c.counts);
        const std::vector<WorkerFailureLine> lines = w.failures->take_lines();
        // Stops here on a mismatch, as the loop indexes both lists by the same i.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].target, "zelto_ui::render_worker");
            EXPECT_NE(lines[i].text.find(c.lines[i]), std::string::npos) << lines[i].text;
        }
        EXPECT_TRUE(w.failures->take_lines().empty());  // taken once
    }
}

TEST(RenderWorker, TwoWindowsKeepTheirOwnRequests) {
    Worker a, b;
    a.start();
    b.start();
    // How many of these get drawn depends on timing, so nothing is asserted about a. What counts
    // is that none replaces the request of b.
    for (int i = 1; i <= 20; ++i) render_worker_send(a.handle, request_at(i));
    render_worker_send(b.handle, request_at(99));
    ASSERT_TRUE(b.wakes.wait_for(1));
    auto rb = render_worker_poll(b.handle);
    ASSERT_TRUE(rb.has_value());
    EXPECT_EQ(rb->drawn.x, 99);
    EXPECT_EQ(b.fake.seen(), (std::vector<double>{99}));
}

TEST(RenderWorker, TheRealRendererDrawsThePageAndReusesItsImage) {
    Worker w;
    w.start(false);
    auto doc = ::zelto::test::red_box_document();
    RenderRequest r = request_at(-10.3, doc, 2);
    r.target.width = 40;
    r.target.height = 30;
    render_worker_send(w.handle, r);
    ASSERT_TRUE(w.wakes.wait_for(1));
    auto first = render_worker_poll(w.handle);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->work.kind, RenderWorkKind::full);
    EXPECT_DOUBLE_EQ(first->drawn.x, -10.5);  // floor(-20.6) / 2
    // One pixel more than asked for on both axes. Starting at -10.5, 41 pixels at scale 2 reach
    // 10, past the asked edge at -10.3 + 20 = 9.7; 40 would end at 9.5.
    EXPECT_EQ(first->drawn.width, 41u);
    EXPECT_EQ(first->drawn.height, 31u);
    ASSERT_EQ(first->image.rgba.size(), 41u * 31 * 4);
    // Rows follow each other without padding, 4 bytes a pixel, so (30, 10) starts at byte (10 * 41
    // + 30) * 4 = 1760.
    auto px = [&](const RenderResult& res, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = res.image.rgba.data() + (std::size_t(y) * res.image.width + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(*first, 30, 10), (std::array<int, 4>{255, 0, 0, 255}));  // page (4.5, 5): inside the box
    EXPECT_EQ(px(*first, 5, 10), (std::array<int, 4>{245, 245, 245, 255}));  // page (-8, 5): the page colour
    render_worker_send(w.handle, r);
    ASSERT_TRUE(w.wakes.wait_for(2));
    auto again = render_worker_poll(w.handle);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->work.kind, RenderWorkKind::reused);
    EXPECT_EQ(again->image.rgba, first->image.rgba);
}

TEST(RenderWorker, OptionsCarryTheRequestsListsAndFlags) {
    RenderRequest r;
    r.focus = 7;
    r.outline_ids = {1, 2};
    r.extra_ids = {3};
    r.outlines = true;
    r.outlines_bounds = true;
    const RenderOptions o = render_request_options(r);
    EXPECT_EQ(o.focus, std::optional<NodeId>(7));
    EXPECT_EQ(o.outline_ids, (std::vector<NodeId>{1, 2}));
    // The request's extra_ids come out as the hidden ones.
    EXPECT_EQ(o.hidden_ids, (std::vector<NodeId>{3}));
    EXPECT_FALSE(o.background.has_value());
    EXPECT_TRUE(o.outline_all);
    EXPECT_FALSE(o.outline_hidden);
    EXPECT_TRUE(o.outline_boxes);
    EXPECT_TRUE(o.simplify);  // drawn for the screen
}

TEST(RenderWorker, ProofStripesCoverExactlyTheOutOfGamutPixelsOnADiagonalGrid) {
    // A Display P3 page half of whose pixels are pure P3 green (outside sRGB), half sRGB-safe grey.
    struct Case {
        const char* name;
        ColorProfile profile;
        std::uint32_t proof;
        bool stripes;
    };
    const Case cases[] = {
        {"P3, proofing", ColorProfile::displayP3, 1, true},
        {"P3, not proofing", ColorProfile::displayP3, 0, false},
        {"sRGB, proof value set", ColorProfile::srgb, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRequest req;
        auto d = ::zelto::test::red_box_document(c.profile);
        req.document = d;
        req.proof = c.proof;
        Pixmap pm = *Pixmap::create(16, 2);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                std::uint8_t* p = pm.pixel(x, y);
                // The twelve left columns are green and the four right ones grey, so both kinds
                // lie in each row.
                if (x < 12) p[0] = 0, p[1] = 255, p[2] = 0;
                else p[0] = p[1] = p[2] = 128;
                p[3] = 255;
            }
        UiColorImage img = render_result_image(pm, req);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const std::uint8_t* p = img.rgba.data() + (y * 16 + x) * 4;
                const bool grey = p[0] == 128 && p[1] == 128 && p[2] == 128 && p[3] == 255;
                // Bands of 4 pixels in a period of 8, shifted by one in each row: row 0 is striped
                // at x 0 to 3 and 8 to 11, row 1 at 0 to 2 and 7 to 10.
                const bool striped = c.stripes && x < 12 && (x + y) % 8 < 4;
                // Stripes have the same grey as the safe pixels, so left of x 12 grey means
                // striped. The converted green is only required not to be that grey.
                if (x >= 12) EXPECT_TRUE(grey) << x << "," << y;  // inside the gamut: as it was
                else EXPECT_EQ(grey, striped) << x << "," << y;
            }
    }
}

TEST(RenderWorker, ProofStripesStopAtTheShorterOfMaskAndImage) {
    UiColorImage img{3, 1, std::vector<std::uint8_t>(12, 0)};
    // Seven mask entries for three pixels: the last four have no pixel and must not be written.
    // Pixels 0 to 2 lie in the first band, so their alpha goes from 0 to 255.
    render_proof_stripes(img, {1, 1, 1, 1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(img.rgba[std::size_t(i) * 4 + 3], 255);
    UiColorImage empty{0, 0, {}};
    render_proof_stripes(empty, {1, 1});
    EXPECT_TRUE(empty.rgba.empty());
}

}  // namespace
}  // namespace zelto::shell
