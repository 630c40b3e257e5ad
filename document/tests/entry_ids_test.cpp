/*
 * Checks how new ids are chosen for variables, styles, collections, modes, comments and pages.
 * Without an id space, a new number is one above the highest in its own list. Inside a space,
 * entries and nodes draw from the one next_id counter, whose upper 32 bits are the client number.
 * When a counter or a list reaches its top, numbering falls back to another free number instead of
 * repeating one.
 */
#include "zelto/document/entry_ids.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "doc_tree_fixture.hpp"

namespace zelto {
namespace {

using namespace testing;

// Start of client 1's range. Its first id is kSpace1 + 1.
constexpr std::uint64_t kSpace1 = std::uint64_t{1} << 32;

Variable var(std::string id) {
    Variable v;
    v.id = std::move(id);
    return v;
}
Style style(std::string id, std::string name = "") {
    Style s;
    s.id = std::move(id);
    s.name = std::move(name);
    return s;
}

// Just plain digits may follow the prefix, which is case-sensitive. Leading zeros are fine, and a
// number one above the 64-bit maximum is refused rather than wrapped.
TEST(EntryIds, ReadingNumbers) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> want;
    };
    for (auto [text, want] : std::to_array<Case>({
             {"VariableID:", std::nullopt},
             {"VariableID:+5", std::nullopt},
             {"VariableID:-5", std::nullopt},
             {"VariableID:5a", std::nullopt},
             {"VariableID: 5", std::nullopt},
             {"VariableID:007", 7},
             {"VariableID:18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
             {"VariableID:18446744073709551616", std::nullopt},
             {"variableid:5", std::nullopt},
         }))
        EXPECT_EQ(doc_id_number_after_prefix(text, kVariableIdPrefix), want) << text;
    // The number is read after the last "/mode", so the earlier "/modeb" does not matter. The
    // slash is required.
    for (auto [text, want] : std::to_array<Case>({
             {"VariableCollectionId:2/mode3", 3},
             {"a/modeb/mode12", 12},
             {"a/mode", std::nullopt},
             {"a/mode12x", std::nullopt},
             {"mode12", std::nullopt},
         }))
        EXPECT_EQ(doc_mode_number(text), want) << text;
}

TEST(EntryIds, NumberingWithoutIdSpace) {
    Document doc = doc_new_document("d");
    EXPECT_EQ(doc_new_variable_id(doc), "VariableID:1");
    // The gap between 3 and 10 is not filled, and "other" has no number to count.
    doc.variables.mut().variables = {var("VariableID:3"), var("VariableID:10"), var("other")};
    EXPECT_EQ(doc_new_variable_id(doc), "VariableID:11");

    doc.styles = std::vector<Style>{style("S:1"), style("S:3")};
    EXPECT_EQ(doc_new_style_id(doc), "S:4");
    doc.styles = std::vector<Style>{style("S:1"), style("x", "S:3")};
    EXPECT_EQ(doc_new_style_id(doc), "S:4") << "a style named S:3 blocks that candidate";
    doc.styles = std::vector<Style>{};
    EXPECT_EQ(doc_new_style_id(doc), "S:1");

    Collection col;
    col.id = "VariableCollectionId:2";
    col.modes = {Mode{"VariableCollectionId:2/mode1", "A"}, Mode{"VariableCollectionId:2/mode2", "B"}};
    doc.variables.mut().collections = {col};
    EXPECT_EQ(doc_new_mode_id(doc, "VariableCollectionId:2"), "VariableCollectionId:2/mode3");
    // A mode id is built from its collection's id, so an unknown collection gives nothing.
    EXPECT_EQ(doc_new_mode_id(doc, "nope"), std::nullopt);
    EXPECT_EQ(doc_new_collection_id(doc), "VariableCollectionId:3");
    EXPECT_EQ(doc_new_comment_id(doc), 1u);
}

// Each id taken moves the shared counter: the two variables get 4294967297 and 4294967298, and the
// page continues with 4294967299.
TEST(EntryIds, NumberingInsideAnIdSpace) {
    Document doc = doc_new_document("d");
    doc_set_id_space(doc, 1);
    EXPECT_EQ(doc.next_id, kSpace1 + 1);
    std::string a = doc_new_variable_id(doc);
    doc.variables.mut().variables.push_back(var(a));
    std::string b = doc_new_variable_id(doc);
    EXPECT_EQ(a, "VariableID:4294967297");
    EXPECT_EQ(b, "VariableID:4294967298");
    EXPECT_EQ(*doc_add_page(doc, "P"), 4294967299u);

    Document d2 = doc_new_document("d");
    d2.client = 1;
    d2.next_id = 4294967298;
    // The counter stands at ...298 but a style already holds ...300. The new style gets ...301 and
    // the counter moves to ...302, past both.
    d2.styles = std::vector<Style>{style("S:4294967300")};
    EXPECT_EQ(doc_new_style_id(d2), "S:4294967301");
    EXPECT_EQ(d2.next_id, 4294967302u);
}

TEST(EntryIds, ExhaustedSpacesNeverRepeatNumbers) {
    Document doc = doc_new_document("d");
    doc.client = 1;
    // One number is left to give out. Taking it moves the counter to 0xFFFFFFFF, and from there
    // each call must keep failing.
    doc.next_id = kSpace1 | 0xFFFFFFFEu;
    EXPECT_EQ(doc_next_number_in_space(doc, {}), kSpace1 | 0xFFFFFFFEu);
    EXPECT_EQ(doc_next_number_in_space(doc, {}), std::nullopt) << "the last number cannot advance the counter";
    EXPECT_EQ(doc_next_number_in_space(doc, {}), std::nullopt);
    // Falls back to numbering above the list.
    EXPECT_EQ(doc_new_prefixed_id(doc, kVariableIdPrefix, {kSpace1 | 0xFFFFFFFEu}),
              "VariableID:" + std::to_string(kSpace1 | 0xFFFFFFFFu));

    // Numbers at the very top give the lowest free number rather than a repeat.
    Document d2 = doc_new_document("d");
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // One above kMax would wrap, so the lowest free number is used: 1 and 2 are taken, which
    // leaves 3.
    EXPECT_EQ(doc_new_prefixed_id(d2, kVariableIdPrefix, {kMax, 1, 2}), "VariableID:3");
    Comment c;
    c.id = kMax;
    d2.comments = std::vector<Comment>{c};
    EXPECT_EQ(doc_new_comment_id(d2), 1u);
}

// Entering a space continues above the highest id already stored in that space. Ids from other
// spaces are ignored: space 2 goes on from 8 to 9, and space 3, which holds nothing yet, starts at
// 1.
TEST(EntryIds, SwitchingIdSpaces) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    add_frame(doc, p, 5);
    add_frame(doc, p, (std::uint64_t{2} << 32) + 8);
    doc.client = 0;
    doc_set_id_space(doc, 2);
    EXPECT_EQ(doc.next_id, (std::uint64_t{2} << 32) + 9);
    doc_set_id_space(doc, 3);
    EXPECT_EQ(doc.next_id, (std::uint64_t{3} << 32) + 1);

    Document d2 = doc_new_document("d");
    add_frame(d2, first_page(d2), 40);
    // The counter lies below the stored id 40, so setting the space lifts it to 41. A counter that
    // is already higher, like the 100 below, is never pulled back.
    d2.next_id = 7;
    doc_set_id_space(d2, 0);
    EXPECT_EQ(d2.next_id, 41u);
    d2.next_id = 100;
    doc_set_id_space(d2, 0);
    EXPECT_EQ(d2.next_id, 100u);
}

// The result is the largest client number, the upper 32 bits, and not a full id. Nodes and list
// entries both count: the frame belongs to client 2 and the style to client 3, which gives 3.
TEST(EntryIds, LargestClientNumber) {
    Document empty;
    EXPECT_EQ(max_numeric_id(empty), 0u);
    Document doc = doc_new_document("d");
    add_frame(doc, first_page(doc), (std::uint64_t{2} << 32) + 8);
    doc.styles = std::vector<Style>{style("S:" + std::to_string((std::uint64_t{3} << 32) + 1))};
    EXPECT_EQ(max_numeric_id(doc), 3u);
}

}  // namespace
}  // namespace zelto
