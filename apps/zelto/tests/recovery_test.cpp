#include "zelto/app/recovery.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <latch>
#include <mutex>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "test_dir.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/collab_net/net_event.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

using test::read;
using test::write;

// A recovery copy that reads (a bare document root is a native file); anything else fails to reopen.
const std::string kOk = R"({"name":"Copy","pages":[],"nodes":{},"next_id":1})";

// The writer stand-in: the document's name as the file's bytes.
SaveNativeFn fake_writer() {
    return [](const RecoveryCopy& c) -> std::expected<std::vector<std::uint8_t>, std::string> {
        const Document& d = *c.document;
        if (d.name == "fail") return std::unexpected(std::string("no"));
        return std::vector<std::uint8_t>(d.name.begin(), d.name.end());
    };
}

// The program's writer: the native file with the copy's versions and branches.
SaveNativeFn native_writer() {
    return [](const RecoveryCopy& c) -> std::expected<std::vector<std::uint8_t>, std::string> {
        auto bytes = file_save_native(*c.document, std::nullopt, c.versions, c.branches);
        if (!bytes) return std::unexpected(format_error_display(bytes.error()));
        return std::move(*bytes);
    };
}

Json run(Engine& e, std::string_view id, const Json& args = Json::object()) {
    CmdResult r = e.execute(id, args);
    EXPECT_TRUE(r) << id << ": " << (r ? std::string() : cmd_error_fmt(r.error()));
    return r ? *r : Json();
}

TEST(Recovery, LockIsExclusiveEvenInTheSameProcess) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path / "Recovery");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->folder, d.path / "Recovery" / std::to_string(::getpid()));
    EXPECT_FALSE(FileLock::try_lock(r->folder / "lock", false));
    Engine e;
    write(r->folder / "1.zelto", kOk);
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
    write(root / "111" / "1.zelto", kOk);
    write(root / "111" / "2.zelto", "broken");
    write(root / "111" / "3.tmp", "half");
    write(root / "111" / "1.online", "bad note");
    write(root / "111" / "9.online", "orphan note");
    write(root / "222" / "lock", "");
    write(root / "222" / "5.zelto", kOk);
    write(root / "loose.zelto", kOk);
    write(root / "other.txt", kOk);
    Engine e;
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
    write(outside / "precious.zelto", kOk);
    write(outside / "keep.tmp", "mine");
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root / "333");
    fs::create_symlink(outside / "precious.zelto", root / "link.zelto");
    write(root / "444" / "lock", "");
    fs::create_symlink(outside / "precious.zelto", root / "444" / "7.zelto");
    Engine e;
    auto scan = Recovery::recover_orphans(root, e);
    EXPECT_EQ(scan.reopened, 0u);
    EXPECT_TRUE(fs::exists(outside / "precious.zelto"));
    EXPECT_TRUE(fs::exists(outside / "keep.tmp"));
    EXPECT_TRUE(e.tabs().empty());  // nothing outside was read
}

