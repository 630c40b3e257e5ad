// The store through its own failures: its log copied back, a write or read that throws or fails leaving
// its connection clean, every waiter answered, nothing answered ok that isn't stored. Each engine, SQLite
// in a folder of the test's own and PostgreSQL in a cluster of the test's own.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "store_engines.hpp"
#include "store_fault_plan.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_committer.hpp"
#include "zelto/server/team_store.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

using test::FailMatching;
using test::FailNth;
using test::FaultsInForce;
using test::store_test_file;

constexpr auto kGuardBudget = std::chrono::seconds(120);

std::uint64_t guard_file_size(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

StoreAppend guard_part(std::string file, std::uint64_t from, std::uint64_t to) {
    StoreAppend p{std::move(file), {}, 10, {}, 0, {}, {}, {}, {}};
    for (std::uint64_t seq = from; seq <= to; ++seq) p.batches.push_back(StoredBatch{seq, 5, seq, {static_cast<std::uint8_t>(seq)}});
    return p;
}

// A committer's answer, waited for.
class GuardAnswer {
public:
    StoreCommitter::Done done() {
        return [this](StoreResult<void> r) {
            std::lock_guard lock(mutex_);
            got_ = std::move(r);
            cv_.notify_all();
        };
    }
    // Nothing when no answer came within the budget.
    std::optional<StoreResult<void>> wait() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, kGuardBudget, [&] { return got_.has_value(); });
        return got_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::optional<StoreResult<void>> got_;
};

// `part` through `committer`, answered or not.
std::optional<StoreResult<void>> guard_commit(StoreCommitter& committer, StoreAppend part, std::uint64_t generation) {
    GuardAnswer answer;
    committer.submit(std::move(part), generation, answer.done());
    return answer.wait();
}

class StoreGuards : public test::StoreEngineTest {
protected:
    std::unique_ptr<ServerStore> open() {
        auto s = open_store();
        EXPECT_TRUE(s) << s.error();
        return s ? std::move(*s) : nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, StoreGuards, ::testing::Values("sqlite", "postgresql"));

// What SQLite's log holds is copied back into the database file as it comes, and the log cut once the
// copy is through: neither it nor a restart's replay of it grows with everything ever committed.
TEST_P(StoreGuards, TheLogIsCopiedBackIntoTheDatabaseAndCut) {
    if (pg_) GTEST_SKIP() << "PostgreSQL keeps its own log";
    auto store = open();
    ASSERT_TRUE(store);
    const StoreBytes snapshot(std::size_t{1} << 20, 7);
    constexpr int kFiles = 24;
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(store->create_file(store_test_file(fmt::format("f{}", i)), snapshot));
    const std::uint64_t written = std::uint64_t{kFiles} << 20;
    const std::string db = db_path();
    const bool through = testkit::wait_until(
        [&] { return guard_file_size(db) >= written && guard_file_size(db + "-wal") <= (std::uint64_t{4} << 20); }, kGuardBudget);
    EXPECT_TRUE(through) << "database " << guard_file_size(db) << " bytes, log " << guard_file_size(db + "-wal") << " bytes";
    EXPECT_EQ(store->log_bytes(), guard_file_size(db + "-wal"));
    EXPECT_EQ(store->snapshot("f3")->size(), snapshot.size());
}

// Writes that never pause leave the background checkpoint no moment to cut the log: the writer does,
// between its transactions, so the log stays bounded however much goes through.
TEST_P(StoreGuards, TheLogStaysBoundedUnderWritesThatNeverPause) {
    if (pg_) GTEST_SKIP() << "PostgreSQL keeps its own log";
    auto store = open();
    ASSERT_TRUE(store);
    const StoreBytes snapshot(std::size_t{1} << 20, 7);
    const std::string log = db_path() + "-wal";
    std::uint64_t most = 0;
    for (int i = 0; i < 160; ++i) {
        ASSERT_TRUE(store->create_file(store_test_file(fmt::format("f{}", i)), snapshot));
        most = std::max(most, guard_file_size(log));
    }
    EXPECT_LT(most, std::uint64_t{64} << 20) << "the log reached " << most << " bytes";
}

// A read that throws (memory run out reading a snapshot) hands its connection back rolled back: later
// reads have their connections, and no reader is left holding the log where it was.
TEST_P(StoreGuards, AReadThatThrowsGivesItsConnectionBackClean) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->create_file(store_test_file("f1"), StoreBytes{1, 2, 3}));
    {
        FailMatching faults("FROM snapshot_parts", StoreFault::no_memory);
        FaultsInForce in_force(faults);
        for (std::size_t i = 0; i < kDefaultStoreThreads + 1; ++i) EXPECT_THROW((void)store->snapshot("f1"), std::bad_alloc);
        EXPECT_GT(faults.hits.load(), 0);
    }
    ASSERT_TRUE(store->append_batch("f1", StoredBatch{1, 5, 1, {9}}, 120));
    EXPECT_EQ(*store->snapshot("f1"), (StoreBytes{1, 2, 3}));
    EXPECT_EQ(store->batches_after("f1", 0)->size(), 1U);
    if (pg_) return;
    // A reader inside its transaction would hold the log from its snapshot on: a checkpoint couldn't cut it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    int busy = -1;
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)",
                           [](void* out, int, char** row, char**) {
                               *static_cast<int*>(out) = std::atoi(row[0]);
                               return 0;
                           },
                           &busy, &err),
              SQLITE_OK)
        << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    EXPECT_EQ(busy, 0) << "a read connection still holds the log";
}

