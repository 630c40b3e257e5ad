#include <gtest/gtest.h>

#include "zelto/collab/identity.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zelto/collab/identity.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/collab_net/hub/hub_core.hpp"
#include "zelto/collab_net/hub/hub_loop.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/testkit/temp_dir.hpp"

using namespace zelto;

namespace {

constexpr std::uint64_t kSessionId = 0x5E55'1011;

// One connection without a socket: its writer queue is read by the test.
struct FakeConn {
    std::uint64_t no = 0;
    IpAddress ip;
    std::shared_ptr<WriterQueue> queue;
    ConnOutbox outbox;
    int shutdowns = 0;

    FakeConn(std::uint64_t n, std::string_view addr, std::size_t capacity, const ByteCounter& hub_queued,
             std::uint64_t per_conn = 1U << 20, std::uint64_t total = 1U << 24)
        : no(n), ip(*parse_ip_address(addr)), queue(std::make_shared<WriterQueue>(capacity)) {
        outbox.queue = queue;
        outbox.hub_queued = hub_queued;
        outbox.budget_per_connection = per_conn;
        outbox.budget_total = total;
    }

    // Everything queued so far, frames decoded; a close item as Refused "close {code} {reason}".
    std::vector<ServerMessage> drain() {
        std::vector<ServerMessage> out;
        while (auto item = queue->try_receive()) {
            if (auto* f = std::get_if<writer_item::Frame>(&*item)) {
                out.push_back(*wire_decode_server_msg(*f->bytes, 1U << 26));
            } else {
                const auto& c = std::get<writer_item::Close>(*item);
                if (c.last) out.push_back(*wire_decode_server_msg(*c.last, 1U << 26));
                out.push_back(Refused{fmt::format("close {} {}", c.code.value_or(0), c.reason)});
            }
        }
        return out;
    }
};

Hello guest_hello(std::string name, std::string token = "tok") {
    Hello h;
    h.file = "f";
    h.token = std::move(token);
    h.name = std::move(name);
    h.color = "#123456";
    h.version = "0.5.1 signals hosting";
    return h;
}

PeerPresence presence_at(double x) {
    PeerPresence p;
    p.cursor = PresenceCursor{1, x, 2};
    return p;
}

struct HubRig {
    ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    InboxHandle host_inbox;
    std::vector<std::string> logs;
    HubCore core{collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; }), "f", "tok",
                 net::NetLimits::for_tests(), host_inbox, [this](std::string_view l) { logs.emplace_back(l); }};
    std::vector<std::unique_ptr<FakeConn>> conns;
    NetInstant t0 = NetInstant{} + std::chrono::hours(1);

    // The name its members dial it by, as a hub server sets it.
    static constexpr std::string_view kOwnHost = "127.0.0.1:7000";
    HubRig() {
        core.set_own_hosts({std::string(kOwnHost)});
        EXPECT_TRUE(core.admit_host("Host"));
        (void)host_inbox.drain();
    }
    // A hub of a session taken up again, its host admitted once the journal is given.
    HubRig(HubDoc taken_up, std::shared_ptr<HostJournal> journal, const std::string& host_key = {})
        : core{std::move(taken_up), "f", "tok", net::NetLimits::for_tests(), host_inbox,
               [this](std::string_view l) { logs.emplace_back(l); }} {
        core.set_own_hosts({std::string(kOwnHost)});
        core.set_journal(std::move(journal));
        EXPECT_TRUE(core.admit_host("Host", host_key));
        core.flush();
        (void)host_inbox.drain();
    }
    // A hub with a rejoin key, as an app-hosted one has.
    explicit HubRig(std::string rejoin_key)
        : core{[&] {
                   HubDoc d = collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; });
                   d.rejoin_key = std::move(rejoin_key);
                   return d;
               }(),
               "f", "tok", net::NetLimits::for_tests(), host_inbox, [this](std::string_view l) { logs.emplace_back(l); }} {
        core.set_own_hosts({std::string(kOwnHost)});
        EXPECT_TRUE(core.admit_host("Host"));
        (void)host_inbox.drain();
    }

    FakeConn& connect(ClientMessage first, std::string_view ip = "127.0.0.1", std::size_t capacity = 64,
                      std::uint64_t per_conn = 1U << 20, std::uint64_t total = 1U << 24) {
        conns.push_back(std::make_unique<FakeConn>(conns.size() + 1, ip, capacity, hub_queued, per_conn, total));
        FakeConn& c = *conns.back();
        core.on_new_connection(HubNewConnection{c.no, c.outbox, std::move(first), c.ip, [&c] { ++c.shutdowns; }});
        core.flush();
        return c;
    }
    std::uint32_t client_of(FakeConn& c) { return welcome_of(c).client_id; }
    Welcome welcome_of(FakeConn& c) {
        for (const auto& m : c.drain())
            if (const auto* w = std::get_if<Welcome>(&m)) return *w;
        return Welcome{};
    }
};

template <class T>
std::vector<T> of_kind(const std::vector<ServerMessage>& ms) {
    std::vector<T> out;
    for (const auto& m : ms)
        if (const auto* v = std::get_if<T>(&m)) out.push_back(*v);
    return out;
}

}  // namespace

