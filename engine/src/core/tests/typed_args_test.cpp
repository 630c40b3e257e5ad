/*
 * Checks the readers that pull one typed value out of a command's JSON arguments. Each result has
 * two layers: the outer one holds success or an error, the inner one tells a present value from an
 * absent one. Errors start with the key in backquotes, which lets a caller see which argument was
 * refused.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "core/typed_args.hpp"

namespace zelto {
namespace {

using test::args_of;

// A stand-in decoder: texts "a" or "b" only.
[[nodiscard]] std::expected<std::string, std::string> decode_ab(const Json& v) {
    // The messages here name no key; the reader puts it in front, as the `k` case below shows.
    if (!v.is_string()) return std::unexpected("invalid type: expected a string");
    const auto& s = v.get_ref<const std::string&>();
    if (s != "a" && s != "b") return std::unexpected("unknown variant `" + s + "`");
    return s;
}

TEST(TypedArgs, AbsentPresentOrKeyedError) {
    // Null counts as absent and succeeds. The decoder would have refused it as a non-string, so it
    // must not see it.
    EXPECT_EQ(json_get<std::string>("c.x", args_of({{"k", nullptr}}), "k", decode_ab).value(), std::nullopt);
    // Arguments that aren't an object hold no keys, so this too is absent rather than an error.
    EXPECT_EQ(json_get<std::string>("c.x", Json::array(), "k", decode_ab).value(), std::nullopt);
    EXPECT_EQ(json_get<std::string>("c.x", args_of({{"k", "b"}}), "k", decode_ab).value(), "b");
    EXPECT_EQ(json_get<std::string>("c.x", args_of({{"k", "z"}}), "k", decode_ab).error(),
              CmdError::invalid_params("c.x", "`k`: unknown variant `z`"));
    // Object-only readers refuse other values whatever the decoder would say.
    EXPECT_EQ(json_get_object<std::string>("c.x", args_of({{"effect", "a"}}), "effect", decode_ab).error().text.rfind(
                  "`effect`: ", 0),
              0u);
}

TEST(TypedArgs, ListsAreArraysOnly) {
    auto empty = json_get_list<std::string>("c.x", args_of({{"actions", Json::array()}}), "actions", decode_ab);
    // Tests both layers: an empty array is a present list with no items, which differs from an
    // absent one.
    ASSERT_TRUE(empty && *empty);
    EXPECT_TRUE((*empty)->empty());
    EXPECT_FALSE(json_get_list<std::string>("c.x", args_of({{"actions", Json::object()}}), "actions", decode_ab));
    // One bad item fails the whole list; the valid "a" before it is not returned alone.
    EXPECT_FALSE(json_get_list<std::string>("c.x", args_of({{"actions", Json::array({"a", "q"})}}), "actions", decode_ab));
}

TEST(TypedArgs, NumberPairs) {
    EXPECT_EQ(json_get_number_pair("fill.pattern", args_of({{"spacing", Json::array({1, 2.5})}}), "spacing").value(),
              (std::pair<double, double>{1, 2.5}));
    // Too short, too long, a number given as text, and a text in place of the array: nothing is
    // converted or padded.
    for (Json bad : {Json::array({1}), Json::array({1, 2, 3}), Json::array({1, "2"}), Json("1,2")}) {
        auto r = json_get_number_pair("fill.pattern", args_of({{"spacing", bad}}), "spacing");
        // Stops the test before error() is read on a success, and prints the input that got
        // through.
        ASSERT_FALSE(r) << bad.dump();
        EXPECT_EQ(r.error().text.rfind("`spacing`: ", 0), 0u);
    }
}

TEST(TypedArgs, CodecReaders) {
    // A text is refused for an effect, even a valid kind name, with the key in the message.
    auto e = json_get_effect("effect.set", args_of({{"effect", "layerBlur"}}), "effect");
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().text.rfind("`effect`: ", 0), 0u);
    EXPECT_EQ(json_get_pattern_tile("fill.pattern", args_of({{"tile", nullptr}}), "tile").value(), std::nullopt);
    // Unlike an effect, a tile may be given as a plain text name.
    auto tile = json_get_pattern_tile("fill.pattern", args_of({{"tile", "grid"}}), "tile");
    ASSERT_TRUE(tile && *tile);
    auto acts = json_get_actions("proto.interaction.add", args_of({{"actions", Json::array()}}), "actions");
    ASSERT_TRUE(acts && *acts);
    EXPECT_TRUE((*acts)->empty());
    EXPECT_FALSE(json_get_actions("proto.interaction.add", args_of({{"actions", Json::object()}}), "actions"));
    auto grid = json_get_layout_grid("grid.add", args_of({{"grid", args_of({{"color", "nope"}})}}), "grid");
    ASSERT_FALSE(grid);
    // A failure inside the nested object is still reported under the outer key.
    EXPECT_EQ(grid.error().text.rfind("`grid`: ", 0), 0u);
}

}  // namespace
}  // namespace zelto
