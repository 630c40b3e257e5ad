/*
 * Runs queued statements over a nonblocking libpq connection, one at a time, by waiting on its
 * socket instead of holding a thread. A pushed item is taken by pump, sent, and carried on by
 * advance whenever the socket is ready, until finish hands out its answer and pump takes the next.
 * A lost connection or a missed deadline ends the item under way and leaves the reason in broken_;
 * later items then fail at once, and the first of them that asks for a reset starts one. The queue
 * and its flag are under the mutex, while the rest belongs to the strand.
 */
#include "store/pg_queue.hpp"

#include <poll.h>
#include <unistd.h>

#include <boost/asio/post.hpp>

#include <functional>
#include <memory>
#include <utility>

namespace zelto::server {

namespace {

// A null result counts as a fatal error and takes its text from the connection, as there is no
// result to ask.
StoreResult<PgResult> pg_answer(PGconn* conn, PgResult r) {
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    std::string m = r ? PQresultErrorMessage(r.get()) : std::string();
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return store_error(m.empty() ? pg_failure(conn) : fmt::format("the server's database failed: {}", m));
}

}  // namespace

PgQueue::PgQueue(PGconn* conn, boost::asio::io_context& io, std::chrono::milliseconds within, std::vector<std::string> setup,
                 std::function<void()> answered, std::optional<std::string> broken)
    : conn_(conn), strand_(boost::asio::make_strand(io)), within_(within), setup_(std::move(setup)),
      answered_(std::move(answered)), deadline_(strand_), broken_(std::move(broken)) {
    (void)PQsetnonblocking(conn_, 1);
}

PgQueue::~PgQueue() { drop_socket(); }

void PgQueue::push(Item item) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
    // One posted pump works off the whole queue, so pushes made before it runs post nothing more.
    if (std::exchange(pump_posted_, true)) return;
    boost::asio::post(strand_, [this]() {
        {
            // The flag is cleared before the queue is read: an item pushed after pump has seen the
            // queue empty then posts a pump of its own instead of being left waiting.
            std::lock_guard posted(mutex_);
            pump_posted_ = false;
        }
        pump();
    });
}

std::optional<std::string> PgQueue::stop() {
    drop_socket();
    deadline_.cancel();
    std::deque<Item> waiting;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and answered after it, so a callback that pushes doesn't lock
        // the mutex twice.
        waiting = std::exchange(queue_, {});
    }
    const std::string why = "the server stopped before the database answered";
    if (current_ || resetting_) broken_ = why;
    if (current_ && current_->done) current_->done(store_error(why));
    current_.reset();
    resetting_ = false;
    for (Item& i : waiting)
        if (i.done) i.done(store_error(why));
    return broken_;
}

void PgQueue::pump() {
    // finish doesn't call pump, so items that fail at once are worked off by this loop and not by
    // ever deeper calls.
    while (!current_ && !resetting_) {
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            current_ = std::move(queue_.front());
            queue_.pop_front();
        }
        if (broken_ || PQstatus(conn_) != CONNECTION_OK) {
            finish(store_error(broken_ ? *broken_ : pg_failure(conn_)));
            continue;
        }
        send(*current_);
    }
}

void PgQueue::send(Item& item) {
    // libpq reads a text parameter as a C string and would cut it at the NUL. Nothing has been
    // sent yet, so the connection stays usable.
    if (item.args.has_nul()) return finish(store_error(std::string(kStoreNulText)));
    const auto values = item.args.pointers();
    const auto lengths = item.args.lengths();
    if (PQsendQueryParams(conn_, item.sql.c_str(), item.args.count(), nullptr, values.data(), lengths.data(),
                          item.args.formats().data(), 0) != 1)
        return lose(pg_failure(conn_));
    // A statement lost midway may have left its first result here.
    result_.reset();
    arm_deadline();
    advance();
}

// Writes what is left of the statement, reads what has come of its answer, and waits for more.
void PgQueue::advance() {
    const int flushed = PQflush(conn_);
    if (flushed < 0) return lose(pg_failure(conn_));
    if (PQconsumeInput(conn_) != 1) return lose(pg_failure(conn_));
    // PQgetResult would block while libpq is busy. The first result is the answer and later ones
    // are dropped, but reading must go on to the null, or the connection wouldn't take the next
    // statement.
    while (PQisBusy(conn_) == 0) {
        PgResult r(PQgetResult(conn_));
        if (!r) {
            auto answer = result_ ? pg_answer(conn_, std::move(*result_)) : store_error(pg_failure(conn_));
            result_.reset();
            return finish(std::move(answer));
        }
        if (!result_) result_ = std::move(r);
    }
    // With bytes still to send, libpq asks for either readiness: the server may be sending (a notice, an error) and
    // stop reading until it is read, so a wait for writing alone could wait for good.
    wait(flushed == 1 ? Ready::either : Ready::read, [this]() { advance(); });
}

