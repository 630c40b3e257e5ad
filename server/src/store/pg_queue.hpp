#pragma once
// Statements on one PostgreSQL connection, one at a time in the order given, driven by an io_context
// through the connection's socket: no thread waits on the database. A statement not answered in
// time, or a connection that breaks, leaves the connection broken: later statements fail at once
// until one that starts it over (`reset_after_failure`) comes.
#include <libpq-fe.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/pg_exec.hpp"

namespace zelto::server {

class PgQueue {
public:
    using Done = std::function<void(StoreResult<PgResult>)>;
    struct Item {
        std::string sql;
        PgArgs args;
        Done done;  // on the queue's strand; may be empty
        // A failure starts the connection over (a new session) once `done` is told.
        bool reset_after_failure = false;
    };

    // `conn` stays the caller's and is used only through the queue until `stop`. `setup` runs first
    // on each new session; `answered` after each statement's answer, on the strand. `broken` is why
    // the connection can't be used as it is, if it can't.
    PgQueue(PGconn* conn, boost::asio::io_context& io, std::chrono::milliseconds within, std::vector<std::string> setup,
            std::function<void()> answered, std::optional<std::string> broken);
    PgQueue(const PgQueue&) = delete;
    PgQueue& operator=(const PgQueue&) = delete;
    ~PgQueue();

    // From any thread.
    void push(Item item);
    // Once no thread runs the context: what is queued or under way is failed. Answers why the
    // connection can't be used as it is now, if it can't (a statement was left unanswered on it).
    std::optional<std::string> stop();

private:
    void pump();
    void send(Item& item);
    void advance();
    void finish(StoreResult<PgResult> result);
    void lose(std::string why);
    void start_reset();
    void reset_step(PostgresPollingStatusType status);
    void reset_over(std::optional<std::string> failed);
    // Calls `then` on the strand once the socket may be read (or written), or at once when it already may.
    enum class Ready { read, write, either };
    void wait(Ready ready, std::function<void()> then);
    void drop_socket();
    void arm_deadline();

    PGconn* conn_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    std::chrono::milliseconds within_;
    std::vector<std::string> setup_;
    std::function<void()> answered_;
    boost::asio::steady_timer deadline_;
    // A descriptor of its own on libpq's socket: libpq closes its own when the connection breaks, and
    // the context's registration never outlives the descriptor it was made for.
    std::optional<boost::asio::posix::stream_descriptor> socket_;
    int socket_of_ = -1;

    std::mutex mutex_;
    std::deque<Item> queue_;  // under the mutex
    bool pump_posted_ = false;  // under the mutex

    // On the strand.
    std::optional<Item> current_;
    bool resetting_ = false;
    std::uint64_t turn_ = 0;  // bumped when the statement or reset under way ends: late wakes are ignored
    std::optional<PgResult> result_;
    std::optional<std::string> broken_;
};

}  // namespace zelto::server