TEST(Recovery, ReusedProcessIdDoesNotTakeOverALeftoverFolder) {
    test::TempDir d;
    fs::path root = d.path / "Recovery";
    fs::path mine = root / std::to_string(::getpid());
    write(mine / "lock", "");
    write(mine / "4.zelto", "broken");  // a copy that failed to reopen at this start
    Engine e;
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

TEST(Recovery, NotesParseAndKeepTheSecretOnlyProtected) {
    const TokenProtector tp = token_protector_with_key(std::vector<std::uint8_t>(32, 7));
    RecoveryNote n{"wss://s/", "file1", 18446744073709551615ull, 4294967295u, 7, "the place's secret"};
    const std::string text = recovery_note_text(n, tp);
    EXPECT_EQ(text.find(n.secret), std::string::npos) << "never in clear";
    auto back = recovery_note_parse(text, tp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->server, "wss://s/");
    EXPECT_EQ(back->session, n.session);
    EXPECT_EQ(back->client, n.client);
    EXPECT_EQ(back->secret, n.secret);
    // Another key, or none, reads the place without its proof; a protector that can't protect writes none.
    for (const TokenProtector& other : {token_protector_with_key(std::vector<std::uint8_t>(32, 8)), TokenProtector{}}) {
        back = recovery_note_parse(text, other);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->client, n.client);
        EXPECT_EQ(back->secret, "");
    }
    EXPECT_EQ(recovery_note_text(n, TokenProtector{}), "wss://s/\nfile1\n18446744073709551615 4294967295 7");
    // The copy's last batch: a fourth number, which a reader of three passes over; none when not known.
    EXPECT_EQ(back->batch, std::nullopt);
    RecoveryNote batched = n;
    batched.batch = 0;
    EXPECT_EQ(recovery_note_text(batched, TokenProtector{}), "wss://s/\nfile1\n18446744073709551615 4294967295 7 0");
    batched.batch = 12;
    back = recovery_note_parse(recovery_note_text(batched, tp), tp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->batch, 12u);
    EXPECT_EQ(back->seq, 7u);
    EXPECT_EQ(back->secret, n.secret);
    // The invite of a session another app hosts holds its token: a fifth line, protected as well, which a
    // reader of four lines passes over.
    RecoveryNote joined{"zelto://join", "f", 1, 2, 3, "", "zelto://join?host=a:1&file=f&token=the-token"};
    const std::string with_link = recovery_note_text(joined, tp);
    EXPECT_EQ(with_link.find("the-token"), std::string::npos) << "never in clear";
    back = recovery_note_parse(with_link, tp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->link, joined.link);
    EXPECT_EQ(back->secret, "");
    joined.secret = n.secret;
    back = recovery_note_parse(recovery_note_text(joined, tp), tp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->link, joined.link);
    EXPECT_EQ(back->secret, n.secret);
    EXPECT_EQ(recovery_note_text(joined, TokenProtector{}), "zelto://join\nf\n1 2 3");
    EXPECT_TRUE(recovery_note_parse(" s \r\n f \r\n+1 2 3 extra\nmore", tp));
    for (const char* bad : {"s\nf", "s\nf\n1 2", "s\nf\n1 -2 3", "s\nf\n1 + 3", "s\nf\n1  2 3", "s\nf\n1 2 18446744073709551616",
                            "s\nf\n1 4294967296 3"})
        EXPECT_FALSE(recovery_note_parse(bad, tp)) << bad;
}

// The hosted session beside a copy: everything comes back, the token only through its protection.
TEST(Recovery, HostedSessionNotesKeepTheSessionAndProtectItsToken) {
    HostResume r;
    r.file = "local";
    r.token = "local-0123456789a";
    r.session = 18446744073709551615ull;
    r.seq = 12;
    r.host_client = 3;
    r.next_client = 6;
    r.members = {{3, 0}, {4, 9}, {5, 18446744073709551615ull}};
    r.port = 47900;
    r.local_share = true;
    r.network = true;
    r.rejoin_key = "0123456789abcdef0123456789abcdef";
    r.names = {{"Ann", 4}, {"Ann (2)", 5}};
    r.keys = {{"ed25519:" + std::string(64, 'a'), 4}, {"ed25519:" + std::string(64, 'b'), 5}};
    const TokenProtector tp = token_protector_with_key(std::vector<std::uint8_t>(32, 7));
    const auto text = recovery_hosted_text(r, tp);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find(r.token), std::string::npos) << "the token is never kept in clear";
    EXPECT_EQ(text->find(r.rejoin_key), std::string::npos) << "nor the rejoin key";
    const auto back = recovery_hosted_parse(*text, tp);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    // A note from before keys were kept reads, with none.
    {
        Json old = json_parse(*text);
        old.erase("keys");
        const auto older = recovery_hosted_parse(old.dump(), tp);
        ASSERT_TRUE(older);
        EXPECT_TRUE(older->keys.empty());
        EXPECT_EQ(older->names, r.names);
    }
    // Another key can't open it, and a protector that can't protect keeps nothing.
    EXPECT_FALSE(recovery_hosted_parse(*text, token_protector_with_key(std::vector<std::uint8_t>(32, 8))));
    EXPECT_FALSE(recovery_hosted_text(r, TokenProtector{}));
    Json good = json_parse(*text);
    struct Case {
        const char* what;
        const char* key;
        Json value;
    };
    for (const Case& c : std::to_array<Case>({{"no file", "file", ""},
                                              {"a port past 65535", "port", 65536},
                                              {"a client past 32 bits", "host", 4294967296ull},
                                              {"a member that isn't a pair", "members", Json::array({Json::array({1})})},
                                              {"a negative sequence", "seq", -1},
                                              {"a text for a flag", "local", "yes"},
                                              {"a key without its person", "keys", Json::array({Json::array({"ed25519:a"})})},
                                              {"a key's person past 32 bits", "keys",
                                               Json::array({Json::array({"ed25519:a", 4294967296ull})})}})) {
        Json bad = good;
        bad[c.key] = c.value;
        EXPECT_FALSE(recovery_hosted_parse(bad.dump(), tp)) << c.what;
    }
    EXPECT_FALSE(recovery_hosted_parse("not json", tp));
}

