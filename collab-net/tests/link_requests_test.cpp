#include <gtest/gtest.h>

#include <condition_variable>
#include <latch>
#include <mutex>

#include "link_test_support.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/server_requests.hpp"

using namespace zelto;
using Waiter = zelto::link_test::Polled;

namespace {

// What the fake management operations were handed.
struct Calls {
    // Background requests can run the fakes away from the test's thread, so the fakes take this
    // lock before they add to a vector.
    std::mutex mutex;
    std::vector<std::string> keys;
    std::vector<std::size_t> actions;
};

// The returned functions keep a reference to calls, which must outlive the link they are moved
// into. The library and keyed operations are not set here; the tests that need them supply their
// own.
ManageOps fake_ops(Calls& calls) {
    ManageOps ops;
    ops.plugins = [&calls](const ServerAddress&, const std::string& key, const manage::PluginRequest&, const net::NetLimits& l,
                           net::NetLimits::Duration t) -> std::expected<manage::PluginAnswer, NetError> {
        // Pins the link's choice of timeout: a plugin request is given the connect timeout of the
        // same limits it is passed.
        EXPECT_EQ(t, l.connect_timeout);
        std::lock_guard lock(calls.mutex);
        calls.keys.push_back(key);
        return manage::PluginAnswer{manage::plugins::Ready{}};
    };
    ops.upload = [&calls](const ServerAddress&, const std::string& key, const std::string& name, const Document&,
                          const net::NetLimits&, net::NetLimits::Duration) -> std::expected<PublishedFile, NetError> {
        std::lock_guard lock(calls.mutex);
        calls.keys.push_back(key);
        PublishedFile f;
        f.name = name;
        return f;
    };
    ops.share_links = [&calls](const ServerAddress&, const std::optional<std::string>& key, const std::string&,
                               const std::string&, const std::vector<std::string>&, bool, const net::NetLimits&,
                               net::NetLimits::Duration) -> LinksOutcome {
        std::lock_guard lock(calls.mutex);
        // The key is optional here, unlike in the plugin operation. The marker keeps "no key"
        // apart from an empty key in the recorded list.
        calls.keys.push_back(key.value_or("<none>"));
        // A success that holds no pair of links. It is enough for tests that look only at the key
        // and at whether the call succeeded.
        return std::optional<std::pair<SharedLink, SharedLink>>{};
    };
    ops.host = [&calls](const ServerAddress&, const std::string&, const std::string&,
                        const std::vector<manage::AdminRequest>& actions, const net::NetLimits&,
                        net::NetLimits::Duration) -> HostOutcome {
        std::lock_guard lock(calls.mutex);
        calls.actions.push_back(actions.size());
        std::vector<manage::ServerAnswer> answers;
        // No actions gives the terms with no answers. With actions there is one Link answer,
        // however many were asked, and its token is the bare "tok", so a test can see whether the
        // link turned it into a full invite.
        if (!actions.empty()) {
            manage::answer::Link made;
            made.link.link.file = "f1";
            made.link.token = "tok";
            answers.push_back(made);
        }
        return std::pair{manage::HostInfo{}, std::move(answers)};
    };
    return ops;
}

std::shared_ptr<const Document> doc() { return std::make_shared<const Document>(doc_new_document("Lib")); }

}  // namespace

