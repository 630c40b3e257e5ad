/*
 * Runs the client's management calls against a scripted server on this machine and checks both
 * what the caller gets back and what reached the server. A case hands serve() one script per
 * connection it expects, passes target() to a manage_* function, then compares the returned value
 * or error text with the messages the server recorded. Close counts are read after join(), once
 * the server has finished its script. The Manage suite runs twice, over ws and wss. The plain
 * tests at the end build their targets by hand, because they check what is decided before or while
 * a connection is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_server.hpp"
#include "tls_test_certs.hpp"
#include "zelto/base/unique_fd.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"

namespace zelto {
namespace {

using test::close_frame;
using test::expect_msg;
using test::FakeScript;
using test::FakeServer;
using test::hold_open;
using test::ping_frame;
using test::send_msg;
using test::text_msg;
namespace answer = manage::answer;

using test::test_new_link;

ServerMessage admin(manage::ServerAnswer a) { return test::admin_answer(std::move(a)); }

// Gives equal values on every call: the hosting test sends one result through the server and
// compares what comes back with a second one, so nothing in here may vary between calls.
manage::HostInfo terms() {
    manage::HostInfo h;
    h.open = true;
    h.operator_name = "Test";
    h.idle_secs = 60;
    return h;
}

// Every case runs over plain ws and over wss with a test root.
class Manage : public ::testing::TestWithParam<bool> {
protected:
    // The list holds one script per connection, in the order the client opens them. GetParam()
    // picks the transport: true hands the server the loopback certificate, false a null pointer
    // and so plain ws. The pointer leads into the fixture, which outlives the test body's local
    // server.
    std::unique_ptr<FakeServer> serve(std::vector<FakeScript> scripts) {
        return std::make_unique<FakeServer>(std::move(scripts), GetParam() ? &pki_.loopback : nullptr);
    }
    // The address is taken from the running server, so the target can be built only after serve().
    // The certificate config goes along in both runs and is held by pointer, so a target must not
    // outlive the fixture.
    ManageTarget target(const FakeServer& s) {
        ManageTarget t{s.address(), net::NetLimits{}, std::chrono::seconds(5), &pki_.config};
        return t;
    }
    // Carries both ends of the TLS set-up: loopback for the server and config for the client. They
    // have to come from the same TestPki, or the wss runs would fail on the certificate instead of
    // testing the requests.
    test::TestPki pki_;
};

// Two requests need three exchanges: the opening answered by Ready, then one answer for Remove and
// one for Links. The client sends the next request only after the answer to the one before, as the
// alternating script demands.
TEST_P(Manage, WithKeySendsTheOpeningAndRequestsAndClosesInOrder) {
    // The pings and the unasked Pong arrive while an answer is awaited, and must be passed over.
    // Were the Pong taken for the opening's answer, the call would fail, as it does for PeerLeft
    // in the table of the next test.
    auto server = serve({{expect_msg(), ping_frame(), send_msg(Pong{}), send_msg(admin(answer::Ready{})), expect_msg(),
                          ping_frame(), send_msg(admin(answer::Done{})), expect_msg(), send_msg(admin(answer::Links{}))}});
    auto answers = manage_with_key(target(*server), "sekrit",
                                   {manage::admin::Remove{"f1"}, manage::admin::Links{"f1"}});
    ASSERT_TRUE(answers) << answers.error().text;
    // Ready belongs to the opening and is not handed out, so two requests give exactly two
    // answers, at the same positions as their requests.
    ASSERT_EQ(answers->size(), 2U);
    EXPECT_TRUE(std::holds_alternative<answer::Done>((*answers)[0]));
    EXPECT_TRUE(std::holds_alternative<answer::Links>((*answers)[1]));
    // The client's close comes after the last answer, so the close and connection counts are
    // settled only when the server has run to its end.
    server->join();
    const auto received = server->received();
    // One AdminHello and two AdminCalls. The pings in the script add nothing to this list.
    ASSERT_EQ(received.size(), 3U);
    const auto* hello = std::get_if<AdminHello>(&received[0]);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->protocol, 2U);
    EXPECT_EQ(hello->key, "sekrit");
    // Compared as a whole, and the text differs by opening: "0.5.1 codes" here, "0.5.1 signals
    // hosting" for Resolve and the bare "0.5.1" for LibraryHello. A change of version has to touch
    // all three tests.
    EXPECT_EQ(hello->version, "0.5.1 codes");
    ASSERT_TRUE(std::holds_alternative<AdminCall>(received[1]));
    EXPECT_TRUE(std::holds_alternative<manage::admin::Remove>(std::get<AdminCall>(received[1]).request));
    EXPECT_EQ(server->closes_seen(), 1);
    EXPECT_EQ(server->connections_done(), 1);
    // The standard upgrade for the address's path, nothing added.
    const std::string head = server->request_heads().at(0);
    EXPECT_TRUE(head.starts_with("GET / HTTP/1.1\r\n")) << head;
    EXPECT_EQ(head.find("Sec-WebSocket-Protocol"), std::string::npos);
}

// The rows cover ways the wait for the opening's answer can end without Ready. Both the full
// sentence and the reason are compared exactly, so a reworded error has to be changed here too.
TEST_P(Manage, TheWaitEndsInOneSentence) {
    // Shows the cleaning and the cut of a server's words. The two escape bytes are dropped, which
    // leaves "[31mgo away[0m" with 14 characters. Of the 600 x's 486 remain, and 14 + 486 = 500.
    // The count is taken after the removal and leaves out the "the server refused: " in front.
    const std::string escaped = "\x1b[31mgo away\x1b[0m" + std::string(600, 'x');
    struct Case {
        const char* what;
        test::FakeStep step;
        std::string text;
        std::string reason = {};  // only a refusal carries the server's own words
    };
    const std::vector<Case> cases = {
        {"close without reason", close_frame(std::nullopt), "the server closed the connection"},
        {"close with reason", close_frame(1001, "bye now"), "the server closed the connection: bye now"},
        {"text", text_msg("hello"), "the server sent a text message"},
        {"refused, hostile text", send_msg(Refused{escaped}), "the server refused: [31mgo away[0m" + std::string(486, 'x'),
         "[31mgo away[0m" + std::string(486, 'x')},
        {"another message", send_msg(PeerLeft{3}), "the server sent something other than an answer"},
        {"first answer not ready", send_msg(admin(answer::Failed{"nope"})),
         "the server answered Failed { reason: \"nope\", code: None } instead of letting this connection manage files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // hold_open() keeps the connection up after the step, so in the rows that send a message
        // it must be that message which ends the wait, not a lost connection.
        auto server = serve({{expect_msg(), c.step, hold_open()}});
        // With no requests the opening is the only message sent, so whatever error comes back
        // concerns the answer to it.
        auto answers = manage_with_key(target(*server), "", {});
        ASSERT_FALSE(answers);
        EXPECT_EQ(answers.error().text, c.text);
        EXPECT_EQ(answers.error().reason, c.reason);
    }
}

// A hostile server's garbage or oversized message ends the request with one sentence.
TEST_P(Manage, GarbageAndOversizedMessagesEndTheWait) {
    {
        // The hex escape stops at the g, which is no hex digit, so the message is the byte 7
        // followed by "garbage".
        auto server = serve({{expect_msg(), test::raw_msg("\x07garbage"), hold_open()}});
        auto answers = manage_with_key(target(*server), "", {});
        ASSERT_FALSE(answers);
        // Only the beginning is fixed. What stands in the brackets is the decoder's own detail and
        // may change without breaking this test.
        EXPECT_TRUE(answers.error().text.starts_with("the server sent a message this version can't read (")) << answers.error().text;
    }
    {
        auto server = serve({{expect_msg(), send_msg(Refused{std::string(5000, 'r')}), hold_open()}});
        ManageTarget t = target(*server);
        // The limit is lowered on this copy of the target alone. The refusal's 5000 characters
        // exceed 1000, so the message is turned away for its size. Had it been read, the text
        // would begin with "the server refused: ".
        t.limits.server_message_max = 1000;
        auto answers = manage_with_key(t, "", {});
        ASSERT_FALSE(answers);
        EXPECT_EQ(answers.error().text, "no answer from the server (message too large)");
    }
}

// One and the same refusal gives three different sentences, depending on the call that met it. The
// caller's situation decides whether there is advice to give, so the mapping can't be made where
// the message is decoded.
TEST_P(Manage, AnOlderServersRefusalBecomesAdviceOnlyWhereItHelps) {
    const ServerMessage old = Refused{"that message couldn't be read"};
    {
        auto server = serve({{expect_msg(), send_msg(old), hold_open()}});
        const ManageTarget t = target(*server);
        // No key and no owner token: this is the caller whom a key would help, so the refusal is
        // replaced by the advice to add one to the address.
        auto hosted = manage_host(t, "", "", {});
        ASSERT_FALSE(hosted);
        EXPECT_EQ(hosted.error().kind, NetErrorKind::too_old);
        EXPECT_EQ(hosted.error().text, server_display_text(t.server) +
                                      " takes files only with its key (it is older than this app): add ?key=… to the address");
    }
    {
        auto server = serve({{expect_msg(), send_msg(old), hold_open()}});
        // This call already opens the way the advice recommends, so the server's own words stay.
        // The kind is still too_old, which lets a caller tell this refusal from others without
        // reading the text.
        auto keyed = manage_with_key(target(*server), "", {});
        ASSERT_FALSE(keyed);
        EXPECT_EQ(keyed.error().kind, NetErrorKind::too_old);
        EXPECT_EQ(keyed.error().text, "the server refused: that message couldn't be read");
    }
    {
        auto server = serve({{expect_msg(), send_msg(old), hold_open()}});
        const ManageTarget t = target(*server);
        // For the plugin directory a key would change nothing, so the sentence speaks of updating
        // the server instead.
        auto plugins = manage_plugins(t, "", manage::plugins::List{});
        ASSERT_FALSE(plugins);
        EXPECT_EQ(plugins.error().text, server_display_text(t.server) + " has no plugin directory (update the server)");
    }
}

// The server stays silent after the last answer and never closes: the result still comes back, once
// the close has lingered its bounded time (an unbounded wait would hang this test).
TEST_P(Manage, HostWithNoRequestsReturnsTheTermsEvenWhenTheServerNeverCloses) {
    auto server = serve({{expect_msg(), send_msg(Hosting{terms()}), hold_open()}});
    ManageTarget t = target(*server);
    // Set to an hour so that the read timeout can't be what ends the call. If the result came back
    // only through that timeout, the test would stall.
    t.limits.session_read_timeout = std::chrono::hours(1);
    auto hosted = manage_host(t, "", "", {});
    ASSERT_TRUE(hosted) << hosted.error().text;
    EXPECT_EQ(hosted->info, terms());
    // The terms come from the opening's answer and are returned apart from the answers, which stay
    // empty when nothing was requested.
    EXPECT_TRUE(hosted->answers.empty());
    server->join();
    EXPECT_EQ(server->closes_seen(), 1);  // the close was sent before the socket was dropped
}

// Resolving takes a single exchange: Resolve is itself the first message and carries the protocol
// and client text, so the server records one message and no separate opening.
TEST_P(Manage, ResolveGivesTheFileAndTokenAsSent) {
    auto server = serve({{expect_msg(), send_msg(Resolved{"file9", "tok9"})}});
    auto got = manage_resolve_code(target(*server), "ABCD-EFGH-J");
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->first, "file9");
    EXPECT_EQ(got->second, "tok9");
    server->join();
    const auto received = server->received();
    ASSERT_EQ(received.size(), 1U);
    const auto* r = std::get_if<Resolve>(&received[0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->protocol, 2U);
    EXPECT_EQ(r->client, "0.5.1 signals hosting");
    // The code goes out with its dashes as the caller gave it. Nothing on the client's side strips
    // or regroups it.
    EXPECT_EQ(r->code, "ABCD-EFGH-J");
}

// Sharing uses two connections. The first revokes the old link and makes the edit link and then
// the view link; the second fetches a join code for each, in the same order.
TEST_P(Manage, ShareLinksSkipsGoneRevocationsAndTakesTheJoinCodes) {
    auto server = serve({
        {expect_msg(), send_msg(Hosting{terms()}), expect_msg(), send_msg(admin(answer::Failed{"no such link"})),
         expect_msg(), send_msg(admin(answer::Link{test_new_link("e1", "edit-tok")})), expect_msg(),
         send_msg(admin(answer::Link{test_new_link("v1", "view-tok")}))},
        {expect_msg(), send_msg(Hosting{terms()}), expect_msg(), send_msg(admin(answer::Code{"EDIT-CODE"})), expect_msg(),
         send_msg(admin(answer::Code{"VIEW-CODE"}))},
    });
    const ManageTarget t = target(*server);
    std::vector<std::string> log;
    // No key, so the opening is the one answered by Hosting. "old" is the id to revoke first, and
    // the final true asks for new links.
    auto links = manage_share_links(t, ShareLinksRequest{std::nullopt, "f1", "", {"old"}, true},
                                    [&log](std::string_view, std::string_view line) { log.emplace_back(line); });
    ASSERT_TRUE(links) << links.error().text;
    ASSERT_TRUE(links->has_value());
    const auto& [edit, view] = **links;
    EXPECT_EQ(edit.id, "e1");
    // The link is built from the token in the server's answer and carries no join code. The code
    // is returned beside it in its own field.
    EXPECT_EQ(edit.link, invite_app_link(Invite{t.server, "f1", "edit-tok", std::nullopt}));
    EXPECT_EQ(edit.code, "EDIT-CODE");
    EXPECT_EQ(view.id, "v1");
    EXPECT_EQ(view.code, "VIEW-CODE");
    // The failed revocation of "old" counts as done already, so it leaves no line in the log.
    EXPECT_TRUE(log.empty());
    const auto received = server->received();
    // Four messages on the first connection (opening, revocation, two new links) and three on the
    // second (opening, two codes). Index 2 is therefore the first CreateLink, which must be the
    // one for editing.
    ASSERT_EQ(received.size(), 7U);
    const auto* second = std::get_if<AdminCall>(&received[2]);
    ASSERT_NE(second, nullptr);
    const auto* create = std::get_if<manage::admin::CreateLink>(&second->request);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->label, "Shared (edit)");
    EXPECT_EQ(create->access, Access::edit);
}

// The join-code step failing is logged and passed over; no token or owner token reaches the log.
TEST_P(Manage, ShareLinksWithoutCodesLogOneLineWithoutSecrets) {
    // The second connection is refused at its opening, after both links exist. Failing the whole
    // call there would lose links the server has already made, so they are returned with empty
    // codes.
    auto server = serve({
        {expect_msg(), send_msg(Hosting{terms()}), expect_msg(), send_msg(admin(answer::Link{test_new_link("e1", "edit-tok")})),
         expect_msg(), send_msg(admin(answer::Link{test_new_link("v1", "view-tok")}))},
        {expect_msg(), send_msg(Refused{"no codes here"}), hold_open()},
    });
    const ManageTarget t = target(*server);
    std::vector<std::string> log;
    auto links = manage_share_links(t, ShareLinksRequest{std::nullopt, "f1", "owner-secret", {}, true},
                                    [&log](std::string_view target_name, std::string_view line) {
                                        log.push_back(std::string(target_name) + " " + std::string(line));
                                    });
    ASSERT_TRUE(links) << links.error().text;
    ASSERT_TRUE(links->has_value());
    EXPECT_EQ((*links)->first.code, std::nullopt);
    EXPECT_EQ((*links)->second.code, std::nullopt);
    // The refusal ends the join-code step as a whole. One line is logged, not one for each of the
    // two links.
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(log[0], "zelto_collab_net::manage live session: no join codes from " + server_display_text(t.server) +
                          ": the server refused: no codes here");
    for (const char* secret : {"edit-tok", "view-tok", "owner-secret"}) EXPECT_EQ(log[0].find(secret), std::string::npos);
}

TEST_P(Manage, RevokingWithoutNewLinksSucceedsWithNothing) {
    // A key is given, so the opening is answered by Ready. The first revocation succeeds and the
    // second finds its link gone; both count as revoked.
    auto server = serve({{expect_msg(), send_msg(admin(answer::Ready{})), expect_msg(), send_msg(admin(answer::Done{})),
                          expect_msg(), send_msg(admin(answer::Failed{"no such link"}))}});
    auto links = manage_share_links(target(*server), ShareLinksRequest{"k", "f1", "", {"a", "b"}, false}, nullptr);
    ASSERT_TRUE(links) << links.error().text;
    // Two layers: the outer expected says that sharing succeeded, the inner optional that no new
    // links were asked for.
    EXPECT_FALSE(links->has_value());
    server->join();
    EXPECT_EQ(server->received().size(), 3U);  // the opening and the two revocations, no join-code connection
}

// A link already gone is known by the answer's code from a current server, by its sentence from an older one;
// any other failure ends sharing, whatever its sentence says.
TEST_P(Manage, ARevocationOfALinkAlreadyGoneIsKnownByItsCodeOrAnOlderServersSentence) {
    struct Case {
        const char* what;
        answer::Failed failed;
        bool skipped;
    };
    const Case cases[] = {
        {"code", answer::Failed{"that link isn't here", manage::answer::kFailedNoSuchLink}, true},
        {"older server's sentence", answer::Failed{"there is no such link for this file"}, true},
        {"another code", answer::Failed{"no such link, and the database failed", 7}, false},
        {"another sentence", answer::Failed{"the database failed"}, false},
    };
    for (const Case& c : cases) {
        auto server = serve({{expect_msg(), send_msg(admin(answer::Ready{})), expect_msg(), send_msg(admin(c.failed))}});
        auto links = manage_share_links(target(*server), ShareLinksRequest{"k", "f1", "", {"a"}, false}, nullptr);
        // This has_value() belongs to the outer expected. No new links are asked for, so the inner
        // optional says nothing about whether the failure was skipped.
        EXPECT_EQ(links.has_value(), c.skipped) << c.what;
        server->join();
    }
}

// The same sentence that is skipped for a revocation is final for a new link. The edit link made
// just before is not returned either: the caller gets both links or an error, with the server's
// sentence unchanged.
TEST_P(Manage, AFailedAnswerAfterANewLinkEndsSharing) {
    auto server = serve({{expect_msg(), send_msg(Hosting{terms()}), expect_msg(),
                          send_msg(admin(answer::Link{test_new_link("e1", "edit-tok")})), expect_msg(),
                          send_msg(admin(answer::Failed{"no such link"}))}});
    auto links = manage_share_links(target(*server), ShareLinksRequest{std::nullopt, "f1", "", {}, true}, nullptr);
    ASSERT_FALSE(links);
    EXPECT_EQ(links.error().text, "no such link");
}

// An answer of another kind than the request takes is the server's fault, told as such, on each kind of connection;
// a refusal is taken by every request.
TEST_P(Manage, AnAnswerTheRequestDoesntTakeIsTheServersFault) {
    constexpr std::string_view kFault = " instead of what the request asks for";
    {
        // Files is a valid answer to some other request, but Links was asked for. The kind is
        // answer, not a connection error, although the exchange itself worked.
        auto server = serve({{expect_msg(), send_msg(admin(answer::Ready{})), expect_msg(), send_msg(admin(answer::Files{})),
                              hold_open()}});
        auto got = manage_with_key(target(*server), "k", {manage::admin::Links{"f1"}});
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, NetErrorKind::answer);
        EXPECT_EQ(got.error().text, "the server answered Files([])" + std::string(kFault));
    }
    {
        // Failed comes back as a value, not as an error: the call succeeds and the caller finds
        // the refusal at its request's position.
        auto server = serve({{expect_msg(), send_msg(admin(answer::Ready{})), expect_msg(),
                              send_msg(admin(answer::Failed{"no"}))}});
        auto got = manage_with_key(target(*server), "k", {manage::admin::Links{"f1"}});
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_TRUE(std::holds_alternative<answer::Failed>(got->at(0)));
    }
    {
        // Empty is a proper answer to Fetch, as the next test shows, but not to GetUsage. The
        // check therefore depends on the request sent, not just on the family of the message.
        auto server = serve({{expect_msg(), send_msg(LibraryReply{manage::library::Ready{Access::view}}), expect_msg(),
                              send_msg(LibraryReply{manage::library::Empty{}}), hold_open()}});
        const std::string link = invite_app_link(Invite{server->address(), "lib1", "libtok-0123456789abcdef", std::nullopt});
        auto got = manage_library(target(*server), link, manage::library::GetUsage{});
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().text, "the server answered Empty" + std::string(kFault));
    }
    {
        auto server = serve({{expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{false}}), expect_msg(),
                              send_msg(PluginsReply{manage::plugins::Removed{}}), hold_open()}});
        auto got = manage_plugins(target(*server), "", manage::plugins::List{});
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().text, "the server answered Removed([])" + std::string(kFault));
    }
}

TEST_P(Manage, LibraryOpensWithTheLinksFileAndToken) {
    auto server = serve({{expect_msg(), send_msg(LibraryReply{manage::library::Ready{Access::view}}), expect_msg(),
                          send_msg(LibraryReply{manage::library::Empty{}})}});
    // The link is taken apart again by the call: its file and token must turn up in the
    // LibraryHello as two separate fields.
    const std::string link = invite_app_link(Invite{server->address(), "lib1", "libtok-0123456789abcdef", std::nullopt});
    auto got = manage_library(target(*server), link, manage::library::Fetch{});
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_TRUE(std::holds_alternative<manage::library::Empty>(*got));
    server->join();
    const auto received = server->received();
    ASSERT_EQ(received.size(), 2U);
    const auto* hello = std::get_if<LibraryHello>(&received[0]);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->file, "lib1");
    EXPECT_EQ(hello->token, "libtok-0123456789abcdef");
    EXPECT_EQ(hello->version, "0.5.1");
}

TEST_P(Manage, PluginsAnswerOrRefuseToOpen) {
    {
        auto server = serve({{expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{true}}), expect_msg(),
                              send_msg(PluginsReply{manage::plugins::Listed{}})}});
        auto got = manage_plugins(target(*server), "pk", manage::plugins::List{"icons"});
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_TRUE(std::holds_alternative<manage::plugins::Listed>(*got));
        server->join();
        const auto received = server->received();
        ASSERT_EQ(received.size(), 2U);
        ASSERT_TRUE(std::holds_alternative<PluginsHello>(received[0]));
        EXPECT_EQ(std::get<PluginsHello>(received[0]).key, "pk");
        ASSERT_TRUE(std::holds_alternative<PluginsCall>(received[1]));
    }
    {
        // Failed in place of Ready means the directory never opened, so this is an error. The same
        // kind of answer to a request, after Ready, would be handed to the caller.
        auto server = serve({{expect_msg(), send_msg(PluginsReply{manage::plugins::Failed{"closed"}}), hold_open()}});
        auto got = manage_plugins(target(*server), "", manage::plugins::List{});
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().text, "the server answered Failed { reason: \"closed\" } instead of opening its plugin directory");
    }
}

// The parameter becomes part of the test's name, as in
// WsAndWss/Manage.ResolveGivesTheFileAndTokenAsSent/wss, so one transport can be picked with a
// filter. The names must stay unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(WsAndWss, Manage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "wss" : "ws"; });

// A key or owner token never travels in clear to another machine; to this one it may.
TEST(ManageSecrets, NoKeyOrOwnerTokenOverPlainWsToAnotherHost) {
    const ServerAddress far{"192.0.2.1:9", "/", false};
    ManageTarget t{far, net::NetLimits{}, std::chrono::milliseconds(200), nullptr};
    const std::string refusal(kPlainSecretRefusal);
    // The text is compared with the constant, so a mere failure to connect can't pass for the
    // refusal. The calls cover a key, an owner token, a plugin key and a key for sharing.
    EXPECT_EQ(manage_with_key(t, "key", {}).error().text, refusal);
    EXPECT_EQ(manage_host(t, "f1", "owner", {}).error().text, refusal);
    EXPECT_EQ(manage_plugins(t, "key", manage::plugins::List{}).error().text, refusal);
    EXPECT_EQ(manage_share_links(t, ShareLinksRequest{"key", "f1", "", {}, true}, nullptr).error().text, refusal);
    EXPECT_NE(manage_host(t, "", "", {}).error().text, refusal);  // nothing secret: it tries (and finds no one)
    // With the secure flag set any host may receive a secret. Without it only this machine may,
    // written as an IPv4 address, as a bracketed IPv6 address or as localhost.
    EXPECT_TRUE(manage_secret_allowed(ServerAddress{"192.0.2.1:9", "/", true}));
    EXPECT_TRUE(manage_secret_allowed(ServerAddress{"127.0.0.1:9", "/", false}));
    EXPECT_TRUE(manage_secret_allowed(ServerAddress{"[::1]:9", "/", false}));
    EXPECT_TRUE(manage_secret_allowed(ServerAddress{"localhost:9", "/", false}));
}

TEST(ManageLibrary, ALinkNamingAJoinCodeFailsBeforeConnecting) {
    const ManageTarget t{ServerAddress{"192.0.2.1:9", "/", false}, net::NetLimits{}, std::chrono::milliseconds(200), nullptr};
    auto got = manage_library(t, "zelto://join?host=192.0.2.1:9&code=ABCDEFGHJ", manage::library::GetUsage{});
    ASSERT_FALSE(got);
    // The whole error is compared. The link names the same host as the target, so the join code is
    // the one thing wrong with it, and the local kind shows that the network was not involved.
    EXPECT_EQ(got.error(), (NetError{NetErrorKind::local, "that names a join code, not a file: join with it first"}));
}

// A certificate set-up that can't be made fails here, with its own sentence, not as a lost connection.
TEST(ManageOpen, ABrokenCertificateSetUpFailsHereNotOnTheConnection) {
    std::uint16_t port = 0;
    // A listener is really open on this port, so reaching the machine can't be the problem and the
    // failure has to come from the certificate config.
    const UniqueFd listener(test::loopback_listener(port));
    const TlsConfig broken = tls_config_make(std::string());
    ASSERT_FALSE(broken);
    auto c = manage_open(ManageTarget{ServerAddress{"127.0.0.1:" + std::to_string(port), "/", true}, net::NetLimits{},
                                      std::chrono::seconds(5), &broken});
    ASSERT_FALSE(c);
    // manage_open must return the very error stored in the config, unchanged, so that the user
    // reads about the certificates and not about the server.
    EXPECT_EQ(c.error(), broken.error());
    EXPECT_EQ(c.error().kind, NetErrorKind::local);
}

TEST(ManageOpen, AServerThatIsNoWebSocketServerIsNamed) {
    std::uint16_t port = 0;
    const UniqueFd listener(test::loopback_listener(port));
    // manage_open blocks until it has an answer, so the one reply has to come from another thread.
    std::thread http([&] { test::answer_one_in_plain_text(listener.get(), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"); });
    const ServerAddress at{"127.0.0.1:" + std::to_string(port), "/", false};
    auto c = manage_open(ManageTarget{at, net::NetLimits{}, std::chrono::seconds(5), nullptr});
    // Joined before the first ASSERT: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    http.join();
    ASSERT_FALSE(c);
    // The sentence quotes just the status line, without its line break or the headers after it,
    // and names the host and port that answered.
    EXPECT_EQ(c.error().text, at.host_port + " doesn't answer as a Zelto server: the server answered \"HTTP/1.1 404 Not Found\" "
                                        "instead of switching to WebSocket");
}

}  // namespace
}  // namespace zelto
