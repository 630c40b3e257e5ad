#include "zelto/app/prefs_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "test_dir.hpp"
#include "zelto/engine/json_text.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

TokenProtector test_tp() { return token_protector_with_key(std::vector<std::uint8_t>(32, 7)); }

void write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<StoredPrefs> load_text(const test::TempDir& d, const std::string& text) {
    write(d.path / "state.json", text);
    return prefs_load(d.path, test_tp());
}

TEST(PrefsFile, ReadsFieldsAndRejectsWholeRecordOnOneBadField) {
    test::TempDir d;
    auto p = load_text(d, R"({"prefs":{"theme":"dark","Theme":"x","later_field":[1]}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->prefs.theme, "dark");
    EXPECT_EQ(p->prefs.nudge_big, 10.0);
    EXPECT_FALSE(load_text(d, R"({"prefs":{"theme":"dark","keep_tool":"yes"}})"));
    for (const char* bad : {R"({"prefs":{"panel_widths":[300]}})", R"({"prefs":{"panel_widths":[300,300,300]}})",
                            R"({"prefs":[1,2,true,false,true,true,true,"t",[1,2],"l","u",false,null,[],{},null,"s",[],[],false,{},"a","b",false,1]})",
                            R"({"prefs":null})", R"({"recents":["a"]})", "not json", R"([1])",
                            R"({"prefs":{"plugins":[{"path":"x"}]}})"})
        EXPECT_FALSE(load_text(d, bad)) << bad;
    p = load_text(d, R"({"prefs":{"panel_widths":[300,260],"nudge_small":2}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->prefs.panel_widths, (std::array<float, 2>{300, 260}));
    EXPECT_EQ(p->prefs.nudge_small, 2.0);
    p = load_text(d, R"({"prefs":[3, 30, true]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->prefs.nudge_small, 3.0);
    EXPECT_EQ(p->prefs.nudge_big, 30.0);
    EXPECT_TRUE(p->prefs.keep_tool);
    EXPECT_EQ(p->prefs.theme, "light");
}

TEST(PrefsFile, RecentFiles) {
    test::TempDir d;
    std::string many = "[";
    for (int i = 0; i < 25; ++i) many += (i ? "," : "") + std::string("\"f") + std::to_string(i) + "\"";
    many += "]";
    auto p = load_text(d, R"({"prefs":{"recent_files":)" + many + "}}");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->prefs.recent_files.size(), 20u);
    EXPECT_EQ(p->prefs.recent_files[19], "f19");
    p = load_text(d, R"({"prefs":{"recent_files":[]},"recents":["a",3,"b"]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->prefs.recent_files, (std::vector<std::string>{"a", "b"}));
}

TEST(PrefsFile, WrittenFormIsCompactSortedAndRoundTrips) {
    test::TempDir d;
    StoredPrefs sp;
    sp.prefs.nudge_small = 2;
    sp.extras.home_views["recents"] = "grid";
    ASSERT_TRUE(prefs_save(d.path / "sub" / "Zelto", sp, test_tp()));
    std::string text = read(d.path / "sub" / "Zelto" / "state.json");
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_NE(text.find(R"("nudge_small":2.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("invite_links":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("plugins":[])"), std::string::npos);
    EXPECT_EQ(text.find("plugin_settings"), std::string::npos);
    EXPECT_EQ(text.find("online_files"), std::string::npos);
    EXPECT_EQ(text.find("plugin_directory"), std::string::npos);
    EXPECT_LT(text.find("\"eula_accepted\""), text.find("\"getting_started_dismissed\""));
    auto back = prefs_load(d.path / "sub" / "Zelto", test_tp());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->prefs, sp.prefs);
    EXPECT_EQ(back->extras, sp.extras);
    EXPECT_FALSE(fs::exists(d.path / "sub" / "Zelto" / "state.json.tmp"));
}

TEST(PrefsFile, OnlineFilesAreCheckedAndDeduplicated) {
    auto file = [](std::string server, std::string key) {
        return Json{{"server", server}, {"file", key}, {"owner", "tok"}, {"edit", "https://e/x"}};
    };
    Json list = Json::array({file("wss://a.example/", "k1"), file("WSS://A.example:443", "k1"), file("wss://b.example", "k1"),
                             file("wss://a.example", "bad key"), Json{{"created", -5}}, Json{{"created", 1.5}},
                             file("http://a", "k2"), "string"});
    auto out = read_online_files(json_normalize(list));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].server, "wss://a.example/");
    EXPECT_EQ(out[1].server, "wss://b.example");
    EXPECT_TRUE(read_online_files(Json("x")).empty());
    Json big = Json::array();
    for (int i = 0; i < 850; ++i) big.push_back(file("wss://s", "k" + std::to_string(i)));
    EXPECT_EQ(read_online_files(big).size(), 200u);
    auto empty = online_file_from_json(Json::object());
    ASSERT_TRUE(empty);
    Json w = online_file_to_json(*empty);
    EXPECT_EQ(w.size(), 9u);
    EXPECT_TRUE(w["shared"].is_null());
    EXPECT_FALSE(online_file_from_json(Json{{"name", nullptr}}));
    EXPECT_FALSE(online_file_from_json(Json{{"created", "12"}}));
}

