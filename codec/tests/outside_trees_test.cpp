// Value trees from outside text (the REST import, pasted JSON): parsed by the depth-limited pull
// reader, converted to buffered content and read only within the read limit, and the REST style
// lengths read without ever failing.
#include <gtest/gtest.h>

#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/rest_style_codec.hpp"
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

// `depth` arrays around `inner`, built in memory (no text reader would hand one out this deep).
Json nested(int depth, Json inner) {
    for (int i = 0; i < depth; ++i) {
        Json a = Json::array();
        a.push_back(std::move(inner));
        inner = std::move(a);
    }
    return inner;
}

TEST(OutsideTrees, TextIsParsedWithinTheNestingLimit) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    auto v = codec_parse_json(deep);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().text, "recursion limit exceeded at line 1 column 128");
    const std::string ok = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(codec_parse_json(ok));
}

TEST(OutsideTrees, DeepTreesStopAtTheReadLimit) {
    // The conversion to buffered content and every value reader take 128 levels and stop there.
    EXPECT_TRUE(json_value_to_content(nested(128, Json(1))));
    auto c = json_value_to_content(nested(129, Json(1)));
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().text, "recursion limit exceeded");
    // Arrays and objects alike, from a read already some levels down: the conversion keeps the
    // limit the standalone check keeps, and what it keeps is the tree as it was.
    for (int taken : {0, 40}) {
        for (int depth = 126 - taken; depth <= 129 - taken; ++depth) {
            Json object = Json::object({{"v", Json::array({true, "x"})}});
            for (int i = 1; i < depth - 1; ++i) object = i % 2 ? Json::array({1, object}) : Json::object({{"k", object}});
            for (const Json& tree : {nested(depth, Json(1)), object}) {
                SCOPED_TRACE(testing::Message() << taken << " levels taken, " << tree.dump().substr(0, 40));
                const ReadCtx ctx{false, taken};
                auto content = codec_tree_content(tree, ctx);
                ASSERT_EQ(content.has_value(), !codec_check_free_depth(tree, ctx));
                if (content) EXPECT_EQ(content_to_json(*content), tree);
                else EXPECT_EQ(content.error().text, "recursion limit exceeded");
            }
        }
    }
    const Json deep = nested(1000, Json(nullptr));

    Json kind = {{"type", "instance"}, {"component", 1}, {"props", {{"p", deep}}}};
    auto k = ValueCodec<NodeKind>::read(kind, ReadCtx{});
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error().text, "recursion limit exceeded");

    Json original = {{"kind", kind}, {"fills", Json::array()}, {"strokes", Json::array()}, {"stroke", Json::object()}};
    auto o = json_de_original_e(original);
    ASSERT_FALSE(o);
    EXPECT_EQ(o.error().text, "recursion limit exceeded");

    // Where a record takes no free value, a deep value is refused by its type at the first level.
    Json network = {{"vertices", Json::array()}, {"segments", Json::array()}, {"regions", Json::array({{{"loops", deep}}})}};
    auto n = json_de_vector_network_e(network);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.error().text, "invalid type: sequence, expected usize");

    // Actions nested in blocks, a level per action and block.
    Json action = {{"type", "back"}};
    for (int i = 0; i < 100; ++i)
        action = {{"type", "conditional"}, {"blocks", Json::array({{{"actions", Json::array({action})}}})}};
    auto a = json_de_action_e(action);
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error().text, "recursion limit exceeded");
}

TEST(OutsideTrees, RestLengthsNeverFail) {
    struct Case {
        const char* style;
        std::optional<LineHeight> want;
    };
    const std::string key = "textDecorationThickness";
    for (const auto& c : std::to_array<Case>({
             {R"({"textDecorationThickness":{"value":2,"unit":"PIXELS"}})", LineHeight{LineHeightPixels{2}}},
             {R"({"textDecorationThickness":{"value":150,"unit":"PERCENT"}})", LineHeight{LineHeightPercent{150}}},
             {R"({"textDecorationThickness":{"unit":"AUTO"}})", LineHeight{LineHeightAuto{}}},
             {R"({"textDecorationThickness":{"unit":"AUTO","value":"x"}})", LineHeight{LineHeightAuto{}}},
             {R"({"textDecorationThickness":{"unit":"AUTO","value":1e6}})", LineHeight{LineHeightAuto{}}},
             {R"({"textDecorationThickness":{"value":10000,"unit":"PIXELS"}})", LineHeight{LineHeightPixels{10000}}},
             {R"({"textDecorationThickness":{"value":-10000,"unit":"PIXELS"}})", LineHeight{LineHeightPixels{-10000}}},
             {R"({"textDecorationThickness":{"value":10000.5,"unit":"PIXELS"}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":-10001,"unit":"PERCENT"}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":18446744073709551615,"unit":"PIXELS"}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":2,"unit":"pixels"}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":2,"unit":"EM"}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":2}})", std::nullopt},
             {R"({"textDecorationThickness":{"value":2,"unit":1}})", std::nullopt},
             {R"({"textDecorationThickness":{"unit":"PIXELS"}})", std::nullopt},
             {R"({"textDecorationThickness":2})", std::nullopt},
             {R"({"TextDecorationThickness":{"value":2,"unit":"PIXELS"}})", std::nullopt},
             {R"({})", std::nullopt},
             {R"([{"value":2,"unit":"PIXELS"}])", std::nullopt},
         })) {
        SCOPED_TRACE(c.style);
        auto style = codec_parse_json(c.style);
        ASSERT_TRUE(style) << style.error();
        EXPECT_EQ(rest_number_with_unit(*style, key), c.want);
    }
}

}  // namespace
}  // namespace zelto
