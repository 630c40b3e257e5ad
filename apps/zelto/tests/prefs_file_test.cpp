/*
 * Checks that preferences survive the trip to state.json and back, and that the secrets among them
 * reach the disk only in protected form. The tests put down raw text or a Prefs record, go through
 * prefs_load and prefs_save, and look at the record returned or at the bytes and permissions on
 * disk. One bad field makes the load return nothing, and the next save into that folder first
 * keeps the unread file beside the new one. Tokens pass through a protector with a fixed key, so a
 * second key plays the reader that cannot decrypt them. Tests that touch the disk use temporary
 * folders of their own.
 */
#include "zelto/app/prefs_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <sstream>
#include <thread>

#include "test_dir.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// The same key on every call, so a value protected by one instance can be read by the next, as
// between two runs of the program.
TokenProtector test_tp() { return token_protector_with_key(std::vector<std::uint8_t>(32, 7)); }

using test::read;
using test::write;

// Replaces the folder's state.json first, so one test can load many texts in turn, each seen
// alone.
std::optional<Prefs> load_text(const test::TempDir& d, const std::string& text) {
    write(d.path / "state.json", text);
    return prefs_load(d.path, test_tp());
}

TEST(PrefsFile, ReadsFieldsAndRejectsWholeRecordOnOneBadField) {
    test::TempDir d;
    // "Theme" is not "theme" and later_field is unknown: both are passed over without an error,
    // and a field not given, such as nudge_big, takes its default.
    auto p = load_text(d, R"({"prefs":{"theme":"dark","Theme":"x","later_field":[1]}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->theme, "dark");
    EXPECT_EQ(p->nudge_big, 10.0);
    // A string where a boolean belongs loses the whole record, valid theme included; a half-read
    // record would otherwise be saved over the user's file.
    EXPECT_FALSE(load_text(d, R"({"prefs":{"theme":"dark","keep_tool":"yes"}})"));
    // Among these, panel_widths must have exactly two entries, a prefs member must be present and
    // not null, the top level must be an object, and a plugin needs a manifest.
    for (const char* bad : {R"({"prefs":{"panel_widths":[300]}})", R"({"prefs":{"panel_widths":[300,300,300]}})",
                            R"({"prefs":[1,2,true,false,true,true,true,"t",[1,2],"l","u",false,null,[],{},null,"s",[],[],false,{},"a","b",false,1]})",
                            R"({"prefs":null})", R"({"recents":["a"]})", "not json", R"([1])",
                            R"({"prefs":{"plugins":[{"path":"x"}]}})"})
        EXPECT_FALSE(load_text(d, bad)) << bad;
    // Whole numbers are accepted for fields held as floating point.
    p = load_text(d, R"({"prefs":{"panel_widths":[300,260],"nudge_small":2}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->panel_widths, (std::array<float, 2>{300, 260}));
    EXPECT_EQ(p->nudge_small, 2.0);
    // Widths beyond the float range stay finite, so the saved file reads back.
    p = load_text(d, R"({"prefs":{"panel_widths":[1e300,-1e300]}})");
    ASSERT_TRUE(p);
    // 1e300 is far above the largest float, and narrowed plainly it could become infinity, which
    // JSON cannot write. The reader limits it to the largest float of the same sign.
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(p->panel_widths, (std::array<float, 2>{kMax, -kMax}));
    ASSERT_TRUE(prefs_save(d.path, *p, test_tp()));
    auto again = prefs_load(d.path, test_tp());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->panel_widths, p->panel_widths);
    // A record may also be an array read by position: here nudge_small, nudge_big and keep_tool.
    // Fields past its end, such as theme, keep their defaults.
    p = load_text(d, R"({"prefs":[3, 30, true]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nudge_small, 3.0);
    EXPECT_EQ(p->nudge_big, 30.0);
    EXPECT_TRUE(p->keep_tool);
    EXPECT_EQ(p->theme, "light");
}

TEST(PrefsFile, RecentFiles) {
    test::TempDir d;
    std::string many = "[";
    // Builds a list of f0 to f24. The first 20 are kept, so the last one left is f19.
    for (int i = 0; i < 25; ++i) many += (i ? "," : "") + std::string("\"f") + std::to_string(i) + "\"";
    many += "]";
    auto p = load_text(d, R"({"prefs":{"recent_files":)" + many + "}}");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->recent_files.size(), 20u);
    EXPECT_EQ(p->recent_files[19], "f19");
    // With recent_files empty, the list named recents beside prefs is used instead. Its entry 3 is
    // no string and is skipped, where a bad field inside prefs would reject the record.
    p = load_text(d, R"({"prefs":{"recent_files":[]},"recents":["a",3,"b"]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->recent_files, (std::vector<std::string>{"a", "b"}));
}

TEST(PrefsFile, WrittenFormIsCompactSortedAndRoundTrips) {
    test::TempDir d;
    Prefs sp;
    sp.nudge_small = 2;
    sp.home_views["recents"] = "grid";
    // Neither folder exists yet; the save has to create both levels.
    ASSERT_TRUE(prefs_save(d.path / "sub" / "Zelto", sp, test_tp()));
    std::string text = read(d.path / "sub" / "Zelto" / "state.json");
    // This works as a test of compactness only because no value in this record contains a space.
    EXPECT_EQ(text.find(' '), std::string::npos);
    // Floating-point fields keep a fraction even when whole, so 2 is written as 2.0.
    EXPECT_NE(text.find(R"("nudge_small":2.0)"), std::string::npos) << text;
    // The unset choice is written as null and the empty plugin list as [], while the empty members
    // checked next are left out altogether.
    EXPECT_NE(text.find(R"("invite_links":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("plugins":[])"), std::string::npos);
    EXPECT_EQ(text.find("plugin_settings"), std::string::npos);
    EXPECT_EQ(text.find("online_files"), std::string::npos);
    EXPECT_EQ(text.find("plugin_directory"), std::string::npos);
    // Two neighbouring keys stand in for the sorted order of the whole object.
    EXPECT_LT(text.find("\"eula_accepted\""), text.find("\"getting_started_dismissed\""));
    auto back = prefs_load(d.path / "sub" / "Zelto", test_tp());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sp);
    // The temporary name used while writing must be gone once a save has succeeded.
    EXPECT_FALSE(fs::exists(d.path / "sub" / "Zelto" / "state.json.tmp-zelto"));
}

TEST(PrefsFile, OnlineFilesAreCheckedAndDeduplicated) {
    auto file = [](std::string server, std::string key) {
        return Json{{"server", server}, {"file", key}, {"owner", "tok"}, {"edit", "https://e/x"}};
    };
    // Of eight entries two remain. The second equals the first once case and the default port 443
    // are set aside, so it is a duplicate; the third has the same key on another server and stays.
    // The others fail on a space in the key, a negative or fractional time, a scheme that is not a
    // web socket, or not being an object.
    Json list = Json::array({file("wss://a.example/", "k1"), file("WSS://A.example:443", "k1"), file("wss://b.example", "k1"),
                             file("wss://a.example", "bad key"), Json{{"created", -5}}, Json{{"created", 1.5}},
                             file("http://a", "k2"), "string"});
    auto out = read_online_files(json_normalize(list));
    ASSERT_EQ(out.size(), 2u);
    // The first spelling met is the one kept, with its trailing slash, not a normalised form.
    EXPECT_EQ(out[0].server, "wss://a.example/");
    EXPECT_EQ(out[1].server, "wss://b.example");
    // A value that is no array gives an empty list, not an error.
    EXPECT_TRUE(read_online_files(Json("x")).empty());
    Json big = Json::array();
    // All 850 are distinct, so it is the cap of 200 that shortens the list, not the removal of
    // duplicates.
    for (int i = 0; i < 850; ++i) big.push_back(file("wss://s", "k" + std::to_string(i)));
    EXPECT_EQ(read_online_files(big).size(), 200u);
    // Every member may be absent on reading, yet writing gives all nine, with shared as null.
    auto empty = online_file_from_json(Json::object());
    ASSERT_TRUE(empty);
    Json w = online_file_to_json(*empty);
    EXPECT_EQ(w.size(), 9u);
    EXPECT_TRUE(w["shared"].is_null());
    // Absent is allowed but present with the wrong type is not, and null counts as a wrong type
    // for the name.
    EXPECT_FALSE(online_file_from_json(Json{{"name", nullptr}}));
    EXPECT_FALSE(online_file_from_json(Json{{"created", "12"}}));
}

// One online file published without the key: its owner token is the secret the file holds.
Prefs prefs_with_owner_token() {
    Prefs sp;
    OnlineFile f;
    f.server = "wss://s.example/";
    f.file = "abc";
    f.owner = "owner-secret-token";
    f.edit = "https://s.example/e";
    sp.online_files.push_back(f);
    return sp;
}

TEST(PrefsFile, OwnerTokensNeverStoredInTheClear) {
    test::TempDir d;
    const Prefs sp = prefs_with_owner_token();
    ASSERT_TRUE(prefs_save(d.path, sp, test_tp()));
    std::string text = read(d.path / "state.json");
    // Searches the raw bytes, so the token would be found in whatever field it leaked into.
    EXPECT_EQ(text.find("owner-secret-token"), std::string::npos);
    EXPECT_NE(text.find(kProtectedPrefix), std::string::npos);
    auto back = prefs_load(d.path, test_tp());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->online_files.size(), 1u);
    // The caller gets the token itself back; the protected form exists only on disk.
    EXPECT_EQ(back->online_files[0].owner, "owner-secret-token");

    // Another key cannot decrypt: the stored value is kept as it is and written back unchanged.
    auto other = token_protector_with_key(std::vector<std::uint8_t>(32, 9));
    // The load succeeds although one value cannot be decrypted, so a changed key does not cost the
    // user the other preferences.
    auto kept = prefs_load(d.path, other);
    ASSERT_TRUE(kept);
    std::string stored = kept->online_files[0].owner;
    EXPECT_TRUE(stored.starts_with(kProtectedPrefix));
    // The prefix marks the value as already protected. Were it protected again under the second
    // key, the first key could no longer recover the token, which the next load checks.
    ASSERT_TRUE(prefs_save(d.path, *kept, other));
    auto again = prefs_load(d.path, test_tp());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->online_files[0].owner, "owner-secret-token");

    // A plain token from an older file reads as the token and is protected at the next save.
    write(d.path / "state.json",
          R"({"prefs":{"online_files":[{"server":"wss://s","file":"k","owner":"plain-tok","edit":"https://x/y"}]}})");
    auto plain = prefs_load(d.path, test_tp());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->online_files[0].owner, "plain-tok");
    // The load alone changes nothing on disk; it is this save that replaces the plain token.
    ASSERT_TRUE(prefs_save(d.path, *plain, test_tp()));
    EXPECT_EQ(read(d.path / "state.json").find("plain-tok"), std::string::npos);
}

