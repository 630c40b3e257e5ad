#pragma once
// A message bucket: `rate` tokens a second up to `burst`; one token a message. The hub's readers and
// the collaboration server's connections spend one of these per connection.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "zelto/collab_net/throttle.hpp"

namespace zelto {

struct RateBucket {
    double rate = 0;
    double burst = 0;
    double tokens = 0;
    NetInstant last{};
    bool take(NetInstant now) {
        const double secs = now > last ? std::chrono::duration<double>(now - last).count() : 0.0;
        tokens += secs * rate;
        if (!std::isnan(burst)) tokens = std::min(tokens, burst);
        last = now;
        if (tokens < 1.0) return false;
        tokens -= 1.0;
        return true;
    }
};

}  // namespace zelto
