// Document colours (keys by 8-bit RGBA, most used first, ties by hex text then alpha, the walk's
// limit) and the reading of comment links.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "style_fixture.hpp"
#include "zelto/engine/comment_link.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/styles/document_colors.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

// Checks the colour listing both through the paint.documentColors command and by calling
// style_document_colors directly, then the parsing of comment links and the commands that take
// them. Fixed pages pin down order, limits and rounding. Random pages are compared with
// reference_colors, a plain second implementation that has to follow the same walk order and
// rounding, because the first paint seen under a key decides the exact colour reported. The helper
// here builds solid paints with a chosen opacity and visibility for these tests.
Paint paint(Color c, float opacity = 1, bool visible = true) { return Paint{SolidPaint{c}, opacity, visible, BlendMode::normal}; }

TEST_F(StyleFixture, DocumentColoursCountAndOrder) {
    // The page's own fills are emptied so that they add no entry to the expected list.
    edit(page).set_fills({});
    const NodeId hidden = rect(0, 0, 10, 10);
    // Hiding a layer does not take its paints out of the count; only a paint's own visible flag
    // does, as the blue one on the next line shows.
    edit(hidden).visible = false;
    // Opacity 0.5 on alpha 1 and opacity 1 on alpha 0.5 both give 127.5, which rounds to 128, so
    // the two reds share one key and count 2.
    edit(hidden).set_fills({paint({1, 0, 0, 1}, 0.5f), paint({1, 0, 0, 0.5f}), paint({0, 0, 1, 1}, 1, false)});
    const NodeId f = frame(0, 0, 100, 100);
    edit(f).set_fills({paint({10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1})});
    const NodeId a = rect(0, 0, 10, 10, f);
    edit(a).set_fills({paint({10 / 255.0f, 1, 0, 1})});
    // The two faint reds have the same hex text but different alpha bytes: 0.2 * 255 is 51 and
    // 0.21 * 255 is 53.55, rounded to 54. They stay separate entries.
    edit(a).set_strokes({paint({160 / 255.0f, 0, 0, 1}), paint({1, 0, 0, 0.2f}), paint({1, 0, 0, 0.21f})});
    Effect shadow;
    // The effect is there to show that effects add nothing to the list, which holds colours from
    // fills and strokes.
    edit(a).set_effects({shadow});
    const NodeId b = rect(0, 0, 10, 10, f);
    ImagePaint img;
    // The NaN channel is read as 0, which is where the expected 000000 comes from, and the image
    // paint has no colour to count.
    edit(b).set_fills({paint({NAN, 0, 0, 1}), Paint{img, 1, true, BlendMode::normal}});
    // Every node counts its own paints: the page's red pair (alpha byte 128) is most used.
    const Json all = run("paint.documentColors");
    const Json want = json_parse(R"([{"color":"FF0000","count":2},{"color":"000000","count":1},
        {"color":"0A0A0A","count":1},{"color":"0AFF00","count":1},{"color":"A00000","count":1},
        {"color":"FF0000","count":1},{"color":"FF0000","count":1}])");
    EXPECT_EQ(all["colors"], want);
    // The command's answer carries just hex text and count, so the order of the two single reds
    // can be checked only on the keys.
    const auto counted = style_document_colors(doc().nodes, page);
    EXPECT_EQ(counted.at(5).key[3], 51) << "the lower alpha first";
    EXPECT_EQ(counted.at(6).key[3], 54);
    // A frame counts itself and what it holds.
    EXPECT_EQ(run("paint.documentColors", args_of({{"page", f}}))["colors"].size(), 6u);
    // An id without a node gives an empty list and not an error.
    EXPECT_EQ(run("paint.documentColors", args_of({{"page", 9999}}))["colors"], Json::array());
    struct Case { Json limit; std::size_t want; };
    // Limits below 1 are raised to 1, 2.9 is cut to 2, the text "3" is read as a number, and null
    // acts like no limit at all.
    for (const auto& [limit, n] : std::to_array<Case>({{0, 1}, {-3, 1}, {2.9, 2}, {"3", 3}, {1000, 7}, {nullptr, 7}}))
        EXPECT_EQ(run("paint.documentColors", args_of({{"limit", limit}}))["colors"].size(), n) << limit.dump();
    // A limit that is no number is refused, not taken for all of them.
    for (const Json& bad : {Json("x"), Json("3px"), Json(true)})
        EXPECT_EQ(fail("paint.documentColors", args_of({{"limit", bad}})),
                  "invalid parameters for `paint.documentColors`: `limit` must be a number")
            << bad.dump();
}