TEST(Recovery, SnapshotsFollowTheTabs) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    r->native_writer = fake_writer();
    Engine e;
    engine_add_tab(e, engine_tab_new(doc_new_document("Plan"), std::nullopt, *e.context().services()));
    DocTab& t = e.tabs().back();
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
    engine_drop_tabs(e);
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
    r->native_writer = [](const RecoveryCopy& c) -> std::expected<std::vector<std::uint8_t>, std::string> {
        const Document& doc = *c.document;
        if (doc.name == "v2")
            while (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<std::uint8_t>(doc.name.begin(), doc.name.end());
    };
    Engine e;
    engine_add_tab(e, engine_tab_new(doc_new_document("v1"), std::nullopt, *e.context().services()));
    DocTab& t = e.tabs().back();
    t.document = doc_share(doc_new_document("v2"));
    t.revision = 2;
    r->write_snapshots(e, false);
    t.document = doc_share(doc_new_document("v3"));
    t.revision = 3;
    // The slow write is let go only once the blocking one has begun, so that one has to wait for it.
    std::atomic<bool> blocking_begun{false};
    std::thread release([&] {
        blocking_begun.wait(false);
        slow = false;
    });
    blocking_begun = true;
    blocking_begun.notify_one();
    r->write_snapshots(e, true);
    release.join();
    for (auto& [_, entry] : r->snapshots)
        if (entry.job && entry.job->joinable()) entry.job->join();
    EXPECT_EQ(read(r->folder / (std::to_string(t.id) + ".zelto")), "v3");
    r->finish();
}

// The writer stand-in for `name`: says it has begun, then waits to be let go.
struct HeldWriter {
    std::string name;
    std::latch begun{1};
    std::latch go{1};

    SaveNativeFn writer() {
        return [this](const RecoveryCopy& c) -> std::expected<std::vector<std::uint8_t>, std::string> {
            const Document& d = *c.document;
            if (d.name == name) {
                begun.count_down();
                go.wait();
            }
            return std::vector<std::uint8_t>(d.name.begin(), d.name.end());
        };
    }
};

// Marks the tab changed, as `name` at `revision`.
void change(DocTab& t, const char* name, std::uint64_t revision) {
    t.document = doc_share(doc_new_document(name));
    t.revision = revision;
}

// A slot whose recovery writes "slow" through a held writer, and one changed tab to write.
class RecoverySlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        slot->recovery = Recovery::claim_lock(d.path);
        ASSERT_TRUE(slot->recovery);
        slot->recovery->native_writer = held.writer();
        folder = slot->recovery->folder;
        engine_add_tab(e, engine_tab_new(doc_new_document("v1"), std::nullopt, *e.context().services()));
        change(e.tabs().back(), "slow", 2);
    }

    test::TempDir d;
    HeldWriter held{"slow"};
    std::shared_ptr<RecoverySlot> slot = std::make_shared<RecoverySlot>();
    fs::path folder;
    Engine e;
};

