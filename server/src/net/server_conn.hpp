#pragma once
// One WebSocket connection: its hello decides what it is (a member of a file's session, a management,
// library or plugin directory connection), and its frames go out in order, closed after the last.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server_impl.hpp"
#include "server_unproven.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/collab_net/rate_bucket.hpp"
#include "zelto/collab_net/wire/wire_connection.hpp"
#include "zelto/server/library_service.hpp"
#include "zelto/server/management.hpp"
#include "zelto/net/ws_socket.hpp"
#include "zelto/server/plugin_service.hpp"

namespace zelto::server {

using SrvCloseCode = boost::beast::websocket::close_code;

// The refusal of a message a management, library or plugin directory connection doesn't carry.
std::string_view srv_only_requests(ConnKind kind);

class SrvConn : public std::enable_shared_from_this<SrvConn> {
public:
    SrvConn(std::shared_ptr<ServerImpl> srv, std::unique_ptr<net::WsSocket> socket, std::string ip, SrvUnproven unproven);

    std::uint64_t no() const { return no_; }
    // Where an identity proof on this connection must have been made for, set before `start`.
    IdentityHere identity_here;
    const std::string& ip() const { return ip_; }
    void start(const boost::beast::http::request<boost::beast::http::string_body>& req);
    // Any thread: the frame goes out after those before it. Frames sent while the connection's thread
    // hasn't taken the last ones yet go with them, one wake-up for all.
    void send(SharedBytes frame);
    // Any thread: each frame queued on its connection at once, after those before it, and each network
    // context the connections are on woken once for all of them, not once for each.
    static void send_all(std::vector<std::pair<std::shared_ptr<SrvConn>, SharedBytes>> sends);
    // Any thread: what is queued goes out, then the close.
    void close(std::uint16_t code, std::string reason);

private:
    void accept(const boost::beast::http::request<boost::beast::http::string_body>& req);
    void on_accept(boost::beast::error_code ec);
    void read();
    void on_read(boost::beast::error_code ec, std::size_t bytes);
    void handle(ClientMessage m, std::span<const std::uint8_t> payload);

    // What each first message makes of the connection (server_conn_hello.cpp).
    void first(ClientMessage m);
    // What a hello other than a guest's and an operator's finds in the store (blocks among it), on the
    // store's thread; what it makes of the connection comes back to the connection's own.
    using SrvThen = std::function<void(SrvConn&)>;
    SrvThen first_lookup(ClientMessage m, ConnKind kind);
    SrvThen resolve_lookup(const Resolve& r);
    void library(LibraryCall call, std::uint64_t size);
    void plugins(PluginsCall call);
    // `work` runs on the store's thread and `then`, its outcome, on the connection's own: until then no
    // more is read, and the message's bytes, which `work` may use, stay. `failed` is the outcome when
    // `work` throws: what its sender is told.
    void on_store(std::function<SrvThen()> work, SrvThen failed);
    // The outcomes of a request that threw, on each kind of connection: a failure answered on one that
    // carries requests, a refusal for a hello.
    static SrvThen request_failed(ConnKind kind);
    static SrvThen hello_failed();
    // A taken hello opens the connection to messages of a session's or a publish's size.
    void hello_taken();
    void join(Hello h);
    // What the store says of a guest's hello, read on the store's threads: the file taken for it, or
    // the refusal to give on the connection's own strand.
    struct SrvJoinFound {
        std::shared_ptr<SrvOpenFile> file;
        Access access = Access::edit;
        std::string link;
        std::function<void(SrvConn&)> refuse;
        // By a join code's token after the code expired: only a member proved by its key comes in.
        bool members_only = false;
    };
    // What the hello joins, told to `found` once its file's lease is answered (where it is answered).
    void join_lookup(const Hello& h, std::function<void(SrvJoinFound)> found);
    // The link the hello comes by, or its refusal.
    struct SrvJoinBy {
        StoredLink link;
        bool members_only = false;
    };
    std::expected<SrvJoinBy, SrvJoinFound> join_link(const Hello& h);
    static SrvJoinFound join_opened(std::expected<std::shared_ptr<SrvOpenFile>, ServerError> open, const SrvJoinBy& by);
    void joined(Hello h, SrvJoinFound found);
    // A members-only join: a welcome that holds everything back asks for the proof (`proving`), and the
    // join goes on with it (`proved`), to be checked against the file's known keys on its strand.
    void ask_proof(Hello h, SrvJoinFound found);
    void proved(Identify proof);
    // Into the file's session on its strand, open to a member's messages (the caller reads on).
    void enter_file(SrvJoining j);
    void manage(AdminCall call, std::span<const std::uint8_t> payload);
    void to_session(ClientMessage m);
    void answer(manage::ServerAnswer a);
    void refuse_close(std::string_view text, std::uint16_t code, SrvRefusal why = SrvRefusal::protocol);
    // Closed to come back (1012, no refusal): the file is elsewhere, or the database away for now.
    void come_back(std::string_view text, SrvRefusal why);
    // An operator's block refused, or its check failed (kDatabaseRetrying) and the guest comes back.
    void turn_away(const ServerError& why);
    // A store failure at joining: logged, and the guest tries again (1012 while the database is away).
    void store_trouble(const ServerError& error);

    void queue(SharedBytes frame);
    // Any thread: the frame kept for the connection's executor; true when that must be asked to take it.
    bool stash(SharedBytes frame);
    // On the connection's executor: the frames `send` left, queued in order.
    void take_sent();
    void write_next();
    void close_after_writes(std::uint16_t code, std::string reason);
    void do_close();
    void finish();

    // Before the hello, its hello waiting on the store (a guest's: no reads meanwhile), a members-only
    // guest's waiting for its proof, open for what the hello made it (`conn_kind_`), or done after a refusal.
    enum class Kind : std::uint8_t { none, joining, proving, open, done };
    // A message's work is on the store's thread (`on_store`).
    bool waiting_ = false;
    // While `proving`: the join that waits for the proof, and the nonce the proof must sign.
    std::optional<SrvJoining> proving_;
    std::string proof_nonce_;

    std::shared_ptr<ServerImpl> srv_;
    std::unique_ptr<net::WsSocket> socket_;
    boost::asio::steady_timer hello_timer_;
    std::string ip_;
    std::uint64_t no_;
    boost::beast::flat_buffer in_;
    std::deque<SharedBytes> out_;
    // Frames sent from other threads, until the connection's executor takes them (`take_posted_`: it is
    // asked to).
    std::mutex sent_mutex_;
    std::vector<SharedBytes> sent_;
    bool take_posted_ = false;
    std::uint64_t queued_bytes_ = 0;
    bool writing_ = false;
    // The upgrade's answer is a write of its own: a close before it ends waits for it.
    bool accepted_ = false;
    bool closing_ = false;
    bool finished_ = false;
    std::optional<std::uint16_t> close_code_;
    std::string close_reason_;
    Kind kind_ = Kind::none;
    ConnKind conn_kind_ = ConnKind::live;
    ManageIdentity who_;
    bool codes_ = false;  // its hello speaks the answers' codes
    LibraryIdentity library_;
    PluginsIdentity plugins_;
    std::shared_ptr<SrvOpenFile> file_;
    // The file its upgrade named, held since then, until its hello joins it or the connection ends.
    std::shared_ptr<SrvOpenFile> held_;
    // Its share of the budget for connections without a hello, until its first message is handled.
    SrvUnproven unproven_;
    RateBucket frames_{kServerNet.message_rate, kServerNet.message_burst, kServerNet.message_burst, NetClock::now()};
    bool flooded_ = false;
};

}  // namespace zelto::server
