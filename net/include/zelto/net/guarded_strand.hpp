#pragma once
// A connection's strand whose handlers are guarded: one that throws ends its own connection (its socket
// shut, so every operation waiting on it ends and the connection's own end runs) and the io loop goes on
// with the others' work, rather than resuming with the connection in whatever state the handler left.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/require.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace zelto::net {

// What a connection's guarded handlers share: its socket, once it has one, and who hears of a throw.
struct HandlerGuard {
    // Called with what a handler threw, after the connection was shut; its own throw is swallowed.
    std::function<void(std::exception_ptr)> failed;
    // The connection's socket and its identity, so a number the system gave another meanwhile is let be.
    void watch(int fd);
    // Shuts the watched socket, once.
    void shut();

private:
    std::atomic<int> fd_{-1};
    unsigned long inode_ = 0;
    unsigned long device_ = 0;
};

template <class Inner>
class GuardedExecutor {
public:
    GuardedExecutor(Inner inner, std::shared_ptr<HandlerGuard> guard) : inner_(std::move(inner)), guard_(std::move(guard)) {}

    template <class F>
    void execute(F f) const {
        boost::asio::execution::execute(inner_, [f = std::move(f), g = guard_]() mutable {
            try {
                f();
            } catch (...) {
                g->shut();
                if (g->failed) {
                    try {
                        g->failed(std::current_exception());
                    } catch (...) {
                    }
                }
            }
        });
    }

    template <class P>
    auto query(const P& p) const noexcept(noexcept(boost::asio::query(std::declval<const Inner&>(), p)))
        -> decltype(boost::asio::query(std::declval<const Inner&>(), p)) {
        return boost::asio::query(inner_, p);
    }
    template <class P>
    auto require(const P& p) const
        -> GuardedExecutor<std::decay_t<decltype(boost::asio::require(std::declval<const Inner&>(), p))>> {
        return {boost::asio::require(inner_, p), guard_};
    }
    template <class P>
    auto prefer(const P& p) const
        -> GuardedExecutor<std::decay_t<decltype(boost::asio::prefer(std::declval<const Inner&>(), p))>> {
        return {boost::asio::prefer(inner_, p), guard_};
    }

    friend bool operator==(const GuardedExecutor& a, const GuardedExecutor& b) noexcept {
        return a.inner_ == b.inner_ && a.guard_ == b.guard_;
    }
    friend bool operator!=(const GuardedExecutor& a, const GuardedExecutor& b) noexcept { return !(a == b); }

private:
    template <class>
    friend class GuardedExecutor;
    Inner inner_;
    std::shared_ptr<HandlerGuard> guard_;
};

// A new strand of `io` for one connection, its handlers guarded by `guard`.
[[nodiscard]] boost::asio::any_io_executor guarded_strand(boost::asio::io_context& io, std::shared_ptr<HandlerGuard> guard);

}  // namespace zelto::net
