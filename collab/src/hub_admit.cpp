#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "zelto/base/random_fill.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/document/entry_ids.hpp"

namespace zelto {

namespace {

// Equal lengths, then every byte looked at whatever the first difference, so the time a wrong
// token takes says nothing about how much of it was right.
bool token_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    return diff == 0;
}

Refused refused(RefusalKind kind, std::string text) { return Refused{std::move(text), kind}; }

// The client whose id space holds the last number a counter handed out.
std::uint32_t client_of_counter(std::uint64_t next_id) {
    return next_id == 0 ? 0 : static_cast<std::uint32_t>((next_id - 1) >> 32);
}

// Calls `on` with every comment message of the file, those of threads deleted this session among them.
template <class F>
void each_message(const HubDoc& hub, F&& on) {
    const auto of = [&](const Comment& c) {
        on(c.message);
        for (const Message& m : c.replies) on(m);
    };
    for (const Comment& c : *hub.doc.doc.comments) of(c);
    for (const auto& [thread, c] : hub.removed_threads) of(c);
}

// The names that pass for someone other than client `id`'s person without being among the hub's given
// names: a present member's, and an author's of the file's comments whom the hub did not name. A message
// under a proved key is its key's, whatever the name: that name passes for nobody. Gathered once per
// search, so a search costs what the present people and the comments cost.
std::set<std::string_view, std::less<>> names_held_apart(const HubDoc& hub, std::uint32_t id) {
    const std::uint32_t person = collab_hub_person(hub, id);
    std::set<std::string_view, std::less<>> out;
    for (const auto& [other, peer] : hub.joined)
        if (other != id && collab_hub_person(hub, other) != person) out.insert(peer.name);
    each_message(hub, [&](const Message& m) {
        if (m.author_key.empty()) out.insert(m.author);
    });
    return out;
}

// Whether `name` would pass for someone other than client `id`: one this hub gave another person decides
// by itself; else one of `apart`.
bool hub_name_taken(const HubDoc& hub, const std::set<std::string_view, std::less<>>& apart, std::string_view name,
                    std::uint32_t person) {
    if (const auto it = hub.names.find(name); it != hub.names.end()) return it->second != person;
    return apart.contains(name);
}

// `name`, or the first of "{name} (2)", "{name} (3)"... nobody else holds, each within `max_chars`. The
// given names are those of present people and of comment authors (collab_hub_leave drops the rest), so
// the suffixes tried are bounded by them too.
std::string hub_distinct_name(const HubDoc& hub, const std::string& name, std::uint32_t id, std::size_t max_chars) {
    const std::uint32_t person = collab_hub_person(hub, id);
    const auto apart = names_held_apart(hub, id);
    if (!hub_name_taken(hub, apart, name, person)) return name;
    for (std::uint64_t n = 2;; ++n) {
        const std::string suffix = fmt::format(" ({})", n);
        const std::size_t room = max_chars > suffix.size() ? max_chars - suffix.size() : 0;
        std::string candidate = utf8_prefix(name, room) + suffix;
        if (!hub_name_taken(hub, apart, candidate, person)) return candidate;
    }
}

}  // namespace

std::optional<std::uint64_t> collab_hub_secret_joins(const HubDoc& hub, std::uint32_t client, std::string_view secret) {
    if (hub.rejoin_key.empty()) return std::nullopt;
    std::uint64_t joins = 0;
    if (const std::size_t dot = secret.find('.'); dot != std::string_view::npos) {
        const char* end = secret.data() + dot;
        const auto [at, ec] = std::from_chars(secret.data(), end, joins);
        if (ec != std::errc{} || at != end || joins == 0) return std::nullopt;
    }
    if (!token_equal(secret, collab_hub_member_secret(hub, client, joins))) return std::nullopt;
    return joins;
}

std::expected<std::shared_ptr<const std::vector<ChangeOp>>, CollabError> collab_hub_snapshot(HubDoc& hub) {
    if (hub.snapshot && hub.snapshot_seq == hub.seq) return hub.snapshot;
    auto changes = collab_snapshot_changes(hub.doc);
    if (!changes) return std::unexpected(std::move(changes.error()));
    hub.snapshot = std::make_shared<const std::vector<ChangeOp>>(std::move(*changes));
    hub.snapshot_seq = hub.seq;
    return hub.snapshot;
}

