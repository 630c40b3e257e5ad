#pragma once
// A file session's steps taken the way the server takes them, one at a time: the step's commit goes
// through the group committer, its messages come back only once that is stored, and a commit that
// fails closes everyone instead. Reports are kept after the commit and answered to their senders.
#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "zelto/server/file_session.hpp"
#include "zelto/server/store_committer.hpp"

namespace zelto::server {

class SessionDriver {
public:
    explicit SessionDriver(ServerStore& store, StoreBounds bounds = {}) : store_(store), bounds_(bounds), committer_(store) {}

    SessionOutput join(FileSession& s, std::uint64_t conn, const Hello& hello, Access access, const std::string& link,
                       const std::string& ip = {}, IdentityHere here = {{}, std::string()}) {
        return settle(s, s.admit(conn, hello, access, link, ip, NetClock::now(), std::move(here)));
    }
    SessionOutput message(FileSession& s, std::uint64_t conn, ClientMessage m) {
        std::vector<std::pair<std::uint64_t, ClientMessage>> one;
        one.emplace_back(conn, std::move(m));
        return messages(s, std::move(one));
    }
    SessionOutput messages(FileSession& s, std::vector<std::pair<std::uint64_t, ClientMessage>> ms) {
        return settle(s, s.handle(std::move(ms)));
    }

    // What the server delivers for `step` once the committer is done with it.
    SessionOutput settle(FileSession& s, SessionStep step) {
        SessionOutput out = std::move(step.out);
        if (step.commit) {
            std::promise<StoreResult<void>> done;
            auto stored = done.get_future();
            committer_.submit(std::move(*step.commit), step.generation,
                              [&done](StoreResult<void> r) { done.set_value(std::move(r)); });
            StoreResult<void> r = stored.get();
            s.joins_settled();
            // A step of a state dropped meanwhile has nobody left to tell.
            if (step.generation != s.generation()) return {};
            if (!r) return s.fail(r.error().text);
        } else {
            s.joins_settled();
        }
        for (const SessionReport& rep : step.reports) out.sends.push_back(session_keep_report(store_, bounds_, rep));
        return out;
    }

    StoreCommitter& committer() { return committer_; }

private:
    ServerStore& store_;
    StoreBounds bounds_;
    StoreCommitter committer_;
};

}  // namespace zelto::server
