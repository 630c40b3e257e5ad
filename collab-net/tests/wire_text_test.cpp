/*
 * Pins down the exact wording the wire layer gives people and logs, then the rules on which
 * messages may open or use a connection. Peer-supplied strings go through the cleaning functions
 * first, messages are then rendered as debug text and as log text with secrets replaced, and most
 * expectations compare whole strings, so a changed space or field order fails. The await tests
 * need no socket: a scripted queue of incoming items stands in for the reader, and each outcome is
 * flattened to one string for comparison. The connection tests call plain functions on message
 * values and share no state.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "zelto/collab/identity.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/wire/wire_await.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_connection.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

using namespace zelto;

// The limit is spent only by characters that are kept: three control bytes before "ab" with a
// limit of 2 still give "ab".
TEST(WireText, StripControlsCountsKeptCharacters) {
    EXPECT_EQ(wire_text_strip_controls("abc", 0), "");
    EXPECT_EQ(wire_text_strip_controls("a\ab", 64), "ab");
    EXPECT_EQ(wire_text_strip_controls(std::string(100, 'x'), 64), std::string(64, 'x'));
    // The literal is split because a hex escape takes every hex digit after it; joined, \x03 would
    // swallow the "ab".
    EXPECT_EQ(wire_text_strip_controls("\x01\x02\x03" "ab", 2), "ab");
    // C1 controls (U+0080..U+009F) and DEL go; U+00A0 and beyond stay, counted as one character each.
    EXPECT_EQ(wire_text_strip_controls("a\x7f\xc2\x85\xc2\xa0\xc3\xa9z", 3), "a\xc2\xa0\xc3\xa9");
    EXPECT_EQ(wire_hex_lower({}), "");
    // 0x00 and 0x0A check that each byte gives two digits with its leading zero, 0xAB and 0xFF
    // that letters are lower case.
    const std::uint8_t bytes[] = {0x00, 0xAB, 0x0A, 0xFF};
    EXPECT_EQ(wire_hex_lower(bytes), "00ab0aff");
}

TEST(WireText, PeerTextsLoseEscapesAndLength) {
    // Only the escape byte itself goes, so the printable rest of a colour sequence, such as
    // "[31m", stays as harmless text.
    EXPECT_EQ(wire_peer_text("\x1b[31mred\x1b[0m alert\r\n"), "[31mred[0m alert");
    const std::string huge(64u << 20, 'y');
    const std::string shown = wire_peer_text(huge);
    EXPECT_EQ(shown.size(), kWirePeerTextMax);
}

// A reason over several lines is a program's own report: people read a sentence, the log gets the text.
TEST(WireText, AReasonOverSeveralLinesIsShownAsASentenceAndKeptForTheLog) {
    // `details` is empty when the reason is shown as it was said; otherwise `shown` is the fixed
    // sentence and `details` holds the peer's text on one line.
    struct Case {
        const char* said;
        const char* shown;
        const char* details;
    };
    // The cases keep bare pointers into this string, so it has to outlive the loop.
    const std::string own(kPeerOwnProblem);
    // A line break at the end doesn't count as a second line: "no room\r\n" is shown directly.
    // With real further lines, the parts are joined by " / ", their leading tabs dropped, and
    // blank lines at the end add no separator.
    for (const Case& c : std::to_array<Case>({
             {"the file is being moved", "the file is being moved", ""},
             {"no room\r\n", "no room", ""},
             {"\x1b[31mred\x1b[0m", "[31mred[0m", ""},
             {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore "
              "or while processing the request.\n",
              own.c_str(),
              "server closed the connection unexpectedly / This probably means the server terminated abnormally / before or "
              "while processing the request."},
             {"ERROR:  relation \"files\" does not exist\r\nLINE 1: SELECT \x1b[2J\r\n\r\n", own.c_str(),
              "ERROR:  relation \"files\" does not exist / LINE 1: SELECT [2J"},
         })) {
        const PeerReason r = wire_peer_reason(c.said);
        EXPECT_EQ(r.shown, c.shown) << c.said;
        EXPECT_EQ(r.details, c.details) << c.said;
    }
    // The log line is as long as any peer text may be.
    std::string huge;
    // Joined by " / ", 400 times "line" would be 400*4 + 399*3 = 2797 characters, so a result of
    // exactly the maximum shows that the joined text is cut.
    for (int i = 0; i < 400; ++i) huge += "line\n";
    EXPECT_EQ(wire_peer_reason(huge).details.size(), kWirePeerTextMax);
}

// Text is quoted and escaped, an optional reads as Some(...) or None, and a message without fields
// is its bare name.
TEST(WireDebug, ShowsMessagesByName) {
    EXPECT_EQ(wire_debug_text(ServerMessage{Resolved{"f", "t"}}), R"(Resolved { file: "f", token: "t" })");
    EXPECT_EQ(wire_debug_text(ServerMessage{Pong{}}), "Pong");
    EXPECT_EQ(wire_debug_text(ServerMessage{Reported{}}), "Reported { error: None }");
    EXPECT_EQ(wire_debug_text(ServerMessage{Reported{"x\"y"}}), R"(Reported { error: Some("x\"y") })");
    EXPECT_EQ(wire_debug_text(ServerMessage{PeerJoined{Peer{3, "A", "#fff"}}}),
              R"(PeerJoined(Peer { client_id: 3, name: "A", color: "#fff" }))");
    EXPECT_EQ(wire_debug_text(ChangeOp{ChangeDelete{5}}), "Delete { id: NodeId(5) }");
    // The value is quoted twice: Json("A") is first written as JSON, "A" with its quotes, and that
    // text is then quoted and escaped.
    EXPECT_EQ(wire_debug_text(ChangeOp{ChangeSet{300, NodeProp::childLayout, Json("A")}}),
              R"(Set { id: NodeId(300), prop: ChildLayout, value: Json("\"A\"") })");
    EXPECT_EQ(wire_debug_text(ChangeOp{ChangeRemove{EntryComment{7}}}), "Remove { entry: Comment(7) }");
    // Fields print in the text form's own order, not the struct's: Processed{{4}, 5} shows
    // last_batch 5 before refused [4].
    EXPECT_EQ(wire_debug_text(ServerMessage{Welcome{1, 2, 3, DeltaCatchUp{}, Processed{{4}, 5}, {}, Access::view}}),
              "Welcome { session: 1, client_id: 2, seq: 3, catch_up: Delta([]), processed: Processed { last_batch: 5, "
              "refused: [4] }, peers: [], access: View, secret: None, identity_nonce: None }");
    EXPECT_EQ(wire_debug_text(ClientMessage{ClientPresence{PeerPresence{PresenceCursor{4, 1.0, -2.5}, std::vector<NodeId>{5},
                                                                        std::nullopt, std::nullopt}}}),
              "SetPresence(Presence { cursor: Some((NodeId(4), 1.0, -2.5)), selection: Some([NodeId(5)]), viewport: "
              "None, editing_text: None })");
    EXPECT_EQ(wire_debug_text(ServerMessage{AdminAnswer{manage::answer::Failed{"no"}}}), R"(Admin(Failed { reason: "no", code: None }))");
    EXPECT_EQ(wire_debug_text(ClientMessage{Hello{std::nullopt, "f", "t", "A", "", "v", 2}}),
              R"(Hello { protocol: 2, file: "f", token: "t", name: "A", color: "", client: "v", rejoin: None, member: None })");
    // The alternate form puts each field on its own line, four spaces deeper per level, with a
    // comma after the last one too.
    EXPECT_EQ(wire_debug_text(ServerMessage{Resolved{"f", "t"}}, WireTextForm::alternate),
              "Resolved {\n    file: \"f\",\n    token: \"t\",\n}");
    EXPECT_EQ(wire_debug_text(ServerMessage{Reported{"x"}}, WireTextForm::alternate),
              "Reported {\n    error: Some(\n        \"x\",\n    ),\n}");
}

// Each secret carries a marker that is searched for in every log line, so a secret leaking through
// any field fails, whatever the line's layout.
TEST(WireDebug, LogLinesHideSecrets) {
    const ClientMessage hello =
        Hello{HelloRejoin{1, 2, 3, "s3cr3t-rejoin"}, "file1", "s3cr3t-token-value", "Ann", "", "0.5.1 signals", 2,
              MemberProof{4, "s3cr3t-member"}};
    const ServerMessage resolved = Resolved{"file1", "s3cr3t-token-value"};
    const ServerMessage welcome = Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit, "s3cr3t-rejoin"};
    const ClientMessage admin = AdminHello{2, "server-key-1", "0.5.1"};
    const ClientMessage publish = PublishHello{2, "0.5.1", "file1", "owner-token-9"};
    // Here the token sits in a link inside free text, so hiding whole fields by name would not be
    // enough.
    const ClientMessage report = Report{"see ws://h:1/?file=f&token=s3cr3t-token-value&x=1"};
    const ClientMessage identify = collab_identify("s3cr3t-public-key", "s3cr3t-signature", {"h:1", "s3cr3t-channel"});
    for (const std::string& line : {wire_log_text(hello), wire_log_text(resolved), wire_log_text(welcome), wire_log_text(admin),
                                    wire_log_text(publish), wire_log_text(report), wire_log_text(identify)}) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("server-key-1"), std::string::npos) << line;
        EXPECT_EQ(line.find("owner-token-9"), std::string::npos) << line;
    }
    EXPECT_EQ(wire_log_text(resolved), R"(Resolved { file: "file1", token: … })");
    // An optional secret still shows as Some(…), so the log tells that a channel was given without
    // telling which.
    EXPECT_EQ(wire_log_text(identify), R"(Identify { public_key: …, signature: …, host: Some("h:1"), channel: Some(…) })");
    EXPECT_EQ(wire_redact_query("zelto://join?host=h:1&file=f&token=abc&key=k"), "zelto://join?host=h:1&file=f&token=…&key=…");
}

namespace {

// The encoder's result is dereferenced unchecked, so pass only messages that encode.
WsIncoming binary(const ServerMessage& m) { return {WsIncoming::Kind::binary, *wire_encode_server_msg(m), {}}; }

// Plays back prepared reads in order, one per call. The reader captures `this`, so the script must
// outlive it and stay in place. Reading past the end calls front() on an empty deque, which is
// undefined, so the last item needed must be one that ends the wait.
struct Script {
    std::deque<std::expected<WsIncoming, NetError>> items;
    WsReadNext reader() {
        return [this]() -> std::expected<WsIncoming, NetError> {
            auto next = std::move(items.front());
            items.pop_front();
            return next;
        };
    }
};

// Turns the result into one string: an error becomes its kind and text, a value tells whether it
// is a Failed answer.
std::string admin_outcome(std::vector<std::expected<WsIncoming, NetError>> items, std::uint64_t limit = 1 << 20) {
    Script s{{items.begin(), items.end()}};
    auto r = wire_await_admin_answer(s.reader(), limit);
    if (!r) {
        // Indexed by the numeric value of NetErrorKind, so the names must stay in the enum's
        // order; at() throws for a kind beyond the table.
        constexpr std::array<const char*, 5> kKinds = {"local", "connection", "refused", "too old", "answer"};
        return std::string(kKinds.at(static_cast<std::size_t>(r.error().kind))) + ": " + r.error().text;
    }
    return std::holds_alternative<manage::answer::Failed>(*r) ? "failed answer" : "answer";
}

}  // namespace

TEST(WireAwait, EachOutcomeHasOneSentence) {
    using K = WsIncoming::Kind;
    const WsIncoming ping{K::ping, {}, {}};
    // Pings, pongs and bare frames are passed over, and the wait goes on to the answer behind
    // them.
    EXPECT_EQ(admin_outcome({ping, binary(Pong{}), WsIncoming{K::frame, {}, {}}, binary(AdminAnswer{manage::answer::Done{}})}),
              "answer");
    // A Failed answer is still an answer: it comes back as a value, not as an error.
    EXPECT_EQ(admin_outcome({binary(AdminAnswer{manage::answer::Failed{"no"}})}), "failed answer");
    // A well-formed answer of another family is an error here, just as a Welcome is.
    EXPECT_EQ(admin_outcome({binary(LibraryReply{manage::library::Empty{}})}), "answer: the server sent something other than an answer");
    EXPECT_EQ(admin_outcome({binary(Welcome{})}), "answer: the server sent something other than an answer");
    EXPECT_EQ(admin_outcome({WsIncoming{K::close, {}, std::string("bye")}}), "connection: the server closed the connection: bye");
    // An empty close reason reads like a missing one, with no colon left hanging.
    EXPECT_EQ(admin_outcome({WsIncoming{K::close, {}, std::string()}}), "connection: the server closed the connection");
    EXPECT_EQ(admin_outcome({WsIncoming{K::close, {}, std::nullopt}}), "connection: the server closed the connection");
    EXPECT_EQ(admin_outcome({WsIncoming{K::text, {}, {}}}), "answer: the server sent a text message");
    EXPECT_EQ(admin_outcome({std::unexpected(NetError{NetErrorKind::connection, "timed out"})}), "connection: no answer from the server (timed out)");
    // The first byte is read as the wire version, so {2, 7} is turned down for its 2 before the 7
    // matters.
    EXPECT_EQ(admin_outcome({WsIncoming{K::binary, {2, 7}, {}}}),
              "answer: the server sent a message this version can't read (can't decode: wire version 2, expected 1)");
    // An encoded Pong takes 2 bytes, one more than the limit given here.
    EXPECT_EQ(admin_outcome({binary(Pong{})}, 1),
              "answer: the server sent a message this version can't read (can't decode: message of 2 bytes is over the "
              "1-byte limit)");
    EXPECT_EQ(admin_outcome({binary(Refused{""})}), "refused: the server refused: ");
    EXPECT_EQ(admin_outcome({binary(Refused{"go \x1b[2Jaway"})}), "refused: the server refused: go [2Jaway");
    // An older server refuses what it can't read in the hub's words: only that exact reason is "too old".
    EXPECT_EQ(admin_outcome({binary(Refused{"that message couldn't be read"})}),
              "too old: the server refused: that message couldn't be read");
    // Ending in the same words isn't enough, so this stays an ordinary refusal.
    EXPECT_EQ(admin_outcome({binary(Refused{"the file couldn't be read"})}),
              "refused: the server refused: the file couldn't be read");

    Script lib{{binary(LibraryReply{manage::library::Unchanged{3}})}};
    auto unchanged = wire_await_library_answer(lib.reader(), 1 << 20);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(std::get<manage::library::Unchanged>(*unchanged).version, 3U);
    Script plugins{{binary(PluginsReply{manage::plugins::Ready{true}}), binary(Pong{})}};
    auto ready = wire_await_plugins_answer(plugins.reader(), 1 << 20);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(std::get<manage::plugins::Ready>(*ready).publisher);
    EXPECT_EQ(plugins.items.size(), 1U);  // what follows the answer stays unread
}

TEST(WireConnection, TheFirstMessageFixesTheKind) {
    EXPECT_EQ(wire_first_message_kind(Hello{}).value(), ConnKind::live);
    EXPECT_EQ(wire_first_message_kind(AdminHello{2, "k", "0.5.1"}).value(), ConnKind::admin);
    EXPECT_EQ(wire_first_message_kind(PublishHello{}).value(), ConnKind::publish);
    EXPECT_EQ(wire_first_message_kind(PluginsHello{}).value(), ConnKind::plugins);
    EXPECT_EQ(wire_first_message_kind(Resolve{}).value(), ConnKind::resolve);
    // The protocol number in a hello is separate from the wire version byte: the protocol spoken
    // is 2, while the bytes are of wire version 1.
    EXPECT_EQ(wire_first_message_kind(LibraryHello{1, "f", "t", "v"}).error(),
              (NetError{NetErrorKind::answer, "protocol 1 isn't supported (this server speaks 2)"}));
    // Even a ping or a well-formed call is refused until a message that fixes the kind has come.
    for (ClientMessage m : {ClientMessage{Ping{}}, ClientMessage{ClientChanges{}}, ClientMessage{Report{}},
                            ClientMessage{AdminCall{manage::admin::Remove{"f"}}}})
        EXPECT_EQ(wire_first_message_kind(m).error(), (NetError{NetErrorKind::answer, "say hello first"}));
    // The kind limits what may follow: admin calls pass on a publish connection but not on a live
    // one, and a live connection takes no second Hello.
    EXPECT_TRUE(wire_allowed_on(ConnKind::live, ClientChanges{}));
    EXPECT_FALSE(wire_allowed_on(ConnKind::live, AdminCall{}));
    EXPECT_FALSE(wire_allowed_on(ConnKind::live, Hello{}));
    EXPECT_TRUE(wire_allowed_on(ConnKind::publish, AdminCall{}));
    EXPECT_TRUE(wire_allowed_on(ConnKind::library, Ping{}));
    EXPECT_FALSE(wire_allowed_on(ConnKind::library, PluginsCall{}));
    // Features are whole words after the version, split at tabs as well as spaces, so "signalsx"
    // doesn't count as "signals".
    EXPECT_TRUE(collab_hello_has_feature("0.5.1\tsignals", "signals"));
    EXPECT_FALSE(collab_hello_has_feature("0.5.1 signalsx", "signals"));
    EXPECT_TRUE(collab_hello_has_feature("0.5.1 signals hosting", "hosting"));
}
