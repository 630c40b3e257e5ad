#pragma once
// What a hosted hub's listener and its connections share: the limits, the counters and the budgets,
// the main loop's channel, and the one io_context every connection runs on, each on a strand of its own.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "zelto/base/unique_fd.hpp"
#include "zelto/collab_net/hub/address_limits.hpp"
#include "zelto/collab_net/hub/hub_loop.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/collab_net/hub/read_tracker.hpp"

namespace zelto {

// A connection's stranger state: `opened` once its opening message is in (a member's from then on, or
// one being refused), `evicted` once it was cut to make room.
struct HubStanding {
    std::atomic<bool> opened{false};
    std::atomic<bool> evicted{false};
};

// Holds a connection's place from its accept to its end, whichever part serves it meanwhile, and
// shuts its socket at the end.
class HubTicket {
public:
    HubTicket(HubServer::State& state, std::shared_ptr<std::atomic<bool>> done, std::shared_ptr<UniqueFd> fd)
        : state_(state), done_(std::move(done)), fd_(std::move(fd)) {}
    HubTicket(const HubTicket&) = delete;
    HubTicket& operator=(const HubTicket&) = delete;
    ~HubTicket();

private:
    HubServer::State& state_;
    std::shared_ptr<std::atomic<bool>> done_;
    // Other handles on the socket outlive the connection (the loop's, the listener's): its end is told
    // to the peer through this one.
    std::shared_ptr<UniqueFd> fd_;
};

// What the listener hands a connection it admitted.
struct HubConnStart {
    std::unique_ptr<HubTicket> ticket;
    std::uint64_t conn_no = 0;
    std::shared_ptr<UniqueFd> fd;
    std::shared_ptr<HubStanding> standing;
    std::optional<ConnSlot> stranger;
    IpAddress peer;
    // From accept to the opening message, whatever the peer trickles.
    std::chrono::steady_clock::time_point deadline;
};

struct HubServer::State {
    net::NetLimits limits;
    HubLog log;
    HubServerStats stats;
    std::shared_ptr<ConnTable> addresses = std::make_shared<ConnTable>();
    // Connections whose opening message isn't in yet, counted apart by address.
    std::shared_ptr<ConnTable> unproven = std::make_shared<ConnTable>();
    std::shared_ptr<ReadRegistry> registry = std::make_shared<ReadRegistry>();
    ByteCounter total_unread = std::make_shared<std::atomic<std::uint64_t>>(0);
    ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    ByteCounter inbound = std::make_shared<std::atomic<std::uint64_t>>(0);
    AddressGroups groups;
    std::atomic<bool> stopping{false};
    // Accept order: the first stranger is the one that had longest to show the token. Before `io` too:
    // a ticket a queued handler holds takes its connection out of the list as it goes.
    struct Conn {
        std::shared_ptr<std::atomic<bool>> done;
        // A handle of its own on the socket, to cut it from any thread.
        std::shared_ptr<UniqueFd> fd;
        std::shared_ptr<HubStanding> standing;
        IpAddress peer;
    };
    std::mutex conns_mutex;
    std::condition_variable conns_ended;
    std::list<Conn> conns;

    // Every connection's socket and timers, and the listener on a strand of its own. Declared after the
    // counters: handlers still queued when it goes hold tickets that count down on them.
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    boost::asio::strand<boost::asio::io_context::executor_type> accept_strand{io.get_executor()};
    boost::asio::ip::tcp::acceptor acceptor{accept_strand};
    // The listener waits on it while the process is out of descriptors or memory.
    boost::asio::steady_timer accept_timer{accept_strand};
    std::uint16_t port = 0;
    std::vector<std::thread> threads;
    // On a strand of `io`: declared after it, so it goes first.
    std::unique_ptr<HubLoop> loop;
    std::shared_ptr<Channel<HubEvent>> events;
    std::uint64_t next_no = 0;

    void say(std::string_view line) const {
        if (log) log(line);
    }
    void accept_next();
    void on_accept(boost::asio::ip::tcp::socket socket);
    // The admission of a connection from `peer`, or nothing when it is closed unanswered.
    std::optional<HubConnStart> admit(boost::asio::ip::tcp::socket& socket, const IpAddress& peer);
    // Under conns_mutex: the connections still without the token, and cutting the oldest of them;
    // `from`: only a stranger whose address counts with it.
    std::uint64_t strangers_locked() const;
    bool evict_oldest_stranger_locked(const IpAddress* from = nullptr);
};

}  // namespace zelto