TEST(HubRules, PaletteNamesAndInvite) {
    std::map<std::uint32_t, Peer> peers{{1, Peer{1, "Host", "#0D99FF"}}};
    EXPECT_EQ(hub_pick_color(peers), "#9747FF");
    for (std::uint32_t i = 2; i <= 8; ++i) peers[i] = Peer{i, "g", std::string(hub_palette_color(i - 1))};
    EXPECT_EQ(hub_pick_color(peers), "#0D99FF");  // all eight taken: position 8 mod 8

    struct NameCase {
        std::string in;
        std::string out;
    };
    for (const auto& c : {NameCase{"  Ada  ", "Ada"}, NameCase{"  \a ", ""}, NameCase{std::string(100, 'x'), std::string(64, 'x')}})
        EXPECT_EQ(hub_clean_name(c.in), c.out) << c.in;

    EXPECT_EQ(hub_check_invite("f", "tok", "f", "tok"), std::nullopt);
    EXPECT_EQ(hub_check_invite("f", "", "f", ""), std::nullopt);
    struct InviteCase {
        const char* file;
        const char* token;
        const char* reason;
        RefusalKind kind;
    };
    for (const auto& c : {InviteCase{"g", "tok", "this invite is for another file or an earlier session", RefusalKind::other_file},
                          InviteCase{"f", "to", "wrong session token", RefusalKind::wrong_token},
                          InviteCase{"f", "tak", "wrong session token", RefusalKind::wrong_token}}) {
        const auto bad = hub_check_invite("f", "tok", c.file, c.token);
        ASSERT_TRUE(bad) << c.token;
        EXPECT_EQ(bad->reason, c.reason);
        EXPECT_EQ(bad->kind, c.kind) << c.reason;
    }
}

TEST(HubRules, PresenceCleaning) {
    PeerPresence p;
    p.cursor = PresenceCursor{1, std::numeric_limits<double>::infinity(), 0};
    p.viewport = PresenceViewport{1, 0, 0, 10, 0};
    p.selection = std::vector<NodeId>(10'005, 3);
    const PeerPresence c = hub_clean_presence(p);
    EXPECT_FALSE(c.cursor);
    EXPECT_FALSE(c.viewport);
    EXPECT_EQ(c.selection->size(), kPresenceMaxSelection);
    EXPECT_TRUE(hub_clean_presence(presence_at(3)).cursor);
}

TEST(HubAdmission, GuestsGetColoursNamesAndTheirOwnPeerJoined) {
    HubRig rig;
    FakeConn& a = rig.connect(guest_hello(" \a "));
    const auto ma = a.drain();
    ASSERT_EQ(of_kind<Welcome>(ma).size(), 1U);
    const auto joined = of_kind<PeerJoined>(ma);
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(joined.back().peer.name, "Guest 1");
    EXPECT_EQ(joined.back().peer.color, "#9747FF");
    // The host hears about the guest through its inbox, never about itself.
    const auto host_events = rig.host_inbox.drain();
    ASSERT_EQ(host_events.size(), 1U);
    EXPECT_EQ(std::get<net_event::PeerJoined>(host_events[0]).peer.name, "Guest 1");

    FakeConn& b = rig.connect(guest_hello("\a"));
    EXPECT_EQ(of_kind<PeerJoined>(b.drain()).back().peer.name, "Guest 2");
    EXPECT_EQ(rig.core.connection_count(), 2U);
}

// The host's own name as the guests get it: cleaned as theirs are, "Host" when nothing is left.
TEST(HubAdmission, TheHostsNameIsCleanedAndAnEmptyOneIsHost) {
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c : {Case{"", "Host"}, Case{"  \a\x7f ", "Host"}, Case{"  Ada  ", "Ada"},
                          Case{std::string(100, 'x'), std::string(64, 'x')}}) {
        SCOPED_TRACE(c.in);
        ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
        InboxHandle inbox;
        HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; }), "f", "tok",
                     net::NetLimits::for_tests(), inbox);
        const auto host = core.admit_host(c.in);
        ASSERT_TRUE(host);
        EXPECT_EQ(core.store().joined.at(*host).name, c.out);
        FakeConn guest(1, "127.0.0.1", 64, hub_queued);
        core.on_new_connection(HubNewConnection{1, guest.outbox, guest_hello("Ann"), guest.ip, {}});
        core.flush();
        const auto welcomes = of_kind<Welcome>(guest.drain());
        ASSERT_EQ(welcomes.size(), 1U);
        bool seen = false;
        for (const Peer& p : welcomes[0].peers) seen = seen || (p.client_id == *host && p.name == c.out);
        EXPECT_TRUE(seen) << "the guest's welcome names the host so";
    }
}

// What happened before a guest was admitted is in its welcome, never sent to it again afterwards,
// even when the two are flushed together.
// Hellos of one cycle share the document's snapshot; once their welcomes are written the hub keeps
// no second copy of the document.
TEST(HubAdmission, WelcomesOfOneCycleShareTheSnapshotAndTheHubLetsItGo) {
    HubRig rig;
    std::vector<std::unique_ptr<FakeConn>> conns;
    std::vector<std::shared_ptr<const std::vector<ChangeOp>>> seen;
    for (std::uint64_t no : {101, 102}) {
        conns.push_back(std::make_unique<FakeConn>(no, "127.0.0.1", 64, rig.hub_queued, 1U << 20, 1U << 24));
        FakeConn& c = *conns.back();
        rig.core.on_new_connection(HubNewConnection{c.no, c.outbox, guest_hello("G"), c.ip, {}});
        seen.push_back(rig.core.store().snapshot);
    }
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    seen.clear();
    rig.core.flush();
    EXPECT_EQ(rig.core.store().snapshot, nullptr);
    for (auto& c : conns) {
        const Welcome w = rig.welcome_of(*c);
        EXPECT_NE(w.client_id, 0U);
        auto doc = collab_doc_from_snapshot(std::get<SnapshotCatchUp>(w.catch_up).list());
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->doc.name, "D");
    }
}

