/*
 * Checks how numbered names are split, counted up and handed out for a document. Numbers are
 * handled as decimal digit strings, so they can grow past 64 bits without loss. The last test
 * edits one document step by step and asks for names with and without a shared NameNumbers cache,
 * so each expected name depends on the edits before it.
 */
#include "zelto/document/numbered_names.hpp"

#include <gtest/gtest.h>

#include <array>

#include "doc_tree_fixture.hpp"

namespace zelto {
namespace {

using namespace testing;

TEST(NumberedNames, SplitReadsBaseAndNumber) {
    using Split = std::optional<std::pair<std::string_view, std::string_view>>;
    struct Case {
        const char* name;
        Split want;
    };
    // Leading zeros are dropped, so "Frame 000" leaves an empty digit string, which the increment
    // test below counts as zero: "" becomes "1". A plus sign is accepted and dropped, a minus sign
    // is not, and both a base and at least one digit are required.
    for (auto [name, want] : std::to_array<Case>({
             {"Frame 7", Split{{"Frame", "7"}}},
             {"Frame +12", Split{{"Frame", "12"}}},
             {"Frame 007", Split{{"Frame", "7"}}},
             {"Frame 000", Split{{"Frame", ""}}},
             {"Big Frame 3", Split{{"Big Frame", "3"}}},
             // Numbers past 64 bits are numbers too.
             {"Frame 99999999999999999999999", Split{{"Frame", "99999999999999999999999"}}},
             {"Frame -3", std::nullopt},
             {"Frame x", std::nullopt},
             {"Frame +", std::nullopt},
             {"Frame ", std::nullopt},
             {"Frame", std::nullopt},
             {" 4", std::nullopt},
         }))
        EXPECT_EQ(doc_name_number_split(name), want) << name;
}

TEST(NumberedNames, DecimalIncrementCarries) {
    struct Case {
        const char* digits;
        const char* want;
    };
    for (auto [digits, want] : std::to_array<Case>({{"", "1"},
                                                    {"7", "8"},
                                                    {"19", "20"},
                                                    {"999", "1000"},
                                                    {"18446744073709551615", "18446744073709551616"},
                                                    {"99999999999999999999", "100000000000000000000"}}))
        EXPECT_EQ(doc_decimal_increment(digits), want) << digits;
}

TEST(NumberedNames, NextNameCountsEveryPageAndNumbersOfAnyLength) {
    Document doc = doc_new_document("d");
    const NodeId p = first_page(doc);
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 1");
    add(doc, p, make_node(10, FrameKind{}, 10, 10, "Frame 1"));
    add(doc, p, make_node(11, FrameKind{}, 10, 10, "Frame +12"));
    add(doc, p, make_node(12, FrameKind{}, 10, 10, "Frame x"));
    add(doc, p, make_node(13, FrameKind{}, 10, 10, "Frame 900"));
    add(doc, p, make_node(14, FrameKind{}, 10, 10, "Group 40"));
    NameNumbers cache;
    // The result is one above the highest number, not the first gap: 1, 12 and 900 give 901.
    // "Frame x" carries no number, and "Group 40" counts for its own base only.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 901");
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 901");
    EXPECT_EQ(doc_next_numbered_name(doc, "Group", &cache), "Group 41");
    EXPECT_EQ(doc_next_numbered_name(doc, "Section", &cache), "Section 1");

    // The cache follows a changed document as a fresh pass does; a shorter number is smaller
    // whatever its digits.
    doc_node_mut_opt(doc, 13)->name = "Frame 2";
    // Without 900 the numbers left are 1, 12 and 2. Compared as plain text "2" would beat "12", so
    // length has to decide first.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 13");
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 13");

    // Past 64 bits the number still grows by one, written exactly.
    doc_node_mut_opt(doc, 12)->name = "Frame 99999999999999999999";
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 100000000000000000000");
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame"), "Frame 100000000000000000000");
    doc_node_mut_opt(doc, 12)->name = "Frame 0099";
    // The largest number may also shrink between calls. "0099" counts as 99, which is above 12 and
    // 2, so 100 follows.
    EXPECT_EQ(doc_next_numbered_name(doc, "Frame", &cache), "Frame 100");
}

}  // namespace
}  // namespace zelto
