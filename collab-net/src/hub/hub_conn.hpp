#pragma once
// One hub connection on its strand: the health probe or the upgrade, then a reader that takes the
// opening and each message into the main loop's channel, and a writer that sends what the outbox holds.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hub_state.hpp"
#include "zelto/collab_net/rate_bucket.hpp"
#include "zelto/net/http_entry.hpp"

namespace zelto {

// The way in of one admitted connection: what isn't an upgrade is answered a page.
std::unique_ptr<net::HttpEntry> hub_http_entry(HubServer::State& state, HubConnStart start);

class HubConn : public std::enable_shared_from_this<HubConn> {
public:
    HubConn(HubServer::State& state, HubConnStart start, std::unique_ptr<net::WsSocket> socket);
    void start(const net::HttpRequest& req);

private:
    struct Read {
        std::optional<ClientMessage> message;
        std::uint64_t bytes = 0;
        std::optional<std::string> refusal;
    };
    void on_accept(boost::beast::error_code ec);
    void read_next();
    void on_read(boost::beast::error_code ec);
    Read take(boost::beast::error_code ec, std::uint64_t limit);
    void on_opening(Read r);
    void on_message(Read r);
    // The reading is over: the loop is told, and the writer finishes what is queued.
    void end_reading();
    void refuse(std::string_view text);
    void watch_silence();

    void pump();
    void write_frame(SharedFrame bytes);
    void written(boost::beast::error_code ec);
    void send_close(std::uint16_t code, std::string reason);
    void end_writing();
    // `again`: the write went on since the timer was set; it waits from its last byte.
    void arm_write_timer(bool again = false);
    void cut();

    HubServer::State& state_;
    // First: the place is given back last, once nothing else of the connection is left.
    std::unique_ptr<HubTicket> ticket_;
    std::uint64_t no_;
    std::shared_ptr<UniqueFd> fd_;
    std::shared_ptr<HubStanding> standing_;
    std::optional<ConnSlot> stranger_;
    IpAddress peer_;
    std::chrono::steady_clock::time_point deadline_;
    std::unique_ptr<net::WsSocket> socket_;
    boost::asio::steady_timer read_timer_;
    boost::asio::steady_timer write_timer_;

    IpAddress client_{};
    bool from_proxy_ = false;
    std::optional<std::vector<ConnSlot>> guards_;
    AddressGroupCounters group_;
    std::unique_ptr<ReadTracker> tracker_;
    ConnOutbox outbox_;
    std::optional<HubOpening> opening_;
    RateBucket messages_;
    RateBucket signals_;
    boost::beast::flat_buffer in_;
    bool accepted_ = false;
    bool reading_ = false;
    bool read_over_ = false;
    bool handed_over_ = false;
    bool flooded_ = false;
    bool read_busy_ = false;
    // The item on its way out: its charges are given back once it is written.
    std::optional<WriterItem> sending_;
    bool writing_ = false;
    bool write_over_ = false;
    bool waiting_ = false;
};

}  // namespace zelto