TEST(HubAdmission, ANewcomerGetsItsWelcomeFirstAndNothingFromBeforeIt) {
    HubRig rig;
    FakeConn& a = rig.connect(guest_hello("Ann"));
    (void)a.drain();
    rig.core.on_closed(a.no);  // Ann's leave is queued, not yet sent
    rig.conns.push_back(std::make_unique<FakeConn>(2, "127.0.0.1", 64, rig.hub_queued));
    FakeConn& b = *rig.conns.back();
    rig.core.on_new_connection(HubNewConnection{b.no, b.outbox, guest_hello("Bo"), b.ip, [] {}});
    rig.core.flush();
    const auto got = b.drain();
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(std::holds_alternative<Welcome>(got.front())) << "first: variant " << got.front().index();
    EXPECT_TRUE(of_kind<PeerLeft>(got).empty());
}

TEST(HubAdmission, Refusals) {
    struct Case {
        ClientMessage first;
        std::string reason;
    };
    Hello other_file = guest_hello("G");
    other_file.file = "g";
    Hello old_protocol = guest_hello("G");
    old_protocol.protocol = 3;
    const std::vector<Case> cases{
        {guest_hello("G", "tak"), "wrong session token"},
        {other_file, "this invite is for another file or an earlier session"},
        {old_protocol, "protocol 3 isn't supported (this server speaks 2)"},
        {Ping{}, "say hello first"},
        {AdminHello{2, "key", "v"}, "this session is hosted by an app: it has no files to manage"},
        {AdminHello{3, "key", "v"}, "protocol 3 isn't supported (this server speaks 2)"},
        {Resolve{2, "v", "ABC"}, "this session is hosted by an app: join it with its own code or invite link"},
    };
    HubRig rig;
    for (const auto& c : cases) {
        FakeConn& conn = rig.connect(c.first);
        const auto got = conn.drain();
        ASSERT_EQ(got.size(), 2U) << c.reason;
        EXPECT_EQ(std::get<Refused>(got[0]).reason, c.reason);
        EXPECT_EQ(std::get<Refused>(got[1]).reason, "close 1008 " + c.reason);
    }
    EXPECT_EQ(rig.core.connection_count(), 0U);
    EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), "event=refused ip=127.0.0.1 reason=server_key"), rig.logs.end());
    for (const auto& l : rig.logs) EXPECT_EQ(l.find("tok"), std::string::npos) << l;
}

TEST(HubAdmission, RejoinNeverTakesOverAnotherAddressOrTheHost) {
    HubRig rig;
    FakeConn& victim = rig.connect(guest_hello("V"), "127.0.0.1");
    const std::uint32_t victim_id = rig.client_of(victim);
    ASSERT_NE(victim_id, 0U);

    Hello take = guest_hello("X");
    take.rejoin = HelloRejoin{kSessionId, 0, victim_id};
    FakeConn& thief = rig.connect(take, "127.0.0.2");
    const std::uint32_t thief_id = rig.client_of(thief);
    EXPECT_NE(thief_id, victim_id);
    EXPECT_NE(thief_id, 0U);
    EXPECT_EQ(victim.shutdowns, 0);
    EXPECT_EQ(rig.core.connection_count(), 2U);

    Hello as_host = guest_hello("H");
    as_host.rejoin = HelloRejoin{kSessionId, 0, *rig.core.host_client()};
    FakeConn& h = rig.connect(as_host, "127.0.0.1");
    const std::uint32_t h_id = rig.client_of(h);
    EXPECT_NE(h_id, *rig.core.host_client());

    // The same client from its own address takes its place back: the old connection is cut.
    Hello back = guest_hello("V");
    back.rejoin = HelloRejoin{kSessionId, 0, victim_id};
    FakeConn& again = rig.connect(back, "127.0.0.1");
    EXPECT_EQ(rig.client_of(again), victim_id);
    EXPECT_EQ(victim.shutdowns, 1);
}

// Every member knows the others' ids and the session: with a key, only the secret a member's welcome
// gave takes its place, from whatever address, live or left; a guest that doesn't speak secrets gets
// none and every rejoin without the right one joins as someone new.
TEST(HubAdmission, ARejoinTakesAPlaceOnlyWithTheSecretItsWelcomeGave) {
    HubRig rig(std::string(32, 'k'));
    const std::string speaks = "0.5.1 signals hosting secrets";
    Hello first = guest_hello("V");
    first.version = speaks;
    FakeConn& victim = rig.connect(first, "127.0.0.1");
    const Welcome w = rig.welcome_of(victim);
    ASSERT_NE(w.client_id, 0U);
    ASSERT_TRUE(w.secret);
    EXPECT_EQ(w.secret->size(), 66U);  // the welcome's number, a dot and the digest's 64 digits
    EXPECT_EQ(*w.secret, collab_hub_member_secret(rig.core.store(), w.client_id, 1));

    Hello plain = guest_hello("Old");
    EXPECT_EQ(rig.welcome_of(rig.connect(plain)).secret, std::nullopt);

    struct Try {
        const char* what;
        std::optional<std::string> secret;
        std::uint32_t client;
    };
    const std::uint32_t host = *rig.core.host_client();
    for (const Try& t : {Try{"no secret, same address", std::nullopt, w.client_id},
                         Try{"a wrong secret", std::string(64, '0'), w.client_id},
                         Try{"another member's secret", *w.secret, w.client_id + 1},
                         Try{"the host's own secret", collab_hub_member_secret(rig.core.store(), host, 1), host}}) {
        SCOPED_TRACE(t.what);
        Hello take = guest_hello("X");
        take.version = speaks;
        take.rejoin = HelloRejoin{kSessionId, 0, t.client, t.secret};
        FakeConn& thief = rig.connect(take, "127.0.0.1");
        const std::uint32_t got = rig.client_of(thief);
        EXPECT_NE(got, 0U);
        EXPECT_NE(got, t.client);
        EXPECT_EQ(victim.shutdowns, 0);
    }
    EXPECT_TRUE(rig.core.store().joined.contains(w.client_id));

    // Its own secret, from another address: the place is its, and the old connection is cut.
    Hello back = first;
    back.rejoin = HelloRejoin{kSessionId, 0, w.client_id, w.secret};
    FakeConn& again = rig.connect(back, "127.0.0.2");
    EXPECT_EQ(rig.client_of(again), w.client_id);
    EXPECT_EQ(victim.shutdowns, 1);
    rig.core.on_closed(again.no);
    rig.core.flush();
    FakeConn& later = rig.connect(back, "127.0.0.3");
    EXPECT_EQ(rig.client_of(later), w.client_id);
    EXPECT_EQ(rig.core.store().joined.at(w.client_id).name, "V");
}

