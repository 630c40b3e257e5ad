// Three runners in one session on loopback, each with its own config folder: a headless host and two
// guests editing at once (create, rename, move, recolour, delete, undo) end with equal documents,
// each person listed once, and the host's stop leaves the guests their copy and the file the edits.
// A guest whose connection is cut mid-session (and its rejoin cut again) rejoins, and what it did
// while cut reaches the others. A guest killed while its edits wait leaves the others equal and
// joins again as one person.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "live/tests/live_runner.hpp"
#include "zelto/testkit/cutting_proxy.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ask_until;
using test::Runner;

std::vector<std::string> own_config(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return {"XDG_CONFIG_HOME=" + dir.string(), "APPDATA=" + dir.string()};
}

// Pages in order, each page's layers in order with their properties, and each layer's own children.
Json tree_of(Runner& r) {
    Json out = Json::array();
    const Json pages = r.run("page.list");
    if (!pages.is_array()) return pages;
    for (const Json& p : pages) {
        Json page = r.run("node.get", Json{{"id", p["id"]}});
        Json layers = Json::array();
        for (const Json& child : page.value("children", Json::array())) layers.push_back(r.run("node.get", Json{{"id", child["id"]}}));
        out.push_back(Json{{"page", std::move(page)}, {"layers", std::move(layers)}});
    }
    return out;
}

bool synced(const Json& j) { return j.value("syncing", false); }

Json layer_named(const Json& tree, const std::string& name) {
    for (const Json& page : tree)
        for (const Json& layer : page["layers"])
            if (layer.value("name", "") == name) return layer;
    return nullptr;
}

// The shared file: four rectangles named One to Four, saved at `path`; their ids.
std::vector<Json> make_team_file(const std::string& path) {
    std::vector<Json> rects;
    Runner maker;
    for (const char* name : {"One", "Two", "Three", "Four"})
        rects.push_back(maker.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10},
                                                      {"height", 10}, {"name", name}})["id"]);
    EXPECT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    return rects;
}

// The three trees once they are equal; the bound is only there for a run that fails.
bool wait_equal(Runner& host, Runner& a, Runner& b, Json& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        want = tree_of(host);
        if (tree_of(a) == want && tree_of(b) == want) return true;
    }
    return false;
}

// Everyone lists the other two once each, and never itself.
void expect_each_lists_the_others_once(std::initializer_list<Runner*> runners) {
    for (Runner* r : runners) {
        const Json peers = ask_until(*r, "collab.peers", Json::object(),
                                     [](const Json& j) { return j.value("peers", Json::array()).size() == 2; });
        std::set<std::uint64_t> ids;
        for (const Json& p : peers.value("peers", Json::array())) ids.insert(p.value("id", std::uint64_t{0}));
        EXPECT_EQ(ids.size(), 2u) << peers.dump();
        EXPECT_EQ(peers.value("peers", Json::array()).size(), 2u) << peers.dump();
        EXPECT_FALSE(ids.contains(peers.value("me", std::uint64_t{0}))) << peers.dump();
    }
}

// The shared file, hosted by a headless runner with its own config folder; each test adds its guests.
struct LiveThreeProcesses : ::testing::Test {
    test::TempDir dir{"zelto-live-three"};
    std::string path = (dir.path / "team.zelto").string();
    std::vector<Json> rects;
    std::unique_ptr<Runner> hosting;
    std::string link;
    void SetUp() override {
        rects = make_team_file(path);
        ASSERT_EQ(rects.size(), 4u);
        hosting = std::make_unique<Runner>(std::vector<std::string>{"--host", path, "--port", "0"},
                                           own_config(dir.path / "host"));
        const Json status = json_parse(hosting->read_line());
        ASSERT_EQ(status.value("status", ""), "live") << status.dump();
        link = status.value("link", "");
    }
};

