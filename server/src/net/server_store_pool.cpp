#include "net/server_store_pool.hpp"

#include <stdexcept>
#include <string>

namespace zelto::server {

SrvStorePool::SrvStorePool(unsigned threads, const std::string& name) : work_(boost::asio::make_work_guard(io_)) {
    for (unsigned i = 0; i < threads; ++i) {
        // A job's own failure is answered inside it (srv_store_job): this guard is the last line.
        auto t = spawn_owned(name, [this, name] {
            while (!run_owned(name, [this] { io_.run(); })) {
            }
        });
        // At least one, or nothing posted here would ever run.
        if (!t) {
            if (!threads_.empty()) break;
            work_.reset();
            throw std::runtime_error("no thread for " + name + ": " + t.error());
        }
        threads_.push_back(std::move(*t));
    }
}

SrvStorePool::~SrvStorePool() { join(); }

void SrvStorePool::join() {
    work_.reset();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

}  // namespace zelto::server
