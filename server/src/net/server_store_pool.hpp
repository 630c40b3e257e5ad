#pragma once
// The store's threads: a context of their own that work is posted to, run by owned threads. A handler
// that throws is logged and counted and its thread goes on with the next. Joined when it goes, after
// the work posted to it.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <thread>
#include <vector>

namespace zelto::server {

class SrvStorePool : public boost::asio::io_context {
public:
    explicit SrvStorePool(unsigned threads);
    SrvStorePool(const SrvStorePool&) = delete;
    SrvStorePool& operator=(const SrvStorePool&) = delete;
    ~SrvStorePool();

    // Lets the threads end once the work posted so far is done, and waits for them.
    void join();

private:
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::vector<std::thread> threads_;
};

}  // namespace zelto::server
