// Document colours (keys by 8-bit RGBA, most used first, ties by hex text then alpha, the walk's
// limit) and the reading of comment links.
#include <gtest/gtest.h>

#include <limits>

#include "style_fixture.hpp"
#include "zelto/engine/comment_commands_standin.hpp"
#include "zelto/engine/comment_link.hpp"
#include "zelto/engine/styles/document_colors.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

// Builds a solid paint whose two alphas, the colour's own and the paint's opacity, can be set
// apart, because the count below works on their product.
Paint paint(Color c, float opacity = 1, bool visible = true) { return Paint{SolidPaint{c}, opacity, visible, BlendMode::normal}; }

TEST_F(StyleFixture, DocumentColoursCountAndOrder) {
    // The page is a node with paints of its own; emptied, it adds nothing to the expected list.
    edit(page).set_fills({});
    const NodeId hidden = rect(0, 0, 10, 10);
    // A hidden layer still counts its paints; only a paint that is itself invisible is left out,
    // as the blue one below is.
    edit(hidden).visible = false;
    // Opacity 0.5 on alpha 1 and opacity 1 on alpha 0.5 both give alpha byte 128, so the two reds
    // share one key with count 2.
    edit(hidden).set_fills({paint({1, 0, 0, 1}, 0.5f), paint({1, 0, 0, 0.5f}), paint({0, 0, 1, 1}, 1, false)});
    const NodeId f = frame(0, 0, 100, 100);
    edit(f).set_fills({paint({10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1})});
    const NodeId a = rect(0, 0, 10, 10, f);
    edit(a).set_fills({paint({10 / 255.0f, 1, 0, 1})});
    // The alphas 0.2 and 0.21 become the bytes 51 and 54 (0.21 × 255 = 53.55, rounded), so these
    // reds stay apart from each other and from the pair at 128.
    edit(a).set_strokes({paint({160 / 255.0f, 0, 0, 1}), paint({1, 0, 0, 0.2f}), paint({1, 0, 0, 0.21f})});
    Effect shadow;
    // An effect adds no entry to the list.
    edit(a).set_effects({shadow});
    const NodeId b = rect(0, 0, 10, 10, f);
    ImagePaint img;
    // The NaN channel is read as 00, which gives the 000000 entry; the image paint has no colour
    // to count.
    edit(b).set_fills({paint({NAN, 0, 0, 1}), Paint{img, 1, true, BlendMode::normal}});
    // Every node counts its own paints: the page's red pair (alpha byte 128) is most used.
    const Json all = run("paint.documentColors");
    const Json want = Json::parse(R"([{"color":"FF0000","count":2},{"color":"000000","count":1},
        {"color":"0A0A0A","count":1},{"color":"0AFF00","count":1},{"color":"A00000","count":1},
        {"color":"FF0000","count":1},{"color":"FF0000","count":1}])");
    EXPECT_EQ(all["colors"], want);
    // The command's reply carries no alpha, so the order of the two single reds can only be seen
    // in the keys.
    const auto counted = style_document_colors(doc().nodes, page);
    EXPECT_EQ(counted.at(5).key[3], 51) << "the lower alpha first";
    EXPECT_EQ(counted.at(6).key[3], 54);
    // A frame counts itself and what it holds.
    EXPECT_EQ(run("paint.documentColors", args_of({{"page", f}}))["colors"].size(), 6u);
    // An id that names no node gives an empty list, not an error.
    EXPECT_EQ(run("paint.documentColors", args_of({{"page", 9999}}))["colors"], Json::array());
    struct Case { Json limit; std::size_t want; };
    // Limits under 1 are raised to 1, 2.9 is cut to 2 and "3px" is read by its leading number;
    // text without a number and null fall back to a default that lets all seven through.
    for (const auto& [limit, n] : std::to_array<Case>({{0, 1}, {-3, 1}, {2.9, 2}, {"3px", 3}, {1000, 7}, {"x", 7}, {nullptr, 7}}))
        EXPECT_EQ(run("paint.documentColors", args_of({{"limit", limit}}))["colors"].size(), n) << limit.dump();
}

