/*
 * Runs a NetLink in a test and answers questions about what it has reported. Events gather in
 * `polled.seen` as pairs of session id and event, and the queries scan that history from its
 * start, so an answer covers the whole run, not just the present state. A test typically joins a
 * session through `link`, waits with until() or settled(), then reads the result. The pointers
 * handed out lead into that vector, so they can dangle once it grows.
 */
#pragma once
// One app's network link against a test's server, with what it reported.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link_test_support.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/network_seams.hpp"

namespace zelto::server::test {

using Seen = std::vector<std::pair<std::uint64_t, NetEvent>>;
// One app's network link and everything it reported.
struct AppLink {
    // Declared before `link` because members are built in this order and `link` takes its waker
    // from here; it also outlives `link` on destruction.
    link_test::Polled polled;
    NetLink link{polled.waker(), net_link_network_seams()};

    AppLink() = default;
    // One that publishes files in the form `saved` writes them, as the programs do.
    explicit AppLink(SavedFormWriter saved) : link{polled.waker(), net_link_network_seams({}, {}, {}, std::move(saved))} {}
    // One whose guests `hook` sets up past the program's own settings (fewer tries, say).
    struct GuestHook {
        std::function<GuestConfig(GuestConfig)> set;
    };
    explicit AppLink(GuestHook hook) : link{polled.waker(), hooked_seams(std::move(hook))} {}

    bool until(const std::function<bool(const Seen&)>& pred) { return polled.until(link, pred); }

    template <class E>
    const E* first(std::uint64_t session) const {
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* got = std::get_if<E>(&e)) return got;
        return nullptr;
    }
    // The earliest Failed status or Ended event decides. A Reconnecting status is passed over, so
    // a guest still trying has no failure.
    std::optional<std::string> failure(std::uint64_t session) const {
        for (const auto& [id, e] : polled.seen) {
            if (id != session) continue;
            if (const auto* s = std::get_if<net_event::Status>(&e))
                if (const auto* f = std::get_if<status::Failed>(&s->status)) return f->reason;
            if (const auto* end = std::get_if<net_event::Ended>(&e)) return end->reason;
        }
        return std::nullopt;
    }
    const Welcome* welcome(std::uint64_t session, std::size_t nth = 0) const {
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* s = std::get_if<net_event::Server>(&e))
                    if (const auto* w = std::get_if<Welcome>(&s->message))
                        if (nth-- == 0) return w;
        // `nth` counts from 0 and drops only at this session's Welcomes: with 1, the first lowers
        // it to 0 and the second is returned.
        return nullptr;
    }
    std::vector<Accepted> accepted(std::uint64_t session) const {
        std::vector<Accepted> out;
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* s = std::get_if<net_event::Server>(&e))
                    if (const auto* c = std::get_if<ServerChanges>(&s->message)) out.push_back(c->accepted);
        return out;
    }
    // Other kinds of change are skipped, but the key isn't checked: each ChangeSetDoc value has to
    // be a JSON string.
    std::vector<std::string> names(std::uint64_t session) const {
        std::vector<std::string> out;
        for (const Accepted& a : accepted(session))
            for (const ChangeOp& c : a.changes)
                if (const auto* d = std::get_if<ChangeSetDoc>(&c)) out.push_back(d->value.json().get<std::string>());
        return out;
    }
    const Reject* reject(std::uint64_t session) const {
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* s = std::get_if<net_event::Server>(&e))
                    if (const auto* r = std::get_if<Reject>(&s->message)) return r;
        return nullptr;
    }
    // Stays true after a later loss or failure, as the Joined event remains in the history.
    bool joined(std::uint64_t session) const { return first<net_event::Joined>(session) != nullptr; }
    // Joined or failed, whichever came.
    bool settled(std::uint64_t session) {
        return until([&](const Seen&) { return joined(session) || failure(session); });
    }
    // The caller picks `batch`, and can send the same id again after a reconnect, as DayGuest
    // does.
    void rename_doc(std::uint64_t session, std::string name, std::uint64_t batch) {
        link.send(session, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::move(name))}}}, 0, batch});
    }

private:
    // Static, since it runs while `link` is still being initialized.
    static NetLinkSeams hooked_seams(GuestHook hook) {
        NetLinkSeams s = net_link_network_seams();
        s.guest_config_hook = std::move(hook.set);
        return s;
    }
};

}  // namespace zelto::server::test