// A file joined by a code: its invite, whose token gets anyone in, is stored only protected, and read
// back only when it turns back into an invite of that very file.
TEST(PrefsFile, JoinedFilesKeepTheirInviteOnlyProtected) {
    test::TempDir d;
    const std::string link = "zelto://join?host=files.example:47910&file=f-1&token=joined-secret-token";
    Prefs sp;
    // The server's host and port and the file "f-1" match those named in the link. That agreement
    // is what the reader demands before it accepts an invite.
    sp.joined_files.push_back(JoinedFile{"ws://files.example:47910/", "f-1", "Team board", link, 6});
    ASSERT_TRUE(prefs_save(d.path, sp, test_tp()));
    const std::string text = read(d.path / "state.json");
    EXPECT_EQ(text.find("joined-secret-token"), std::string::npos) << text;
    auto back = prefs_load(d.path, test_tp());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->joined_files.size(), 1u);
    // Compares the whole entry, so the link must come back exactly, token included.
    EXPECT_EQ(back->joined_files[0], sp.joined_files[0]);

    // Without protection nothing is written; one stored in the clear, unreadable or of another file is not taken.
    ASSERT_TRUE(prefs_save(d.path, sp, TokenProtector{}));
    // The save still reports success with a protector that cannot protect; it leaves the secret
    // out where failing would lose the other preferences too.
    EXPECT_EQ(read(d.path / "state.json").find("joined-secret-token"), std::string::npos);
    // Protected with the right key but naming f-2, while the entry that carries it says f-1.
    const std::string other = *test_tp().protect("zelto://join?host=files.example:47910&file=f-2&token=t");
    const std::string foreign = *token_protector_with_key(std::vector<std::uint8_t>(32, 9)).protect(link);
    // Three entries for the same file, each with one flaw: "a" has the link in the clear, "b" the
    // invite of another file, "c" one protected with a different key.
    write(d.path / "state.json", R"({"prefs":{"joined_files":[{"server":"ws://files.example:47910/","file":"f-1","name":"a","link":")" +
                                     link + R"(","opened":1},{"server":"ws://files.example:47910/","file":"f-1","name":"b","link":")" +
                                     other + R"(","opened":1},{"server":"ws://files.example:47910/","file":"f-1","name":"c","link":")" +
                                     foreign + R"(","opened":1}]}})");
    // The record itself still loads; only the entries are dropped.
    auto none = prefs_load(d.path, test_tp());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->joined_files.empty());
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. A mode of 0600
// therefore also shows that a link was replaced by a file. A missing path gives 0, which matches
// no expected mode.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}

