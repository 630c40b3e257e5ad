// Join codes stop admitting newcomers at the expiry their server gave: from then on they are no
// longer offered, in the Share popup or the online files' list.
#include <algorithm>

#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

// Every link a code may hang on: the sessions' shares and the records'.
template <class E, class F>
void each_shared_link(E& e, F&& f) {
    for (auto& [id, s] : engine_live(e).sessions)
        if (s.share && s.share->links) {
            f(s.share->links->edit);
            if (s.share->links->view) f(*s.share->links->view);
        }
    for (auto& r : engine_prefs(e).online_files)
        if (r.shared) {
            f(r.shared->edit);
            if (r.shared->view) f(*r.shared->view);
        }
}

}  // namespace

bool live_drop_expired_codes(Engine& e, std::uint64_t unix_now) {
    bool changed = false;
    each_shared_link(e, [&](SharedLink& l) {
        if (!l.code || !l.code_expires || *l.code_expires > unix_now) return;
        // The expiry stays: it tells a code that ran out from one the server never gave.
        l.code.reset();
        changed = true;
    });
    return changed;
}

std::optional<double> live_codes_expire_in(const Engine& e, std::uint64_t unix_now) {
    std::optional<double> soonest;
    each_shared_link(e, [&](const SharedLink& l) {
        if (!l.code || !l.code_expires) return;
        const double in = *l.code_expires > unix_now ? static_cast<double>(*l.code_expires - unix_now) : 0.0;
        soonest = std::min(soonest.value_or(in), in);
    });
    return soonest;
}

}  // namespace zelto
