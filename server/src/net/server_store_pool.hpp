#pragma once
// The store's threads: a context of their own that jobs are posted to, run by owned threads. Each job
// says what its waiters are told when it throws (`failed`, given the failure once it is logged and
// counted): a job nobody answers would leave its guest or request waiting for good. Joined when it
// goes, after the jobs posted to it.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zelto/base/spawn_owned.hpp"

namespace zelto::server {

class SrvLanes;

// A job's name in the log of a failure, and what is done about it.
template <class F, class G>
    requires std::invocable<F&> && std::invocable<G&, const ThreadFailure&>
void srv_store_job(F& work, G& failed) {
    (void)run_owned("store-job", [&work] { work(); }, [&failed](const ThreadFailure& why) { failed(why); });
}

class SrvStorePool {
public:
    // `name`: the threads', as the system and a failure's log line show it.
    SrvStorePool(unsigned threads, const std::string& name);
    SrvStorePool(const SrvStorePool&) = delete;
    SrvStorePool& operator=(const SrvStorePool&) = delete;
    ~SrvStorePool();

    // `work` on one of the threads; `failed` in its place when it throws.
    template <class F, class G>
        requires std::invocable<F&> && std::invocable<G&, const ThreadFailure&>
    void post(F&& work, G&& failed) {
        boost::asio::post(io_, [work = std::forward<F>(work), failed = std::forward<G>(failed)]() mutable {
            srv_store_job(work, failed);
        });
    }

    // Lets the threads end once the work posted so far is done, and waits for them.
    void join();

private:
    friend class SrvLanes;
    boost::asio::io_context::executor_type executor() { return io_.get_executor(); }

    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::vector<std::thread> threads_;
};

}  // namespace zelto::server
