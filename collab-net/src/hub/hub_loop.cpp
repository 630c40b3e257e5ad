#include "zelto/collab_net/hub/hub_loop.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <exception>

namespace zelto {

HubLoop::HubLoop(HubCore core, std::shared_ptr<std::atomic<std::uint64_t>> inbound, HubLog log, Clock clock) {
    if (!clock) clock = [] { return NetClock::now(); };
    thread_ = std::thread(&HubLoop::run, std::move(core), events_, std::move(inbound), stats_, std::move(log),
                          std::move(clock));
    pthread_setname_np(thread_.native_handle(), "live-hub");
}

HubLoop::~HubLoop() { stop(); }

void HubLoop::stop() {
    (void)events_->send(hub_event::Stop{});
    if (thread_.joinable()) thread_.join();
}

void HubLoop::run(HubCore core, std::shared_ptr<Channel<HubEvent>> events,
                  std::shared_ptr<std::atomic<std::uint64_t>> inbound, std::shared_ptr<HubLoopStats> stats,
                  HubLog log, Clock clock) {
    const auto report = [&](std::string_view what) {
        stats->failures.fetch_add(1);
        if (log) log(fmt::format("live session: the hub failed: {}", what));
    };
    bool stopping = false;
    // Returns false on Stop.
    const auto handle = [&](HubEvent e) {
        return std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, hub_event::Stop>) {
                    return false;
                } else {
                    if constexpr (std::is_same_v<T, HubNewConnectionEvent>) {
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
    };
    while (!stopping) {
        // One failing event must not end the session for everyone: count it and go on.
        try {
            const NetInstant now = clock();
            const auto deadline = core.next_deadline(now);
            std::optional<HubEvent> first = deadline ? events->receive_until(*deadline) : events->receive();
            if (!first && (events->closed() || !deadline)) {
                stopping = true;
            } else if (first) {
                stopping = !handle(std::move(*first));
                for (std::size_t n = 1; !stopping && n < kHubEventsPerCycle; ++n) {
                    auto next = events->try_receive();
                    if (!next) break;
                    stopping = !handle(std::move(*next));
                }
            }
            core.take_due_presence(clock());
            core.flush();
            stats->cycles.fetch_add(1);
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("unknown error");
        }
    }
    events->close();
    try {
        core.shut_down();
    } catch (...) {
        report("shutting down");
    }
}

}  // namespace zelto