// The limit counts ids taken off the stack, whether or not a node is found for them, so a page
// full of dangling ids still ends the walk.
TEST(DocumentColours, TheWalkStopsAfterItsLimit) {
    Document d = new_empty_document("Doc");
    const NodeId page = d.pages.front();
    const NodeId r = test::add_rect(d, 0, 0, 1, 1);
    doc_node_mut_opt(d, r)->set_fills({paint({1, 0, 0, 1})});
    Node* p = doc_node_mut_opt(d, page);
    // With no fills on the page itself, an empty result can only mean that the rectangle was not
    // reached.
    p->set_fills({});
    std::vector<NodeId> missing;
    for (std::uint64_t i = 0; i < kDocumentColorsWalkLimit + 10; ++i) missing.push_back(NodeId{10'000'000 + i});
    // The last child is taken next: the rectangle behind 200,010 missing ids is never reached.
    p->children = {r};
    p->children.insert(p->children.end(), missing.begin(), missing.end());
    EXPECT_TRUE(style_document_colors(d.nodes, page).empty());
    p->children = missing;
    // Now the rectangle is last in the list, so it is taken right after the page and its one
    // colour is counted before the limit runs out.
    p->children.push_back(r);
    EXPECT_EQ(style_document_colors(d.nodes, page).size(), 1u);
}

// The counting written the plain way: an ordered map of keys, every id looked up, a stable sort by
// count over the key order.
std::vector<CountedColor> reference_colors(const NodeMap& nodes, NodeId start) {
    // Non-finite channels become 0, infinity included, and the rest are clamped before scaling: 2
    // gives 255 and -0.5 gives 0.
    const auto byte = [](double v) {
        if (!std::isfinite(v)) return std::uint8_t{0};
        return static_cast<std::uint8_t>(std::clamp(saturating_round<int>(std::clamp(v, 0.0, 1.0) * 255.0), 0, 255));
    };
    std::map<std::array<std::uint8_t, 4>, CountedColor> counted;
    std::vector<NodeId> stack{start};
    // No visited set is kept: a child reached by two paths is counted twice, and a loop goes on
    // until the limit.
    for (std::uint64_t taken = 0; !stack.empty() && taken < kDocumentColorsWalkLimit; ++taken) {
        const Node* n = doc_nodes_get(nodes, stack.back());
        stack.pop_back();
        if (!n) continue;
        // Pushing the children in order makes the last one come off first. Another order would
        // change which exact colour is kept for a key and what is left out when the limit is hit.
        stack.insert(stack.end(), n->children.begin(), n->children.end());
        for (const auto* list : {&n->fills(), &n->strokes()})
            for (const Paint& p : *list) {
                const auto* solid = std::get_if<SolidPaint>(&p.kind);
                if (!p.visible || !solid) continue;
                const Color& c = solid->color;
                double a = static_cast<double>(c.a) * static_cast<double>(p.opacity);
                // The product is tested after multiplying, since infinity times 0 is NaN. Alpha 2
                // with opacity 0.5 gives 1, while an infinite opacity gives 0 and not 1.
                a = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0.0;
                const std::array<std::uint8_t, 4> key{byte(c.r), byte(c.g), byte(c.b),
                                                      static_cast<std::uint8_t>(std::clamp(saturating_round<int>(a * 255.0), 0, 255))};
                // The first paint under a key supplies the exact colour and later ones only raise
                // the count. Channels 0.2 and 0.2000001 both round to 51, so the walk order
                // decides which of them is kept.
                auto [it, fresh] = counted.try_emplace(key, CountedColor{key, Color{c.r, c.g, c.b, static_cast<float>(a)}, 0});
                ++it->second.count;
            }
    }
    std::vector<CountedColor> out;
    for (auto& [key, c] : counted) out.push_back(c);
    // The map yields keys in byte order, red first and alpha last, and the stable sort keeps that
    // order among equal counts.
    std::stable_sort(out.begin(), out.end(), [](const CountedColor& a, const CountedColor& b) { return a.count > b.count; });
    return out;
}