TEST_F(RecoverySlotTest, AWriteRunsWithTheSlotFree) {
    // Each engine belongs to its thread: the one writing here is the writing thread's own, its tab
    // the same file's as the fixture's.
    const TabId fixtures = e.tabs().back().id;
    std::thread writing([&] {
        Engine mine;
        engine_add_tab(mine, engine_tab_new(doc_new_document("v1"), std::nullopt, *mine.context().services()));
        change(mine.tabs().back(), "slow", 2);
        ASSERT_EQ(mine.tabs().back().id, fixtures);
        slot->write_now(mine);
    });
    held.begun.wait();
    // The writer is held: the slot must be free for the frame loop's next call.
    std::unique_lock probe(slot->mutex, std::try_to_lock);
    const bool free = probe.owns_lock();
    if (free) probe.unlock();
    EXPECT_TRUE(free);
    std::optional<std::pair<bool, double>> tick;
    if (free) tick = slot->tick(e, 0.0);
    held.go.count_down();
    writing.join();
    EXPECT_TRUE(tick);
    EXPECT_EQ(read(folder / (std::to_string(e.tabs().back().id) + ".zelto")), "slow");
    slot->close(false);
    EXPECT_FALSE(slot->recovery);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(RecoverySlotTest, FinishingJoinsTheWritersOutsideTheSlot) {
    ASSERT_TRUE(slot->tick(e, 0.0));  // the first pass starts a background writer
    held.begun.wait();
    std::optional<Recovery> taken = slot->take();
    ASSERT_TRUE(taken);
    // The finish waits for the held writer; the slot's other callers go on meanwhile.
    std::thread finishing([&] { taken->finish(); });
    EXPECT_FALSE(slot->tick(e, 1.0));
    slot->write_now(e);
    held.go.count_down();
    finishing.join();
    EXPECT_FALSE(fs::exists(folder));
}

// Work is decided in one order and may run in another once the lock is let go: an older write or
// removal that runs late leaves the newer copy in place.
TEST(Recovery, LateWorkNeverUndoesNewerWork) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    r->native_writer = fake_writer();
    Engine e;
    engine_add_tab(e, engine_tab_new(doc_new_document("v1"), std::nullopt, *e.context().services()));
    DocTab& t = e.tabs().back();
    const fs::path snap = r->folder / (std::to_string(t.id) + ".zelto");
    change(t, "v2", 2);
    RecoveryWork older = r->plan_snapshots(e, true);
    change(t, "v3", 3);
    RecoveryWork newer = r->plan_snapshots(e, true);
    newer.run();
    older.run();
    EXPECT_EQ(read(snap), "v3");
    // Saved (the copy goes), then changed again before the removal ran.
    t.saved = t.document;
    RecoveryWork removal = r->plan_snapshots(e, true);
    change(t, "v4", 4);
    RecoveryWork rewrite = r->plan_snapshots(e, true);
    rewrite.run();
    removal.run();
    EXPECT_EQ(read(snap), "v4");
    // In their own order the removal lands.
    t.saved = t.document;
    r->plan_snapshots(e, true).run();
    EXPECT_FALSE(fs::exists(snap));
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
    const RecoveryCopy failing{doc_share(doc_new_document("fail")), {}, {}, {}};
    EXPECT_FALSE(write_snapshot_file(snap, failing, fake_writer()));
    EXPECT_EQ(read(snap), "previous");
    // Without a writer nothing is written either.
    const RecoveryCopy ok{doc_share(doc_new_document("ok")), {}, {}, {}};
    EXPECT_FALSE(write_snapshot_file(snap, ok, nullptr));
    EXPECT_EQ(read(snap), "previous");
    EXPECT_TRUE(write_snapshot_file(snap, ok, fake_writer()));
    EXPECT_EQ(read(snap), "ok");
}