// The file holds the owner tokens of published files: the user's alone however it came to be there,
// whatever the umask, and however often it is written again.
TEST(PrefsFile, TheFileHoldingOwnerTokensIsTheUsersAlone) {
    const Prefs sp = prefs_with_owner_token();
    // With an empty umask nothing strips permission bits on the side, so 0600 can come only from
    // the save. The umask belongs to the whole process, and the destructor restores it even when
    // an ASSERT leaves the test early.
    struct UmaskGuard {
        mode_t was = ::umask(0);
        ~UmaskGuard() { ::umask(was); }
    } open_umask;
    struct Case {
        const char* what;
        // Prepares the folder before the save under test; each case starts from a fresh one.
        std::function<void(const fs::path&)> before;
    };
    const Case cases[] = {
        {"made by the save, under an empty umask", [](const fs::path&) {}},
        {"written again", [&](const fs::path& dir) { ASSERT_TRUE(prefs_save(dir, sp, test_tp())); }},
        {"left readable by others by an earlier copy",
         [](const fs::path& dir) {
             // Opening an existing file for writing keeps its mode, so a save that merely
             // overwrote this one would leave it at 0644.
             write(dir / "state.json", R"({"prefs":{}})");
             fs::permissions(dir / "state.json", fs::perms(0644));
         }},
        {"a link to a file readable by others",
         [](const fs::path& dir) {
             write(dir / "elsewhere.json", R"({"prefs":{}})");
             fs::permissions(dir / "elsewhere.json", fs::perms(0644));
             // A save that wrote through this link would put the tokens into a file others can
             // read.
             fs::create_symlink(dir / "elsewhere.json", dir / "state.json");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir d;
        c.before(d.path);
        ASSERT_TRUE(prefs_save(d.path, sp, test_tp()));
        EXPECT_EQ(mode_of(d.path / "state.json"), 0600u);
        // The lock file beside it is held to the same mode.
        EXPECT_EQ(mode_of(d.path / "state.json.lock"), 0600u);
        auto back = prefs_load(d.path, test_tp());
        ASSERT_TRUE(back);
        ASSERT_EQ(back->online_files.size(), 1u);
        EXPECT_EQ(back->online_files[0].owner, "owner-secret-token");
    }
}

TEST(PrefsFile, UnreadableFileIsCopiedAsideBeforeTheFirstSave) {
    test::TempDir d;
    // The plugin is valid and keep_tool is not, so the failed load hides a plugin the user would
    // lose if the file were simply overwritten.
    std::string broken = R"({"prefs":{"keep_tool":"oops","plugins":[{"manifest":{"id":"p","name":"P","main":"m.wasm"},"path":"/p"}]}})";
    // The failed load matters for what follows: it leaves the folder marked for a copy at its next
    // save.
    EXPECT_FALSE(load_text(d, broken));
    // Another folder's save leaves it alone: the copy belongs beside the file it was read from.
    test::TempDir other;
    ASSERT_TRUE(prefs_save(other.path, Prefs{}, test_tp()));
    for (const auto& e : fs::directory_iterator(other.path))
        EXPECT_FALSE(e.path().filename().string().starts_with("state.json.bad-")) << e.path();
    ASSERT_TRUE(prefs_save(d.path, Prefs{}, test_tp()));
    int copies = 0;
    for (const auto& e : fs::directory_iterator(d.path))
        if (e.path().filename().string().starts_with("state.json.bad-")) {
            ++copies;
            // The copy is the text byte for byte, not what could be parsed of it.
            EXPECT_EQ(read(e.path()), broken);
        }
    // Exactly one copy for one unreadable file.
    EXPECT_EQ(copies, 1);
}

// Finds the copies by the start of their name only. A directory listing has no fixed order, so
// callers should not rely on which comes first.
std::vector<fs::path> kept_aside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("state.json.bad-")) out.push_back(e.path());
    return out;
}

