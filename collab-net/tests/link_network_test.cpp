/*
 * Runs a NetLink that has the network's seams against a FakeServer on a real connection, once over
 * ws and once over wss. A test gives the server one script per expected connection, points the
 * link at the server's address, and then checks both ends. The link's side is read from a blocking
 * request's return value or from the events that Polled gathers, and the server's side from
 * received() or connections_done(). Those two are read only after join(), when the scripts have
 * been played. The last test needs no server and looks only at whether the seams are filled.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "fake_server.hpp"
#include "guest_test_support.hpp"
#include "link_test_support.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/link/network_seams.hpp"

namespace zelto {
namespace {

using test::admin_answer;
using test::expect_msg;
using test::FakeServer;
using test::hold_open;
using test::send_msg;
namespace answer = manage::answer;

std::string server_text(const FakeServer& s, bool secure, std::string_view query) {
    return fmt::format("{}://{}/{}", secure ? "wss" : "ws", s.address().host_port, query);
}

// E is the event type to count and has to be named by the caller, since no argument lets it be
// deduced.
template <class E>
std::size_t count_in(const std::vector<std::pair<std::uint64_t, NetEvent>>& seen, std::uint64_t session) {
    // The conditional binds more loosely than &&, so an event adds 1 only when both the session
    // and the type match.
    std::size_t n = 0;
    for (const auto& [id, e] : seen) n += id == session && std::holds_alternative<E>(e) ? 1 : 0;
    return n;
}

// The program's link, with the network's seams: requests and publishing reach a real server.
class LinkOverTheNetwork : public ::testing::TestWithParam<bool> {
protected:
    // The order of these members matters. link_ is built last because its initializer uses the
    // other two, and it is destroyed first, while the objects behind its waker and its TLS config
    // still exist.
    test::TestPki pki_;
    link_test::Polled polled_;
    NetLink link_{polled_.waker(), net_link_network_seams(pki_.config)};
};

// One publish call makes two connections: the first uploads the document over the admin exchange,
// the second joins the file that the server named in its answer.
TEST_P(LinkOverTheNetwork, PublishUploadsThenJoinsTheNewFile) {
    const bool secure = GetParam();
    const manage::FileInfo info{"f9", "Poster", 1, 2, 3, 4, 1};
    // The three expect_msg steps stand for the three messages checked at the end: the admin hello,
    // the publish request and the guest's hello. A null certificate pointer is passed for the
    // plain ws run.
    FakeServer server({{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
                        send_msg(admin_answer(answer::Published{info, test::test_new_link("e", "edit-token-0123456"),
                                                                test::test_new_link("v", "view-token-0123456")}))},
                       {expect_msg(), send_msg(guest_test::welcome_of(3, 2, 0)), hold_open()}},
                      secure ? &pki_.loopback : nullptr);
    PublishOptions o;
    o.server = server_text(server, secure, "?key=the-key");
    o.name = "Poster";
    o.user_name = "Ann";
    o.document = std::make_shared<const Document>(doc_new_document("Poster"));
    ASSERT_TRUE(link_.publish(4, o));
    // Joined belongs to the second connection, so waiting for it covers the upload as well. The
    // counts below are taken without more waiting, so Published has to be among the events seen by
    // then.
    EXPECT_TRUE(polled_.until(link_, [](const auto& seen) { return count_in<net_event::Joined>(seen, 4) == 1; }));
    EXPECT_EQ(count_in<net_event::Published>(polled_.seen, 4), 1U);
    EXPECT_EQ(count_in<net_event::Hosting>(polled_.seen, 4), 0U);
    // The second script ends in hold_open, so the session is closed before the server is joined.
    link_.close_session(4);
    server.join();
    const auto received = server.received();
    ASSERT_EQ(received.size(), 3U);
    EXPECT_EQ(std::get<AdminHello>(received[0]).key, "the-key");
    // The options never mention "f9". The guest can only have learned it from the Published
    // answer, which shows that the two steps are connected.
    EXPECT_EQ(std::get<Hello>(received[2]).file, "f9");
}

TEST_P(LinkOverTheNetwork, RequestsBlockingAndInTheBackground) {
    const bool secure = GetParam();
    const test::FakeScript directory = {expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{true}}), expect_msg(),
                                        send_msg(PluginsReply{manage::plugins::Listed{}})};
    // Three connections, served in this order: the blocking request takes the first script, and
    // the two background requests share the other two. The blocking call must therefore finish
    // before request_async is used.
    FakeServer server({directory, directory, {expect_msg(), send_msg(Refused{"go away"}), hold_open()}},
                      secure ? &pki_.loopback : nullptr);
    const std::string address = server_text(server, secure, "?key=pk");
    const ServerRequest ask = server_request::PluginDirectory{manage::plugins::List{"icons"}, address};

    const ServerResponse now = link_.request(ask);
    const auto* blocking = std::get_if<response::PluginDirectory>(&now);
    ASSERT_NE(blocking, nullptr);
    ASSERT_TRUE(blocking->result) << blocking->result.error().text;
    EXPECT_TRUE(std::holds_alternative<manage::plugins::Listed>(*blocking->result));

    link_.request_async(11, ask);
    link_.request_async(12, ask);  // the refusal: answered by its own id, as a failure
    // Answers to background requests come under session 0 and are told apart by request id. The
    // pointer leads into polled_.seen, so it is good only until more events are added; null means
    // that the answer hasn't come yet.
    const auto answer_of = [this](std::uint64_t id) -> const net_event::Answer* {
        for (const auto& [session, e] : polled_.seen)
            if (const auto* a = std::get_if<net_event::Answer>(&e); a && session == 0 && a->request == id) return a;
        return nullptr;
    };
    EXPECT_TRUE(polled_.until(link_, [&](const auto&) { return answer_of(11) && answer_of(12); }));
    std::size_t listed = 0, refused = 0;
    // Both requests run in the background, so either may reach the refusing script. The loop
    // counts one listing and one refusal without tying them to an id.
    for (const std::uint64_t id : {11, 12}) {
        const auto& r = std::get<response::PluginDirectory>(answer_of(id)->response).result;
        if (r)
            listed += std::holds_alternative<manage::plugins::Listed>(*r) ? 1 : 0;
        else
            refused += r.error().text.find("go away") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(listed, 1U);
    EXPECT_EQ(refused, 1U);
    server.join();
    const auto received = server.received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(std::get<PluginsHello>(received[0]).key, "pk");
}

// Each kind of request through the link's blocking request, against a server scripted for it.
TEST_P(LinkOverTheNetwork, EveryRequestKindReachesItsServer) {
    const bool secure = GetParam();
    const manage::FileInfo info{"f1", "Lib", 1, 2, 3, 4, 1};
    // Sent in the Hosting message and compared with what the link hands back in the owner's case.
    manage::HostInfo terms;
    terms.open = true;
    // The request is a function because the server's address is known only once that case's server
    // exists. The number of scripts is also the number of connections the request must make.
    struct Case {
        const char* what;
        std::vector<test::FakeScript> scripts;
        std::function<ServerRequest(const FakeServer&)> request;
        std::function<void(const ServerResponse&)> check;
    };
    const std::vector<Case> cases = {
        {"team library by its link",
         {{expect_msg(), send_msg(LibraryReply{manage::library::Ready{Access::view}}), expect_msg(),
           send_msg(LibraryReply{manage::library::Empty{}})}},
         [](const FakeServer& s) -> ServerRequest {
             // The address travels inside an invite link built from the server's own address, so
             // this case doesn't use server_text.
             return server_request::Library{manage::library::Fetch{},
                                            invite_app_link(Invite{s.address(), "lib1", "libtok-0123456789abcdef", {}})};
         },
         [](const ServerResponse& r) {
             const auto& got = std::get<response::Library>(r).result;
             ASSERT_TRUE(got) << got.error().text;
             EXPECT_TRUE(std::holds_alternative<manage::library::Empty>(*got));
         }},
        {"library upload with the key",
         {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
           send_msg(admin_answer(answer::Published{info, test::test_new_link("e", "edit-token-0123456"),
                                                   test::test_new_link("v", "view-token-0123456")}))}},
         [secure](const FakeServer& s) -> ServerRequest {
             // The request's own key is left out, so the upload depends on the key in the address.
             return server_request::LibraryUpload{LibraryUploadRequest{
                 server_text(s, secure, "?key=k"), "Lib", std::nullopt,
                 std::make_shared<const Document>(doc_new_document("Lib"))}};
         },
         [](const ServerResponse& r) {
             const auto& got = std::get<response::LibraryUpload>(r).result;
             ASSERT_TRUE(got) << got.error().text;
             EXPECT_EQ(got->file, "f1");
             EXPECT_EQ(got->owner, std::nullopt);
         }},
        {"share links with their codes",
         {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
           send_msg(admin_answer(answer::Link{test::test_new_link("e1", "edit-tok")})), expect_msg(),
           send_msg(admin_answer(answer::Link{test::test_new_link("v1", "view-tok")}))},
          {expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(answer::Code{"E"})),
           expect_msg(), send_msg(admin_answer(answer::Code{"V"}))}},
         [secure](const FakeServer& s) -> ServerRequest {
             // The last argument asks for codes too, which takes a second connection: the first
             // makes the edit link and then the view link, the second fetches "E" and "V" in that
             // same order.
             return server_request::Links{server_text(s, secure, "?key=k"), "f1", "", {}, true};
         },
         [](const ServerResponse& r) {
             const auto& got = std::get<response::Links>(r).result;
             ASSERT_TRUE(got) << got.error().text;
             ASSERT_TRUE(got->has_value());
             EXPECT_EQ((*got)->first.code, "E");
             EXPECT_EQ((*got)->second.code, "V");
         }},
        {"an owner's action",
         {{expect_msg(), send_msg(Hosting{terms}), expect_msg(), send_msg(admin_answer(answer::Done{}))}},
         [secure](const FakeServer& s) -> ServerRequest {
             return server_request::OwnerAction{server_text(s, secure, ""), "f1", "owner-token",
                                                manage::AdminRequest{manage::admin::Remove{"f1"}}};
         },
         [terms](const ServerResponse& r) {
             const auto& got = std::get<response::OwnerAction>(r).result;
             ASSERT_TRUE(got) << got.error().text;
             EXPECT_EQ(got->first, terms);
             ASSERT_TRUE(got->second);
             EXPECT_TRUE(std::holds_alternative<answer::Done>(*got->second));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (secure ? " wss" : " ws"));
        FakeServer server(c.scripts, secure ? &pki_.loopback : nullptr);
        // A failed ASSERT inside check leaves only that lambda, so the server is still joined and
        // its connections are still counted.
        c.check(link_.request(c.request(server)));
        server.join();
        // Two for the share links, one for each other case.
        EXPECT_EQ(server.connections_done(), static_cast<int>(c.scripts.size()));
    }
}

// Bool() yields false and true: false runs a test over ws, true over wss.
INSTANTIATE_TEST_SUITE_P(WsAndWss, LinkOverTheNetwork, ::testing::Bool());

// The programs' link leaves no function empty, so none of them answers that the link was made without it.
TEST(NetworkSeams, FillEveryFunctionTheLinkCalls) {
    // Called without a TLS config, unlike in the fixture; the functions are only tested for being
    // set, never called.
    const NetLinkSeams s = net_link_network_seams();
    EXPECT_TRUE(s.manage.plugins && s.manage.library && s.manage.upload && s.manage.share_links && s.manage.host);
    EXPECT_TRUE(s.publish && s.connect && s.resolve && s.random);
}

}  // namespace
}  // namespace zelto
