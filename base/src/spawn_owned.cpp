/*
 * Runs thread bodies so that an exception ends in a count, a log line and an optional callback
 * rather than in the termination of the process. The two spawn functions start a named thread
 * whose whole work goes through run_owned, which sorts the exception into a kind and records it.
 * All threads share one tally behind a mutex, and owned_thread_failures reads it. Failing to start
 * a thread is a separate path: it comes back as an error string and is not counted.
 */
#include "zelto/base/spawn_owned.hpp"

#include <pthread.h>

#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <spdlog/spdlog.h>

#include "zelto/base/internal_error.hpp"
#include "zelto/base/named_logger.hpp"

namespace zelto {

namespace {

// The process-wide tally of thread failures, behind its lock: counts by kind, and the (thread, kind)
// pairs logged already.
struct FailureTally {
    std::mutex m;
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::uint64_t, std::less<>> by_kind;
    std::set<std::pair<std::string, std::string>> logged;
};

FailureTally& tally() {
    // Built on first use; the language makes that initialisation safe between threads.
    static FailureTally t;
    return t;
}

void record(std::string_view name, const ThreadFailure& f) noexcept {
    try {
        bool first = false;
        {
            FailureTally& t = tally();
            std::lock_guard lock(t.m);
            // Counted before the logged set is touched, so running out of memory there still
            // leaves the count.
            ++t.by_kind[std::string(f.kind)];
            first = t.logged.emplace(std::string(name), std::string(f.kind)).second;
        }
        // Logging happens after the lock is released, so a slow log sink does not hold up other
        // failing threads.
        if (first)
            named_logger("zelto_base::thread")
                ->error("thread `{}` failed ({}): {}; later failures of this kind there are only counted", name,
                        f.kind, f.what);
    } catch (...) {
        // Out of memory even for the log line: the count is what was kept.
    }
}

}  // namespace

// Returns true only if body came back normally. The failure is recorded before on_failure runs, so
// it counts even if the callback throws; that throw is then recorded as a second failure, of kind
// "unknown".
bool run_owned(std::string_view name, const std::function<void()>& body, const ThreadFailed& on_failure) {
    ThreadFailure failure;
    try {
        body();
        return true;
    } catch (const InternalError& e) {
        failure = {"internal error", e.what()};
    } catch (const std::bad_alloc&) {
        // This handler must precede the one for std::exception, which is a base of std::bad_alloc
        // and would take it first.
        failure = {"out of memory", "out of memory"};
    } catch (const std::exception& e) {
        failure = {"exception", e.what()};
    } catch (...) {
        failure = {"unknown", "an exception of no known type"};
    }
    record(name, failure);
    if (on_failure) {
        try {
            on_failure(failure);
        } catch (...) {
            record(name, ThreadFailure{"unknown", "the failure's own answer failed"});
        }
    }
    return false;
}

std::expected<std::thread, std::string> spawn_owned(std::string name, std::function<void()> body,
                                                    ThreadFailed on_failure) {
    try {
        // The closure owns the name and both functions, so nothing of the caller's has to outlive
        // the call.
        return std::thread([name = std::move(name), body = std::move(body), on_failure = std::move(on_failure)] {
            thread_name_set(name);
            (void)run_owned(name, body, on_failure);
        });
    } catch (const std::system_error& e) {
        // The thread never started, so on_failure is not called; the caller learns of it from this
        // result alone.
        return std::unexpected(std::string(e.what()));
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("out of memory"));
    }
}

std::expected<std::jthread, std::string> spawn_owned_stoppable(std::string name,
                                                              std::function<void(std::stop_token)> body,
                                                              ThreadFailed on_failure) {
    try {
        // std::jthread passes its own stop token to a callable that accepts one. The inner lambda
        // binds it, because run_owned takes a body without arguments.
        return std::jthread([name = std::move(name), body = std::move(body),
                             on_failure = std::move(on_failure)](std::stop_token stop) {
            thread_name_set(name);
            (void)run_owned(name, [&] { body(std::move(stop)); }, on_failure);
        });
    } catch (const std::system_error& e) {
        return std::unexpected(std::string(e.what()));
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("out of memory"));
    }
}

void thread_name_set(std::string_view name) {
    // Linux allows 15 bytes and a terminator, and refuses a longer name outright. The copy also
    // supplies the terminator a string_view may lack.
    const std::string n(name.substr(0, 15));
    pthread_setname_np(pthread_self(), n.c_str());
}

// An empty kind asks for the sum: after two "exception" and one "unknown" it gives 3, while
// "exception" gives 2 and a kind not seen gives 0.
std::uint64_t owned_thread_failures(std::string_view kind) {
    FailureTally& t = tally();
    std::lock_guard lock(t.m);
    if (!kind.empty()) {
        const auto it = t.by_kind.find(kind);
        return it == t.by_kind.end() ? 0 : it->second;
    }
    std::uint64_t all = 0;
    for (const auto& [k, n] : t.by_kind) all += n;
    return all;
}

}  // namespace zelto