// Without a writer of its own the recovery uses the engine's (the native file the program gives
// it): the copy is the user's alone, and it comes back as an unsaved document without a path.
TEST(Recovery, CopiesOfTheEnginesWriterComeBackUnsaved) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    Engine e;
    engine_set_recovery_writer(e, native_writer());
    engine_add_tab(e, engine_tab_new(doc_new_document("Sketch"), std::nullopt, *e.context().services()));
    DocTab& t = e.tabs().back();
    t.document = doc_share(doc_new_document("Sketch"));
    t.revision = 2;
    r->write_snapshots(e, true);
    const fs::path snap = r->folder / (std::to_string(t.id) + ".zelto");
    struct stat st {};
    ASSERT_EQ(::stat(snap.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    write(r->folder / "9.zelto.tmp-zelto", "half written");
    r->lock_file.reset();  // as if the instance had ended
    Engine next;
    auto scan = Recovery::recover_orphans(d.path, next);
    EXPECT_EQ(scan.reopened, 1u);
    ASSERT_EQ(next.tabs().size(), 1u);
    EXPECT_EQ(next.tabs()[0].document->name, "Sketch");
    EXPECT_FALSE(next.tabs()[0].file);
    EXPECT_TRUE(tab_has_unsaved_changes(next.tabs()[0]));
    EXPECT_FALSE(fs::exists(r->folder));
}

// A saved file that only its path names, with a branch open in a tab, a version on each and edits
// after them: the copy brings back both tabs, the versions, the branch and the name.
TEST(Recovery, CopyOfAFileKeepsItsBranchTabsVersionsAndName) {
    test::TempDir d;
    const fs::path root = d.path / "Recovery";
    auto r = Recovery::claim_lock(root);
    ASSERT_TRUE(r);
    Engine e;
    engine_set_recovery_writer(e, native_writer());
    run(e, "file.new");
    run(e, "node.create", Json{{"type", "rectangle"}, {"name", "Saved"}, {"width", 10}, {"height", 10}});
    run(e, "file.save", Json{{"path", (d.path / "Poster.zelto").string()}});
    run(e, "branch.create", Json{{"name", "Idea"}});
    run(e, "node.create", Json{{"type", "rectangle"}, {"name", "On the branch"}, {"width", 10}, {"height", 10}});
    run(e, "file.saveVersion", Json{{"name", "Branch version"}});
    run(e, "node.create", Json{{"type", "rectangle"}, {"name", "After the branch version"}, {"width", 1}, {"height", 1}});
    run(e, "doc.switch", Json{{"index", 0}});
    run(e, "file.saveVersion", Json{{"name", "Main version"}});
    run(e, "node.create", Json{{"type", "rectangle"}, {"name", "After the main version"}, {"width", 1}, {"height", 1}});
    r->write_snapshots(e, true);
    r->lock_file.reset();  // as if the instance had ended

    Engine next;
    auto scan = Recovery::recover_orphans(root, next);
    EXPECT_EQ(scan.reopened, 1u);
    EXPECT_FALSE(fs::exists(r->folder));
    ASSERT_EQ(next.tabs().size(), 2u);
    const Json tabs = run(next, "doc.list");
    EXPECT_EQ(tabs[0]["name"], "Poster");
    EXPECT_EQ(tabs[1]["name"], "Idea");
    auto names_of = [](const Document& doc) {
        std::vector<std::string> names;
        for (NodeId id : doc_node(doc, doc.pages.front())->children) names.push_back(doc_node(doc, id)->name);
        return names;
    };
    EXPECT_EQ(names_of(*next.tabs()[0].document), (std::vector<std::string>{"Saved", "After the main version"}));
    EXPECT_EQ(names_of(*next.tabs()[1].document),
              (std::vector<std::string>{"Saved", "On the branch", "After the branch version"}));
    engine_show_tab(next, 0);
    const Json versions = run(next, "version.list");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["name"], "Main version");
    const Json branches = run(next, "branch.list");
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0]["name"], "Idea");
    EXPECT_EQ(branches[0]["index"], 1);
    engine_show_tab(next, 1);
    const Json branch_versions = run(next, "version.list");
    ASSERT_EQ(branch_versions.size(), 1u);
    EXPECT_EQ(branch_versions[0]["name"], "Branch version");
    EXPECT_TRUE(tab_has_unsaved_changes(next.tabs()[0]));
    // The file's tab saves back to its file, with what had not been saved.
    const std::string poster = (d.path / "Poster.zelto").string();
    EXPECT_EQ(next.tabs()[0].file, poster);
    EXPECT_FALSE(next.tabs()[1].file) << "a branch saves inside its file";
    engine_show_tab(next, 0);
    run(next, "file.save");
    EXPECT_FALSE(tab_has_unsaved_changes(next.tabs()[0]));
    Engine reopened;
    run(reopened, "file.open", Json{{"path", poster}});
    EXPECT_EQ(names_of(*reopened.active_tab()->document), (std::vector<std::string>{"Saved", "After the main version"}));
    EXPECT_EQ(run(reopened, "branch.list").size(), 1u);
}

// A branch tab is copied with its file; closing the branch tab writes the file's copy again without it.
TEST(Recovery, BranchTabsGoIntoTheirFilesCopy) {
    test::TempDir d;
    auto r = Recovery::claim_lock(d.path);
    ASSERT_TRUE(r);
    Engine e;
    engine_set_recovery_writer(e, native_writer());
    run(e, "file.new");
    run(e, "branch.create", Json{{"name", "Idea"}});
    r->write_snapshots(e, true);
    const fs::path main_copy = r->folder / fmt::format("{}.zelto", e.tabs()[0].id);
    const fs::path branch_copy = r->folder / fmt::format("{}.zelto", e.tabs()[1].id);
    const fs::path open_list = r->folder / fmt::format("{}.branches", e.tabs()[0].id);
    EXPECT_TRUE(fs::exists(main_copy));
    EXPECT_FALSE(fs::exists(branch_copy));
    EXPECT_EQ(recovery_branches_parse(read(open_list)), std::vector<std::string>{e.tabs()[0].branches[0].id});
    run(e, "file.close");  // the branch tab
    ASSERT_EQ(e.tabs().size(), 1u);
    r->write_snapshots(e, true);
    EXPECT_TRUE(fs::exists(main_copy));
    EXPECT_FALSE(fs::exists(open_list));
    r->finish();
}

}  // namespace
}  // namespace zelto
