/*
 * Runs NetLink over real loopback sockets: one link hosts a document, another joins by the invite
 * link, and edits, presence and departures are followed across. Each Polled helper gathers the
 * events of one link as pairs of session id and event, and the tests wait on predicates over
 * everything seen so far. Replicas are built from the Welcome messages, and the edits recorded in
 * them give the messages to send. The remaining tests cover restarting under the same id, starts
 * that fail, and the making of ids and LAN addresses, with seams or functions standing in for the
 * system where a fixed answer is needed.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <latch>
#include <mutex>

#include "link_test_support.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "raw_socket.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

using namespace zelto;
using zelto::link_test::Polled;

namespace {

using Seen = std::vector<std::pair<std::uint64_t, NetEvent>>;

// Returns copies in order of arrival and skips other sessions, so a caller can wait for the count
// to reach one and then take the first.
std::vector<Welcome> welcomes(const Seen& seen, std::uint64_t session) {
    std::vector<Welcome> out;
    for (const auto& [id, e] : seen)
        if (const auto* s = std::get_if<net_event::Server>(&e); s && id == session)
            if (const auto* w = std::get_if<Welcome>(&s->message)) out.push_back(*w);
    return out;
}

// Batch ids are per author, so a batch is named by both.
std::size_t accepted_batch(const Seen& seen, std::uint64_t session, std::uint32_t author, std::uint64_t batch) {
    // Counts instead of stopping at the first match, because the waits ask for exactly one
    // delivery.
    std::size_t n = 0;
    for (const auto& [id, e] : seen)
        if (const auto* s = std::get_if<net_event::Server>(&e); s && id == session)
            if (const auto* ch = std::get_if<ServerChanges>(&s->message))
                n += ch->accepted.batch_id == batch && ch->accepted.author == author ? 1 : 0;
    return n;
}

// Gives the reason of the first failure in any session, or nothing if none has failed.
std::optional<std::string> failure(const Seen& seen) {
    for (const auto& [id, e] : seen)
        if (const auto* s = std::get_if<net_event::Status>(&e))
            if (const auto* f = std::get_if<status::Failed>(&s->status)) return f->reason;
    return std::nullopt;
}

std::shared_ptr<const Document> one_page_doc() {
    Document d = doc_new_document("Plan");
    return std::make_shared<const Document>(std::move(d));
}

// Port 0 gives each hub a free port of its own, so several can run at once. The bind choice keeps
// its default, which the first test shows to be loopback.
HostOptions loopback_host(std::string name = "Host") {
    HostOptions o;
    o.name = std::move(name);
    o.document = one_page_doc();
    o.port = 0;
    return o;
}

// One edit of the replica's document: a rectangle named `name`.
std::vector<ClientMessage> add_rectangle(ClientReplica& r, const std::string& name) {
    // The edit is made on a copy, because replica_record_edit needs the replica as it was along
    // with the edited document.
    Document edited = r.local.doc;
    EXPECT_TRUE(doc_create_node(edited, edited.pages.at(0), RectangleKind{}, name, 0, 0, 10, 10));
    auto out = replica_record_edit(r, edited, "Add");
    EXPECT_TRUE(out.has_value());
    // A refused edit has already failed the test above; the empty list lets the caller's loop
    // simply send nothing.
    return out ? std::move(*out) : std::vector<ClientMessage>{};
}

}  // namespace

TEST(NetLink, HostAndJoinInOneProcessCarryEditsBothWays) {
    Polled host_side;
    Polled guest_side;
    NetLink host_link(host_side.waker());
    NetLink guest_link(guest_side.waker());

    auto info = host_link.host(1, loopback_host());
    ASSERT_TRUE(info) << info.error().text;
    EXPECT_EQ(info->role, SessionRole::host);
    EXPECT_FALSE(info->network);
    EXPECT_EQ(info->file_name, "Plan");
    ASSERT_EQ(info->pages.size(), 1U);
    EXPECT_EQ(info->name, "Host");
    EXPECT_TRUE(info->address.starts_with("127.0.0.1:"));
    EXPECT_TRUE(info->link.starts_with("zelto://join?host=127.0.0.1"));

    // The host is also a client of its own hub and gets a Welcome like a guest, so its replica is
    // built the same way.
    ASSERT_TRUE(host_side.until(host_link, [](const Seen& s) { return welcomes(s, 1).size() == 1; }));
    auto host_replica = replica_from_welcome(ServerMessage{welcomes(host_side.seen, 1)[0]});
    ASSERT_TRUE(host_replica);

    ASSERT_TRUE(guest_link.join(7, info->link, "Ann"));
    // Also stops on a failure, so a refused join shows its reason instead of running into the time
    // limit.
    ASSERT_TRUE(guest_side.until(guest_link, [](const Seen& s) { return welcomes(s, 7).size() == 1 || failure(s); }));
    ASSERT_FALSE(failure(guest_side.seen)) << *failure(guest_side.seen);
    auto guest_replica = replica_from_welcome(ServerMessage{welcomes(guest_side.seen, 7)[0]});
    ASSERT_TRUE(guest_replica);
    // The guest's own session id is 7, but the host knows it by this client id, which the hub gave
    // it.
    const std::uint32_t guest_client = welcomes(guest_side.seen, 7)[0].client_id;

    // Guest to host.
    for (auto& m : add_rectangle(*guest_replica, "From the guest")) guest_link.send(7, std::move(m));
    // The edit just recorded is the guest's only one, so it is at the front of the batches waiting
    // to be accepted.
    const std::uint64_t guest_batch = guest_replica->pending.front().batch_id;
    ASSERT_TRUE(host_side.until(host_link, [&](const Seen& s) { return accepted_batch(s, 1, guest_client, guest_batch) == 1; }));
    // Host to guest, from a replica that took the guest's batch first.
    for (const auto& [id, e] : host_side.seen) {
        const auto* srv = std::get_if<net_event::Server>(&e);
        // The replica was built from the Welcome; only what followed it still has to be applied,
        // in the order it came.
        if (!srv || std::holds_alternative<Welcome>(srv->message)) continue;
        ASSERT_TRUE(replica_handle_message(*host_replica, srv->message,
                                           [](Document&, const Document&, const std::set<NodeId>&) {}));
    }
    for (auto& m : add_rectangle(*host_replica, "From the host")) host_link.send(1, std::move(m));
    const std::uint64_t host_batch = host_replica->pending.front().batch_id;
    // The guest sees this batch under the host's client id, not under the host's session id 1.
    ASSERT_TRUE(guest_side.until(guest_link, [&](const Seen& s) { return accepted_batch(s, 7, info->client_id, host_batch) == 1; }));
    // Presence of the guest reaches the host as the guest's client.
    PeerPresence p;
    // The second half of a page entry is its node id, which a cursor uses to name its page.
    p.cursor = PresenceCursor{info->pages[0].second, 5, 6};
    guest_link.send_presence(7, p);
    ASSERT_TRUE(host_side.until(host_link, [&](const Seen& s) {
        for (const auto& [id, e] : s)
            if (const auto* pr = std::get_if<net_event::Presence>(&e); pr && id == 1 && pr->client_id == guest_client)
                return true;
        return false;
    }));
    // Every event came paired with its own session.
    for (const auto& [id, e] : guest_side.seen) EXPECT_EQ(id, 7U);

    // Leaving must reach the host as PeerLeft for that client, without the host doing anything.
    guest_link.close_session(7);
    ASSERT_TRUE(host_side.until(host_link, [&](const Seen& s) {
        for (const auto& [id, e] : s)
            if (const auto* l = std::get_if<net_event::PeerLeft>(&e); l && l->client_id == guest_client) return true;
        return false;
    }));
    guest_link.close_session(7);  // a second close does nothing
}

// The second hub gets a different address, and by the time host returns, the first port must
// refuse connections while the new one accepts them.
TEST(NetLink, HostingAgainUnderTheSameIdStopsTheFirstHubOnceTheSecondRuns) {
    Polled side;
    NetLink link(side.waker());
    auto first = link.host(1, loopback_host());
    ASSERT_TRUE(first);
    auto second = link.host(1, loopback_host());
    ASSERT_TRUE(second);
    EXPECT_NE(first->address, second->address);
    const auto first_port = parse_socket_address(first->address)->port;
    EXPECT_FALSE(tcp_connect(SocketAddress{*parse_ip_address("127.0.0.1"), first_port}).has_value());
    EXPECT_TRUE(tcp_connect(*parse_socket_address(second->address)).has_value());
}

// Loopback can't be reached from other machines, so the flag is off; the all-interfaces address
// can be, so it is on. The ids differ, so the second hub doesn't replace the first.
TEST(NetLink, NetworkFlagFollowsTheBindAddress) {
    Polled side;
    NetLink link(side.waker());
    auto o = loopback_host();
    o.bind = bind_choice::Address{"127.0.0.1"};
    auto loop = link.host(1, o);
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->network);
    o.bind = bind_choice::Address{"0.0.0.0"};
    auto any = link.host(2, o);
    ASSERT_TRUE(any);
    EXPECT_TRUE(any->network);
}

TEST(NetLink, StartsThatFailLeaveNoSession) {
    Polled side;
    NetLinkSeams seams;
    // Makes the machine look as if it had no LAN address, whatever network the test runs on.
    seams.lan_address = [] { return std::optional<IpAddress>(); };
    NetLink link(side.waker(), std::move(seams));
    auto o = loopback_host();
    o.bind = bind_choice::Lan{};
    // Each stopped here, before anything went out.
    EXPECT_EQ(link.host(1, o).error(), (NetError{NetErrorKind::local, std::string(kNoLanAddress)}));
    // The error has to be the parser's own, passed on unchanged.
    const auto bad = link.join(2, "not an invite", "Ann");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), parse_invite_link("not an invite").error());
    EXPECT_EQ(link.publish(3, PublishOptions{"ws://127.0.0.1:1/", "F", "Ann", {}, one_page_doc(), false}).error(),
              (NetError{NetErrorKind::unavailable, std::string(kPublishUnavailable)}));
    // Nothing runs under these ids: sends and closes are silently dropped.
    link.send(1, Ping{});
    link.send_presence(2, PeerPresence{});
    link.close_session(3);
    // Failures are told through the return values alone; no event is queued for them.
    EXPECT_TRUE(link.poll_events().empty());
}

TEST(NetLink, RandomFailureIsReported) {
    Polled side;
    NetLinkSeams seams;
    // Hosting needs random bytes for its ids. When the source fails, its text is kept behind a
    // prefix that says what was missing.
    seams.random = [](std::span<std::uint8_t>) -> std::expected<void, NetError> {
        return std::unexpected(NetError{NetErrorKind::local, "the source is closed"});
    };
    NetLink link(side.waker(), std::move(seams));
    EXPECT_EQ(link.host(1, loopback_host()).error(), (NetError{NetErrorKind::local, "no secure random numbers: the source is closed"}));
}

TEST(NetLink, HostIdsTable) {
    // Fills the bytes with a rising sequence from start, so fixed(0) gives 00, 01, 02 and so on,
    // and the expected ids can be worked out by hand.
    const auto fixed = [](std::uint8_t start) {
        return [start](std::span<std::uint8_t> out) -> std::expected<void, NetError> {
            std::uint8_t v = start;
            for (auto& b : out) b = v++;
            return {};
        };
    };
    // Little-endian 0x0706050403020100, low 44 bits.
    auto local = host_ids(true, fixed(0));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->file, "local");
    // 44 bits are exactly 11 hex digits, so the top digits 07060 of the 16 are cut off and
    // 50403020100 remains.
    EXPECT_EQ(local->token, "local-50403020100");
    // Leading zeros are kept.
    auto zeros = host_ids(true, [](std::span<std::uint8_t> out) -> std::expected<void, NetError> {
        std::fill(out.begin(), out.end(), 0);
        // Byte 0 is the lowest, so the number is 1 and must be padded to 11 digits; with the six
        // characters of "local-" that makes 17.
        out[0] = 1;
        return {};
    });
    EXPECT_EQ(zeros->token, "local-00000000001");
    EXPECT_EQ(zeros->token.size(), 17U);
    auto plain = host_ids(false, fixed(0xf8));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->file, "f8f9fafbfcfdfeff");
    // Each character carries 6 bits, so 22 of them hold 16 bytes in base64 without padding. The
    // alphabet is the URL-safe one, as the token travels in an invite link.
    ASSERT_EQ(plain->token.size(), 22U);
    EXPECT_EQ(plain->token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // The system's source gives different ids each time.
    EXPECT_NE(host_ids(false, system_secure_random)->token, host_ids(false, system_secure_random)->token);
}

// The probe is passed in as a function, so the choice between the two answers can be tested
// without a network.
TEST(LanAddress, FallsBackToTheSecondProbeAndSkipsUnusableAnswers) {
    const auto v4 = [](std::string_view t) { return *parse_ip_address(t); };
    struct Case {
        std::optional<IpAddress> first;
        std::optional<IpAddress> second;
        std::optional<IpAddress> want;
    };
    // Loopback and unspecified addresses count as no answer, in IPv4 and IPv6 alike. A link-local
    // IPv6 address is accepted, as the last row shows.
    const std::vector<Case> cases = {
        {v4("192.168.1.5"), v4("10.0.0.2"), v4("192.168.1.5")},
        {std::nullopt, v4("10.0.0.2"), v4("10.0.0.2")},
        {v4("127.0.0.1"), v4("10.0.0.2"), v4("10.0.0.2")},
        {v4("0.0.0.0"), std::nullopt, std::nullopt},
        {v4("::1"), v4("::"), std::nullopt},
        {std::nullopt, v4("fe80::1"), v4("fe80::1")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto got = lan_address_with([&](const SocketAddress& to) {
            // Recorded before the size is checked below, so the first call sees a size of 1 and
            // gets the first answer.
            asked.push_back(ip_address_text(to.ip) + ":" + std::to_string(to.port));
            return asked.size() == 1 ? c.first : c.second;
        });
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(asked.front(), "192.0.2.1:9");
        // When the first answer is usable the second probe need not happen, so its target is
        // checked only if it was asked.
        if (asked.size() > 1) {
            EXPECT_EQ(asked[1], "10.255.255.255:9");
        }
    }
}