std::uint32_t collab_hub_person(const HubDoc& hub, std::uint32_t client) {
    const auto it = hub.persons.find(client);
    return it == hub.persons.end() ? client : it->second;
}

std::optional<std::string> collab_hub_given_guest_name(const HubDoc& hub, std::uint32_t person) {
    std::optional<std::string> lowest;
    std::uint64_t lowest_n = 0;
    for (auto it = hub.names.lower_bound(kHubGuestName); it != hub.names.end() && it->first.starts_with(kHubGuestName); ++it) {
        if (it->second != person) continue;
        const std::string_view digits = std::string_view(it->first).substr(kHubGuestName.size());
        std::uint64_t n = 0;
        const auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc{} || at != digits.data() + digits.size()) continue;
        if (!lowest || n < lowest_n) {
            lowest = it->first;
            lowest_n = n;
        }
    }
    return lowest;
}

bool collab_is_unicode_space(char32_t c) { return utf8_is_white_space(c); }

std::uint64_t collab_hub_new_session_id() {
    std::uint64_t v = 0;
    while (!random_fill(reinterpret_cast<unsigned char*>(&v), sizeof v)) {
    }
    return v;
}

HubDoc collab_hub_new(Document doc, HubLimits limits, const RandomSource& random) {
    return collab_hub_new(collab_doc_from_document(std::move(doc)), limits, random);
}

HubDoc collab_hub_new(CollabDoc store, HubLimits limits, const RandomSource& random) {
    HubDoc hub;
    // The counter is saved with the file and stays above every id space handed out (see admission),
    // also those whose ids are all gone from the document.
    const std::uint32_t top = std::max(max_numeric_id(store.doc), client_of_counter(store.doc.next_id));
    store.doc.changed.clear();
    store.doc.has_masks.reset();
    hub.doc = std::move(store);
    hub.session = random ? random() : collab_hub_new_session_id();
    hub.limits = limits;
    hub.next_client = top == std::numeric_limits<std::uint32_t>::max() ? top : top + 1;
    hub.first_client = hub.next_client;
    return hub;
}

namespace {

// Calls `on` with each white-space separated word of a hello's version text until it returns true.
template <class F>
bool any_version_word(std::string_view version, F&& on) {
    std::size_t i = 0;
    std::size_t start = 0;
    bool in_word = false;
    while (i < version.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(version, i, c);
        if (collab_is_unicode_space(c)) {
            if (in_word && on(version.substr(start, i - start))) return true;
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            start = i;
        }
        i += n;
    }
    return in_word && on(version.substr(start));
}

}  // namespace

bool collab_hello_has_feature(std::string_view version, std::string_view word) {
    return any_version_word(version, [&](std::string_view w) { return w == word; });
}

std::optional<std::uint64_t> collab_hello_held(std::string_view version) {
    constexpr std::string_view kPrefix = "held:";
    std::optional<std::uint64_t> found;
    bool differ = false;
    (void)any_version_word(version, [&](std::string_view word) {
        if (!word.starts_with(kPrefix)) return false;
        std::uint64_t seq = 0;
        const char* first = word.data() + kPrefix.size();
        const char* last = word.data() + word.size();
        const auto [at, ec] = std::from_chars(first, last, seq);
        if (ec != std::errc{} || at != last || first == last) return false;
        differ = found && *found != seq;
        found = seq;
        return differ;
    });
    // Two claims that differ say nothing sure.
    if (differ) return std::nullopt;
    return found;
}

std::string collab_held_word(std::uint64_t seq) { return fmt::format("held:{}", seq); }

