/*
 * Runs the group committer against a real SQLite store behind a wrapper that can hold a group,
 * fail its appends or throw before it. Each test submits parts tagged with a file, a state number
 * and a numbered callback. It then compares the answers that come back with what the store holds
 * and what the committer counted. Answers can arrive on the committer's own thread, so a test
 * waits for them before it looks at the store or changes how the wrapper behaves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>

#include "flaky_store.hpp"
#include "server_test_dir.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/server/store_committer.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

// Members are destroyed in reverse order, so the store is closed before its folder is removed. The
// three files exist before any part is submitted for them.
struct CommitterRig {
    test::TempDir dir;
    std::unique_ptr<FlakyStore> store;
    CommitterRig() {
        auto s = open_sqlite_store(dir.path + "/server.db");
        EXPECT_TRUE(s);
        store = std::make_unique<FlakyStore>(std::move(*s));
        for (const char* id : {"f1", "f2", "f3"}) {
            StoredFile f;
            f.id = id;
            f.name = id;
            EXPECT_TRUE(store->create_file(f, StoreBytes{1}));
        }
    }
};

// The body is the sequence number as a single byte, so a test can tell from the log which batch
// was stored: seq 3 gives the body {3}. Bodies stay distinct only up to seq 255.
StoreAppend committer_part(std::string file, std::uint64_t seq) {
    return StoreAppend{std::move(file), {StoredBatch{seq, 5, seq, {static_cast<std::uint8_t>(seq)}}}, 10, {}, 0, {}, {}, {}, {}};
}

// What came back for each submission, waited for.
struct CommitterAnswers {
    // Guards `got` while answers can still come. The tests read it without the lock once
    // everything submitted has been answered.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<int, StoreResult<void>>> got;
    // The callback keeps a pointer to this object, so the answers must outlive the committer; the
    // tests declare them first for that reason.
    StoreCommitter::Done done(int n) {
        return [this, n](StoreResult<void> r) {
            std::lock_guard lock(mutex);
            got.emplace_back(n, std::move(r));
            cv.notify_all();
        };
    }
    // False when they didn't come within a generous budget.
    bool wait(std::size_t count) {
        // `count` is the total since the start, not the number of new answers: after wait(1),
        // wait(2) waits for one more.
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(120), [&] { return got.size() >= count; });
    }
};

TEST(StoreCommitter, WhatComesDuringACommitSharesTheNextInOrder) {
    CommitterRig rig;
    std::promise<void> entered;
    std::promise<void> go;
    auto held = go.get_future().share();
    bool first = true;
    rig.store->before_group = [&](std::size_t) {
        // Only the first group blocks. A second pass would set `entered` again, which throws.
        if (!std::exchange(first, false)) return;
        entered.set_value();
        held.wait();
    };
    CommitterAnswers answers;
    StoreCommitter committer(*rig.store);
    committer.submit(committer_part("f1", 1), 1, answers.done(0));
    // Without this wait the later parts could slip into the first commit, and the group sizes
    // below would vary from run to run.
    entered.get_future().wait();
    // The writer is inside the first commit: these wait and go together, three files' worth.
    committer.submit(committer_part("f1", 2), 1, answers.done(1));
    committer.submit(committer_part("f2", 1), 2, answers.done(2));
    committer.submit(StoreAppend{"f3", {}, 0, {}, 0, {}, {}, {}, {}}, 3, answers.done(3));
    committer.submit(committer_part("f1", 3), 1, answers.done(4));
    go.set_value();
    answers.wait(5);
    // Four submissions waited but the second group counts 3, because seq 2 and seq 3 of f1 are
    // merged into one entry.
    EXPECT_EQ(rig.store->groups, (std::vector<std::size_t>{1, 3}));
    for (std::size_t i = 0; i < answers.got.size(); ++i) {
        EXPECT_EQ(answers.got[i].first, static_cast<int>(i));
        EXPECT_TRUE(answers.got[i].second);
    }
    auto log = rig.store->batches_after("f1", 1);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 2U);
    EXPECT_EQ((*log)[1].body, (StoreBytes{3}));
    EXPECT_EQ(committer.stats().commits, 2U);
    // Two commits carry four batches: f1 has three and f2 one, while the part for f3 has none and
    // is still answered.
    EXPECT_EQ(committer.stats().batches, 4U);
}

TEST(StoreCommitter, AfterAFailureLaterPartsOfThatStateAreNotWritten) {
    CommitterRig rig;
    CommitterAnswers answers;
    StoreCommitter committer(*rig.store);
    committer.submit(committer_part("f1", 1), 1, answers.done(0));
    answers.wait(1);
    rig.store->fail_appends = true;
    committer.submit(committer_part("f1", 2), 1, answers.done(1));
    // The failure must be answered before the flag is cleared, or seq 2 might still be stored.
    answers.wait(2);
    rig.store->fail_appends = false;
    // Seq 3 after a lost seq 2 would leave a gap in the log: refused; another state's part is kept.
    committer.submit(committer_part("f1", 3), 1, answers.done(2));
    committer.submit(committer_part("f2", 1), 2, answers.done(3));
    answers.wait(4);
    EXPECT_TRUE(answers.got[0].second);
    ASSERT_FALSE(answers.got[1].second);
    EXPECT_NE(answers.got[1].second.error().text.find("disk is full"), std::string::npos);
    ASSERT_FALSE(answers.got[2].second);
    EXPECT_EQ(answers.got[2].second.error().text, "an earlier change of this file couldn't be stored");
    EXPECT_TRUE(answers.got[3].second);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 1U);
    EXPECT_EQ(rig.store->batches_after("f2", 0)->size(), 1U);
    // Both the part the store failed and the one refused after it count.
    EXPECT_EQ(committer.stats().failures, 2U);
}

TEST(StoreCommitter, StoppingCommitsWhatWaits) {
    CommitterRig rig;
    CommitterAnswers answers;
    {
        // Leaving this scope must write and answer all that is queued, which is why the count is
        // read next without waiting.
        StoreCommitter committer(*rig.store);
        for (std::uint64_t seq = 1; seq <= 20; ++seq) committer.submit(committer_part("f1", seq), 1, answers.done(0));
    }
    EXPECT_EQ(answers.got.size(), 20U);
    for (const auto& [n, r] : answers.got) EXPECT_TRUE(r);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 20U);
    // Once stopped, a part is refused at once and nothing is written.
    StoreCommitter late(*rig.store);
    late.stop();
    // Seq 21 would follow 20 without a gap, so only the stop can be the reason for the refusal.
    // The answer is there when submit returns.
    late.submit(committer_part("f1", 21), 1, answers.done(1));
    ASSERT_EQ(answers.got.size(), 21U);
    EXPECT_FALSE(answers.got.back().second);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 20U);
}

// A round whose writing throws (a broken invariant, memory run out) is counted once and each of its
// waiters answered with a refusal; the writer goes on: another session's part is stored after it, while
// the broken session's later parts are refused (they would follow a gap).
TEST(StoreCommitter, ARoundThatThrowsIsAnsweredAndTheWriterGoesOn) {
    CommitterRig rig;
    CommitterAnswers answers;
    // The count may already be above zero, so only its growth is compared.
    const std::uint64_t before = owned_thread_failures("internal error");
    std::atomic<bool> throws{true};
    rig.store->before_group = [&](std::size_t) {
        if (throws.exchange(false)) zelto_assert(false, "a broken invariant");
    };
    StoreCommitter committer(*rig.store);
    committer.submit(committer_part("f1", 1), 1, answers.done(0));
    ASSERT_TRUE(answers.wait(1));
    // Read right after the answer, so the failure has to be counted before the waiters are told.
    EXPECT_EQ(owned_thread_failures("internal error"), before + 1);
    ASSERT_FALSE(answers.got.back().second);
    EXPECT_TRUE(committer.working());
    committer.submit(committer_part("f2", 1), 2, answers.done(1));
    ASSERT_TRUE(answers.wait(2));
    EXPECT_TRUE(answers.got.back().second) << answers.got.back().second.error();
    committer.submit(committer_part("f1", 2), 1, answers.done(2));
    ASSERT_TRUE(answers.wait(3));
    EXPECT_FALSE(answers.got.back().second);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 0U);
    EXPECT_EQ(rig.store->batches_after("f2", 0)->size(), 1U);
}

}  // namespace
}  // namespace zelto::server
