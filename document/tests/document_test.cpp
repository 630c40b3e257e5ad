/*
 * Checks the document's basic state and how it is written, copied and numbered. Writes go through
 * doc_node_mut, which marks the id as changed, drops the cached mask flag and gives the document a
 * private record if a copy still shares it. New pages draw ids from next_id, which must never hand
 * out an id that is already stored. The changed-id set is compared with a std::set over a long
 * random run, and the mask flag is read from several threads at once.
 */
#include "zelto/document/document.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "doc_tree_fixture.hpp"

namespace zelto {
namespace {

using namespace testing;

// The first page takes id 1 and leaves the counter at 2. It is also marked as changed, so code
// that reads the changed ids sees a new document's page.
TEST(Document, NewDocumentHasOnePage) {
    Document doc = doc_new_document("Untitled");
    ASSERT_EQ(doc.pages.size(), 1u);
    NodeId page = doc.pages[0];
    EXPECT_EQ(page, 1u);
    EXPECT_EQ(doc.next_id, 2u);
    EXPECT_EQ(doc.current_page, page);
    const Node* p = doc_node(doc, page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Page 1");
    ASSERT_TRUE(p->is<PageKind>());
    const PageKind& k = (*p->as<PageKind>());
    EXPECT_EQ(k.prototype.device, "None");
    EXPECT_EQ(k.prototype.custom_size, (Point{1280, 720}));
    EXPECT_TRUE(doc.changed.contains(page));
    EXPECT_TRUE(doc.libraries->enabled.empty());
    EXPECT_EQ(doc.color_profile, ColorProfile::srgb);
}

TEST(Document, ErrorTexts) {
    struct Case {
        DocError e;
        const char* want;
    };
    // The "other" error passes its text through unchanged, while the remaining ones build the
    // message around their ids, with the moved node first and the target second.
    for (const auto& [e, want] : std::to_array<Case>({
             {DocError::no_such_node(42), "no such node 42"},
             {DocError::cant_contain_children(7), "7 can't contain children"},
             {DocError::would_create_cycle(3, 9), "moving 3 into 9 would create a cycle"},
             {DocError::other("page"), "page"},
         }))
        EXPECT_EQ(e.message(), want);
}

// A failed write must leave no trace, and a successful one must mark the node and drop the cached
// mask flag.
TEST(Document, WriteAccessBookkeeping) {
    Document doc = doc_new_document("d");
    // Creating the document has already marked the page. Without this clear, the checks below
    // could not tell a new mark from that one.
    doc.changed.clear();
    auto missing = doc_node_mut(doc, 42);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DocError::no_such_node(42));
    EXPECT_TRUE(doc.changed.empty());
    // This variant reports a missing node as a null pointer instead of an error value.
    EXPECT_EQ(doc_node_mut_opt(doc, 42), nullptr);

    EXPECT_FALSE(doc_has_masks(doc));
    // peek reads the cached flag without computing it: the call above filled it in, and nullopt
    // stands for "not known".
    EXPECT_EQ(doc.has_masks.peek(), std::optional<bool>(false));
    NodeId page = first_page(doc);
    // Asking for write access is enough to reset the flag, even though nothing is assigned through
    // the pointer.
    auto n = doc_node_mut(doc, page);
    ASSERT_TRUE(n);
    EXPECT_EQ(doc.has_masks.peek(), std::nullopt) << "any write resets the flag";
    EXPECT_EQ(doc.changed.ids(), std::vector<NodeId>{page});
    // take returns the ids and empties the set in one go, where ids above leaves it as it was.
    EXPECT_EQ(doc.changed.take(), std::vector<NodeId>{page});
    EXPECT_TRUE(doc.changed.empty());
}

// The changed-id set against a plain set: rising runs, repeats of one id, erasing, clearing,
// taking, and copies that go on changing on their own.
TEST(Document, ChangedIdsMatchAPlainSetAcrossCopies) {
    // Each set travels with its plain model, so copying or moving a Copy keeps the two in step.
    struct Copy {
        ChangedNodes set;
        std::set<NodeId> want;
    };
    // The fixed seed makes a failing run repeatable.
    std::mt19937_64 rng(7);
    std::vector<Copy> copies(1);
    // An ASSERT in here returns from the lambda alone, so the test carries on with its next step
    // after a failure.
    auto check = [](const Copy& c) {
        ASSERT_EQ(c.set.ids(), std::vector<NodeId>(c.want.begin(), c.want.end()));
        ASSERT_EQ(c.set.size(), c.want.size());
        ASSERT_EQ(c.set.empty(), c.want.empty());
        // Probes absent ids as well as present ones. A rising run can reach 80 (78 + 1 + 1), which
        // this loop leaves to the ids comparison above.
        for (NodeId id = 0; id < 80; ++id) ASSERT_EQ(c.set.contains(id), c.want.contains(id)) << id;
    };
    NodeId next = 0;
    for (int step = 0; step < 5000; ++step) {
        Copy& c = copies[rng() % copies.size()];
        const NodeId id = rng() % 80;
        switch (rng() % 12) {
            case 0:
            case 1:
            case 2:  // a rising run, as layers are created
                // The run is shared by all copies, so one copy sees it with gaps. Past 78 it
                // starts again below 20, which inserts low ids after high ones.
                next = next >= 79 ? rng() % 20 : next + 1 + rng() % 2;
                c.set.insert(next);
                c.want.insert(next);
                break;
            case 3:
            case 4:  // a parent marked again and again
                c.set.insert(3);
                c.want.insert(3);
                break;
            case 5:
            case 6:
                c.set.insert(id);
                c.want.insert(id);
                break;
            case 7:
            case 8:
                // The id is often absent, and erasing it must then change nothing.
                c.set.erase(id);
                c.want.erase(id);
                break;
            case 9:
                // Emptying is kept rare so that the sets have time to grow: clear comes up in 1 of
                // 8 rounds here and take in about 1 of 4 of the others.
                if (rng() % 8 == 0) {
                    c.set.clear();
                    c.want.clear();
                } else if (rng() % 4 == 0) {
                    ASSERT_EQ(c.set.take(), std::vector<NodeId>(c.want.begin(), c.want.end()));
                    c.want.clear();
                }
                break;
            case 10:
                // The cap keeps the check of every copy after every step affordable.
                if (copies.size() < 6) copies.push_back(c);
                break;
            case 11: {
                const std::size_t from = rng() % copies.size();
                Copy moved = std::move(copies[from]);
                // A moved-from std::set has an unspecified content, so the model is cleared by
                // hand. The changed set gets no such help: it has to be empty after the move, or
                // the next check fails.
                copies[from].want.clear();
                copies[rng() % copies.size()] = std::move(moved);
                break;
            }
        }
        // All copies are checked, not just the one that was touched, so a write that leaks into a
        // copy sharing the same storage is caught at the step that caused it.
        for (const Copy& each : copies) check(each);
    }
    for (const Copy& each : copies) check(each);
}

// A clone shares its node tree and lists with the source. The first write on either side must
// separate just what it touches.
TEST(Document, CopiesShareRecordsUntilWritten) {
    Document a = doc_new_document("d");
    NodeId page = first_page(a);
    NodeId f = add_frame(a, page, a.next_id++);
    Document b = doc_document_clone(a);
    EXPECT_TRUE(a.nodes.same_tree(b.nodes));
    EXPECT_TRUE(a.styles.shares_with(b.styles));

    Node* w = *doc_node_mut(b, f);
    w->name = "renamed";
    EXPECT_EQ(doc_node(a, f)->name, "n" + std::to_string(f));
    EXPECT_EQ(doc_node(b, f)->name, "renamed");
    // This compares addresses, not contents: the page was not written, so both documents still
    // point to one record.
    EXPECT_EQ(doc_node(a, page), doc_node(b, page)) << "unchanged records stay shared";
    Node* again = *doc_node_mut(b, f);
    EXPECT_EQ(again, w) << "a record already private to this copy is not copied again";

    b.styles.mut().push_back(Style{});
    EXPECT_TRUE(a.styles->empty());
    // Libraries are shared in the same way and have their own function for write access.
    doc_libraries_make_mut(b).store = 99;
    EXPECT_FALSE(a.libraries->store.has_value());
}

// The write to is_mask leaves the flag unknown, so the eight threads may all find it missing and
// compute it on the same const document. Each must still get true.
TEST(Document, HasMasksIsComputedOnceAcrossReaders) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId f = add_frame(doc, page, doc.next_id++);
    (*doc_node_mut(doc, f))->is_mask = true;
    const Document shared = doc;
    std::atomic<int> computed_true{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 8; ++i)
        ts.emplace_back([&] {
            if (doc_has_masks(shared)) ++computed_true;
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(computed_true.load(), 8);
    Document copy = shared;
    EXPECT_EQ(copy.has_masks.peek(), std::optional<bool>(true)) << "a computed flag is copied";
}

// Each block brings the counter to an edge where adding one would repeat an id, leave the id space
// or replace a stored record. The call must then fail or skip ahead.
TEST(Document, IdAllocationNeverRepeatsOrReplaces) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    {
        Document doc = doc_new_document("d");
        doc.client = 1;
        // The upper 32 bits hold the client number 1 and the lower 32 the running number, here one
        // below their maximum. The page takes this id and the counter moves to 0xFFFFFFFF, from
        // where one more step would run into client 2's space.
        doc.next_id = (std::uint64_t{1} << 32) | 0xFFFFFFFEu;
        auto last = doc_add_page(doc, "P");
        ASSERT_TRUE(last);
        EXPECT_EQ(*last, (std::uint64_t{1} << 32) | 0xFFFFFFFEu);
        auto none = doc_add_page(doc, "Q");
        ASSERT_FALSE(none) << "the space's last number cannot advance the counter";
        EXPECT_EQ(doc_add_page(doc, "R").has_value(), false);
        EXPECT_EQ(doc.pages.size(), 2u);
    }
    {
        Document doc = doc_new_document("d");
        // Adding one here would wrap to 0. The call fails instead and leaves both the counter and
        // the page list as they were.
        doc.next_id = kMax;
        auto r = doc_add_page(doc, "P");
        EXPECT_FALSE(r);
        EXPECT_EQ(doc.next_id, kMax);
        EXPECT_EQ(doc.pages.size(), 1u);
    }
    {
        // A record stored under the largest id pins the counter there; no page may replace it.
        Document doc = doc_new_document("d");
        NodeId page = first_page(doc);
        ASSERT_TRUE(doc_insert_node(doc, NodeRef::make(make_node(kMax, FrameKind{})), page));
        // Inserting a node normally puts the counter above its id, but nothing lies above kMax.
        EXPECT_EQ(doc.next_id, kMax);
        EXPECT_FALSE(doc_add_page(doc, "P"));
        EXPECT_FALSE(doc_library_store_page(doc));
        EXPECT_TRUE(doc_node(doc, kMax)->is<FrameKind>());
    }
    {
        // A counter loaded below stored ids skips past them instead of replacing a record.
        Document doc = doc_new_document("d");
        NodeId page = first_page(doc);
        add_frame(doc, page, 5);
        add_frame(doc, page, 6);
        // Ids 5 and 6 are taken, so the new page gets 7.
        doc.next_id = 5;
        auto r = doc_add_page(doc, "P");
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, 7u);
        EXPECT_TRUE(doc_node(doc, 5)->is<FrameKind>());
    }
}

// The id is the same for every manifest, so two of them differ in version alone.
LibraryManifest manifest(std::uint64_t version) {
    LibraryManifest m;
    m.id = "L";
    m.version = version;
    return m;
}

// Two libraries are equal if they share one snapshot object or if their manifests are equal;
// either is enough. a and b match by snapshot despite versions 1 and 2, a and c by manifest
// despite separate snapshots, and a and d by neither. Null equals only null.
TEST(Document, PublishedLibraryEquality) {
    auto snap = std::make_shared<const Document>(doc_new_document("lib"));
    auto a = std::make_shared<PublishedLibrary>(PublishedLibrary{manifest(1), snap});
    auto b = std::make_shared<PublishedLibrary>(PublishedLibrary{manifest(2), snap});
    auto c = std::make_shared<PublishedLibrary>(
        PublishedLibrary{manifest(1), std::make_shared<const Document>()});
    auto d = std::make_shared<PublishedLibrary>(
        PublishedLibrary{manifest(3), std::make_shared<const Document>()});
    EXPECT_TRUE(doc_published_library_eq(nullptr, nullptr));
    EXPECT_FALSE(doc_published_library_eq(a, nullptr));
    EXPECT_TRUE(doc_published_library_eq(a, b)) << "same snapshot";
    EXPECT_TRUE(doc_published_library_eq(a, c)) << "equal descriptions";
    EXPECT_FALSE(doc_published_library_eq(a, d));
}

}  // namespace
}  // namespace zelto