TEST_F(LiveThreeProcesses, AHostAndTwoGuestsEditingAtOnceEndEqualAndTheHostsStopLeavesEachTheirCopy) {
    Runner& host = *hosting;
    Runner a({}, own_config(dir.path / "a"));
    Runner b({}, own_config(dir.path / "b"));
    for (Runner* g : {&a, &b}) {
        ASSERT_EQ(g->run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
        ASSERT_TRUE(synced(ask_until(*g, "collab.peers", Json::object(), synced)));
    }

    // Edits from all three, none waiting for the others'.
    ASSERT_TRUE(host.run("node.set", Json{{"id", rects[0]}, {"name", "Named by host"}}).is_object());
    const Json made = a.run("node.create", Json{{"type", "ellipse"}, {"x", 40}, {"y", 40}, {"width", 20},
                                                {"height", 20}, {"name", "From A"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    ASSERT_TRUE(b.run("node.set", Json{{"id", rects[1]}, {"x", 55}}).is_object());
    ASSERT_TRUE(a.run("node.set", Json{{"id", rects[2]}, {"fills", Json::array({"#FF0000"})}}).is_object());
    ASSERT_TRUE(b.run("edit.delete", Json{{"ids", Json::array({rects[3]})}}).is_object());
    ASSERT_TRUE(host.run("node.set", Json{{"id", rects[1]}, {"name", "Moved by B"}}).is_object());
    ASSERT_TRUE(a.run("edit.undo").is_object());  // A's own last step: the recolour, nobody else's

    // Once the queues drain the three hold the same document.
    Json want;
    ASSERT_TRUE(wait_equal(host, a, b, want)) << "host: " << want.dump() << "\nA: " << tree_of(a).dump() << "\nB: " << tree_of(b).dump();
    EXPECT_EQ(layer_named(want, "Named by host").value("id", Json()), rects[0]);
    EXPECT_EQ(layer_named(want, "From A").value("id", Json()), made["id"]);
    const Json moved = layer_named(want, "Moved by B");
    EXPECT_EQ(moved.value("x", 0.0), 55.0) << moved.dump();
    EXPECT_EQ(layer_named(want, "Three")["fills"], Json::array({Json{{"color", "#D9D9D9"}, {"type", "solid"}}}))
        << "the undo put A's recolour back";
    EXPECT_TRUE(layer_named(want, "Four").is_null()) << "B's delete reached everyone";

    expect_each_lists_the_others_once({&host, &a, &b});

    host.signal(SIGTERM);
    EXPECT_EQ(host.wait(), 0);
    for (Runner* g : {&a, &b}) {
        const Json after = ask_until(*g, "collab.peers", Json::object(), [](const Json& j) { return j.value("status", "") == "off"; });
        EXPECT_EQ(after.value("status", ""), "off") << after.dump();
        EXPECT_EQ(tree_of(*g), want) << "a guest keeps its copy";
    }
    Runner reread;
    ASSERT_TRUE(reread.run("file.open", Json{{"path", path}}).is_object());
    EXPECT_EQ(reread.run("node.get", Json{{"id", made["id"]}}).value("name", ""), "From A");
    EXPECT_EQ(reread.run("node.get", Json{{"id", rects[0]}}).value("name", ""), "Named by host");
}
constexpr std::string_view kLoopbackHost = "host=127.0.0.1:";

// The port a loopback invite link names (0 when it names none).
std::uint16_t link_port(const std::string& link) {
    const std::size_t host = link.find(kLoopbackHost);
    if (host == std::string::npos) return 0;
    return static_cast<std::uint16_t>(std::stoul(link.substr(host + kLoopbackHost.size())));
}

// The link with its host's port replaced by `port`.
std::string through_port(const std::string& link, std::uint16_t port) {
    const std::size_t host = link.find(kLoopbackHost);
    if (host == std::string::npos) return link;
    const std::size_t from = host + kLoopbackHost.size();
    return link.substr(0, from) + std::to_string(port) + link.substr(link.find('&', from));
}

std::string status_of(const Json& peers) { return peers.value("status", ""); }

// Joins by `via` and waits until the guest holds the file.
bool joins(Runner& g, const std::string& via) {
    return g.run("collab.join", Json{{"link", via}}).value("status", "") == "connecting" &&
           synced(ask_until(g, "collab.peers", Json::object(), synced));
}

// The relay drops the guest's connection and keeps its reconnects waiting; the guest's status then.
std::string cut_and_hold(testkit::CuttingProxy& proxy, Runner& g) {
    proxy.hold();
    proxy.cut();
    return status_of(ask_until(g, "collab.peers", Json::object(), [](const Json& j) { return status_of(j) != "live"; }));
}

TEST_F(LiveThreeProcesses, AGuestCutOffMidSessionRejoinsAndWhatItDidWhileCutReachesTheOthers) {
    Runner& host = *hosting;
    const std::uint16_t host_port = link_port(link);
    ASSERT_NE(host_port, 0) << link;
    // The first connection is cut by hand below; the rejoin is cut again at a random byte, which can
    // fall inside the welcome or the edits sent again after it.
    // ZELTO_TEST_SEED repeats a run the trace names.
    const char* fixed = std::getenv("ZELTO_TEST_SEED");
    const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const std::size_t rejoin_cut = std::uniform_int_distribution<std::size_t>(16, 4096)(rng);
    testkit::CuttingProxy proxy(host_port, {std::numeric_limits<std::size_t>::max(), rejoin_cut});
    ASSERT_NE(proxy.port(), 0);
    const std::string behind_link = through_port(link, proxy.port());
    ASSERT_NE(behind_link, link);

    Runner a({}, own_config(dir.path / "a"));
    Runner b({}, own_config(dir.path / "b"));
    ASSERT_TRUE(joins(a, link));
    ASSERT_TRUE(joins(b, behind_link));
    ASSERT_TRUE(b.run("node.set", Json{{"id", rects[0]}, {"name", "Before the cut"}}).is_object());
    Json want;
    ASSERT_TRUE(wait_equal(host, a, b, want)) << "host: " << want.dump() << "\nB: " << tree_of(b).dump();

    // The connection drops and the reconnect is held unanswered past the first back-off.
    ASSERT_EQ(cut_and_hold(proxy, b), "reconnecting");
    const Json made = b.run("node.create", Json{{"type", "ellipse"}, {"x", 70}, {"y", 70}, {"width", 8},
                                                {"height", 8}, {"name", "Made while cut"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    ASSERT_TRUE(b.run("node.set", Json{{"id", rects[1]}, {"name", "Renamed while cut"}, {"y", 33}}).is_object());
    ASSERT_TRUE(b.run("edit.delete", Json{{"ids", Json::array({rects[3]})}}).is_object());
    ASSERT_TRUE(host.run("node.set", Json{{"id", rects[2]}, {"name", "Host meanwhile"}}).is_object());
    ASSERT_TRUE(a.run("node.set", Json{{"id", rects[2]}, {"x", 21}}).is_object());
    ASSERT_TRUE(proxy.wait_accepted(2)) << "the guest tried again";
    EXPECT_NE(status_of(b.run("collab.peers")), "live") << "still held";
    EXPECT_TRUE(layer_named(tree_of(host), "Made while cut").is_null()) << "nothing got through the held relay";
    proxy.release();

    ASSERT_TRUE(synced(ask_until(b, "collab.peers", Json::object(),
                                 [](const Json& j) { return status_of(j) == "live" && synced(j); })));
    ASSERT_TRUE(wait_equal(host, a, b, want)) << "host: " << want.dump() << "\nA: " << tree_of(a).dump()
                                              << "\nB: " << tree_of(b).dump();
    EXPECT_EQ(layer_named(want, "Made while cut").value("id", Json()), made["id"]);
    const Json renamed = layer_named(want, "Renamed while cut");
    EXPECT_EQ(renamed.value("id", Json()), rects[1]);
    EXPECT_EQ(renamed.value("y", 0.0), 33.0) << renamed.dump();
    EXPECT_TRUE(layer_named(want, "Four").is_null()) << "the delete made while cut reached everyone";
    const Json meanwhile = layer_named(want, "Host meanwhile");
    EXPECT_EQ(meanwhile.value("x", 0.0), 21.0) << "edits of the others while B was away stay: " << meanwhile.dump();
    EXPECT_FALSE(layer_named(want, "Before the cut").is_null());
    expect_each_lists_the_others_once({&host, &a, &b});
}

// A guest that joined by link keeps no online-file record, so nothing of what it did while its
// connection was held survives its kill: the others carry on, the reconnect it left held reaches
// the host once the process is gone, and the guest started again from the same config folder
// joins as one person and ends with the others' document.
TEST_F(LiveThreeProcesses, AGuestKilledWhileItsEditsWaitLeavesTheOthersEqualAndJoinsAgainAsOnePerson) {
    Runner& host = *hosting;
    const std::uint16_t host_port = link_port(link);
    ASSERT_NE(host_port, 0) << link;
    testkit::CuttingProxy proxy(host_port);
    ASSERT_NE(proxy.port(), 0);
    const std::string behind_link = through_port(link, proxy.port());
    const std::vector<std::string> b_config = own_config(dir.path / "b");

    Runner a({}, own_config(dir.path / "a"));
    auto b = std::make_unique<Runner>(std::vector<std::string>{}, b_config);
    ASSERT_TRUE(joins(a, link));
    ASSERT_TRUE(joins(*b, behind_link));
    ASSERT_TRUE(b->run("node.set", Json{{"id", rects[0]}, {"name", "Before the kill"}}).is_object());
    Json want;
    ASSERT_TRUE(wait_equal(host, a, *b, want)) << "host: " << want.dump() << "\nB: " << tree_of(*b).dump();

    ASSERT_EQ(cut_and_hold(proxy, *b), "reconnecting");
    const Json made = b->run("node.create", Json{{"type", "ellipse"}, {"x", 5}, {"y", 5}, {"width", 8},
                                                 {"height", 8}, {"name", "Never confirmed"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    ASSERT_TRUE(b->run("node.set", Json{{"id", rects[1]}, {"name", "Renamed before the kill"}}).is_object());
    ASSERT_TRUE(proxy.wait_accepted(2)) << "the guest tried again";
    b->signal(SIGKILL);
    EXPECT_EQ(b->wait(), -1) << "ended by the signal";
    b.reset();
    ASSERT_TRUE(host.run("node.set", Json{{"id", rects[2]}, {"name", "Host meanwhile"}}).is_object());
    ASSERT_TRUE(a.run("node.set", Json{{"id", rects[2]}, {"x", 21}}).is_object());
    proxy.release();

    Runner again({}, b_config);
    ASSERT_TRUE(joins(again, behind_link));
    ASSERT_TRUE(wait_equal(host, a, again, want)) << "host: " << want.dump() << "\nA: " << tree_of(a).dump()
                                                  << "\nB again: " << tree_of(again).dump();
    EXPECT_FALSE(layer_named(want, "Before the kill").is_null()) << "what was confirmed stays";
    const Json meanwhile = layer_named(want, "Host meanwhile");
    EXPECT_EQ(meanwhile.value("x", 0.0), 21.0) << meanwhile.dump();
    EXPECT_TRUE(layer_named(want, "Never confirmed").is_null()) << "nothing got through the held relay";
    EXPECT_EQ(layer_named(want, "Two").value("id", Json()), rects[1]);
    expect_each_lists_the_others_once({&host, &a, &again});
}
#endif

}  // namespace
}  // namespace zelto
