/*
 * Runs handlers one at a time on an asio strand and counts those not yet ended, so a caller can
 * wait until none is pending and act before another gets in. Posting raises the count under the
 * lock, a handler's end lowers it, and the drop to zero wakes when_idle.
 */
#include "zelto/collab_net/guest/guest_strand.hpp"

#include <boost/asio/post.hpp>

#include <memory>
#include <utility>

#include "guest_strand_state.hpp"

namespace zelto {

namespace {

// Posts one counted handler; the count is already raised, with the lock held or not.
void guest_strand_enter(const std::shared_ptr<GuestStrand::State>& s, GuestStrand::Handler fn) {
    boost::asio::post(s->strand, [s, fn = std::move(fn)] {
        // Lowered however the handler ends, or an idle wait would never see the strand idle again.
        struct Done {
            GuestStrand::State& s;
            ~Done() {
                std::lock_guard lock(s.m);
                if (--s.pending == 0) s.idle.notify_all();
            }
        } done{*s};
        {
            std::lock_guard lock(s->m);
            if (s->closed) return;
        }
        guest_strand_run(*s, fn);
    });
}

}  // namespace

GuestStrand::GuestStrand(boost::asio::io_context& io) : s_(std::make_shared<State>(io)) {}
GuestStrand::~GuestStrand() = default;

void GuestStrand::post(Handler fn) {
    {
        std::lock_guard lock(s_->m);
        ++s_->pending;
        ++s_->posts;
    }
    guest_strand_enter(s_, std::move(fn));
}

bool GuestStrand::when_idle(const std::function<void(const HeldPost&, std::uint64_t)>& step,
                            std::chrono::milliseconds budget, std::optional<std::uint64_t> after) {
    std::unique_lock lock(s_->m);
    // With `after` set, being idle is not enough: for 5, the wait goes on until posts is at least
    // 6 and nothing is pending.
    if (!s_->idle.wait_for(lock, budget, [&] { return s_->pending == 0 && (!after || s_->posts > *after); })) return false;
    // Raises the counts without locking, since when_idle still holds m while step runs; step must
    // not call post(), which locks m itself.
    const HeldPost post = [this](Handler fn) {
        ++s_->pending;
        ++s_->posts;
        guest_strand_enter(s_, std::move(fn));
    };
    step(post, s_->posts);
    return true;
}

bool GuestStrand::close(std::chrono::milliseconds budget) {
    // If the budget runs out first, the flag is not set and the strand stays open.
    return when_idle([this](const HeldPost&, std::uint64_t) { s_->closed = true; }, budget);
}

void GuestStrand::on_throw(std::function<void()> failed) { s_->failed = std::move(failed); }

bool GuestStrand::running_here() const { return s_->strand.running_in_this_thread(); }

}  // namespace zelto
