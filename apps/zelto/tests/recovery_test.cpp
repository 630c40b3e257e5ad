#include "zelto/app/recovery.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "test_dir.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

using test::read;
using test::write;

// `file.recover` stand-in: accepts files whose text is "ok", and records the paths it saw.
std::vector<std::string> g_recovered;
[[nodiscard]] CmdResult fake_recover(Engine&, const Json& args) {
    std::string path = args["path"].get<std::string>();
    g_recovered.push_back(path);
    if (read(path) != "ok") return std::unexpected(CmdError::message("not a document"));
    return Json{{"ok", true}};
}

Engine engine_with_fake_recover() {
    Engine e;
    e.local_commands.push_back(CommandSpec{"file.recover", "Recover", "", fake_recover, false});
    g_recovered.clear();
    return e;
}

// The writer stand-in: the document's name as the file's bytes.
SaveNativeFn fake_writer() {
    return [](const Document& d) -> std::expected<std::vector<std::uint8_t>, std::string> {
        if (d.name == "fail") return std::unexpected(std::string("no"));
        return std::vector<std::uint8_t>(d.name.begin(), d.name.end());
    };
}

TEST(Recovery, LockIsExclusiveEvenInTheSameProcess) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path / "Recovery");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->folder, d.path / "Recovery" / std::to_string(::getpid()));
    EXPECT_FALSE(FileLock::try_lock(r->folder / "lock", false));
    Engine e = engine_with_fake_recover();
    write(r->folder / "1.zelto", "ok");
    auto scan = Recovery::recover_orphans(d.path / "Recovery", e);
    EXPECT_EQ(scan.reopened, 0u);  // our own live folder is left alone
    EXPECT_TRUE(fs::exists(r->folder / "1.zelto"));
    r->finish();
    EXPECT_FALSE(fs::exists(r->folder));
    EXPECT_TRUE(FileLock::try_lock(d.path / "lockfile", false));
}

TEST(Recovery, ScanReopensCopiesOfDeadInstances) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    write(root / "111" / "lock", "");
    write(root / "111" / "1.zelto", "ok");
    write(root / "111" / "2.zelto", "broken");
    write(root / "111" / "3.tmp", "half");
    write(root / "111" / "1.online", "bad note");
    write(root / "111" / "9.online", "orphan note");
    write(root / "222" / "lock", "");
    write(root / "222" / "5.zelto", "ok");
    write(root / "loose.zelto", "ok");
    write(root / "other.txt", "ok");
    Engine e = engine_with_fake_recover();
    auto scan = Recovery::recover_orphans(root, e);
    EXPECT_EQ(scan.reopened, 3u);
    EXPECT_TRUE(scan.pending.empty());
    EXPECT_FALSE(fs::exists(root / "111" / "1.zelto"));
    EXPECT_TRUE(fs::exists(root / "111" / "2.zelto"));  // failed: kept for the next start
    EXPECT_FALSE(fs::exists(root / "111" / "3.tmp"));
    EXPECT_FALSE(fs::exists(root / "111" / "1.online"));
    EXPECT_FALSE(fs::exists(root / "111" / "9.online"));
    EXPECT_FALSE(fs::exists(root / "222"));
    EXPECT_FALSE(fs::exists(root / "loose.zelto"));
    EXPECT_TRUE(fs::exists(root / "other.txt"));
}

TEST(Recovery, ScanNeverFollowsSymlinksOutOfTheFolder) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    fs::path outside = d.path / "elsewhere";
    write(outside / "lock", "");
    write(outside / "precious.zelto", "ok");
    write(outside / "keep.tmp", "mine");
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root / "333");
    fs::create_symlink(outside / "precious.zelto", root / "link.zelto");
    write(root / "444" / "lock", "");
    fs::create_symlink(outside / "precious.zelto", root / "444" / "7.zelto");
    Engine e = engine_with_fake_recover();
    auto scan = Recovery::recover_orphans(root, e);
    EXPECT_EQ(scan.reopened, 0u);
    EXPECT_TRUE(fs::exists(outside / "precious.zelto"));
    EXPECT_TRUE(fs::exists(outside / "keep.tmp"));
    EXPECT_TRUE(g_recovered.empty());
}

