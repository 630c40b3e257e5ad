#include <gtest/gtest.h>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "zelto/base/spawn_owned.hpp"
#include "zelto/net/guarded_strand.hpp"

namespace zelto::net {
namespace {

using Local = boost::asio::local::stream_protocol;

// One connection of a shared io loop: a socket on its own guarded strand with a read waiting on it.
struct GuardedConn {
    std::shared_ptr<HandlerGuard> guard = std::make_shared<HandlerGuard>();
    Local::socket socket;
    Local::socket peer;
    std::array<char, 1> in{};
    std::promise<boost::system::error_code> read_end;
    std::atomic<int> failures{0};

    explicit GuardedConn(boost::asio::io_context& io) : socket(guarded_strand(io, guard)), peer(io) {
        boost::asio::local::connect_pair(socket, peer);
        guard->watch(socket.native_handle());
        guard->failed = [this](std::exception_ptr) { failures.fetch_add(1); };
        boost::asio::async_read(socket, boost::asio::buffer(in),
                                [this](boost::system::error_code ec, std::size_t) { read_end.set_value(ec); });
    }
};

bool ready_within_a_minute(std::future<boost::system::error_code>& f) {
    return f.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
}

// A handler of one connection that throws ends that connection (the read waiting on it ends with the
// failure, as the connection's own end would tell its session); the loop goes on, and another
// connection on it is untouched.
TEST(GuardedStrand, AHandlerThatThrowsEndsItsOwnConnectionAndNoOther) {
    boost::asio::io_context io(1);
    auto work = boost::asio::make_work_guard(io);
    GuardedConn thrower(io);
    GuardedConn other(io);
    auto thrower_end = thrower.read_end.get_future();
    auto other_end = other.read_end.get_future();
    auto loop = spawn_owned("test-io", [&io] {
        // As the servers' loops do: a failure is counted and the run goes on.
        while (!run_owned("test-io", [&io] { io.run(); })) {
        }
    });
    ASSERT_TRUE(loop);

    boost::asio::steady_timer timer(thrower.socket.get_executor());
    timer.expires_after(std::chrono::milliseconds(1));
    timer.async_wait([](boost::system::error_code) { throw std::runtime_error("a handler's own fault"); });

    const bool ended = ready_within_a_minute(thrower_end);
    EXPECT_TRUE(ended) << "the connection whose handler threw stayed open";
    if (ended) {
        EXPECT_TRUE(thrower_end.get()) << "its read ended without a failure";
    }
    EXPECT_EQ(thrower.failures.load(), 1);

    // The other connection still reads what its peer sends.
    const char byte = 'x';
    boost::asio::write(other.peer, boost::asio::buffer(&byte, 1));
    ASSERT_TRUE(ready_within_a_minute(other_end));
    EXPECT_FALSE(other_end.get());
    EXPECT_EQ(other.in[0], 'x');
    EXPECT_EQ(other.failures.load(), 0);

    if (!ended) thrower.peer.close();
    work.reset();
    io.stop();
    loop->join();
}

}  // namespace
}  // namespace zelto::net