void PgQueue::finish(StoreResult<PgResult> result) {
    // Waits and deadlines already queued on the strand can't be recalled; the new number makes
    // them do nothing.
    ++turn_;
    deadline_.cancel();
    Item item = std::move(*current_);
    current_.reset();
    if (answered_) answered_();
    const bool reset = !result && item.reset_after_failure;
    if (item.done) item.done(std::move(result));
    if (reset) start_reset();
}

void PgQueue::lose(std::string why) {
    drop_socket();
    // Set before finish, which may start a reset whose own outcome must have the last word on
    // broken_.
    broken_ = why;
    finish(store_error(std::move(why)));
}

void PgQueue::start_reset() {
    drop_socket();
    resetting_ = true;
    ++turn_;
    if (PQresetStart(conn_) != 1) return reset_over(pg_failure(conn_));
    arm_deadline();
    reset_step(PGRES_POLLING_WRITING);
}

void PgQueue::reset_step(PostgresPollingStatusType status) {
    if (status == PGRES_POLLING_OK) return reset_over(std::nullopt);
    if (status == PGRES_POLLING_FAILED) return reset_over(pg_failure(conn_));
    wait(status == PGRES_POLLING_WRITING ? Ready::write : Ready::read, [this]() {
        // libpq may close its socket and open another while it connects.
        drop_socket();
        reset_step(PQresetPoll(conn_));
    });
}

void PgQueue::reset_over(std::optional<std::string> failed) {
    ++turn_;
    deadline_.cancel();
    resetting_ = false;
    if (failed) {
        drop_socket();
        broken_ = std::move(failed);
    } else {
        // libpq falls back to blocking mode when it reconnects, so that is set again too. Setup
        // goes to the front in reverse: with setup A, B and C waiting, B then A are pushed, giving
        // A, B, C. These items ask for no reset, so a failing setup can't reset in a loop.
        broken_.reset();
        (void)PQsetnonblocking(conn_, 1);
        std::lock_guard lock(mutex_);
        for (auto it = setup_.rbegin(); it != setup_.rend(); ++it) queue_.push_front(Item{*it, {}, {}, false});
    }
}

void PgQueue::wait(Ready ready, std::function<void()> then) {
    const int fd = PQsocket(conn_);
    if (fd < 0) return resetting_ ? reset_over(pg_failure(conn_)) : lose(pg_failure(conn_));
    // An equal number doesn't prove an equal socket, since closed numbers are reused; hence a
    // reset drops the copy before each poll.
    if (!socket_ || socket_of_ != fd) {
        drop_socket();
        const int own = ::dup(fd);
        if (own < 0) return resetting_ ? reset_over(pg_failure(conn_)) : lose("the server's database failed: no descriptor left");
        socket_.emplace(strand_, own);
        socket_of_ = fd;
    }
    // One step for whichever wait ends first; the other is cancelled and ends as nothing.
    auto step = std::make_shared<std::function<void()>>(std::move(then));
    auto on_ready = [this, turn = turn_, step](boost::system::error_code) {
        // A wait cut short by the check below is a ready socket; one of an ended turn, or after the other wait's
        // step, is nothing.
        if (turn != turn_ || !*step) return;
        const std::function<void()> run = std::exchange(*step, nullptr);
        if (socket_) {
            boost::system::error_code ignored;
            socket_->cancel(ignored);
        }
        run();
        // The step may have ended the statement or the reset, and then the next item can start.
        pump();
    };
    using Kind = boost::asio::posix::descriptor_base::wait_type;
    const bool read = ready != Ready::write, write = ready != Ready::read;
    if (read) socket_->async_wait(Kind::wait_read, on_ready);
    if (write) socket_->async_wait(Kind::wait_write, on_ready);
    // Readiness that came before the wait was registered wakes nothing (the context waits for edges).
    pollfd p{socket_->native_handle(), static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 0) > 0) {
        boost::system::error_code ignored;
        socket_->cancel(ignored);
    }
}

void PgQueue::drop_socket() {
    if (!socket_) return;
    boost::system::error_code ignored;
    socket_->close(ignored);
    socket_.reset();
    socket_of_ = -1;
}

void PgQueue::arm_deadline() {
    deadline_.expires_after(within_);
    // One deadline covers the whole statement or reset, however many socket waits it takes.
    deadline_.async_wait([this, turn = turn_](boost::system::error_code ec) {
        if (ec || turn != turn_) return;
        const std::string why = fmt::format("the server's database didn't answer within {} s",
                                            std::chrono::duration_cast<std::chrono::seconds>(within_).count());
        if (resetting_)
            reset_over(why);
        else
            lose(why);
        pump();
    });
}

}  // namespace zelto::server