// A state.json that is no regular file of a sane size is not read: a FIFO does not hang the start, and
// a huge file does not exhaust memory. A regular file that is not read is kept aside.
TEST(PrefsFile, OnlyARegularFileOfBoundedSizeIsRead) {
    {
        test::TempDir d;
        ASSERT_EQ(::mkfifo((d.path / "state.json").c_str(), 0600), 0);
        // Opening a FIFO to read blocks until a writer appears, so the load runs on another thread
        // and a hang becomes a failed check after ten seconds.
        auto load = std::async(std::launch::async, [&] { return prefs_load(d.path, test_tp()); });
        bool returned = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Opening the write end releases a reader stuck in open; without it the get() below would
        // wait forever. O_NONBLOCK makes this open fail at once, not block, if no reader is there.
        if (!returned) ::close(::open((d.path / "state.json").c_str(), O_WRONLY | O_NONBLOCK));  // let it go
        EXPECT_TRUE(returned);
        EXPECT_FALSE(load.get());
        // The save replaces it with the file.
        ASSERT_TRUE(prefs_save(d.path, Prefs{}, test_tp()));
        EXPECT_TRUE(fs::is_regular_file(d.path / "state.json"));
        // A FIFO holds no preferences to rescue, so no copy is expected.
        EXPECT_TRUE(kept_aside(d.path).empty());
    }
    {
        test::TempDir d;
        const std::string text(50'000'000, '[');
        EXPECT_FALSE(load_text(d, text));
        ASSERT_TRUE(prefs_save(d.path, Prefs{}, test_tp()));
        auto aside = kept_aside(d.path);
        ASSERT_EQ(aside.size(), 1u);
        // The size shows that the file was set aside whole, though the load had refused to take it
        // in.
        EXPECT_EQ(fs::file_size(aside[0]), text.size());
    }
}