TEST(Recovery, ReusedProcessIdDoesNotTakeOverALeftoverFolder) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    fs::path mine = root / std::to_string(::getpid());
    write(mine / "lock", "");
    write(mine / "4.zelto", "broken");  // a copy that failed to reopen at this start
    Engine e = engine_with_fake_recover();
    Recovery::recover_orphans(root, e);
    ASSERT_TRUE(fs::exists(mine / "4.zelto"));
    auto r = Recovery::claim_lock(root);
    ASSERT_TRUE(r);
    EXPECT_NE(r->folder, mine);
    r->finish();
    EXPECT_EQ(read(mine / "4.zelto"), "broken");
}

TEST(Recovery, ClaimingNeverTruncatesThroughALinkNorTakesAHeldLock) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    fs::path mine = root / std::to_string(::getpid());
    write(d.path / "victim.txt", "precious");
    fs::create_directories(mine);
    fs::create_symlink(d.path / "victim.txt", mine / "lock");
    auto r = Recovery::claim_lock(root);
    ASSERT_TRUE(r);
    EXPECT_NE(r->folder, mine);
    EXPECT_EQ(read(d.path / "victim.txt"), "precious");
    // Another holder of the next name's lock (as a second process with our id would be): skipped too.
    fs::path taken = root / (std::to_string(::getpid()) + "-2");
    fs::create_directories(taken);
    auto held = FileLock::try_lock(taken / "lock", true);
    ASSERT_TRUE(held);
    auto second = Recovery::claim_lock(root);
    ASSERT_TRUE(second);
    EXPECT_NE(second->folder, r->folder);
    EXPECT_NE(second->folder, taken);
    second->finish();
    r->finish();
    EXPECT_EQ(read(d.path / "victim.txt"), "precious");
}

TEST(Recovery, NotesParse) {
    RecoveryNote n{"wss://s/", "file1", 18446744073709551615ull, 4294967295u, 7};
    auto back = recovery_note_parse(recovery_note_text(n));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->server, "wss://s/");
    EXPECT_EQ(back->session, n.session);
    EXPECT_EQ(back->client, n.client);
    EXPECT_TRUE(recovery_note_parse(" s \r\n f \r\n+1 2 3 extra\nmore"));
    for (const char* bad : {"s\nf", "s\nf\n1 2", "s\nf\n1 -2 3", "s\nf\n1 + 3", "s\nf\n1  2 3", "s\nf\n1 2 18446744073709551616",
                            "s\nf\n1 4294967296 3"})
        EXPECT_FALSE(recovery_note_parse(bad)) << bad;
}

TEST(Recovery, SnapshotsFollowTheTabs) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    r->native_writer = fake_writer();
    Engine e;
    engine_add_tab(e, engine_tab_new(doc_new_document("Plan"), std::nullopt));
    DocTab& t = e.tabs.back();
    t.saved = t.document;
    fs::path snap = r->folder / (std::to_string(t.id) + ".zelto");
    // Clean tab: nothing written, and the first tick runs a pass at once.
    auto [want, delay] = r->tick(e, 0.0);
    EXPECT_FALSE(want);
    EXPECT_FALSE(fs::exists(snap));
    // Changed tab: the tick waits for the due time and asks for a repaint then.
    t.document = doc_share(doc_new_document("Plan v2"));
    t.revision = 2;
    auto [want2, delay2] = r->tick(e, 4.0);
    EXPECT_TRUE(want2);
    EXPECT_DOUBLE_EQ(delay2, 6.0);
    r->write_snapshots(e, true);
    EXPECT_EQ(read(snap), "Plan v2");
    EXPECT_FALSE(fs::exists(r->folder / (std::to_string(t.id) + ".tmp")));
    // Saved again: the copy goes.
    t.saved = t.document;
    r->write_snapshots(e, true);
    EXPECT_FALSE(fs::exists(snap));
    // A closed tab's copy goes too.
    t.document = doc_share(doc_new_document("Plan v3"));
    t.revision = 3;
    r->write_snapshots(e, true);
    EXPECT_TRUE(fs::exists(snap));
    e.tabs.clear();
    r->write_snapshots(e, true);
    EXPECT_FALSE(fs::exists(snap));
    r->finish();
}