// Blank, padded and absent keys are treated differently by uploads, plugin requests and link
// requests. The two refused uploads come first and must leave no trace in calls.keys.
TEST(LinkRequests, KeyRulesByKind) {
    Calls calls;
    NetLinkSeams seams;
    seams.manage = fake_ops(calls);
    NetLink link({}, std::move(seams));

    // Upload: a key of spaces only counts as none, in the address or in the request.
    EXPECT_EQ(link.publish_library({"ws://h:1/?key=%20%20", "L", std::nullopt, doc()}).error().text, kUploadNeedsKey);
    // The same refusal with the blank key in the request and none in the address.
    EXPECT_EQ(link.publish_library({"ws://h:1/", "L", std::string("  "), doc()}).error().text, kUploadNeedsKey);
    // A key that passes goes out as written; the request's key comes before the address's.
    ASSERT_TRUE(link.publish_library({"ws://h:1/?key=addr", "L", std::string(" k "), doc()}));
    // With no key in the request, the upload falls back to "addr" from the address.
    ASSERT_TRUE(link.publish_library({"ws://h:1/?key=addr", "L", std::nullopt, doc()}));
    // Plugins: no key still asks, with an empty key; one with spaces around is trimmed.
    ASSERT_TRUE(link.plugin_directory_request("ws://h:1/", manage::plugins::List{}));
    // The address decodes to " p " and the operation gets "p", whereas the upload above passed " k
    // " on with its spaces.
    ASSERT_TRUE(link.plugin_directory_request("ws://h:1/?key=%20p%20", manage::plugins::List{}));
    // Links: a blank key is none.
    ASSERT_TRUE(link.link_request("ws://h:1/?key=%20", "f", "o", {}, false));
    ASSERT_TRUE(link.link_request("ws://h:1/?key=s", "f", "o", {}, false));
    // Six entries for the six calls that got through, in call order: two uploads, two plugin
    // requests, two link requests. A refused upload that still reached the operation would show up
    // as an extra entry.
    EXPECT_EQ(calls.keys, (std::vector<std::string>{" k ", "addr", "", "p", "<none>", "s"}));
    // An address that doesn't parse: the parser's message.
    EXPECT_EQ(link.plugin_directory_request("nonsense", manage::plugins::List{}).error(),
              parse_server_address("nonsense").error());
}

// A listing answer is read up to the listing's own bound, a download up to the message limit.
TEST(LinkRequests, APluginListingIsReadOnlyUpToWhatAListingMayHold) {
    // Collects the server_message_max that each call was given, which is how the test sees the
    // bound chosen for each kind of request.
    std::vector<std::uint64_t> read_limits;
    ManageOps ops;
    ops.plugins = [&read_limits](const ServerAddress&, const std::string&, const manage::PluginRequest&,
                                 const net::NetLimits& limits, net::NetLimits::Duration) -> std::expected<manage::PluginAnswer, NetError> {
        read_limits.push_back(limits.server_message_max);
        return manage::PluginAnswer{manage::plugins::Ready{}};
    };
    const net::NetLimits limits;
    // Without this gap the two recorded limits could be equal, and the test couldn't tell a
    // lowered bound from an untouched one.
    ASSERT_GT(limits.server_message_max, kPluginListingAnswerBytes);
    // Goes through the free function with its own operations and limits, so no NetLink is needed.
    ASSERT_TRUE(request_plugin_directory(ops, limits, "ws://h:1/", manage::plugins::List{}));
    ASSERT_TRUE(request_plugin_directory(ops, limits, "ws://h:1/", manage::plugins::Fetch{"stamp", std::nullopt}));
    EXPECT_EQ(read_limits, (std::vector<std::uint64_t>{kPluginListingAnswerBytes, limits.server_message_max}));
}

TEST(LinkRequests, OwnerActionKeepsTheFirstAnswerAndMakesTheLinkWhole) {
    Calls calls;
    NetLinkSeams seams;
    seams.manage = fake_ops(calls);
    NetLink link({}, std::move(seams));
    // No action still asks the host operation, with an empty list: the caller gets the terms, and
    // the optional answer stays empty.
    auto none = link.manage_own_file("ws://127.0.0.1:9/", "f1", "owner", std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->second.has_value());
    auto made = link.manage_own_file("ws://127.0.0.1:9/", "f1", "owner", manage::admin::Links{});
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->second.has_value());
    const auto& l = std::get<manage::answer::Link>(*made->second);
    // The operation answered with the bare token "tok". The link replaced it with an invite that
    // joins the address, the file "f1" and that token, so it can be handed on as it is.
    EXPECT_EQ(l.link.token, invite_app_link(Invite{ServerAddress{"127.0.0.1:9", "/", false}, "f1", "tok", {}}));
    EXPECT_EQ(calls.actions, (std::vector<std::size_t>{0, 1}));
}

