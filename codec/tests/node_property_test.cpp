// Generated layers of every kind with every member set at random: the text reads back to the same
// record (from the text, from its buffered copy and from its value tree), reading and writing it
// again gives the same bytes, and the export's value equals the parsed text.
#include <gtest/gtest.h>

#include <string>

#include "layer_gen.hpp"
#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {
namespace {

TEST(NodeProperty, GeneratedLayersRoundTripInEveryForm) {
    test::LayerGen gen(20261217);
    for (NodeId id = 1; id <= 400; ++id) {
        const Node n = gen.node(id);
        const std::string text = json_text_node(n);
        SCOPED_TRACE(text);

        auto back = json_de_node_text(text);
        ASSERT_TRUE(back) << back.error();
        ASSERT_EQ(*back, n);
        EXPECT_EQ(json_text_node(*back), text);

        JsonReader buffered(text);
        auto content = buffered.buffer();
        ASSERT_TRUE(content);
        auto from_content = ValueCodec<Node>::read_content(*content, ReadCtx{});
        ASSERT_TRUE(from_content) << from_content.error();
        EXPECT_EQ(*from_content, n);

        auto parsed = codec_parse_json(text);
        ASSERT_TRUE(parsed) << parsed.error();
        auto from_tree = ValueCodec<Node>::read(*parsed, ReadCtx{});
        ASSERT_TRUE(from_tree) << from_tree.error();
        EXPECT_EQ(*from_tree, n);

        auto fig = codec_fig_value<ValueCodec<Node>>(n);
        ASSERT_TRUE(fig) << fig.error();
        EXPECT_TRUE(json_strict_eq(*fig, *parsed));

        // The value form the engine and collaboration use: the same members, 32-bit floats widened.
        auto wide = codec_parse_json(codec_text_of<ValueCodec<Node>>(n, JsonTextForm{.f32_shortest = false}));
        ASSERT_TRUE(wide);
        EXPECT_TRUE(json_strict_eq(ValueCodec<Node>::write(n), *wide));
    }
}

// Cut short or with a byte changed, a layer's text reads as a layer or fails with a message; and
// whatever it reads as writes back as text that reads to the same layer.
TEST(NodeProperty, DamagedTextsFailCleanly) {
    test::LayerGen gen(7);
    for (NodeId id = 1; id <= 30; ++id) {
        const std::string text = json_text_node(gen.node(id));
        for (std::size_t cut = 0; cut < text.size(); cut += 9) {
            std::string damaged = text;
            if (cut % 2 == 0)
                damaged.resize(cut);
            else
                damaged[cut] = "0{}[]\",:n1-"[cut % 12];
            auto r = json_de_node_text(damaged);
            if (!r) {
                EXPECT_FALSE(r.error().text.empty());
                continue;
            }
            auto again = json_de_node_text(json_text_node(*r));
            ASSERT_TRUE(again) << damaged;
            EXPECT_EQ(*again, *r);
        }
    }
}

}  // namespace
}  // namespace zelto
