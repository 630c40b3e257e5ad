#pragma once
// Which server process serves a file, when several share one database: a process serves a file
// only while it holds the file's lease. On PostgreSQL a lease is a session advisory lock on a
// connection of its own, so a process that dies loses every lease the moment its database session
// ends (one that stops speaking, kLeaseExpiry later), and the next guest's process takes the file
// over from storage.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/server/server_error.hpp"

namespace boost::asio {
class io_context;
}

namespace zelto::server {

inline constexpr std::string_view kLeasedElsewhere = "another server process has this file open: join again";
// A lease ends when its holder's database session has said nothing for this long; the holder speaks
// every kLeaseCheckEvery, and takes its own leases for lapsed once kLeaseTrusted has passed since the
// database last answered it, before the database can have given them to another process.
inline constexpr std::chrono::seconds kLeaseExpiry{10};
inline constexpr std::chrono::seconds kLeaseCheckEvery{2};
inline constexpr std::chrono::seconds kLeaseTrusted{8};
// A query on the lease connection not answered within this has failed: a check sent kLeaseCheckEvery
// after the last answer is told well before kLeaseTrusted has passed.
inline constexpr std::chrono::seconds kLeaseAnswerWithin{4};
// A file asked for at another process moves there, its guests closed to join again, unless it came
// here less than this ago: two routes that disagree move it at most this often.
inline constexpr std::chrono::seconds kLeaseKeptAtLeast{10};
// Asked for twice within this: a single request retried onto another process moves nothing.
inline constexpr std::chrono::seconds kAskedWithin{30};
inline constexpr std::string_view kFileMoves = "this file moves to another server process: join again";
// After an outage the first process the proxy sees back takes every returning guest's file. Within
// this of its leases answering again, a process holding well over its share gives back the files it
// took (each once), so their guests go where the proxy placed them before.
inline constexpr std::chrono::seconds kRebalanceWithin{120};
// A live session's upgrade answered by the process that holds its file's lease carries this
// header: the proxy keeps a file with the process that said it, never with one that turned it away.
inline constexpr std::string_view kLeaseHeader = "Zelto-Lease";
inline constexpr std::string_view kLeaseHeld = "held";
// With it, outside the while after an outage when files go back where they were, the answer carries
// this header too: the proxy's table moves the file to this process, so a file taken over from a
// process that stopped or died stays here once that one is back, rather than moving a second time.
inline constexpr std::string_view kLeasePlaceHeader = "Zelto-Lease-Place";
inline constexpr std::string_view kLeasePlaceHere = "here";

// A lease connection this young is a process just starting or just back: the proxy may not see it
// yet, so nothing is given back while one is counted.
inline constexpr std::chrono::seconds kPeerSettles{5};
// The processes whose lease connections are up and the leases they hold, this one's among them.
struct LeaseCensus {
    std::uint64_t processes = 0;
    std::uint64_t leases = 0;
    std::uint64_t mine = 0;
    std::uint64_t settling = 0;  // of the processes, those whose connection is younger than kPeerSettles
};

// A claim's answer: the file's lease is this process's now, or another process holds it.
enum class LeaseClaim : std::uint8_t { held, elsewhere };

// The leases' failures are of kind unavailable while their connection doesn't answer (every lease may
// be gone), store for an answer that can't be read.
class FileLeases {
public:
    using Claimed = std::function<void(std::expected<LeaseClaim, ServerError>)>;
    using Checked = std::function<void(std::expected<void, ServerError>)>;
    using Counted = std::function<void(std::expected<LeaseCensus, ServerError>)>;
    virtual ~FileLeases() = default;
    // Whether `file`'s lease is this process's now, told to `done` as `check` tells: at once, or on the
    // served context once answered. The caller waits for nothing: it goes on in `done`.
    virtual void claim(std::string_view file, Claimed done) = 0;
    // Doesn't wait for the answer.
    virtual void release(std::string_view file) = 0;
    // Whether the leases' connection answers (when it doesn't, every lease may be gone), told to
    // `done`: at once, or on the served context once answered.
    virtual void check(Checked done) = 0;
    // Tells the holder that a guest of `file` was sent here (a proxy that lost its table routes by
    // the file's id alone), so the holder can hand the file over. Doesn't wait.
    virtual void want(std::string_view /*file*/) {}
    // The files other processes were asked for since the last call (read by `check`).
    virtual std::vector<std::string> wanted() { return {}; }
    // Told to `done` as `check` is; leases with no peers to count say so.
    virtual void census(Counted done) { done(std::unexpected(ServerError{ServerErrorKind::unavailable, "no peers to count"})); }
    // From `serve_on` until `stop_serving` the leases' queries are driven by `io` and wait on nothing
    // there; before and after, each call waits for its answer. `stop_serving` is called once no thread
    // runs `io` any more: whatever still waits is failed.
    virtual void serve_on(boost::asio::io_context& /*io*/) {}
    virtual void stop_serving() {}
};

[[nodiscard]] std::expected<std::unique_ptr<FileLeases>, std::string> open_postgres_leases(const std::string& url);

}  // namespace zelto::server