// A member asked for its key proves it once on its connection: a proof that doesn't hold is a
// refusal that ends the connection; one that holds makes a known key's person that person again,
// named as before, and the log shows its fingerprint alone.
TEST(HubAdmission, AnIdentityProofThatDoesntHoldEndsTheConnection) {
    HubRig rig(std::string(32, 'k'));
    const IdentitySigner key = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 7));
    const auto proof = [&](const Welcome& w, std::uint32_t client) {
        const IdentityPlace place{std::string(HubRig::kOwnHost), ""};
        return collab_identify(key.public_key,
                               *key.sign(collab_identity_payload(w.identity_nonce.value_or(""), w.session, client, "f", place)),
                               place);
    };
    Hello ann = guest_hello("Ann");
    ann.version = "0.5.1 signals hosting secrets identity-place";
    FakeConn& first = rig.connect(ann);
    const Welcome w1 = rig.welcome_of(first);
    ASSERT_TRUE(w1.identity_nonce);
    rig.core.on_message(first.no, proof(w1, w1.client_id), rig.t0);
    rig.core.flush();
    EXPECT_EQ(first.shutdowns, 0);
    EXPECT_EQ(rig.core.store().clients.at(w1.client_id).key, collab_identity_fingerprint(key.public_key));

    struct Case {
        const char* what;
        bool right;
    };
    for (const auto& [what, right] : std::to_array<Case>({{"another connection's proof", false}, {"its own proof", true}})) {
        SCOPED_TRACE(what);
        rig.logs.clear();
        FakeConn& tab = rig.connect(ann);
        const Welcome w = rig.welcome_of(tab);
        ASSERT_TRUE(w.identity_nonce);
        EXPECT_NE(rig.core.store().joined.at(w.client_id).name, "Ann");  // until it proves its key
        rig.core.on_message(tab.no, right ? proof(w, w.client_id) : proof(w1, w1.client_id), rig.t0);
        rig.core.flush();
        const auto got = tab.drain();
        const auto refusals = of_kind<Refused>(got);
        if (right) {
            EXPECT_TRUE(refusals.empty());
            EXPECT_EQ(rig.core.store().joined.at(w.client_id).name, "Ann");
            EXPECT_EQ(collab_hub_person(rig.core.store(), w.client_id), w1.client_id);
        } else {
            ASSERT_EQ(refusals.size(), 2U);
            EXPECT_EQ(refusals[0].reason, "this identity proof doesn't hold");
            EXPECT_FALSE(rig.core.store().joined.contains(w.client_id));
        }
        std::string all;
        for (const auto& l : rig.logs) all += l + "\n";
        EXPECT_NE(all.find(right ? "event=identified" : "reason=identity"), std::string::npos) << all;
        EXPECT_EQ(all.find(key.public_key), std::string::npos);
    }
    EXPECT_EQ(first.shutdowns, 0);
}

// A proof naming a loopback address holds only for the hub's own address and port, from loopback or
// from afar: one for another port of the machine was made for another program listening there, which
// passed the hub's nonce on. Come from loopback, that member stays as one without a key (a forwarder of
// its own looks the same); from afar it is refused.
TEST(HubAdmission, AProofNamingLoopbackHoldsOnlyForTheHubsOwnPort) {
    HubRig rig(std::string(32, 'k'));
    const IdentitySigner signer = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 9));
    Hello ann = guest_hello("Ann");
    ann.version = "0.5.1 signals hosting secrets identity-place";
    enum class Got { key, no_key, refused };
    struct Case {
        const char* what;
        const char* from;
        const char* host;
        Got got;
    };
    for (const auto& [what, from, host, got] : std::to_array<Case>({
             {"a forwarder on another port of the machine", "127.0.0.1", "127.0.0.1:9999", Got::no_key},
             {"the machine by name, another port", "127.0.0.1", "LOCALHOST:9999", Got::no_key},
             {"the hub's own, from loopback", "127.0.0.1", "127.0.0.1:7000", Got::key},
             {"the hub's own, from afar", "10.1.2.3", "127.0.0.1:7000", Got::key},
             {"a loopback name, from afar", "10.1.2.3", "127.0.0.1:9999", Got::refused},
             {"another machine, from loopback", "127.0.0.1", "203.0.113.9:7000", Got::refused},
         })) {
        const bool holds = got != Got::refused;
        SCOPED_TRACE(what);
        FakeConn& c = rig.connect(ann, from);
        const Welcome w = rig.welcome_of(c);
        ASSERT_TRUE(w.identity_nonce);
        const IdentityPlace place{host, ""};
        rig.core.on_message(c.no,
                            collab_identify(signer.public_key,
                                            *signer.sign(collab_identity_payload(*w.identity_nonce, w.session, w.client_id, "f", place)),
                                            place),
                            rig.t0);
        rig.core.flush();
        const auto refusals = of_kind<Refused>(c.drain());
        EXPECT_EQ(refusals.empty(), holds);
        if (!holds && !refusals.empty()) {
            EXPECT_EQ(refusals[0].reason, "this identity proof was made for another host");
        }
        if (holds) {
            EXPECT_EQ(rig.core.store().clients.at(w.client_id).key.empty(), got == Got::no_key);
        }
    }
}

