/*
 * Checks how a layer name splits into a base and a trailing number, and how the next free name for
 * a base follows from the names in a document. The second test edits one document step by step and
 * asks both with and without a cache, so its steps depend on their order.
 */
#include "zelto/doc/numbered_names.hpp"

#include <gtest/gtest.h>

#include <array>

#include "doc_tree_fixture.hpp"

namespace zelto {
namespace {

using namespace testing;

// A plus sign and leading zeros are accepted, a minus sign is not, and the base must not be empty,
// so " 4" gives nothing.
TEST(NumberedNames, SplitReadsBaseAndNumber) {
    using Split = std::optional<std::pair<std::string_view, std::uint64_t>>;
    struct Case {
        const char* name;
        Split want;
    };
    for (auto [name, want] : std::to_array<Case>({
             {"Frame 7", Split{{"Frame", 7}}},
             {"Frame +12", Split{{"Frame", 12}}},
             {"Frame 007", Split{{"Frame", 7}}},
             {"Big Frame 3", Split{{"Big Frame", 3}}},
             {"Frame 18446744073709551615", Split{{"Frame", 18446744073709551615ull}}},
             // One past 64 bits is no number at all, not the largest one.
             {"Frame 18446744073709551616", std::nullopt},
             {"Frame 99999999999999999999999", std::nullopt},
             {"Frame -3", std::nullopt},
             {"Frame x", std::nullopt},
             {"Frame +", std::nullopt},
             {"Frame ", std::nullopt},
             {"Frame", std::nullopt},
             {" 4", std::nullopt},
         }))
        EXPECT_EQ(doc_name_number_split(name), want) << name;
}

TEST(NumberedNames, NextNameCountsEveryPageAndIgnoresOverflow) {
    Document doc = doc_new_document("d");
    const NodeId p = first_page(doc);
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 1");
    add(doc, p, make_node(10, FrameKind{}, 10, 10, "Frame 1"));
    add(doc, p, make_node(11, FrameKind{}, 10, 10, "Frame +12"));
    add(doc, p, make_node(12, FrameKind{}, 10, 10, "Frame x"));
    add(doc, p, make_node(13, FrameKind{}, 10, 10, "Frame 99999999999999999999"));
    add(doc, p, make_node(14, FrameKind{}, 10, 10, "Group 40"));
    NameNumbers cache;
    // "Frame +12" counts as 12 and is the highest, so 13 follows. "Frame x" and the twenty-digit
    // name have no usable number, and "Group 40" has another base.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 13");
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 13");
    EXPECT_EQ(doc_next_numbered_name(doc, "Group", &cache), "Group 41");
    EXPECT_EQ(doc_next_numbered_name(doc, "Section", &cache), "Section 1");

    // The cache follows a changed document as a fresh pass does.
    doc_node_mut_opt(doc, 11)->name = "Frame 2";
    // With 12 renamed to 2, the Frame numbers left are 1 and 2.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 3");
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 3");

    // The largest 64-bit number is followed exactly, without wrapping to 0.
    doc_node_mut_opt(doc, 12)->name = "Frame 18446744073709551615";
    // This result is one past what the split test above accepts as a number.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 18446744073709551616");
}

}  // namespace
}  // namespace zelto
