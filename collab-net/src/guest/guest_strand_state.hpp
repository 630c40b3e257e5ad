#pragma once
// What a guest strand's handlers share with it: they hold it, so a handler still queued when the
// strand's owner goes finds it all the same.
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <condition_variable>
#include <cstdint>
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
};

}  // namespace zelto