// Two people of one name, each proving a key of its own, then the host killed: what its journal kept
// taken up by a new hub, each key is its person again under the name it had, whichever comes back
// first with a new id, and a third key of that name is told apart from both.
TEST(HubAdmission, TwoKeysOfOneNameAreTheirPersonsAgainOnceTheJournalIsTakenUp) {
    test::TempDir dir("zelto-hub-keys");
    const std::string path = (dir.path / "f.journal").string();
    const std::string rejoin_key(32, 'k');
    std::array<IdentitySigner, 3> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, static_cast<std::uint8_t>(7 + i)));
    Hello ann = guest_hello("Ann");
    ann.version = "0.5.1 signals hosting secrets identity-place";
    // Joins as Ann and proves key `k`: its id and the name it is given.
    const auto joined = [&](HubRig& rig, const IdentitySigner& k) {
        FakeConn& c = rig.connect(ann);
        const Welcome w = rig.welcome_of(c);
        EXPECT_TRUE(w.identity_nonce);
        rig.core.on_message(c.no,
                            collab_identify(k.public_key,
                                            *k.sign(collab_identity_payload(w.identity_nonce.value_or(""), w.session,
                                                                            w.client_id, "f", {std::string(HubRig::kOwnHost), ""})),
                                            {std::string(HubRig::kOwnHost), ""}),
                            rig.t0);
        rig.core.flush();
        EXPECT_EQ(c.shutdowns, 0);
        return std::pair{w.client_id, rig.core.store().joined.at(w.client_id).name};
    };

    HostResume resume;
    std::array<std::pair<std::uint32_t, std::string>, 2> before;
    {
        auto journal = HostJournal::open(path);
        ASSERT_TRUE(journal.has_value()) << journal.error();
        HubRig first(
            [&] {
                HubDoc d = collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; });
                d.rejoin_key = rejoin_key;
                return d;
            }(),
            *journal);
        for (std::size_t i = 0; i < before.size(); ++i) before[i] = joined(first, keys[i]);
        EXPECT_EQ(before[0].second, "Ann");
        EXPECT_EQ(before[1].second, "Ann (2)");
        resume.session = kSessionId;
        resume.rejoin_key = rejoin_key;
        resume.seq = first.core.store().seq;
        resume.host_client = *first.core.host_client();
    }
    // Only what the journal holds: fingerprints, never a key.
    resume.names = HostJournal::read_names(path).value();
    resume.keys = HostJournal::read_keys(path).value();
    EXPECT_EQ(resume.keys, (std::map<std::string, std::uint32_t, std::less<>>{
                               {collab_identity_fingerprint(keys[0].public_key), before[0].first},
                               {collab_identity_fingerprint(keys[1].public_key), before[1].first}}));
    for (const auto& [name, client] : resume.names) resume.members.try_emplace(client, 0);
    for (const auto& [key, client] : resume.keys) resume.members.try_emplace(client, 0);

    for (const bool second_first : {true, false}) {
        SCOPED_TRACE(second_first ? "the second Ann back first" : "the first Ann back first");
        auto journal = HostJournal::open(path);
        ASSERT_TRUE(journal.has_value());
        HubDoc d = collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; });
        hub_take_up(d, resume);
        HubRig again(std::move(d), *journal);
        for (const std::size_t i : second_first ? std::vector<std::size_t>{1, 0} : std::vector<std::size_t>{0, 1}) {
            const auto [client, name] = joined(again, keys[i]);
            EXPECT_NE(client, before[i].first) << "a new id: no secret of its place was kept";
            EXPECT_EQ(collab_hub_person(again.core.store(), client), before[i].first) << i;
            EXPECT_EQ(name, before[i].second) << i;
        }
        const auto [stranger, name] = joined(again, keys[2]);
        EXPECT_EQ(collab_hub_person(again.core.store(), stranger), stranger);
        EXPECT_NE(name, "Ann");
        EXPECT_NE(name, "Ann (2)");
        // The new journal holds them again: a second restart knows them too.
        EXPECT_EQ(HostJournal::read_keys(path).value().size(), 3U);
    }
}

// The host's own install key is its person without a proof: journaled like a member's, and a host
// started again on its journal (a new id) is that person under its own name, as a returning member is.
TEST(HubAdmission, TheHostsOwnKeyIsItsPersonAgainAfterATakeUp) {
    test::TempDir dir("zelto-hub-keys");
    const std::string path = (dir.path / "f.journal").string();
    const IdentitySigner own = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 9));
    const std::string key = collab_identity_fingerprint(own.public_key);
    const auto hub_doc = [] {
        HubDoc d = collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; });
        d.rejoin_key = std::string(32, 'k');
        return d;
    };
    HostResume resume;
    {
        HubRig first(hub_doc(), HostJournal::open(path).value(), key);
        const std::uint32_t host = *first.core.host_client();
        EXPECT_EQ(first.core.store().clients.at(host).key, key);
        EXPECT_EQ(first.core.store().key_persons, (std::map<std::string, std::uint32_t, std::less<>>{{key, host}}));
        resume.session = kSessionId;
        resume.host_client = host;
    }
    resume.names = HostJournal::read_names(path).value();
    resume.keys = HostJournal::read_keys(path).value();
    for (const auto& [name, client] : resume.names) resume.members.try_emplace(client, 0);
    ASSERT_EQ(resume.keys.size(), 1U);
    HubDoc d = hub_doc();
    hub_take_up(d, resume);
    HubRig again(std::move(d), HostJournal::open(path).value(), key);
    const std::uint32_t host = *again.core.host_client();
    EXPECT_NE(host, resume.host_client);
    EXPECT_EQ(collab_hub_person(again.core.store(), host), resume.host_client);
    EXPECT_EQ(again.core.store().joined.at(host).name, "Host");
}

