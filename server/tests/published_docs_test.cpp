#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <semaphore>
#include <stdexcept>
#include <string>

#include "published_docs.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/server/file_session.hpp"

namespace zelto::server {
namespace {

using namespace std::chrono_literals;
using Clock = PublishedDocs::Clock;

CollabDoc named(const std::string& name) { return collab_doc_from_document(doc_new_document(name)); }

std::vector<std::string> names_of(PublishedDocs::Gone gone) {
    std::vector<std::string> out;
    for (auto& d : gone) out.push_back(d.take()->doc.name);
    return out;
}

// A file nobody opens may hold its document only briefly: past its time, beyond the newest few, or
// once removed it goes; the one its publisher opens is handed over once.
TEST(PublishedDocs, OnlyTheNewestAreKeptForTheirTimeAndEachIsHandedOverOnce) {
    const Clock::time_point t0{};
    PublishedDocs kept(2, 30s);
    EXPECT_TRUE(kept.keep("a", named("A"), t0).empty());
    EXPECT_TRUE(kept.keep("b", named("B"), t0 + 1s).empty());
    // A third lets the oldest go.
    EXPECT_EQ(names_of(kept.keep("c", named("C"), t0 + 2s)), std::vector<std::string>{"A"});
    EXPECT_EQ(kept.size(), 2U);
    // Published again: the newer document stands, the older goes.
    EXPECT_EQ(names_of(kept.keep("b", named("B2"), t0 + 3s)), std::vector<std::string>{"B"});

    auto b = kept.take("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->take()->doc.name, "B2");
    EXPECT_FALSE(kept.take("b"));
    EXPECT_FALSE(kept.take("a"));

    // Removing a file lets its document go at once.
    EXPECT_TRUE(kept.keep("d", named("D"), t0 + 4s).empty());
    EXPECT_EQ(names_of(kept.drop(std::string("d"), t0 + 5s)), std::vector<std::string>{"D"});
    // Not yet past its time, then past it.
    EXPECT_TRUE(kept.drop(std::nullopt, t0 + 31s).empty());
    EXPECT_EQ(names_of(kept.drop(std::nullopt, t0 + 32s)), std::vector<std::string>{"C"});
    EXPECT_EQ(kept.size(), 0U);
}

// A publish hands its document on while its positions are still being made: it is kept and handed over
// as one made already, and its taker waits for the making, getting what making it at once gives.
TEST(PublishedDocs, ADocumentStillBeingMadeIsHandedOnAndTakenWhole) {
    Document doc = doc_new_document("Poster");
    const NodeId page = doc.pages.at(0);
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "Card", 0, 0, 200, 100);
    for (int i = 0; i < 40; ++i)
        (void)doc_create_node(doc, i % 4 == 0 ? page : frame, RectangleKind{}, "R" + std::to_string(i), i, i, 10, 10);
    (void)doc_add_page(doc, "Second");
    const auto at_once = session_encode_snapshot(collab_doc_from_document(doc));
    ASSERT_TRUE(at_once);

    std::binary_semaphore go(0);
    PublishedDoc making = PublishedDoc::making(doc, [&go] { (void)go.try_acquire_for(120s); });
    EXPECT_FALSE(making.ready());
    PublishedDocs kept(2, 30s);
    EXPECT_TRUE(kept.keep("a", std::move(making), Clock::time_point{}).empty());
    auto taken = kept.take("a");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->ready());
    go.release();
    auto made = taken->take();
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(session_encode_snapshot(*made), at_once);

    // One made already is ready as it stands.
    EXPECT_TRUE(PublishedDoc(collab_doc_from_document(doc)).ready());
}

// A making that fails (memory run out on its thread) ends neither the process nor its taker's wait: the
// taker is told why, as is a making that throws anything else.
TEST(PublishedDocs, AMakingThatFailsIsToldToItsTaker) {
    struct Case {
        const char* what;
        std::function<void()> first;
        std::string_view said;
    };
    const Case cases[] = {
        {"memory run out", [] { throw std::bad_alloc(); }, "out of memory"},
        {"an exception", [] { throw std::runtime_error("a broken document"); }, "a broken document"},
    };
    for (const Case& k : cases) {
        PublishedDoc making = PublishedDoc::making(doc_new_document("Poster"), k.first);
        auto made = making.take();
        ASSERT_FALSE(made) << k.what;
        EXPECT_NE(made.error().find(k.said), std::string::npos) << k.what << ": " << made.error();
        EXPECT_TRUE(making.ready()) << k.what;
    }
}

}  // namespace
}  // namespace zelto::server