TEST(Recovery, OlderBackgroundWriteNeverLandsOverANewerOne) {
    // The background writer of "v2" is slow; "v3" is then written blocking while it still runs.
    static std::atomic<bool> slow{true};
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    r->native_writer = [](const Document& doc) -> std::expected<std::vector<std::uint8_t>, std::string> {
        if (doc.name == "v2")
            while (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<std::uint8_t>(doc.name.begin(), doc.name.end());
    };
    Engine e;
    engine_add_tab(e, engine_tab_new(doc_new_document("v1"), std::nullopt));
    DocTab& t = e.tabs.back();
    t.document = doc_share(doc_new_document("v2"));
    t.revision = 2;
    r->write_snapshots(e, false);
    t.document = doc_share(doc_new_document("v3"));
    t.revision = 3;
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slow = false;
    });
    r->write_snapshots(e, true);
    release.join();
    for (auto& [_, entry] : r->snapshots)
        if (entry.job && entry.job->joinable()) entry.job->join();
    EXPECT_EQ(read(r->folder / (std::to_string(t.id) + ".zelto")), "v3");
    r->finish();
}

TEST(Recovery, OnlineCopiesStayUntilTheEngineLetsThemGo) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    fs::path dead = root / "111";
    write(dead / "1.zelto", "copy");
    write(dead / "1.online", "wss://s/\nk\n1 2 3");
    auto r = Recovery::claim_lock(root);
    ASSERT_TRUE(r);
    {
        auto lock = FileLock::try_lock(dead / "lock", false);
        ASSERT_TRUE(lock);
        r->pending.push_back({dead / "1.zelto", lock, 42});
    }
    Engine e;
    // Nobody can say yet which copies the engine still reads: every copy stays, and the tick keeps looking.
    auto [want, delay] = r->tick(e, 0.0);
    EXPECT_TRUE(want);
    EXPECT_DOUBLE_EQ(delay, 0.5);
    EXPECT_TRUE(fs::exists(dead / "1.zelto"));
    EXPECT_FALSE(FileLock::try_lock(dead / "lock", false));  // still held for the pending copy
    std::vector<std::uint64_t> waiting{42};
    r->waiting_sessions = [&](const Engine&) { return waiting; };
    r->tick(e, 1.0);
    EXPECT_EQ(r->pending.size(), 1u);
    EXPECT_TRUE(fs::exists(dead / "1.zelto"));
    waiting.clear();  // the engine has settled the copy
    auto [want2, delay2] = r->tick(e, 2.0);
    EXPECT_FALSE(want2);
    EXPECT_TRUE(r->pending.empty());
    EXPECT_FALSE(fs::exists(dead));
    r->finish();
}

TEST(Recovery, FailedWriteKeepsThePreviousSnapshot) {
    test::TempDir d;
    fs::path snap = d.path / "1.zelto";
    write(snap, "previous");
    Document doc = doc_new_document("fail");
    EXPECT_FALSE(write_snapshot_file(snap, doc, fake_writer()));
    EXPECT_EQ(read(snap), "previous");
    // Without a writer nothing is written either.
    EXPECT_FALSE(write_snapshot_file(snap, doc_new_document("ok"), nullptr));
    EXPECT_EQ(read(snap), "previous");
    EXPECT_TRUE(write_snapshot_file(snap, doc_new_document("ok"), fake_writer()));
    EXPECT_EQ(read(snap), "ok");
}

}  // namespace
}  // namespace zelto