// A guest that left a session while its connection was being made, and joined again from the same
// point, can say its late hello after the new session was welcomed: the newer connection keeps the
// place. The late one is closed as lost (1012) without a refusal, since a guest whose welcome was
// lost says the same hello; once nobody holds the place, it takes it.
TEST(HubAdmission, AHelloFromAConnectionItsMemberHasReplacedTakesNothing) {
    HubRig rig(std::string(32, 'k'));
    Hello first = guest_hello("V");
    first.version = "0.5.1 signals hosting secrets";
    FakeConn& old_conn = rig.connect(first);
    const Welcome w1 = rig.welcome_of(old_conn);
    ASSERT_TRUE(w1.secret);
    const auto from = [&](const Welcome& w) {
        Hello h = first;
        h.rejoin = HelloRejoin{kSessionId, w.seq, w.client_id, w.secret};
        return h;
    };
    FakeConn& newer = rig.connect(from(w1));
    const Welcome w2 = rig.welcome_of(newer);
    ASSERT_EQ(w2.client_id, w1.client_id);
    ASSERT_TRUE(w2.secret);
    EXPECT_NE(*w2.secret, *w1.secret) << "each welcome's secret names it";
    EXPECT_EQ(old_conn.shutdowns, 1);

    FakeConn& late = rig.connect(from(w1));
    const auto said = late.drain();
    ASSERT_EQ(said.size(), 1U) << "a welcome or a refusal came before the close";
    ASSERT_TRUE(std::holds_alternative<Refused>(said[0]));
    EXPECT_EQ(std::get<Refused>(said[0]).reason, fmt::format("close 1012 {}", kHubSupersededText));
    EXPECT_EQ(newer.shutdowns, 0) << "the late hello took the place from the newer connection";
    EXPECT_TRUE(rig.core.store().joined.contains(w1.client_id));
    EXPECT_EQ(rig.core.connection_count(), 1U);

    // The newer one's own secret is its next reconnect, also before the hub saw its connection end.
    FakeConn& next = rig.connect(from(w2));
    const Welcome w3 = rig.welcome_of(next);
    EXPECT_EQ(w3.client_id, w1.client_id);
    EXPECT_EQ(newer.shutdowns, 1);
    // Once nobody holds the place, an older secret takes it: its welcome may never have arrived.
    rig.core.on_closed(next.no);
    rig.core.flush();
    EXPECT_EQ(rig.client_of(rig.connect(from(w1))), w1.client_id);
}

// A member that left comes back to its place, and the name its comments are under, only from the
// address it had: from another the same hello joins as someone new, under a name of its own.
TEST(HubAdmission, ALeftMembersPlaceIsTakenBackOnlyFromItsAddress) {
    HubRig rig;
    FakeConn& first = rig.connect(guest_hello("V"), "127.0.0.1");
    const std::uint32_t id = rig.client_of(first);
    ASSERT_NE(id, 0U);
    Document after = rig.core.store().doc.doc;
    Comment note;
    note.id = 9;
    note.page = after.pages.at(0);
    note.message.author = "V";
    note.message.text = "mine";
    after.comments.mut().push_back(note);
    rig.core.on_message(first.no, ClientChanges{{ChangePut{EntryComment{9}, *collab_entry_value(after, EntryComment{9})}},
                                                rig.core.store().seq, 1},
                        rig.t0);
    rig.core.flush();
    ASSERT_EQ(rig.core.store().doc.doc.comments->size(), 1U);
    rig.core.on_closed(first.no);
    rig.core.flush();

    Hello take = guest_hello("V");
    take.rejoin = HelloRejoin{kSessionId, 0, id};
    FakeConn& thief = rig.connect(take, "127.0.0.2");
    const std::uint32_t thief_id = rig.client_of(thief);
    EXPECT_NE(thief_id, id);
    ASSERT_TRUE(rig.core.store().joined.contains(thief_id));
    EXPECT_EQ(rig.core.store().joined.at(thief_id).name, "V (2)");
    EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(),
                        fmt::format("event=rejoin_as_new conn={} ip=127.0.0.2 client={}", thief.no, id)),
              rig.logs.end());

    FakeConn& back = rig.connect(take, "127.0.0.1");
    EXPECT_EQ(rig.client_of(back), id);
    EXPECT_EQ(rig.core.store().joined.at(id).name, "V");
}

TEST(HubBroadcast, OneEncodingForAllAndTheHostThroughItsInbox) {
    HubRig rig;
    FakeConn& a = rig.connect(guest_hello("A"));
    FakeConn& b = rig.connect(guest_hello("B"));
    FakeConn& c = rig.connect(guest_hello("C"));
    const std::uint32_t a_id = rig.client_of(a);
    (void)b.drain();
    (void)c.drain();
    (void)rig.host_inbox.drain();

    const std::uint64_t before = rig.core.counters().encodes;
    rig.core.on_message(a.no, ClientPresence{presence_at(5)}, rig.t0);
    rig.core.flush();
    EXPECT_EQ(rig.core.counters().encodes, before + 1);
    EXPECT_TRUE(a.drain().empty());  // never back to the sender
    for (FakeConn* other : {&b, &c}) {
        const auto got = of_kind<ServerPresence>(other->drain());
        ASSERT_EQ(got.size(), 1U);
        EXPECT_EQ(got[0].client_id, a_id);
    }
    const auto host = rig.host_inbox.drain();
    ASSERT_EQ(host.size(), 1U);
    EXPECT_EQ(std::get<net_event::Presence>(host[0]).client_id, a_id);
    EXPECT_EQ(rig.hub_queued->load(), 0U);  // the writers took the frames: every charge is back
}

