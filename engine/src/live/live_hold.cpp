// A comment added in a session on a server answers once the server took it: answered at once, a comment
// the server then refused would read as kept until it quietly went from the tab.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {

namespace {

// The unconfirmed batch that puts comment `id`, if any.
const PendingBatch* batch_putting_comment(const ClientReplica& r, std::uint64_t id) {
    for (const PendingBatch& b : r.pending)
        for (const ChangeOp& op : b.changes) {
            const auto* put = std::get_if<ChangePut>(&op);
            const auto* entry = put ? std::get_if<EntryComment>(&put->entry) : nullptr;
            if (entry && entry->id == id) return &b;
        }
    return nullptr;
}

// What a held answer becomes now, or none while its batch still waits.
std::optional<CmdResult> settled(const LiveState& live, const BatchWait& w) {
    const auto it = live.sessions.find(w.session);
    const auto refused = [](std::string text) -> CmdResult { return std::unexpected(CmdError::message(std::move(text))); };
    if (it == live.sessions.end()) return refused("the live session ended before the server took the comment");
    const LiveSession& s = it->second;
    if (!s.replica) {
        const auto* failed = std::get_if<live_status::Failed>(&s.status);
        return refused(failed ? "the live session ended before the server took the comment: " + failed->reason
                              : std::string("the live session ended before the server took the comment"));
    }
    const ClientReplica& r = *s.replica;
    for (const ReplicaNotice& n : r.notices) {
        if (const auto* rejected = std::get_if<NoticeRejected>(&n); rejected && rejected->batch_id == w.batch_id)
            return refused(replica_notice_text(n));
    }
    if (std::ranges::any_of(r.pending, [&](const PendingBatch& b) { return b.batch_id == w.batch_id; })) return std::nullopt;
    // Gone from the queue with no refusal: confirmed, unless the session started over without it.
    for (const ReplicaNotice& n : r.notices)
        if (std::holds_alternative<NoticeRestarted>(n)) return refused(replica_notice_text(n));
    return w.result;
}

}  // namespace

bool live_hold_for_server(Engine& e, std::uint64_t tab, std::string_view command, const CmdResult& result,
                          std::function<void(const CmdResult&)> answer) {
    if (command != "comment.add" || !result || !result->is_object() || !answer) return false;
    const auto id = result->find("id");
    if (id == result->end() || !id->is_number_unsigned()) return false;
    const LiveSession* s = live_session_shown_in(e.live_state(), tab);
    // A hosted session's own hub takes it in this process; only a server can refuse it later.
    if (!s || s->server.empty() || s->hosted || !s->replica) return false;
    const PendingBatch* b = batch_putting_comment(*s->replica, id->get<std::uint64_t>());
    if (!b) return false;
    LiveDeferred& d = live_deferred(e);
    d.batches.push_back(BatchWait{s->id, b->batch_id, result, std::move(answer), d.clock()});
    return true;
}

bool live_settle_held(Engine& e, std::optional<std::uint64_t> session) {
    LiveDeferred* d = engine_live(e).deferred.get();
    if (!d || d->batches.empty()) return false;
    const double now = d->clock();
    std::vector<std::pair<std::function<void(const CmdResult&)>, CmdResult>> given;
    std::erase_if(d->batches, [&](BatchWait& w) {
        if (session && w.session != *session) return false;
        std::optional<CmdResult> out = settled(e.live_state(), w);
        if (!out && now - w.parked_at >= kServerAnswerTimeoutSecs)
            out = std::unexpected(CmdError::message(kServerNoAnswer));
        if (!out) return false;
        given.emplace_back(std::move(w.answer), std::move(*out));
        return true;
    });
    // Given once the list is settled: an answer may run a command that holds another.
    for (auto& [answer, result] : given) answer(result);
    return !given.empty();
}

}  // namespace zelto
