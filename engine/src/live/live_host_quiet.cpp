// A joined session whose host has said nothing for the quiet time: the session stays up (a silent
// host may come back), but its icon stops saying it is live.
#include <algorithm>
#include <chrono>

#include "zelto/collab_net/hub/quiet_watch.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

// The sessions a host could fall silent in: joined ones that are up.
bool host_watched(const LiveSession& s) {
    return s.participant && s.participant->guest && std::holds_alternative<live_status::Live>(s.status);
}

}  // namespace

bool live_watch_hosts(Engine& e, std::chrono::steady_clock::time_point now) {
    LiveState& live = engine_live(e);
    bool changed = false;
    for (auto& [id, s] : live.sessions) {
        bool quiet = false;
        if (live.link && host_watched(s)) {
            const auto heard = live.link->heard_at(id);
            quiet = heard && now - *heard >= kHubQuietAfter;
        }
        changed |= quiet != s.host_quiet;
        s.host_quiet = quiet;
    }
    return changed;
}

std::optional<double> live_host_quiet_in(const Engine& e, std::chrono::steady_clock::time_point now) {
    const LiveState& live = engine_live(e);
    if (!live.link) return std::nullopt;
    std::optional<double> soonest;
    for (const auto& [id, s] : live.sessions) {
        if (!host_watched(s) || s.host_quiet) continue;
        const auto heard = live.link->heard_at(id);
        if (!heard) continue;
        const double in = std::chrono::duration<double>(*heard + kHubQuietAfter - now).count();
        soonest = std::min(soonest.value_or(in), std::max(in, 0.0));
    }
    return soonest;
}

}  // namespace zelto
