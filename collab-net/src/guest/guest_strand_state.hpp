#pragma once
// What a guest strand's handlers share with it: they hold it, so a handler still queued when the
// strand's owner goes finds it all the same.
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "zelto/collab_net/guest/guest_strand.hpp"

namespace zelto {

struct GuestStrand::State {
    explicit State(boost::asio::io_context& io) : strand(boost::asio::make_strand(io)) {}
    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    std::mutex m;
    std::condition_variable idle;
    std::uint64_t pending = 0;  // posted and not yet run to its end
    std::uint64_t posts = 0;    // posted in all
    // What a handler's throw ends: set before the first handler runs (GuestStrand::on_throw).
    std::function<void()> failed;
    // Closed (GuestStrand::close): what is posted from then on is dropped unrun.
    bool closed = false;
};

// A handler of the strand's, posted or a timer's: what it throws goes to the strand's `failed` when set,
// else on to the context's run.
template <class F>
void guest_strand_run(GuestStrand::State& s, F& fn) {
    if (!s.failed) return fn();
    try {
        fn();
    } catch (...) {
        s.failed();
    }
}

}  // namespace zelto