// A leftover temporary name (here a symlink elsewhere) is replaced, not followed, and not fatal.
TEST(PrefsFile, LeftoverTemporaryLinkDoesNotStopSaves) {
    test::TempDir d;
    test::TempDir elsewhere;
    // The target's content shows whether the save wrote through the link.
    write(elsewhere.path / "target", "untouched");
    fs::create_symlink(elsewhere.path / "target", d.path / "state.json.tmp-zelto");
    Prefs p;
    p.user_name = "Ada";
    ASSERT_TRUE(prefs_save(d.path, p, test_tp()));
    EXPECT_EQ(read(elsewhere.path / "target"), "untouched");
    auto back = prefs_load(d.path, test_tp());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user_name, "Ada");
    // symlink_status looks at the name itself. A plain exists() follows links and would miss one
    // left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(d.path / "state.json.tmp-zelto")));
}

TEST(PrefsFile, InstalledPluginsReadIntoTheirManifestAndOnlyThoseWithAPathAreWritten) {
    test::TempDir d;
    // Two plugins: p1 with a path and a source, p2 with neither. Both load, but only the first is
    // fit to be written.
    auto p = load_text(d, R"({"prefs":{"plugins":[)"
                          R"({"manifest":{"id":"p1","name":"One","main":"m.wasm","widget":true,"api":2,)"
                          R"("permissions":{"access":"write","commands":["node.*"]},)"
                          R"("commands":[{"id":"run","label":"Run","params":[{"name":"n","type":"number","value":5,"min":0,"max":10}]}]},)"
                          R"("path":"/x/zelto-plugin.json","source":"wss://dir"},)"
                          R"({"manifest":{"id":"p2","name":"Two","main":"m"}}]}})");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->plugins.size(), 2u);
    const Manifest& m = p->plugins[0].manifest;
    EXPECT_EQ(m.id, "p1");
    EXPECT_EQ(m.api, 2u);
    EXPECT_TRUE(m.widget);
    EXPECT_EQ(m.permissions.access, PluginAccess::write);
    EXPECT_EQ(m.permissions.commands, (std::vector<std::string>{"node.*"}));
    ASSERT_EQ(m.commands.size(), 1u);
    ASSERT_EQ(m.commands[0].params.size(), 1u);
    EXPECT_EQ(m.commands[0].params[0].type, ParamKind::number);
    // The default is kept as the JSON value it was, so its number type is compared as well as its
    // amount.
    EXPECT_TRUE(json_strict_eq(*m.commands[0].params[0].default_value, Json(5u)));
    EXPECT_EQ(p->plugins[0].source, "wss://dir");
    EXPECT_EQ(p->plugins[1].manifest.api, 1u);  // the stored default, not the sandbox's
    EXPECT_FALSE(p->plugins[1].path);
    ASSERT_TRUE(prefs_save(d.path, *p, test_tp()));
    std::string text = read(d.path / "state.json");
    // The parameter's default is read from "value" here but written as "default". It stays 5
    // because it is kept as JSON, while min and max are floating point and become 0.0 and 10.0.
    EXPECT_NE(text.find(R"("params":[{"default":5,"max":10.0,"min":0.0,"name":"n","type":"number"}])"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("path":"/x/zelto-plugin.json","source":"wss://dir")"), std::string::npos) << text;
    EXPECT_EQ(text.find("p2"), std::string::npos);  // no path: lasts only until the program ends
    auto back = prefs_load(d.path, test_tp());
    ASSERT_TRUE(back);
    // One plugin comes back where two were saved, which is why the test compares entries and not
    // whole records.
    ASSERT_EQ(back->plugins.size(), 1u);
    EXPECT_EQ(back->plugins[0], p->plugins[0]);

    // One plugin that does not read rejects the whole record (and the file is kept aside at the next save).
    for (const char* bad : {R"([{"path":"/p"}])", R"([{"manifest":{"id":"p","name":"P"},"path":"/p"}])",
                            R"([{"manifest":{"id":"p","name":"P","main":"m","api":-1},"path":"/p"}])",
                            R"([{"manifest":{"id":"p","name":"P","main":"m","commands":[["run"]]},"path":"/p"}])",
                            R"([{"manifest":{"id":"p","name":"P","main":"m"},"path":7}])", R"({"p":1})"})
        EXPECT_FALSE(load_text(d, std::string(R"({"prefs":{"theme":"dark","plugins":)") + bad + "}}")) << bad;
}

// Every field set, and the file written is the form the readers and earlier builds know, byte for
// byte: sorted keys, compact, the empty and unset members left out as before.
TEST(PrefsFile, WrittenFileKeepsItsExactForm) {
    test::TempDir d;
    // Protected up front so that the expected text can contain the same string: a value already
    // protected is written as it stands.
    const std::string owner = *test_tp().protect("tok-1");
    Prefs p;
    p.nudge_small = 0.5;
    p.nudge_big = 20;
    p.keep_tool = true;
    p.rename_duplicates = true;
    p.highlight_on_hover = false;
    p.number_keys_opacity = false;
    p.show_dimensions = false;
    p.theme = "dark";
    // Both widths are exact in a float, so they print as 300.5 and 260.0 without stray digits.
    p.panel_widths = {300.5f, 260};
    p.language = "de";
    p.user_name = "Ann";
    p.reduce_motion = true;
    p.invite_links = true;
    // Starts from the default manifest and sets only id, name and main. The version, api, empty
    // commands and read access in the expected text are those defaults.
    InstalledPlugin kept{manifest_default(), "/p/zelto-plugin.json", "wss://dir.example/"};
    kept.manifest.id = "p1";
    kept.manifest.name = "One";
    kept.manifest.main = "m.wasm";
    // Differs from the first only in its id and missing path, so its absence below can be due to
    // nothing else.
    InstalledPlugin passing = kept;  // no file: lasts only until the program ends
    passing.manifest.id = "p2";
    passing.path.reset();
    p.plugins = {kept, passing};
    p.plugin_settings["p1"]["n"] = Json(1u);
    p.plugin_settings["p1"]["s"] = Json("x");
    p.plugin_directory = "wss://dir.example/";
    p.publish_server = "wss://pub.example/";
    p.recent_files = {"/a.zelto", "/b.zelto"};
    OnlineFile f;
    f.server = "wss://s.example/";
    f.file = "abc";
    f.name = "Plan";
    f.owner = owner;
    f.edit = "https://s.example/e";
    f.created = 5;
    f.opened = 6;
    // Only an edit link is shared; the missing view link must still appear, as null.
    f.shared = OnlineShared{SharedLink{"l1", "https://s.example/j", "123"}, std::nullopt};
    p.online_files = {f};
    p.getting_started_dismissed = true;
    p.home_views["recents"] = "grid";
    p.home_sort = "name";
    p.home_order = "asc";
    p.eula_accepted = true;
    ASSERT_TRUE(prefs_save(d.path, p, test_tp()));
    // Any change of key order, number format or omitted member fails here, even one that this
    // program's own reader would accept.
    EXPECT_EQ(read(d.path / "state.json"),
              R"({"prefs":{"eula_accepted":true,"getting_started_dismissed":true,"highlight_on_hover":false,)"
              R"("home_order":"asc","home_sort":"name","home_views":{"recents":"grid"},"invite_links":true,)"
              R"("keep_tool":true,"language":"de","nudge_big":20.0,"nudge_small":0.5,"number_keys_opacity":false,)"
              R"("online_files":[{"created":5,"edit":"https://s.example/e","file":"abc","name":"Plan","opened":6,)"
              R"("owner":")" + owner +
                  R"(","server":"wss://s.example/","shared":{"edit":{"code":"123","id":"l1","link":"https://s.example/j"},)"
                  R"("view":null},"view":""}],"panel_widths":[300.5,260.0],"plugin_directory":"wss://dir.example/",)"
                  R"("plugin_settings":{"p1":{"n":1,"s":"x"}},"plugins":[{"manifest":{"api":1,"commands":[],"id":"p1",)"
                  R"("main":"m.wasm","name":"One","permissions":{"access":"read"},"version":""},"path":"/p/zelto-plugin.json",)"
                  R"("source":"wss://dir.example/"}],"publish_server":"wss://pub.example/",)"
                  R"("recent_files":["/a.zelto","/b.zelto"],"reduce_motion":true,"rename_duplicates":true,)"
                  R"("show_dimensions":false,"theme":"dark","user_name":"Ann"}})");
    // A fresh record leaves out the empty lists and maps and the unset directory, and writes the unset
    // choice as null.
    Prefs fresh;
    ASSERT_TRUE(prefs_save(d.path, fresh, test_tp()));
    EXPECT_EQ(read(d.path / "state.json"),
              R"({"prefs":{"eula_accepted":false,"getting_started_dismissed":false,"highlight_on_hover":true,)"
              R"("home_order":"desc","home_sort":"modified","invite_links":null,"keep_tool":false,"language":"system",)"
              R"("nudge_big":10.0,"nudge_small":1.0,"number_keys_opacity":true,"panel_widths":[240.0,240.0],)"
              R"("plugins":[],"publish_server":"wss://publish.zelto.app/","recent_files":[],"reduce_motion":false,)"
              R"("rename_duplicates":false,"show_dimensions":true,"theme":"light","user_name":"You"}})");
}