Admission collab_hub_admit(HubDoc& hub, const Hello& hello, Access access, bool vouched) {
    if (hello.protocol != kHubProtocol)
        return refused(RefusalKind::protocol,
                       fmt::format("protocol {} isn't supported (this server speaks {})", hello.protocol, kHubProtocol));
    if (!token_equal(hello.token, hub.token)) return refused(RefusalKind::wrong_token, "wrong session token");

    bool returning = hello.rejoin && hello.rejoin->session == hub.session && hub.clients.contains(hello.rejoin->client_id);
    const bool host_here = returning && hub.joined.contains(hello.rejoin->client_id) &&
                           hub.host_client == hello.rejoin->client_id;
    std::uint64_t shown_joins = 0;  // the welcome whose secret the rejoin shows
    if (returning && !hub.rejoin_key.empty()) {
        // Every member knows the others' ids and the session: only the secret its welcome gave proves a place.
        const auto joins = hello.rejoin->secret
                               ? collab_hub_secret_joins(hub, hello.rejoin->client_id, *hello.rejoin->secret)
                               : std::nullopt;
        returning = !host_here && joins;
        shown_joins = joins.value_or(0);
    } else if (returning && hub.joined.contains(hello.rejoin->client_id) && (!vouched || host_here)) {
        returning = false;  // someone else's live place is not taken over by naming it
    }

    const bool joined_now = returning && hub.joined.contains(hello.rejoin->client_id);
    // Its member has been welcomed since on another connection, which holds the place now: a hello
    // said late by a connection it has left behind must not take it back.
    if (joined_now && !hub.rejoin_key.empty() && shown_joins < hub.clients[hello.rejoin->client_id].joins)
        return Superseded{std::string(kHubSupersededText)};
    if (hub.joined.size() >= hub.limits.max_clients && !joined_now) return refused(RefusalKind::full, "the session is full");
    if (utf8_count(hello.name) > hub.limits.max_name_chars || utf8_count(hello.color) > hub.limits.max_name_chars)
        return refused(RefusalKind::long_name, "name or colour too long");
    if (!returning && hub.next_client == std::numeric_limits<std::uint32_t>::max())
        return refused(RefusalKind::no_ids_left, "no client ids left in this session");

    CatchUp catch_up;
    const std::uint64_t oldest = hub.history.empty() ? hub.seq
                                                     : (hub.history.front().seq == 0 ? 0 : hub.history.front().seq - 1);
    if (returning && hello.rejoin->seq >= oldest && hello.rejoin->seq <= hub.seq) {
        DeltaCatchUp delta;
        for (const Accepted& a : hub.history)
            if (a.seq > hello.rejoin->seq) delta.batches.push_back(a);
        catch_up = std::move(delta);
    } else if (!returning && hub.answers_held && collab_hello_held(hello.version) == hub.seq) {
        // A publisher joining the file it just sent: the snapshot would only give it back.
        catch_up = HeldCatchUp{};
    } else {
        auto snapshot = collab_hub_snapshot(hub);
        if (!snapshot) return refused(RefusalKind::snapshot, collab_error_text(snapshot.error()));
        catch_up = SnapshotCatchUp{std::move(*snapshot)};
    }

    std::uint32_t id = 0;
    if (returning) {
        id = hello.rejoin->client_id;
    } else {
        id = hub.next_client++;
        // Recorded in the hub's document, whose counter the file keeps: a hub started again from it
        // hands this space to nobody else.
        hub.doc.doc.next_id = std::max(hub.doc.doc.next_id, std::uint64_t{hub.next_client} << 32);
        hub.clients[id] = ClientRecord{};
        if (hub.clients.size() > kHubMaxClientRecords) {
            for (auto it = hub.clients.begin(); it != hub.clients.end(); ++it)
                if (!hub.joined.contains(it->first)) {
                    hub.clients.erase(it);
                    break;
                }
        }
    }
    if (!hub.host_client) hub.host_client = id;
    // Proved by a secret only this hub could have given that member: the same person, on another tab.
    hub.persons.erase(id);
    if (hello.member && hello.member->client_id != id && hub.clients.contains(hello.member->client_id) &&
        collab_hub_secret_joins(hub, hello.member->client_id, hello.member->secret)) {
        const std::uint32_t person = collab_hub_person(hub, hello.member->client_id);
        if (person != id) hub.persons[id] = person;
    }

    ClientRecord& record = hub.clients[id];
    // A place taken back by its secret keeps the key it proved: its person until it proves it again.
    if (!hub.persons.contains(id) && !record.key.empty())
        if (const auto known = hub.key_persons.find(record.key); known != hub.key_persons.end() && known->second != id)
            hub.persons[id] = known->second;
    // Past the one shown: a hub taken up again from its key knows no welcomes of its own yet.
    record.joins = std::max(record.joins, shown_joins) + 1;
    record.asked_name = hello.name;
    std::string name = hello.name;
    if (name.empty()) name = collab_hub_given_guest_name(hub, collab_hub_person(hub, id)).value_or("");
    for (std::uint64_t n = 1; name.empty(); ++n)
        if (std::string guest = fmt::format("{}{}", kHubGuestName, n); !hub.names.contains(guest)) name = std::move(guest);
    record.identity_nonce.clear();
    Welcome welcome{hub.session, id, hub.seq, std::move(catch_up), Processed{record.refused, record.last_batch}, {}, access};
    // A client that doesn't speak secrets couldn't read the field; it can only ever join anew.
    if (!hub.rejoin_key.empty() && collab_hello_has_feature(hello.version, "secrets"))
        welcome.secret = collab_hub_member_secret(hub, id, record.joins);
    // The nonce travels behind the secret only, and only to a client that reads it.
    // A client whose proof names no place (an earlier version) is asked none: it joins as one without a key.
    if (hub.checks_identity && welcome.secret && collab_hello_has_feature(hello.version, kIdentityFeature)) {
        record.identity_nonce = collab_identity_new_nonce();
        if (!record.identity_nonce.empty()) welcome.identity_nonce = record.identity_nonce;
    }
    for (const auto& [other, peer] : hub.joined)
        if (other != id) welcome.peers.push_back(peer);

    Peer self{id, hub_distinct_name(hub, name, id, hub.limits.max_name_chars), hello.color};
    hub.names.try_emplace(self.name, collab_hub_person(hub, id));
    hub.joined[id] = self;
    if (access == Access::view)
        hub.view_only.insert(id);
    else
        hub.view_only.erase(id);

    Admitted out{id, {}};
    out.messages.push_back({Recipients::client, id, std::move(welcome)});
    out.messages.push_back({Recipients::everyone_but, id, PeerJoined{std::move(self)}});
    if (collab_hello_has_feature(hello.version, "signals")) {
        hub.signal_clients.insert(id);
        out.messages.push_back({Recipients::client, id, ServerSignal{id, PeerSignal{"ready", ""}}});
        if (hub.spotlight && *hub.spotlight != id)
            out.messages.push_back({Recipients::client, id, ServerSignal{*hub.spotlight, PeerSignal{"spotlight", "on"}}});
    } else {
        hub.signal_clients.erase(id);
    }
    return out;
}