TEST(PrefsFile, OwnerTokensNeverStoredInTheClear) {
    test::TempDir d;
    StoredPrefs sp;
    OnlineFile f;
    f.server = "wss://s.example/";
    f.file = "abc";
    f.owner = "owner-secret-token";
    f.edit = "https://s.example/e";
    sp.extras.online_files.push_back(f);
    ASSERT_TRUE(prefs_save(d.path, sp, test_tp()));
    std::string text = read(d.path / "state.json");
    EXPECT_EQ(text.find("owner-secret-token"), std::string::npos);
    EXPECT_NE(text.find(kProtectedPrefix), std::string::npos);
    auto back = prefs_load(d.path, test_tp());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->extras.online_files.size(), 1u);
    EXPECT_EQ(back->extras.online_files[0].owner, "owner-secret-token");

    // Another key cannot decrypt: the stored value is kept as it is and written back unchanged.
    auto other = token_protector_with_key(std::vector<std::uint8_t>(32, 9));
    auto kept = prefs_load(d.path, other);
    ASSERT_TRUE(kept);
    std::string stored = kept->extras.online_files[0].owner;
    EXPECT_TRUE(stored.starts_with(kProtectedPrefix));
    ASSERT_TRUE(prefs_save(d.path, *kept, other));
    auto again = prefs_load(d.path, test_tp());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->extras.online_files[0].owner, "owner-secret-token");

    // A plain token from an older file reads as the token and is protected at the next save.
    write(d.path / "state.json",
          R"({"prefs":{"online_files":[{"server":"wss://s","file":"k","owner":"plain-tok","edit":"https://x/y"}]}})");
    auto plain = prefs_load(d.path, test_tp());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->extras.online_files[0].owner, "plain-tok");
    ASSERT_TRUE(prefs_save(d.path, *plain, test_tp()));
    EXPECT_EQ(read(d.path / "state.json").find("plain-tok"), std::string::npos);
}

TEST(PrefsFile, UnreadableFileIsCopiedAsideBeforeTheFirstSave) {
    test::TempDir d;
    std::string broken = R"({"prefs":{"keep_tool":"oops","plugins":[{"manifest":{"id":"p","name":"P","main":"m.wasm"},"path":"/p"}]}})";
    EXPECT_FALSE(load_text(d, broken));
    ASSERT_TRUE(prefs_save(d.path, StoredPrefs{}, test_tp()));
    int copies = 0;
    for (const auto& e : fs::directory_iterator(d.path))
        if (e.path().filename().string().starts_with("state.json.bad-")) {
            ++copies;
            EXPECT_EQ(read(e.path()), broken);
        }
    EXPECT_EQ(copies, 1);
}

TEST(PrefsFile, PluginsKeptWhole) {
    test::TempDir d;
    auto p = load_text(d, R"({"prefs":{"plugins":[{"manifest":{"id":"p1","name":"One","main":"m.wasm","widget":true},"path":"/x/zelto-plugin.json","source":"wss://dir"},{"manifest":{"id":"p2","name":"Two","main":"m"}}]}})");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->prefs.plugins.size(), 2u);
    EXPECT_EQ(p->prefs.plugins[0].id, "p1");
    ASSERT_TRUE(prefs_save(d.path, *p, test_tp()));
    std::string text = read(d.path / "state.json");
    EXPECT_NE(text.find(R"("widget":true)"), std::string::npos);
    EXPECT_NE(text.find(R"("source":"wss://dir")"), std::string::npos);
    EXPECT_EQ(text.find("p2"), std::string::npos);  // no path: lasts only until the program ends
}

TEST(PrefsFile, ConcurrentSavesLeaveAValidFile) {
    test::TempDir d;
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([&, i] {
            StoredPrefs sp;
            sp.prefs.user_name = std::string(20000, static_cast<char>('a' + i));
            for (int k = 0; k < 10; ++k) prefs_save(d.path, sp, test_tp());
        });
    for (auto& t : ts) t.join();
    EXPECT_TRUE(prefs_load(d.path, test_tp()));
}

TEST(PrefsFile, SaveFailureLeavesFileAlone) {
    test::TempDir d;
    write(d.path / "file", "x");
    EXPECT_FALSE(prefs_save(d.path / "file" / "Zelto", StoredPrefs{}, test_tp()));
}

}  // namespace
}  // namespace zelto
