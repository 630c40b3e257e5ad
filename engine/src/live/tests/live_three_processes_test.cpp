// Three runners in one session on loopback, each with its own config folder: a headless host and two
// guests editing at once (create, rename, move, recolour, delete, undo) end with equal documents,
// each person listed once, and the host's stop leaves the guests their copy and the file the edits.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "live/tests/live_runner.hpp"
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

TEST(LiveThreeProcesses, AHostAndTwoGuestsEditingAtOnceEndEqualAndTheHostsStopLeavesEachTheirCopy) {
    test::TempDir dir("zelto-live-three");
    const std::string path = (dir.path / "team.zelto").string();
    std::vector<Json> rects;
    {
        Runner maker;
        for (const char* name : {"One", "Two", "Three", "Four"})
            rects.push_back(maker.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10},
                                                          {"height", 10}, {"name", name}})["id"]);
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"}, own_config(dir.path / "host"));
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    const std::string link = status.value("link", "");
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
    bool equal = false;
    for (int i = 0; i < 600 && !equal; ++i) {
        want = tree_of(host);
        equal = tree_of(a) == want && tree_of(b) == want;
    }
    ASSERT_TRUE(equal) << "host: " << want.dump() << "\nA: " << tree_of(a).dump() << "\nB: " << tree_of(b).dump();
    EXPECT_EQ(layer_named(want, "Named by host").value("id", Json()), rects[0]);
    EXPECT_EQ(layer_named(want, "From A").value("id", Json()), made["id"]);
    const Json moved = layer_named(want, "Moved by B");
    EXPECT_EQ(moved.value("x", 0.0), 55.0) << moved.dump();
    EXPECT_EQ(layer_named(want, "Three")["fills"], Json::array({Json{{"color", "#D9D9D9"}, {"type", "solid"}}}))
        << "the undo put A's recolour back";
    EXPECT_TRUE(layer_named(want, "Four").is_null()) << "B's delete reached everyone";

    // Everyone lists the other two once each.
    for (Runner* r : {&host, &a, &b}) {
        const Json peers = r->run("collab.peers");
        std::set<std::uint64_t> ids;
        for (const Json& p : peers.value("peers", Json::array())) ids.insert(p.value("id", std::uint64_t{0}));
        EXPECT_EQ(ids.size(), 2u) << peers.dump();
        EXPECT_EQ(peers.value("peers", Json::array()).size(), 2u) << peers.dump();
        EXPECT_FALSE(ids.contains(peers.value("me", std::uint64_t{0}))) << peers.dump();
    }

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
#endif

}  // namespace
}  // namespace zelto
