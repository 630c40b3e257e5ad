#include <gtest/gtest.h>

#include "published_docs.hpp"
#include "zelto/document/document.hpp"

namespace zelto::server {
namespace {

using namespace std::chrono_literals;
using Clock = PublishedDocs::Clock;

CollabDoc named(const std::string& name) { return collab_doc_from_document(doc_new_document(name)); }

std::vector<std::string> names_of(const PublishedDocs::Gone& gone) {
    std::vector<std::string> out;
    for (const auto& d : gone) out.push_back(d->doc.name);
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
    EXPECT_EQ(b->doc.name, "B2");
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

}  // namespace
}  // namespace zelto::server