TEST(DocumentColours, TheWalkStopsAfterItsLimit) {
    Document d = new_empty_document("Doc");
    const NodeId page = d.pages.front();
    const NodeId r = test::add_rect(d, 0, 0, 1, 1);
    doc_node_mut_opt(d, r)->set_fills({paint({1, 0, 0, 1})});
    Node* p = doc_node_mut_opt(d, page);
    // With the page's own fill gone, the rectangle's red is the only colour the walk could find.
    p->set_fills({});
    std::vector<NodeId> missing;
    // These ids name no node in the document, yet each one uses up a step of the walk's limit.
    for (std::uint64_t i = 0; i < kDocumentColorsWalkLimit + 10; ++i) missing.push_back(NodeId{10'000'000 + i});
    // The last child is taken next: the rectangle behind 200,010 missing ids is never reached.
    p->children = {r};
    p->children.insert(p->children.end(), missing.begin(), missing.end());
    EXPECT_TRUE(style_document_colors(d.nodes, page).empty());
    // With the rectangle last it is taken before the missing ids, so its colour is counted
    // although the walk then runs into its limit.
    p->children = missing;
    p->children.push_back(r);
    EXPECT_EQ(style_document_colors(d.nodes, page).size(), 1u);
}

// Outer white space goes first, wide and no-break spaces included, then the exact lower-case
// prefix if there is one, and trailing slashes. What is left must be ASCII digits with at most one
// plus before them. "42 /" fails because its space is inside once the ends are trimmed.
TEST(CommentLinks, Table) {
    // The largest id that fits 64 bits is accepted; one more is refused and does not wrap to 0.
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case { std::string text; std::optional<std::uint64_t> want; };
    for (const auto& [text, want] : std::vector<Case>{
             {"zelto://comment/42", 42}, {"  zelto://comment/42 \t", 42}, {"zelto://comment/42/", 42},
             {"zelto://comment/42///", 42}, {"42", 42}, {"+42", 42}, {"0042", 42}, {"zelto://comment/+42", 42},
             {"zelto://comment/", std::nullopt}, {"zelto://comment///", std::nullopt}, {"", std::nullopt},
             {" \u3000 ", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"+/", std::nullopt},
             {"-42", std::nullopt}, {"zelto://comment/-42", std::nullopt}, {"Zelto://comment/42", std::nullopt},
             {"zelto://Comment/42", std::nullopt}, {"zelto://comment/abc/42", std::nullopt},
             {"zelto://comment/42?x=1", std::nullopt}, {"zelto://comment/42#top", std::nullopt},
             {"comment/42", std::nullopt}, {"zelto://comment/ 42", std::nullopt},
             {"zelto://comment/zelto://comment/42", std::nullopt}, {"18446744073709551615", kMax},
             {"zelto://comment/18446744073709551616", std::nullopt}, {"99999999999999999999", std::nullopt},
             {"+18446744073709551615", kMax}, {"42 /", std::nullopt}, {"zelto://comment/42\u00a0", 42},
             {"4 2", std::nullopt}, {"++42", std::nullopt}, {"4.2", std::nullopt}, {"\u0664\u0662", std::nullopt},
         })
        EXPECT_EQ(cmd_comment_link_parse(text), want) << text;
}

TEST_F(StyleFixture, CommentCommandsReadLinksBeforeIds) {
    for (const CommandSpec& c : comment_commands_standin()) e.local_commands.push_back(c);
    const std::uint64_t id = run("comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "hi"}}))["id"];
    // No comment has id 777, so the comment can only have been resolved through the link.
    run("comment.resolve", args_of({{"link", fmt::format(" zelto://comment/{}/ ", id)}, {"id", 777}}));
    EXPECT_TRUE(doc().comments->front().resolved);
    // A link that can't be read fails the command even beside a valid id, and the message quotes
    // it untrimmed.
    EXPECT_EQ(err("comment.resolve", args_of({{"link", " nope "}, {"id", id}})),
              "invalid parameters for `comment.resolve`: not a comment link:  nope ");
    // A well-formed link to an absent comment gets a different error from one that can't be read.
    EXPECT_EQ(err("comment.open", args_of({{"link", "zelto://comment/9"}})),
              "invalid parameters for `comment.open`: no comment 9");
    // A link that is not a string is passed over.
    EXPECT_EQ(err("comment.resolve", args_of({{"link", 5}, {"id", id}, {"resolved", false}})), "ok");
    EXPECT_FALSE(doc().comments->front().resolved);
}

}  // namespace
}  // namespace zelto