// A group commit that throws once begun (memory run out at its commit) is rolled back and its waiter
// refused; what the writer runs next is never inside that transaction: a link answered revoked is gone
// for every other connection too.
TEST_P(StoreGuards, ACommitThatThrowsIsRefusedAndLeavesNoTransactionOpen) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->create_file(store_test_file("f1"), StoreBytes{1}, std::vector<StoredLink>{{"l1", "f1", false, "", 1, "d"}}));
    StoreCommitter committer(*store);
    {
        FailMatching faults("COMMIT", StoreFault::no_memory);
        FaultsInForce in_force(faults);
        const auto answer = guard_commit(committer, guard_part("f1", 1, 2), 1);
        ASSERT_TRUE(answer) << "the waiter was never answered";
        EXPECT_FALSE(*answer);
        ASSERT_GT(faults.hits.load(), 0);
    }
    EXPECT_TRUE(committer.working());
    auto revoked = store->revoke_link("f1", "l1");
    ASSERT_TRUE(revoked) << revoked.error();
    EXPECT_TRUE(*revoked);
    const auto later = guard_commit(committer, guard_part("f1", 1, 1), 2);
    ASSERT_TRUE(later && *later) << (later ? later->error().text : "not answered");
    auto other = open();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->links("f1")->empty()) << "the revoke was answered but not committed";
    EXPECT_EQ(other->batches_after("f1", 0)->size(), 1U);
    committer.stop();
    store.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->links("f1")->empty());
}

// A team store's write whose rollback fails too leaves its transaction open: the next call ends it
// before it runs, so a block answered ok is there for every other connection.
TEST_P(StoreGuards, ATeamWriteNeverRunsInsideATransactionLeftOpen) {
    auto store = open();
    ASSERT_TRUE(store);
    auto opened = open_team_store();
    ASSERT_TRUE(opened) << opened.error().text;
    TeamStore& team = **opened;
    {
        test::FailEach faults({{"INSERT INTO libraries", StoreFault::io}, {"ROLLBACK", StoreFault::io}});
        FaultsInForce in_force(faults);
        EXPECT_FALSE(team.library_publish("f1", StoreBytes{1}, {}, 10));
    }
    ASSERT_TRUE(team.block("203.0.113.9", 20));
    auto other = open_team_store();
    ASSERT_TRUE(other) << other.error().text;
    auto blocked = (*other)->is_blocked("203.0.113.9");
    ASSERT_TRUE(blocked) << blocked.error().text;
    EXPECT_TRUE(*blocked) << "the block was answered but not committed";
}

// A store whose writes fail for the database says so until one goes through again; a write refused
// for its row (a link id taken) says nothing of the store.
TEST_P(StoreGuards, AStoreThatCantWriteSaysSoUntilAWriteGoesThrough) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->create_file(store_test_file("f1"), StoreBytes{1}));
    const StoredLink link{"l1", "f1", false, "", 1, "d"};
    ASSERT_TRUE(store->add_link(link));
    EXPECT_FALSE(store->add_link(link));
    EXPECT_TRUE(store->writable());
    for (const StoreFault fault : {StoreFault::io, StoreFault::busy, StoreFault::no_memory}) {
        {
            FailMatching faults("UPDATE files", fault);
            FaultsInForce in_force(faults);
            bool refused = false;
            try {
                refused = !store->rename_file("f1", "Lost", 200);
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            EXPECT_TRUE(refused);
            EXPECT_FALSE(store->writable());
            // Reads go on meanwhile.
            EXPECT_EQ((*store->file("f1"))->name, "Poster");
        }
        store->probe();
        EXPECT_TRUE(store->writable());
    }
    ASSERT_TRUE(store->rename_file("f1", "Kept", 300));
    EXPECT_EQ((*open()->file("f1"))->name, "Kept");
}