// Random pages: shared children, ids without nodes, now and then a loop that only the limit ends;
// channels from a small set (so keys repeat with different exact values), with non-finite and
// out-of-range ones, values at a rounding edge, hidden paints and images.
TEST(DocumentColours, MatchThePlainCountingOnRandomPages) {
    // The fixed seed gives the same pages on each run, so a trial number in a failure message can
    // be reproduced.
    std::mt19937 rng(58);
    const auto pick = [&](auto... v) {
        const std::array<float, sizeof...(v)> vals{static_cast<float>(v)...};
        return vals[std::uniform_int_distribution<std::size_t>(0, vals.size() - 1)(rng)];
    };
    const float inf = std::numeric_limits<float>::infinity();
    const auto channel = [&] { return pick(0, 1, 0.5, 0.5 / 255, 127.5 / 255, 0.2, 0.2000001, -0.5, 2, NAN, inf, -inf); };
    // Bits are compared because the kept colour can hold NaN channels, and NaN never equals
    // itself.
    const auto same_bits = [](const Color& a, const Color& b) {
        return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
               std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
               std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
               std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
    };
    for (int trial = 0; trial < 60; ++trial) {
        Document d = new_empty_document("Doc");
        const NodeId page = d.pages.front();
        std::vector<NodeId> ids{page};
        // The first 50 trials have at most 60 layers; the last ten may have up to 3000.
        const int layers = std::uniform_int_distribution<int>(0, trial < 50 ? 60 : 3000)(rng);
        for (int i = 0; i < layers; ++i) ids.push_back(test::add_rect(d, 0, 0, 1, 1));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            Node* n = doc_node_mut_opt(d, ids[i]);
            n->children.clear();
            const int kids = std::uniform_int_distribution<int>(0, 4)(rng);
            // The last id has no later one to point to, so the bound also keeps the distribution
            // below from getting an empty range.
            for (int k = 0; k < kids && i + 1 < ids.size(); ++k) {
                // Rolls 0 to 4 add an id without a node. Roll 5, in trials where trial % 7 is 3,
                // links back to the node itself or an earlier one. Everything else points forward
                // and so cannot close a loop.
                const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
                if (roll < 5) n->children.push_back(NodeId{90'000'000} + ids[i]);  // no such node
                else if (roll < 6 && trial % 7 == 3) n->children.push_back(ids[std::uniform_int_distribution<std::size_t>(0, i)(rng)]);
                else n->children.push_back(ids[std::uniform_int_distribution<std::size_t>(i + 1, ids.size() - 1)(rng)]);
            }
            std::vector<Paint> lists[2];
            for (auto& list : lists)
                for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k) {
                    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
                    if (kind == 0) list.push_back(Paint{ImagePaint{}, 1, true, BlendMode::normal});
                    else list.push_back(paint({channel(), channel(), channel(), pick(1, 0.5, 0, 2, NAN)}, pick(1, 0.5, 0.21, 0, NAN, inf), kind != 1));
                }
            n->set_fills(std::move(lists[0]));
            n->set_strokes(std::move(lists[1]));
        }
        // The three starts are the page, a node from the middle of the list and an id that has no
        // node, for which both sides must return nothing.
        for (NodeId start : {page, ids[ids.size() / 2], NodeId{123'456'789}}) {
            const auto want = reference_colors(d.nodes, start);
            const auto got = style_document_colors(d.nodes, start);
            ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].key, want[i].key) << "trial " << trial << " entry " << i;
                EXPECT_EQ(got[i].count, want[i].count) << "trial " << trial << " entry " << i;
                EXPECT_TRUE(same_bits(got[i].color, want[i].color)) << "trial " << trial << " entry " << i;
            }
        }
    }
}

TEST(CommentLinks, Table) {
    // This is the largest id that parses; one more, 18446744073709551616, has to give no id and
    // must not wrap round to 0.
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case { std::string text; std::optional<std::uint64_t> want; };
    // Outer white space goes first, Unicode spaces included, then one prefix in exact case, then
    // trailing slashes. That is why "42 /" fails: the space is inside until the slash is gone. A
    // plus sign and leading zeros are accepted.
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
    const std::uint64_t id = run("comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "hi"}}))["id"];
    // The link wins over the id 777, which names no comment here, and leaving out `resolved` means
    // true.
    run("comment.resolve", args_of({{"link", fmt::format(" zelto://comment/{}/ ", id)}, {"id", 777}}));
    EXPECT_TRUE(doc().comments->front().resolved);
    // A link that does not parse fails the command even though the id beside it is valid, and the
    // message repeats the link with its spaces.
    EXPECT_EQ(err("comment.resolve", args_of({{"link", " nope "}, {"id", id}})),
              "invalid parameters for `comment.resolve`: not a comment link:  nope ");
    EXPECT_EQ(err("comment.open", args_of({{"link", "zelto://comment/9"}})),
              "invalid parameters for `comment.open`: no comment 9");
    // A link that is not a string is passed over.
    EXPECT_EQ(err("comment.resolve", args_of({{"link", 5}, {"id", id}, {"resolved", false}})), "ok");
    EXPECT_FALSE(doc().comments->front().resolved);
}

}  // namespace
}  // namespace zelto