// A file published with the server's key has no owner token: its management goes with the key the
// address carries, and the link made is whole without the key in it.
TEST(LinkRequests, WithoutAnOwnerTokenTheKeyInTheAddressManages) {
    Calls calls;
    NetLinkSeams seams;
    seams.manage = fake_ops(calls);
    std::vector<std::string> keys;
    // Records into a vector of its own, so the test can tell this path from the owner's path,
    // which adds to calls.actions. It has to be set before the seams are moved into the link.
    seams.manage.keyed = [&keys](const ServerAddress&, const std::string& key, const std::vector<manage::AdminRequest>&,
                                 const net::NetLimits&, net::NetLimits::Duration) -> std::expected<std::vector<manage::ServerAnswer>, NetError> {
        keys.push_back(key);
        manage::answer::Link made;
        made.link.link.file = "f1";
        made.link.token = "tok";
        return std::vector<manage::ServerAnswer>{made};
    };
    NetLink link({}, std::move(seams));
    // The empty string is the owner token. With "sk" in the address, this is the combination that
    // goes to the keyed operation.
    auto made = link.manage_own_file("ws://127.0.0.1:9/?key=sk", "f1", "", manage::admin::CreateLink{"f1", Access::view, "Client"});
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->second.has_value());
    const std::string whole = std::get<manage::answer::Link>(*made->second).link.token;
    EXPECT_EQ(whole, invite_app_link(Invite{ServerAddress{"127.0.0.1:9", "/", false}, "f1", "tok", {}}));
    EXPECT_EQ(whole.find("sk"), std::string::npos) << "the key went into the link";
    EXPECT_EQ(keys, (std::vector<std::string>{"sk"}));
    EXPECT_TRUE(calls.actions.empty()) << "asked as the owner";
    // An owner token goes as the owner, key or not; no token and no key as the owner too (the server refuses).
    ASSERT_TRUE(link.manage_own_file("ws://127.0.0.1:9/?key=sk", "f1", "owner", manage::admin::Links{"f1"}));
    ASSERT_TRUE(link.manage_own_file("ws://127.0.0.1:9/", "f1", "", manage::admin::Links{"f1"}));
    // Still the single key from the first request: neither of the two calls above used the keyed
    // operation, and each added one action to the host's list instead.
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(calls.actions, (std::vector<std::size_t>{1, 1}));
}

TEST(LinkRequests, WithoutManagementEveryRequestSaysItIsNotAvailable) {
    // No seams are given, so no management operation is there to call. Each request must still
    // come back as a response of its own kind with an error in it.
    NetLink link({});
    const std::vector<ServerRequest> all = {
        server_request::PluginDirectory{manage::plugins::List{}, "ws://h:1/"},
        server_request::Library{manage::library::GetUsage{}, "zelto://join?host=h:1&file=f&token=t"},
        server_request::LibraryUpload{{"ws://h:1/?key=k", "L", std::nullopt, doc()}},
        server_request::Links{"ws://h:1/", "f", "o", {}, true},
        server_request::OwnerAction{"ws://h:1/", "f", "o", std::nullopt},
    };
    // Responses list their kinds in another order than requests.
    const std::vector<std::size_t> response_kind = {1, 2, 4, 3, 0};
    for (const auto& r : all) {
        const ServerResponse got = link.request(r);
        EXPECT_EQ(got.index(), response_kind.at(r.index()));
        // The response kinds all have a result member, so one generic lambda can read whichever
        // came back. A success would give an empty text.
        const std::string message = std::visit([](const auto& v) { return v.result ? std::string() : v.result.error().text; }, got);
        EXPECT_EQ(message, kRequestUnavailable);
    }
}

