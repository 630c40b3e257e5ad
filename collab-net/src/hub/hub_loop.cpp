/*
 * Runs a HubCore on one executor, so the core needs no lock. Senders on other threads put events
 * in a channel and wake the loop; a posted cycle takes a batch of them, hands each to the core,
 * flushes once and sets a timer for the core's next deadline. The executor is the caller's strand,
 * or a strand of a private context with its own thread. A Stop event ends the loop for good, and
 * stop() blocks until that has happened.
 */
#include "zelto/collab_net/hub/hub_loop.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <fmt/format.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "zelto/base/spawn_owned.hpp"

namespace zelto {

// Shared because posted cycles and timer waits each hold a reference, so a late handler still
// finds it alive.
struct HubLoop::Run : std::enable_shared_from_this<HubLoop::Run> {
    Run(HubCore c, std::shared_ptr<std::atomic<std::uint64_t>> in, HubLog l, Clock k, boost::asio::any_io_executor e)
        : core(std::move(c)), inbound(std::move(in)), log(std::move(l)), clock(std::move(k)), exec(std::move(e)),
          timer(exec) {}

    HubCore core;
    std::shared_ptr<Channel<HubEvent>> events = std::make_shared<Channel<HubEvent>>();
    std::shared_ptr<std::atomic<std::uint64_t>> inbound;
    HubLoopStats stats;
    HubLog log;
    Clock clock;
    boost::asio::any_io_executor exec;
    boost::asio::steady_timer timer;
    // A cycle is posted and hasn't begun: one more wake-up needs no other.
    std::atomic<bool> posted{false};
    // Touched only by cycles on exec, so it needs no lock; finished is its counterpart for threads
    // waiting in stop().
    bool ended = false;
    std::mutex m;
    std::condition_variable finished_cv;
    bool finished = false;
    // On a thread of its own: what keeps that thread's context running until the loop has finished.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> own_work;

    void report(std::string_view what) {
        stats.failures.fetch_add(1);
        if (log) log(fmt::format("live session: the hub failed: {}", what));
    }
    void wake() {
        // Three wakes before a cycle begins post one cycle. The flag is cleared before cycle()
        // runs, so an event sent during a cycle posts another, and the strand keeps the two from
        // overlapping.
        if (posted.exchange(true)) return;
        boost::asio::post(exec, [self = shared_from_this()] {
            self->posted.store(false);
            self->cycle();
        });
    }
    // False on Stop.
    bool handle(HubEvent& e);
    void cycle();
    void arm_timer();
    void finish();
};

bool HubLoop::Run::handle(HubEvent& e) {
    return std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, hub_event::Stop>) {
                return false;
            } else {
                if constexpr (std::is_same_v<T, HubNewConnectionEvent>) {
                    // Given back before the core is called, so a throw there can't leave the bytes
                    // counted.
                    if (inbound) inbound->fetch_sub(v.bytes);
                    core.on_new_connection(std::move(v.conn));
                } else if constexpr (std::is_same_v<T, hub_event::Message>) {
                    if (inbound) inbound->fetch_sub(v.bytes);
                    core.on_message(v.conn_no, std::move(v.message), clock());
                } else if constexpr (std::is_same_v<T, hub_event::Closed>) {
                    core.on_closed(v.conn_no);
                } else {
                    core.on_host_message(std::move(v.message), clock());
                }
                return true;
            }
        },
        e);
}

void HubLoop::Run::cycle() {
    if (ended) return;
    bool stopping = false;
    std::size_t n = 0;
    // One failing event must not end the session for everyone: count it and go on.
    try {
        for (; !stopping && n < kHubEventsPerCycle; ++n) {
            auto next = events->try_receive();
            if (!next) break;
            stopping = !handle(*next);
        }
        if (!stopping) {
            // Once for the whole batch; after Stop, shut_down() takes their place.
            core.take_due_presence(clock());
            core.flush();
        }
        stats.cycles.fetch_add(1);
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    if (stopping) return finish();
    // A full cycle may have left more behind.
    if (n == kHubEventsPerCycle) wake();
    arm_timer();
}

void HubLoop::Run::arm_timer() {
    std::optional<NetInstant> deadline;
    try {
        const NetInstant now = clock();
        deadline = core.next_deadline(now);
        // A deadline 50 ms ahead waits 50 ms; one 20 ms past gives zero and fires at once. Setting
        // the expiry also cancels the previous wait, whose handler then sees an error and does
        // nothing.
        if (deadline) timer.expires_after(std::max(*deadline - now, NetInstant::duration::zero()));
    } catch (...) {
        report("scheduling");
        return;
    }
    if (!deadline) {
        timer.cancel();
        return;
    }
    timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->cycle();
    });
}

void HubLoop::Run::finish() {
    ended = true;
    // Closed first, so a sender is refused from here on and can take back what it counted.
    events->close();
    timer.cancel();
    try {
        core.shut_down();
    } catch (...) {
        report("shutting down");
    }
    // Without this the private context's run() would not return, and the destructor's join would
    // hang.
    own_work.reset();
    {
        // Set last and under the mutex: whoever stop() releases knows shut_down() is over, and the
        // wake-up can't be missed.
        std::lock_guard lock(m);
        finished = true;
    }
    finished_cv.notify_all();
}

HubLoop::HubLoop(HubCore core, std::shared_ptr<std::atomic<std::uint64_t>> inbound, HubLog log, Clock clock,
                 std::optional<boost::asio::any_io_executor> strand) {
    if (!clock) clock = [] { return NetClock::now(); };
    if (!strand) {
        own_ = std::make_unique<boost::asio::io_context>(1);
        strand = boost::asio::make_strand(*own_);
    }
    run_ = std::make_shared<Run>(std::move(core), std::move(inbound), std::move(log), std::move(clock), *strand);
    if (own_) {
        // Before the thread starts, or run() could find no work and return at once.
        run_->own_work.emplace(own_->get_executor());
        // Ends once the loop has finished: nothing of it is left waiting then.
        // A handler that throws is logged and counted, and the loop goes on with the rest.
        auto started = spawn_owned("live-hub", [io = own_.get()] {
            while (!run_owned("live-hub", [io] { io->run(); })) {
            }
        });
        if (!started) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), started.error());
        thread_ = std::move(*started);
    }
    // The first cycle arms the timer even if no event ever comes.
    run_->wake();
}

HubLoop::~HubLoop() {
    stop();
    if (thread_.joinable()) thread_.join();
    // Dropped before the members go, as its timer belongs to the private context.
    run_.reset();
}

bool HubLoop::send(HubEvent e) {
    // Queued before the wake: the other way round, a cycle could finish before the event is there.
    if (!run_->events->send(std::move(e))) return false;
    run_->wake();
    return true;
}

void HubLoop::wake() { run_->wake(); }

// Must not be called from the loop's own executor, where it would block the cycle it waits for. A
// repeated call returns at once, as finished stays set.
void HubLoop::stop() {
    (void)send(hub_event::Stop{});
    std::unique_lock lock(run_->m);
    run_->finished_cv.wait(lock, [&] { return run_->finished; });
}

const HubLoopStats& HubLoop::stats() const { return run_->stats; }
// An event sent on this channel directly waits for the next cycle unless the sender also calls
// wake().
std::shared_ptr<Channel<HubEvent>> HubLoop::events() const { return run_->events; }

}  // namespace zelto
