#pragma once
// A loopback relay for the network tests: pipes bytes both ways to an upstream port, cuts every
// connection on demand or each one after a planned number of bytes, and while held keeps a new
// connection waiting unanswered until released.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zelto::testkit {

class CuttingProxy {
public:
    // `cut_after[i]`: connection i (in the order they came) ends once that many bytes went through
    // it, both ways together; later connections are not cut. port() is 0 when no port could be had.
    explicit CuttingProxy(std::uint16_t upstream, std::vector<std::size_t> cut_after = {});
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;
    ~CuttingProxy();

    std::uint16_t port() const { return port_; }
    void hold();
    void release();
    // Every open connection ends, both ways.
    void cut();
    // True once `n` connections came in; false when `limit` passes first.
    bool wait_accepted(std::size_t n, std::chrono::seconds limit = std::chrono::seconds(60));
    // Connections that came in so far.
    std::size_t accepted();

private:
    struct Pair {
        int client = -1;
        int upstream = -1;
        ~Pair();
    };
    void accept_loop();
    static void pump(Pair& p, std::size_t limit);

    std::uint16_t upstream_;
    std::vector<std::size_t> cut_after_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable accepted_cv_;
    bool held_ = false;
    bool stopping_ = false;
    std::size_t accepted_ = 0;
    std::vector<std::shared_ptr<Pair>> pairs_;
    std::vector<std::thread> pumps_;
};

}  // namespace zelto::testkit