// A member the hub hears nothing from (not even a ping) for six seconds is told to the others as quiet,
// once, and as back when anything of it arrives.
TEST(HubPresence, AMemberSilentForSixSecondsIsToldQuietUntilItIsHeardAgain) {
    HubRig rig;
    FakeConn& a = rig.connect(guest_hello("A"));
    const std::uint32_t a_id = rig.client_of(a);
    (void)a.drain();
    rig.core.take_due_presence(rig.t0);  // its time starts at the end of the cycle that admitted it
    rig.core.flush();
    (void)rig.host_inbox.drain();
    const auto quiet_told = [&] {
        std::vector<std::string> out;
        for (const auto& e : rig.host_inbox.drain())
            if (const auto* s = std::get_if<net_event::Signal>(&e); s && s->client_id == a_id && s->signal.kind == "quiet")
                out.push_back(s->signal.text);
        return out;
    };
    EXPECT_EQ(rig.core.next_deadline(rig.t0), rig.t0 + kHubQuietAfter);
    rig.core.take_due_presence(rig.t0 + kHubQuietAfter - std::chrono::milliseconds(1));
    rig.core.flush();
    EXPECT_TRUE(quiet_told().empty());
    for (int i = 0; i < 2; ++i) {
        rig.core.take_due_presence(rig.t0 + kHubQuietAfter + std::chrono::seconds(i));
        rig.core.flush();
    }
    EXPECT_EQ(quiet_told(), std::vector<std::string>{"on"});
    EXPECT_FALSE(rig.core.next_deadline(rig.t0 + kHubQuietAfter)) << "nothing to wait for while it is quiet";
    rig.core.on_message(a.no, Ping{}, rig.t0 + std::chrono::seconds(9));
    rig.core.flush();
    EXPECT_EQ(quiet_told(), std::vector<std::string>{""});
    // A client can't say it of itself or of others: the hub alone does.
    rig.core.on_message(a.no, ClientSignal{PeerSignal{"quiet", "on"}}, rig.t0 + std::chrono::seconds(10));
    rig.core.flush();
    EXPECT_TRUE(quiet_told().empty());
}

TEST(HubPresence, ThrottledTo33MsAMemberWithTheNewestKept) {
    HubRig rig;
    FakeConn& a = rig.connect(guest_hello("A"));
    FakeConn& b = rig.connect(guest_hello("B"));
    (void)a.drain();
    (void)b.drain();
    for (int i = 0; i < 100; ++i)
        rig.core.on_message(a.no, ClientPresence{presence_at(i)}, rig.t0 + std::chrono::microseconds(300 * i));
    rig.core.flush();
    auto got = of_kind<ServerPresence>(b.drain());
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].presence.cursor->x, 0);
    ASSERT_EQ(rig.core.next_deadline(rig.t0), rig.t0 + std::chrono::milliseconds(33));

    rig.core.take_due_presence(rig.t0 + std::chrono::milliseconds(32));
    rig.core.flush();
    EXPECT_TRUE(b.drain().empty());
    rig.core.take_due_presence(rig.t0 + std::chrono::milliseconds(33));
    rig.core.flush();
    got = of_kind<ServerPresence>(b.drain());
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].presence.cursor->x, 99);
    // Nothing held back: what is left to wait for is A's silence.
    EXPECT_EQ(rig.core.next_deadline(rig.t0), rig.t0 + std::chrono::microseconds(300 * 99) + kHubQuietAfter);

    // The host's own presence goes through the same throttle.
    rig.core.on_host_message(ClientPresence{presence_at(1)}, rig.t0);
    rig.core.on_host_message(ClientPresence{presence_at(2)}, rig.t0 + std::chrono::milliseconds(1));
    rig.core.flush();
    EXPECT_EQ(of_kind<ServerPresence>(b.drain()).size(), 1U);
}

TEST(HubBroadcast, AMemberThatCantKeepUpIsRemovedAndTheOthersTold) {
    HubRig rig;
    FakeConn& slow = rig.connect(guest_hello("S"), "127.0.0.1", 4);
    FakeConn& fast = rig.connect(guest_hello("F"));
    const std::uint32_t slow_id = rig.client_of(slow);
    ASSERT_NE(slow_id, 0U);  // the welcome was taken; the slow one reads nothing from here on
    (void)fast.drain();
    for (int i = 0; i < 10; ++i) {
        rig.core.on_message(fast.no, ClientPresence{presence_at(i)}, rig.t0 + std::chrono::milliseconds(40 * i));
        rig.core.flush();
        (void)fast.drain();
        if (rig.core.connection_count() == 1) break;
    }
    EXPECT_EQ(rig.core.connection_count(), 1U);
    EXPECT_EQ(slow.shutdowns, 1);
    EXPECT_TRUE(slow.queue->closed());
    EXPECT_EQ(rig.core.counters().dropped_slow, 1U);
    const auto host = rig.host_inbox.drain();
    bool left = false;
    for (const auto& e : host)
        if (const auto* l = std::get_if<net_event::PeerLeft>(&e)) left = left || l->client_id == slow_id;
    EXPECT_TRUE(left);
    EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(),
                        fmt::format("live session: connection {} can't keep up; disconnecting it", slow.no)),
              rig.logs.end());
}