// A file as the build before this one wrote it: plugin records kept as they were read, the four
// later fields beside the others. Everything in it must survive a load and a save.
TEST(PrefsFile, FileOfTheEarlierBuildLoadsWhole) {
    test::TempDir d;
    std::string owner = *test_tp().protect("tok-1");
    // Plugin manifests come in two shapes: the first is an object with only the required members,
    // the second an array read by position, with the version third and main sixth. Only the second
    // plugin has a source.
    std::string text =
        R"({"prefs":{"eula_accepted":true,"getting_started_dismissed":false,"highlight_on_hover":true,)"
        R"("home_order":"asc","home_sort":"name","home_views":{"recents":"list"},"invite_links":false,"keep_tool":false,)"
        R"("language":"de","nudge_big":10.0,"nudge_small":1.0,"number_keys_opacity":true,)"
        R"("online_files":[{"created":5,"edit":"https://s.example/e","file":"abc","name":"Plan","opened":6,"owner":")" +
        owner +
        R"(","server":"wss://s.example/","shared":{"edit":{"code":"K7M2QX9TD","id":"l1","link":"https://s.example/j"},"view":null},"view":""}],)"
        R"("panel_widths":[300.0,260.0],"plugin_directory":"wss://dir.example/",)"
        R"("plugin_settings":{"p1":{"n":1,"s":"x"}},)"
        R"("plugins":[{"manifest":{"id":"p1","main":"m.wasm","name":"One"},"path":"/p/zelto-plugin.json"},)"
        R"({"manifest":["p2","Two","1.0","","","m.wasm"],"path":"/q/zelto-plugin.json","source":"wss://dir.example/"}],)"
        R"("publish_server":"wss://pub.example/","recent_files":["/a.zelto"],"reduce_motion":false,)"
        R"("rename_duplicates":false,"show_dimensions":true,"theme":"dark","user_name":"Ann"}})";
    auto p = load_text(d, text);
    ASSERT_TRUE(p);
    // An explicit false must stay distinct from the unset choice, which is written as null.
    EXPECT_EQ(p->invite_links, false);
    EXPECT_EQ(p->home_views, (std::map<std::string, std::string>{{"recents", "list"}}));
    ASSERT_EQ(p->plugin_settings.size(), 1u);
    EXPECT_TRUE(json_strict_eq(p->plugin_settings["p1"]["n"], Json(1u)));
    ASSERT_EQ(p->online_files.size(), 1u);
    EXPECT_EQ(p->online_files[0].owner, "tok-1");
    ASSERT_TRUE(p->online_files[0].shared);
    EXPECT_EQ(p->online_files[0].shared->edit.code, "K7M2QX9TD");
    ASSERT_EQ(p->plugins.size(), 2u);
    EXPECT_EQ(p->plugins[1].manifest.id, "p2");
    // Shows that the array manifest was read by position, not merely accepted.
    EXPECT_EQ(p->plugins[1].manifest.version, "1.0");
    EXPECT_EQ(p->plugins[1].source, "wss://dir.example/");
    EXPECT_EQ(p->theme, "dark");
    EXPECT_EQ(p->plugin_directory, "wss://dir.example/");

    ASSERT_TRUE(prefs_save(d.path, *p, test_tp()));
    auto again = prefs_load(d.path, test_tp());
    ASSERT_TRUE(again);
    // Whole records are compared, so a field not checked above cannot be lost in the save
    // unnoticed.
    EXPECT_EQ(*again, *p);
    // What the earlier build needs of a plugin record is still there: a manifest object with its
    // id, name and main, and a string path.
    Json saved = json_parse(read(d.path / "state.json"));
    // The second plugin came in with an array manifest, so this also shows that it is written back
    // as an object.
    for (const Json& rec : saved["prefs"]["plugins"]) {
        for (const char* k : {"id", "name", "main"}) EXPECT_TRUE(rec["manifest"][k].is_string()) << k;
        EXPECT_TRUE(rec["path"].is_string());
    }
}

TEST(PrefsFile, ConcurrentSavesLeaveAValidFile) {
    test::TempDir d;
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([&, i] {
            Prefs sp;
            // Each thread writes one letter 20,000 times, which makes the files long enough for
            // overlapping writes to have a chance to collide.
            sp.user_name = std::string(20000, static_cast<char>('a' + i));
            // The results are not checked, and which thread's record ends up in the file is left
            // open.
            for (int k = 0; k < 10; ++k) prefs_save(d.path, sp, test_tp());
        });
    for (auto& t : ts) t.join();
    // Loading needs the complete text of a single save; a mixture or a cut-off file would not
    // parse.
    EXPECT_TRUE(prefs_load(d.path, test_tp()));
}

TEST(PrefsFile, SaveFailureLeavesFileAlone) {
    test::TempDir d;
    // A regular file sits where a folder is needed, so "file/Zelto" cannot be created and the save
    // must return false without throwing.
    write(d.path / "file", "x");
    EXPECT_FALSE(prefs_save(d.path / "file" / "Zelto", Prefs{}, test_tp()));
}

}  // namespace
}  // namespace zelto
