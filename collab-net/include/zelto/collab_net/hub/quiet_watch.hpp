#pragma once
// When a session's members were last heard from, and which of them have gone quiet: unheard for
// kHubQuietAfter, for the others to be shown as not responding until they are heard again.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "zelto/collab_net/throttle.hpp"

namespace zelto {

// Guests ping far more often than this.
inline constexpr std::chrono::seconds kHubQuietAfter{6};

class QuietWatch {
public:
    // Heard from `client` at `now`: true when it had gone quiet (the others are told it is back).
    bool heard(std::uint32_t client, NetInstant now) {
        last_.insert_or_assign(client, now);
        return quiet_.erase(client) > 0;
    }
    // A member gone (or admitted again, its time to start anew): nothing is kept of it; true when it
    // had gone quiet.
    bool forget(std::uint32_t client) {
        last_.erase(client);
        return quiet_.erase(client) > 0;
    }
    bool known(std::uint32_t client) const { return last_.contains(client); }
    // When the next member not yet quiet goes quiet.
    std::optional<NetInstant> deadline() const {
        std::optional<NetInstant> best;
        for (const auto& [client, at] : last_)
            if (!quiet_.contains(client) && (!best || at + kHubQuietAfter < *best)) best = at + kHubQuietAfter;
        return best;
    }
    // Those that went quiet by `now`, each once.
    std::vector<std::uint32_t> take_due(NetInstant now) {
        std::vector<std::uint32_t> due;
        for (const auto& [client, at] : last_)
            if (now - at >= kHubQuietAfter && quiet_.insert(client).second) due.push_back(client);
        return due;
    }
    const std::set<std::uint32_t>& quiet() const { return quiet_; }
    void clear() {
        last_.clear();
        quiet_.clear();
    }

private:
    std::map<std::uint32_t, NetInstant> last_;
    std::set<std::uint32_t> quiet_;
};

}  // namespace zelto
