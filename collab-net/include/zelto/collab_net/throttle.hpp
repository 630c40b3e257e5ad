#pragma once
// A latest-value limiter: at most one value through per interval, the newest one held in between and
// let out once the interval has passed. No tokens, no bursts, no queue. Every call takes the current
// instant of the monotonic clock from its caller, so time is whatever the caller's clock says.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zelto {

using NetClock = std::chrono::steady_clock;
using NetInstant = NetClock::time_point;

// About 30 presence updates a second.
inline constexpr std::chrono::nanoseconds kPresenceThrottleInterval{33'000'000};

template <class T>
struct Throttle {
    std::optional<T> pending;
    std::chrono::nanoseconds interval = kPresenceThrottleInterval;
    std::optional<NetInstant> last_sent;
};

// The value to send now, or nothing when it is held back (replacing what was held).
template <class T>
std::optional<T> throttle_offer(Throttle<T>& t, T value, NetInstant now) {
    if (t.last_sent) {
        const auto elapsed = now > *t.last_sent ? now - *t.last_sent : NetClock::duration::zero();
        if (elapsed < t.interval) {
            t.pending = std::move(value);
            return std::nullopt;
        }
    }
    t.last_sent = now;
    t.pending.reset();
    return value;
}

// When the held value is due, or nothing when none is held; `now` stands for "due at once" when
// nothing was ever let through.
template <class T>
std::optional<NetInstant> throttle_deadline(const Throttle<T>& t, NetInstant now) {
    if (!t.pending) return std::nullopt;
    if (!t.last_sent) return now;
    return *t.last_sent + std::chrono::duration_cast<NetClock::duration>(t.interval);
}

// The held value once it is due (it then counts as sent), else nothing.
template <class T>
std::optional<T> throttle_poll(Throttle<T>& t, NetInstant now) {
    if (!t.pending) return std::nullopt;
    if (t.last_sent && now < *t.last_sent + std::chrono::duration_cast<NetClock::duration>(t.interval))
        return std::nullopt;
    t.last_sent = now;
    std::optional<T> out = std::move(t.pending);
    t.pending.reset();
    return out;
}

template <class T>
using ThrottleMap = std::map<std::uint32_t, Throttle<T>>;

// The due values of one session's throttles, in ascending client number.
template <class T>
std::vector<std::pair<std::uint32_t, T>> throttles_take_due(ThrottleMap<T>& map, NetInstant now) {
    std::vector<std::pair<std::uint32_t, T>> out;
    for (auto& [client, t] : map)
        if (auto v = throttle_poll(t, now)) out.emplace_back(client, std::move(*v));
    return out;
}

// The earliest deadline over every throttle of every session, or nothing when none holds a value.
template <class T, class Sessions, class MapOf>
std::optional<NetInstant> throttles_next_deadline(const Sessions& sessions, MapOf&& map_of, NetInstant now) {
    std::optional<NetInstant> best;
    for (const auto& s : sessions)
        for (const auto& [client, t] : map_of(s))
            if (auto d = throttle_deadline(t, now); d && (!best || *d < *best)) best = d;
    return best;
}

}  // namespace zelto