std::vector<OutgoingMessage> collab_hub_rename(HubDoc& hub, std::uint32_t client, std::string_view name) {
    const auto member = hub.joined.find(client);
    if (member == hub.joined.end() || name.empty()) return {};
    std::string& current = member->second.name;
    std::string given = hub_distinct_name(hub, std::string(name), client, hub.limits.max_name_chars);
    const bool new_name = !hub.names.contains(given);
    const std::uint32_t person = collab_hub_person(hub, client);
    const auto names_held = std::ranges::count(hub.names, person, [](const auto& kv) { return kv.second; });
    if (new_name && static_cast<std::size_t>(names_held) >= kHubMaxMemberNames) given = current;
    if (given == current) return {{Recipients::client, client, ServerSignal{client, PeerSignal{"name", current}}}};
    // The names it had stay its own: messages under them, also those written while this one was on
    // its way, are still the member's to change.
    if (new_name) hub.names.emplace(given, person);
    current = given;
    std::vector<OutgoingMessage> out;
    for (std::uint32_t id : hub.signal_clients)
        out.push_back({Recipients::client, id, ServerSignal{client, PeerSignal{"name", current}}});
    return out;
}

std::vector<OutgoingMessage> collab_hub_leave(HubDoc& hub, std::uint32_t client_id) {
    hub.view_only.erase(client_id);
    hub.signal_clients.erase(client_id);
    if (hub.spotlight == client_id) hub.spotlight.reset();
    std::vector<OutgoingMessage> out;
    if (hub.joined.erase(client_id) > 0) {
        out.push_back({Recipients::everyone_but, client_id, PeerLeft{client_id}});
        collab_hub_drop_unused_names(hub);
    }
    return out;
}

void collab_hub_drop_unused_names(HubDoc& hub) {
    // Kept: the names of present people and of those who wrote under a key (the name they come back
    // to), and every name a message is written under without one.
    std::set<std::uint32_t> kept;
    for (const auto& [id, peer] : hub.joined) kept.insert(collab_hub_person(hub, id));
    std::set<std::string_view, std::less<>> authors;
    each_message(hub, [&](const Message& m) {
        if (m.author_key.empty()) authors.insert(m.author);
        else if (const auto it = hub.key_persons.find(m.author_key); it != hub.key_persons.end())
            kept.insert(collab_hub_person(hub, it->second));
    });
    std::erase_if(hub.names, [&](const auto& kv) { return !kept.contains(kv.second) && !authors.contains(kv.first); });
}

}  // namespace zelto
