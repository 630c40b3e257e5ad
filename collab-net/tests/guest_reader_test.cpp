/*
 * Server messages are handed straight to GuestReader, with no socket, and the tests check what
 * comes out. A message can push events to the inbox, send a command, move the shared resume point,
 * change the view's peer list, or return a reason to end. The context and view live as long as the
 * fixture, so a test's result depends on the order of its messages: a welcome sets our own id and
 * the first peers, and later messages are judged against them. Closing codes and encoded frames
 * take their own entry points, close_reason and take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/guest/guest_reader.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

using namespace zelto;

namespace {

struct ReaderFixture {
    GuestReaderContext ctx;
    SessionView view;

    ReaderFixture() {
        ctx.server = ServerAddress{"10.0.0.5:47900", "/", false};
        ctx.file = "file1";
        ctx.token = "tokentokentoken1";
        ctx.name = "Ann";
        ctx.commands = std::make_shared<GuestChannel>();
        ctx.resume = std::make_shared<SharedResume>();
        // Any Welcomed command must carry this number back, which shows that it came from this
        // context.
        ctx.generation = 3;
    }
    // An empty result means the session goes on; a value is the reason it ends. The message is
    // taken by value, so a test can feed the same one twice.
    std::optional<EndReason> feed(ServerMessage m) { return GuestReader::on_message(std::move(m), ctx, view); }
    // Draining empties the inbox, so a call returns what was pushed since the last one. Tests call
    // it and drop the result to clear a welcome's events before the part they check.
    std::vector<NetEvent> events() const { return ctx.inbox.drain(); }
    // Client id 5 is the guest itself throughout these tests, so other peers need different ids.
    static Welcome welcome(std::uint32_t client_id = 5, std::uint64_t seq = 10, std::vector<Peer> peers = {}) {
        Welcome w;
        w.session = 77;
        w.client_id = client_id;
        w.seq = seq;
        w.peers = std::move(peers);
        return w;
    }
};

// The x value serves as a label that tells one presence from another in the results.
PeerPresence cursor_at(double x) {
    PeerPresence p;
    p.cursor = PresenceCursor{1, x, 0};
    return p;
}

// The requires check lets one lambda visit all the alternatives: those with a text field give it,
// and one without gives "left".
std::string text_of(const EndReason& r) {
    return std::visit(
        [](const auto& v) -> std::string {
            if constexpr (requires { v.text; }) return v.text;
            return "left";
        },
        r);
}

}  // namespace

TEST(GuestReader, CloseCodesTellWhetherToReconnect) {
    // Just the escape byte is dropped from a peer's text; the printable rest, such as "[31m",
    // stays visible.
    const std::string ansi = "\x1b[31mgone\x1b[0m";
    struct Case {
        std::uint16_t code;
        std::string text;
        // Index into the EndReason variant: 0 is Lost, 1 is Refused, 2 is the host ending the
        // session. Reordering the variant's alternatives would break the table.
        std::size_t variant;
        std::string want;
    };
    // An empty text gets a default sentence for 1001, 1011, 1012 and 1013, but stays empty for
    // 1008. The codes 1000, 1005 and 4000 share one fixed sentence, and the peer's own words are
    // dropped: "bye" with 1000 doesn't appear. They count as Lost too, but with again unset.
    const std::vector<Case> cases = {
        {1001, "", 2, "The host ended the session"},
        {1001, "See you", 2, "See you"},
        {1001, ansi, 2, "[31mgone[0m"},
        {1008, "", 1, ""},
        {1008, "no room", 1, "no room"},
        {1012, "", 0, "The server is restarting"},
        {1012, "back soon", 0, "back soon"},
        {1011, "", 0, "The server failed for a moment"},
        {1011, "the server's database is unavailable: retrying", 0, "the server's database is unavailable: retrying"},
        {1013, "", 0, "The server is busy"},
        {1000, "bye", 0, "the host closed the connection"},
        {1005, "", 0, "the host closed the connection"},
        {4000, "x", 0, "the host closed the connection"},
    };
    for (const auto& c : cases) {
        const EndReason r = GuestReader::close_reason(c.code, c.text);
        EXPECT_EQ(r.index(), c.variant) << c.code << " " << c.text;
        EXPECT_EQ(text_of(r), c.want) << c.code;
        // Only the server's temporary closes ask for another try.
        if (const auto* lost = std::get_if<end_reason::Lost>(&r)) {
            EXPECT_EQ(lost->again, c.code == 1011 || c.code == 1012 || c.code == 1013) << c.code;
        }
    }
    // A peer's text is cut at 500 characters, so 2000 come back as 500.
    const std::string huge(2000, 'a');
    EXPECT_EQ(text_of(GuestReader::close_reason(1001, huge)).size(), 500U);
}

TEST(GuestReader, WelcomeSetsTheResumePointAndPushesJoinedBeforeTheWelcome) {
    ReaderFixture f;
    EXPECT_FALSE(f.feed(ReaderFixture::welcome(5, 10, {Peer{1, "Host", "#f00"}})));
    EXPECT_EQ(f.ctx.resume->get(), (ResumePoint{.session = 77, .seq = 10, .client_id = 5}));
    const auto cmd = f.ctx.commands->try_receive();
    ASSERT_TRUE(cmd && std::holds_alternative<guest_command::Welcomed>(*cmd));
    EXPECT_EQ(std::get<guest_command::Welcomed>(*cmd).generation, 3U);
    const auto ev = f.events();
    ASSERT_EQ(ev.size(), 2U);
    const auto& joined = std::get<net_event::Joined>(ev[0]);
    EXPECT_EQ(joined.info.name, "Ann");
    EXPECT_TRUE(joined.info.name_from_hello);  // the host hasn't said which name it gave
    EXPECT_EQ(joined.info.address, "10.0.0.5:47900");
    EXPECT_EQ(joined.info.client_id, 5U);
    EXPECT_EQ(joined.info.role, SessionRole::guest);
    EXPECT_TRUE(joined.info.network);
    EXPECT_FALSE(joined.info.view_only);
    // The link is built from the address, file and token the guest joined with, as the welcome
    // carries none of them.
    EXPECT_EQ(joined.info.link, invite_app_link(Invite{f.ctx.server, "file1", "tokentokentoken1", std::nullopt}));
    EXPECT_EQ(joined.peers, (std::vector<Peer>{Peer{1, "Host", "#f00"}}));
    EXPECT_TRUE(std::holds_alternative<Welcome>(std::get<net_event::Server>(ev[1]).message));

    // A second welcome on the same fixture pushes a fresh Joined. The first one's events are
    // already drained, so index 0 below is the new one.
    Welcome view = ReaderFixture::welcome();
    view.access = Access::view;
    f.feed(view);
    EXPECT_TRUE(std::get<net_event::Joined>(f.events()[0]).info.view_only);
}

TEST(GuestReader, ChangesMoveTheResumePointOnlyOnceThereIsOne) {
    ReaderFixture f;
    ServerChanges c;
    // Ahead of the 10 in the welcome below, so the resume point visibly moves from 10 to 12 once
    // it exists.
    c.accepted.seq = 12;
    f.feed(c);
    EXPECT_FALSE(f.ctx.resume->get());
    EXPECT_EQ(f.events().size(), 1U);  // still passed on
    f.feed(ReaderFixture::welcome(5, 10));
    f.feed(c);
    EXPECT_EQ(f.ctx.resume->get()->seq, 12U);
    // A later welcome's seq replaces what the changes had set.
    f.feed(ReaderFixture::welcome(5, 9));
    EXPECT_EQ(f.ctx.resume->get()->seq, 9U);
}

TEST(GuestReader, PresenceOnlyFromAnnouncedPeersOtherThanOurselves) {
    ReaderFixture f;
    f.feed(ServerPresence{1, cursor_at(1)});  // before the welcome
    f.feed(ReaderFixture::welcome(5, 10, {Peer{1, "Host", ""}}));
    (void)f.events();
    f.feed(ServerPresence{5, cursor_at(2)});   // our own
    f.feed(ServerPresence{99, cursor_at(3)});  // nobody the host announced
    f.feed(ServerPresence{1, cursor_at(4)});
    const auto ev = f.events();
    // Of x values 2, 3 and 4, just the last may come through: id 5 is ourselves and id 99 isn't in
    // the peer list.
    ASSERT_EQ(ev.size(), 1U);
    const auto& p = std::get<net_event::Presence>(ev[0]);
    EXPECT_EQ(p.client_id, 1U);
    EXPECT_EQ(p.presence.cursor->x, 4);
}

TEST(GuestReader, PeersJoinAndLeaveAndOurOwnNameComesBackAsJoined) {
    ReaderFixture f;
    f.feed(ReaderFixture::welcome(5, 10, {Peer{1, "Host", ""}, Peer{2, "Bo", ""}}));
    (void)f.events();
    f.feed(PeerJoined{Peer{1, "Host again", "#0f0"}});
    // A known id joining again replaces its old entry and goes to the end of the list, so Bo now
    // stands first.
    EXPECT_EQ(f.view.peers, (std::vector<Peer>{Peer{2, "Bo", ""}, Peer{1, "Host again", "#0f0"}}));
    // This is our own id, so it comes out as a second Joined with the name the host gave, and we
    // aren't added to the peer list.
    f.feed(PeerJoined{Peer{5, "Ann (2)", "#00f"}});
    // Leaving is passed on as an event even for an unknown id; the list simply doesn't change.
    f.feed(PeerLeft{42});
    f.feed(PeerLeft{2});
    EXPECT_EQ(f.view.peers, (std::vector<Peer>{Peer{1, "Host again", "#0f0"}}));
    const auto ev = f.events();
    ASSERT_EQ(ev.size(), 4U);
    EXPECT_EQ(std::get<net_event::PeerJoined>(ev[0]).peer.name, "Host again");
    const auto& again = std::get<net_event::Joined>(ev[1]);
    EXPECT_EQ(again.info.name, "Ann (2)");
    EXPECT_FALSE(again.info.name_from_hello);
    EXPECT_EQ(again.info.asked_name, "Ann");
    EXPECT_EQ(again.info.color, "#00f");
    // Two peers, because this Joined was pushed while Bo was still in the list.
    EXPECT_EQ(again.peers.size(), 2U);
    EXPECT_EQ(std::get<net_event::PeerLeft>(ev[2]).client_id, 42U);
    EXPECT_EQ(std::get<net_event::PeerLeft>(ev[3]).client_id, 2U);
}

TEST(GuestReader, AHostInventingPeersCantGrowTheGuestPastAFullSession) {
    ReaderFixture f;
    f.feed(ReaderFixture::welcome(5, 10));
    // A hundred thousand distinct ids, of which the list keeps no more than kGuestPeerLimit.
    for (std::uint32_t id = 100; id < 100'100; ++id) f.feed(PeerJoined{Peer{id, "x", ""}});
    EXPECT_EQ(f.view.peers.size(), kGuestPeerLimit);
    for (std::uint32_t id = 200'000; id < 300'000; ++id) f.feed(ServerPresence{id, cursor_at(1)});
    std::size_t presences = 0;
    // The drain also returns the events of the welcome and the joins, so presences are counted
    // apart.
    for (const auto& e : f.events()) presences += std::holds_alternative<net_event::Presence>(e) ? 1 : 0;
    EXPECT_EQ(presences, 0U);

    std::vector<Peer> many;
    // The limit also holds for a list that arrives whole inside a welcome, not just for peers
    // joining one by one.
    for (std::uint32_t id = 1; id <= 1000; ++id) many.push_back(Peer{id, "p", ""});
    f.feed(ReaderFixture::welcome(5, 10, many));
    EXPECT_EQ(f.view.peers.size(), kGuestPeerLimit);
}

TEST(GuestReader, ARefusalEndsWithItsReasonMadeSafe) {
    ReaderFixture f;
    const auto end = f.feed(Refused{"no\x07 entry\x1b[2J"});
    ASSERT_TRUE(end);
    EXPECT_TRUE(std::holds_alternative<end_reason::Refused>(*end));
    EXPECT_EQ(text_of(*end), "no entry[2J");
    EXPECT_FALSE(f.feed(Pong{}));
    EXPECT_FALSE(f.feed(Resolved{"a", "b"}));
    // This covers the refusal as well: it is reported through the returned reason alone and pushes
    // no event.
    EXPECT_TRUE(f.events().empty());
}

// The server's database speaking through a refusal or a close: a sentence to show, its words for the log.
TEST(GuestReader, AReportOverSeveralLinesEndsAsASentenceWithTheReportAside) {
    const std::string report = "server closed the connection unexpectedly\n\tThis probably means the server terminated";
    // The line break and tab between the two lines become " / ", which keeps the report on one
    // line.
    const std::string details = "server closed the connection unexpectedly / This probably means the server terminated";
    ReaderFixture f;
    const auto end = f.feed(Refused{report});
    ASSERT_TRUE(end);
    const auto* refused = std::get_if<end_reason::Refused>(&*end);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, kPeerOwnProblem);
    EXPECT_EQ(refused->details, details);
    const EndReason closed = GuestReader::close_reason(1008, report);
    ASSERT_TRUE(std::holds_alternative<end_reason::Refused>(closed));
    EXPECT_EQ(std::get<end_reason::Refused>(closed).details, details);
    // The same report under 1011 swaps the sentence but not the decision: it is still Lost with
    // again set, where 1008 gave Refused.
    const EndReason failed = GuestReader::close_reason(1011, report);
    const auto* lost = std::get_if<end_reason::Lost>(&failed);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->text, kPeerOwnProblem);
    EXPECT_EQ(lost->details, details);
    EXPECT_TRUE(lost->again);
}

// A welcome held back for the proof (a host admitting only known keys) is answered with the proof alone,
// made for this host over client 0 of session 0; nothing of it reaches the session or its resume point.
// Without a key to sign with, the guest ends with a sentence instead of waiting.
TEST(GuestReader, AWelcomeHeldBackIsAnsweredWithTheProofAlone) {
    const auto seed = collab_identity_new_seed();
    ASSERT_TRUE(seed);
    const auto signer = collab_identity_signer(*seed);
    ASSERT_TRUE(signer);
    // Encoded as it would travel, because take works on a raw frame where on_message gets a
    // decoded message.
    const auto held = wire_encode_server_msg(collab_held_back_welcome("00112233445566778899aabbccddeeff"));
    ASSERT_TRUE(held);
    const net::WsClientMessage message{true, *held};
    {
        ReaderFixture f;
        // The key is set in this half alone; the second fixture leaves identity null to reach the
        // ending without a reply.
        f.ctx.identity = std::make_shared<const IdentitySigner>(*signer);
        const GuestTaken taken = GuestReader::take(message, f.ctx, f.view);
        EXPECT_FALSE(taken.end);
        EXPECT_FALSE(taken.next);  // still within the deadline a welcome must come in
        ASSERT_TRUE(taken.reply);
        const auto* proof = std::get_if<Identify>(&*taken.reply);
        ASSERT_NE(proof, nullptr);
        const IdentityPlace place{"10.0.0.5:47900", ""};
        EXPECT_EQ(proof->host, place.host);
        // The signed payload is rebuilt from the welcome's string, the two zeros, the file and the
        // host, so a proof made over other values would fail here.
        EXPECT_TRUE(collab_identity_verify(signer->public_key, collab_bytes_text(proof->signature),
                                           collab_identity_payload("00112233445566778899aabbccddeeff", 0, 0, "file1", place)));
        EXPECT_FALSE(f.ctx.commands->try_receive());
        EXPECT_TRUE(f.events().empty());
        EXPECT_FALSE(f.ctx.resume->get());
        // The view must not know an own id yet, since the real welcome is still to come.
        EXPECT_FALSE(f.view.own);
    }
    {
        ReaderFixture f;
        const GuestTaken taken = GuestReader::take(message, f.ctx, f.view);
        ASSERT_TRUE(taken.end);
        EXPECT_TRUE(std::holds_alternative<end_reason::Refused>(*taken.end));
        EXPECT_FALSE(taken.reply);
        EXPECT_TRUE(f.events().empty());
    }
}