// What one run of the workload asked and what it was told.
struct FaultRun {
    std::string f, g;
    bool f_made = false, g_made = false;
    std::vector<std::uint64_t> acked_seqs;  // of f
    bool folded_acked = false;
    bool renamed = false, opened = false, next_client = false, linked = false, revoked = false, coded = false,
         named = false, compacted = false, reported = false;
    bool unanswered = false;
};

// Each of the store's calls in a run; an exception is a refusal.
template <class F>
bool fault_try(F&& call) {
    try {
        return static_cast<bool>(call());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void fault_workload(ServerStore& store, StoreCommitter& committer, FaultRun& run) {
    run.f_made = fault_try([&] {
        return store.create_file(store_test_file(run.f), StoreBytes{1, 2, 3}, std::vector<StoredLink>{{run.f + "l1", run.f, false, "", 1, "d"}},
                                 std::vector<std::string>{"Ann"});
    });
    run.g_made = fault_try([&] { return store.create_file(store_test_file(run.g), StoreBytes{4}); });
    const std::uint64_t generation = committer_next_generation();
    struct Sent {
        GuardAnswer answer;
        std::vector<std::uint64_t> seqs;
        bool folds = false;
    };
    std::vector<std::unique_ptr<Sent>> sent;
    const auto submit = [&](StoreAppend part, std::uint64_t gen, bool of_f) {
        auto s = std::make_unique<Sent>();
        if (of_f)
            for (const StoredBatch& b : part.batches) s->seqs.push_back(b.seq);
        s->folds = part.fold.has_value();
        committer.submit(std::move(part), gen, s->answer.done());
        sent.push_back(std::move(s));
    };
    submit(guard_part(run.f, 1, 2), generation, true);
    submit(guard_part(run.g, 1, 1), committer_next_generation(), false);
    for (auto& s : sent) {
        const auto got = s->answer.wait();
        if (!got) run.unanswered = true;
        else if (*got) run.acked_seqs.insert(run.acked_seqs.end(), s->seqs.begin(), s->seqs.end());
    }
    sent.clear();
    StoreAppend folding = guard_part(run.f, 3, 3);
    folding.fold = StoreBytes{9, 9};
    folding.fold_seq = 2;
    folding.fold_clients = StoreAuthors{{5, 2}};
    folding.names = {{"Bob", 3}};
    folding.next_client = 4;
    submit(std::move(folding), generation, true);
    if (const auto got = sent.back()->answer.wait(); !got) run.unanswered = true;
    else if (*got) {
        run.acked_seqs.push_back(3);
        run.folded_acked = true;
    }
    run.renamed = fault_try([&] { return store.rename_file(run.f, "Renamed", 200); });
    run.opened = fault_try([&] { return store.set_opened(run.f, 500); });
    run.next_client = fault_try([&] { return store.set_next_client(run.f, 9); });
    run.linked = fault_try([&] { return store.add_link(StoredLink{run.f + "l2", run.f, true, "x", 2, "e"}); });
    run.revoked = fault_try([&]() -> bool {
        auto r = store.revoke_link(run.f, run.f + "l1");
        return r && *r;
    });
    run.coded = fault_try([&] { return store.add_code(StoredCode{run.f + "code", run.f, run.f + "l2", "e", 3}); });
    run.named = fault_try([&] { return store.add_name(run.f, "Cat", 5); });
    run.compacted = fault_try([&] { return store.compact(run.g, 1, StoreBytes{5, 5}); });
    run.reported = fault_try([&] { return store.add_report(StoredReport{1, run.f, run.f + "l2", "127.0.0.1", "spam"}); });
    // Reads: what they say isn't checked here, only that they end.
    (void)fault_try([&] { return store.file(run.f); });
    (void)fault_try([&] { return store.snapshot(run.f); });
    (void)fault_try([&] { return store.batches_after(run.f, 0); });
    (void)fault_try([&] { return store.client_batches(run.f); });
    (void)fault_try([&] { return store.links(run.f); });
    (void)fault_try([&] { return store.code(run.f + "code"); });
    (void)fault_try([&] { return store.codes(run.f); });
    (void)fault_try([&] { return store.names(run.f); });
    (void)fault_try([&] { return store.counts(run.f); });
}

// Every acknowledged write of `run` is in `store`.
void fault_check(ServerStore& store, const FaultRun& run, const std::string& what) {
    auto f = store.file(run.f);
    ASSERT_TRUE(f) << what << ": " << f.error().text;
    EXPECT_EQ(f->has_value(), run.f_made) << what;
    if (auto g = store.file(run.g); g) {
        EXPECT_EQ(g->has_value(), run.g_made) << what;
    }
    if (run.g_made && run.compacted) {
        EXPECT_EQ(*store.snapshot(run.g), (StoreBytes{5, 5})) << what;
    }
    if (!run.f_made) return;
    const StoredFile& file = **f;
    if (run.renamed) {
        EXPECT_EQ(file.name, "Renamed") << what;
    }
    if (run.opened) {
        EXPECT_EQ(file.opened, 500U) << what;
    }
    if (run.next_client) {
        EXPECT_EQ(file.next_client, 9U) << what;
    }
    for (const std::uint64_t seq : run.acked_seqs) EXPECT_GE(file.seq, seq) << what;
    auto log = store.batches_after(run.f, file.snapshot_seq);
    ASSERT_TRUE(log) << what;
    for (const std::uint64_t seq : run.acked_seqs) {
        if (seq > file.snapshot_seq) {
            EXPECT_TRUE(std::ranges::any_of(*log, [&](const StoredBatch& b) { return b.seq == seq; })) << what << ": batch " << seq;
        }
    }
    if (file.snapshot_seq == 2) {
        EXPECT_EQ(*store.snapshot(run.f), (StoreBytes{9, 9})) << what;
    } else {
        EXPECT_EQ(*store.snapshot(run.f), (StoreBytes{1, 2, 3})) << what;
    }
    if (run.folded_acked) {
        const auto names = *store.names(run.f);
        EXPECT_TRUE(std::ranges::any_of(names, [](const auto& n) { return n.first == "Bob"; })) << what;
    }
    const auto links = *store.links(run.f);
    const auto has_link = [&](const std::string& id) {
        return std::ranges::any_of(links, [&](const StoredLink& l) { return l.id == id; });
    };
    if (run.linked) {
        EXPECT_TRUE(has_link(run.f + "l2")) << what;
    }
    if (run.revoked) {
        EXPECT_FALSE(has_link(run.f + "l1")) << what;
    }
    if (run.coded && run.linked) {
        EXPECT_TRUE(*store.code(run.f + "code")) << what;
    }
    if (run.named) {
        const auto names = *store.names(run.f);
        EXPECT_TRUE(std::ranges::any_of(names, [](const auto& n) { return n.first == "Cat"; })) << what;
    }
    if (run.reported) {
        EXPECT_GE(store.counts(run.f)->file_reports, 1U) << what;
    }
}

// A failure at each of the store's calls in turn (the first, the second, ... until a run meets none):
// out of memory, an I/O error, a busy database. After each: every waiter was answered, every write
// answered ok is stored (read back through a store opened anew), and the store writes again once the
// fault is gone.
TEST_P(StoreGuards, AFaultAtEachStoreCallLosesNothingAcknowledged) {
    constexpr int kMostCalls = 2000;
    int run_no = 0;
    for (const StoreFault fault : {StoreFault::no_memory, StoreFault::io, StoreFault::busy}) {
        bool passed_clean = false;
        for (int nth = 1; nth <= kMostCalls && !passed_clean; ++nth) {
            const std::string what = fmt::format("fault {} at call {}", static_cast<int>(fault), nth);
            FaultRun run;
            run.f = fmt::format("r{}f", run_no);
            run.g = fmt::format("r{}g", run_no);
            ++run_no;
            auto store = open();
            ASSERT_TRUE(store) << what;
            {
                StoreCommitter committer(*store);
                FailNth faults(nth, fault);
                {
                    FaultsInForce in_force(faults);
                    fault_workload(*store, committer, run);
                }
                passed_clean = !faults.hit;
                ASSERT_FALSE(run.unanswered) << what << ": a waiter was never answered";
                // Usable again: a write goes through at once.
                auto again = store->create_file(store_test_file(run.f + "again"), StoreBytes{1});
                ASSERT_TRUE(again) << what << ": " << again.error().text;
                EXPECT_TRUE(store->writable()) << what;
                const auto later = guard_commit(committer, guard_part(run.f + "again", 1, 1), committer_next_generation());
                ASSERT_TRUE(later && *later) << what;
            }
            store.reset();
            auto reopened = open();
            ASSERT_TRUE(reopened) << what;
            fault_check(*reopened, run, what);
            if (passed_clean) {
                // The run without a fault did all it asked.
                EXPECT_TRUE(run.f_made && run.g_made && run.renamed && run.revoked && run.folded_acked && run.compacted) << what;
                EXPECT_EQ(run.acked_seqs.size(), 3U) << what;
            }
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(passed_clean) << "a run still met a fault after " << kMostCalls << " calls";
        RecordProperty(fmt::format("runs_{}", static_cast<int>(fault)), run_no);
    }
}

}  // namespace
}  // namespace zelto::server