TEST(LinkRequests, BackgroundAnswersCarryTheirIdOnTheLinksOwnEvents) {
    Calls calls;
    NetLinkSeams seams;
    seams.manage = fake_ops(calls);
    Waiter w;
    NetLink link(w.waker(), std::move(seams));
    // Both requests use id 5 on purpose. The link doesn't ask for unique ids; it returns the
    // caller's number with each answer, so telling them apart is up to the caller.
    link.request_async(5, server_request::PluginDirectory{manage::plugins::List{}, "ws://h:1/"});
    // An address that doesn't parse is also reported as an Answer event, not lost or raised at the
    // call.
    link.request_async(5, server_request::Links{"bad address", "f", "o", {}, false});
    ASSERT_TRUE(w.until(link, [](const auto& s) { return s.size() >= 2; }));
    std::vector<std::size_t> kinds;
    for (const auto& [session, e] : w.seen) {
        EXPECT_EQ(session, 0U);
        const auto& a = std::get<net_event::Answer>(e);
        EXPECT_EQ(a.request, 5U);
        kinds.push_back(a.response.index());
    }
    // The two answers may arrive in either order, so their kinds are sorted before the comparison.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::size_t>{1, 3}));
}

TEST(LinkRequests, OneTeamLibraryFetchAtATime) {
    // Holds the first fetch inside the operation until the test has made its next request, so that
    // request is certain to find a fetch running.
    std::latch release(1);
    // Atomic because the operation raises it on the fetching thread while the test reads it in the
    // loop at the end.
    std::atomic<int> fetched{0};
    NetLinkSeams seams;
    seams.manage.library = [&](const std::string& link, const manage::LibraryRequest&, const net::NetLimits&,
                               net::NetLimits::Duration) -> std::expected<manage::LibraryAnswer, NetError> {
        if (link == "first") release.wait();
        ++fetched;
        // A failure in the middle of the list. "third" must still be fetched after it.
        if (link == "broken") return std::unexpected(NetError{NetErrorKind::refused, "no such library"});
        return manage::LibraryAnswer{manage::library::Empty{}};
    };
    Waiter w;
    NetLink link(w.waker(), std::move(seams));
    link.team_libraries({});  // nothing to fetch: no thread
    link.team_libraries({{"first", manage::library::GetUsage{}}, {"broken", manage::library::GetUsage{}}, {"third", manage::library::GetUsage{}}});
    link.team_libraries({{"dropped", manage::library::GetUsage{}}});  // a fetch runs: dropped silently
    // Must come after the "dropped" request: released earlier, the first fetch might already be
    // over and that request would be taken.
    release.count_down();
    ASSERT_TRUE(w.until(link, [](const auto& s) { return s.size() >= 3; }));
    // The busy flag falls only after the last event: wait for the thread's end by a new fetch taking.
    std::vector<std::string> order;
    // The events follow the order of the list, and "dropped" is not among them.
    for (const auto& [session, e] : w.seen) order.push_back(std::get<net_event::TeamLibrary>(e).link);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "broken", "third"}));
    EXPECT_FALSE(std::get<net_event::TeamLibrary>(w.seen[1].second).answer.has_value());
    // Asked again until one is taken: a fetch asked while the last one still runs is dropped.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (w.seen.size() < 4 && std::chrono::steady_clock::now() < give_up) {
        // The first batch counts 3, so a count of 4 means "again" was taken and asking can stop.
        // Until then each round asks once more, since a dropped request gives no sign of it.
        if (fetched.load() < 4) link.team_libraries({{"again", manage::library::GetUsage{}}});
        std::this_thread::yield();
        // Events are moved over by hand because this loop has to keep asking while it waits. They
        // join the earlier three, which puts "again" at index 3.
        for (auto& e : link.poll_events()) w.seen.push_back(std::move(e));
    }
    ASSERT_GE(w.seen.size(), 4U);
    EXPECT_EQ(std::get<net_event::TeamLibrary>(w.seen[3].second).link, "again");
}