TEST(HubLoop, RunsOnItsOwnThreadAndTellsEveryoneWhenStopped) {
    ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    InboxHandle inbox;
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return kSessionId; }), "f", "tok",
                 net::NetLimits::for_tests(), inbox);
    ASSERT_TRUE(core.admit_host("Host"));
    auto inbound = std::make_shared<std::atomic<std::uint64_t>>(100);
    FakeConn a(1, "127.0.0.1", 64, hub_queued);
    {
        HubLoop loop(std::move(core), inbound);
        ASSERT_TRUE(loop.send(HubNewConnectionEvent{HubNewConnection{1, a.outbox, guest_hello("A"), a.ip, {}}, 60}));
        ASSERT_TRUE(loop.send(hub_event::Message{1, Ping{}, 40}));
        ASSERT_TRUE(loop.send(hub_event::Message{99, Ping{}, 0}));  // unknown connection: dropped
        loop.stop();
        EXPECT_FALSE(loop.send(hub_event::Closed{1}));
        EXPECT_EQ(loop.stats().failures.load(), 0U);
    }
    EXPECT_EQ(inbound->load(), 0U);
    const auto got = a.drain();
    ASSERT_GE(got.size(), 3U);
    EXPECT_TRUE(std::holds_alternative<Welcome>(got.front()));
    EXPECT_EQ(of_kind<Pong>(got).size(), 1U);
    EXPECT_EQ(std::get<Refused>(got.back()).reason, "close 1001 The host ended the session");
}

// An app-hosted hub has no libraries or plugin directories to offer: such hellos are refused at
// once, so that none of them holds one of the session's slots, kept alive by pings.
TEST(HubAdmission, LibraryAndPluginHellosAreRefusedAtOnce) {
    HubRig rig;
    struct Case {
        const char* name;
        ClientMessage first;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"library, with the token", LibraryHello{2, "f", "tok", "v"},
         "this session is hosted by an app: team libraries live on a zelto-server"},
        {"plugin browsing", PluginsHello{2, "", "v"},
         "this session is hosted by an app: plugin directories live on a zelto-server"},
        {"plugins, a key", PluginsHello{2, "k", "v"}, "this session is hosted by an app: it has no files to manage"},
        {"library, another protocol", LibraryHello{3, "f", "tok", "v"}, "protocol 3 isn't supported (this server speaks 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConn& conn = rig.connect(c.first);
        const auto got = conn.drain();
        ASSERT_GE(got.size(), 1U);
        EXPECT_EQ(std::get<Refused>(got.at(0)).reason, c.reason);
        rig.core.on_message(conn.no, Ping{}, rig.t0);
        EXPECT_TRUE(conn.drain().empty());  // nothing answers its pings: it is gone
        EXPECT_EQ(rig.core.connection_count(), 0U);
    }
}

// A member cut off by one message of a flush gets none of that flush's later ones, however small:
// a later one reaching it would leave a hole in its history that its rejoin would never fill.
TEST(HubBroadcast, AMemberCutOffMidFlushGetsNothingAfterTheMessageItMissed) {
    HubRig rig;
    FakeConn& slow = rig.connect(guest_hello("S"), "127.0.0.1", 64, 400);
    FakeConn& fast = rig.connect(guest_hello("F"));
    ASSERT_NE(rig.client_of(slow), 0U);
    (void)fast.drain();
    const auto rename = [](std::string name, std::uint64_t id) {
        return ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::move(name))}}}, 0, id};
    };
    rig.core.on_message(fast.no, rename("a", 1), rig.t0);
    rig.core.on_message(fast.no, rename(std::string(1000, 'x'), 2), rig.t0);  // over the slow one's budget
    rig.core.on_message(fast.no, rename("c", 3), rig.t0);                      // would fit again
    rig.core.flush();
    const auto seqs = [](const std::vector<ServerMessage>& ms) {
        std::vector<std::uint64_t> out;
        for (const auto& c : of_kind<ServerChanges>(ms)) out.push_back(c.accepted.seq);
        return out;
    };
    const auto all = seqs(fast.drain());
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(seqs(slow.drain()), std::vector<std::uint64_t>{all[0]});
    EXPECT_EQ(slow.shutdowns, 1);
    EXPECT_EQ(rig.core.connection_count(), 1U);
}

// Past the hub-wide budget the member holding the most goes, what it held is given back at once,
// and the message still reaches the others.
TEST(HubBroadcast, PastTheHubWideBudgetTheMemberHoldingTheMostIsLetGo) {
    HubRig rig;
    FakeConn& slow = rig.connect(guest_hello("S"), "127.0.0.1", 64, 1U << 20, 3000);
    FakeConn& fast = rig.connect(guest_hello("F"), "127.0.0.1", 64, 1U << 20, 3000);
    ASSERT_NE(rig.client_of(slow), 0U);
    (void)fast.drain();
    std::size_t fast_got = 0;
    for (std::uint64_t id = 1; id <= 3; ++id) {
        rig.core.on_message(fast.no, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::string(1000, 'x'))}}}, 0, id},
                            rig.t0);
        rig.core.flush();
        fast_got += of_kind<ServerChanges>(fast.drain()).size();
    }
    EXPECT_EQ(fast_got, 3U);
    EXPECT_EQ(slow.shutdowns, 1);
    EXPECT_EQ(rig.core.connection_count(), 1U);
    EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), fmt::format("event=shed conn={} ip=127.0.0.1 reason=queued_bytes", slow.no)),
              rig.logs.end());
    EXPECT_TRUE(of_kind<ServerChanges>(slow.drain()).empty());
    EXPECT_EQ(rig.hub_queued->load(), 0U);
}
