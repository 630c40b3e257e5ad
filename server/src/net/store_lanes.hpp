#pragma once
// The store's threads with a lane per key (a file, a connection): a key's work runs in order, one at a
// time, and other keys' work goes on beside it on the other threads. So a large file's open or a slow
// lease claim holds up only the work of its own file. Each job says what its waiters are told when it
// throws (SrvStorePool::post).
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "net/server_store_pool.hpp"

namespace zelto::server {

class SrvLanes {
public:
    explicit SrvLanes(SrvStorePool& pool) : pool_(pool) {}

    // `work` in the lane of `key`; `failed` in its place when it throws, so its waiters are answered.
    template <class F, class G>
        requires std::invocable<F&> && std::invocable<G&, const ThreadFailure&>
    void post(std::string key, F&& work, G&& failed) {
        std::shared_ptr<Lane> lane = lane_of(std::move(key));
        Lane& in = *lane;
        boost::asio::post(in.strand, [lane = std::move(lane), work = std::forward<F>(work), failed = std::forward<G>(failed)]() mutable {
            srv_store_job(work, failed);
        });
    }

private:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    struct Lane {
        explicit Lane(boost::asio::io_context::executor_type ex) : strand(ex) {}
        Strand strand;
    };

    // A lane lives while work holds it; one whose work is done is made anew for the next.
    std::shared_ptr<Lane> lane_of(std::string key) {
        std::lock_guard lock(mutex_);
        if (lanes_.size() >= prune_at_) {
            std::erase_if(lanes_, [](const auto& l) { return l.second.expired(); });
            prune_at_ = std::max<std::size_t>(kFirstPrune, 2 * lanes_.size());
        }
        std::weak_ptr<Lane>& slot = lanes_[std::move(key)];
        std::shared_ptr<Lane> lane = slot.lock();
        if (!lane) {
            lane = std::make_shared<Lane>(pool_.executor());
            slot = lane;
        }
        return lane;
    }

    static constexpr std::size_t kFirstPrune = 64;
    SrvStorePool& pool_;
    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<Lane>> lanes_;
    std::size_t prune_at_ = kFirstPrune;
};

}  // namespace zelto::server
