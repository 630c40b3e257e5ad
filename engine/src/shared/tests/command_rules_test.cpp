/*
 * Checks the ordering and limit rules that commands share: the order in which properties are
 * applied, the sort order of code links and document colours, the matching of device colours, and
 * the byte budget for library images. Comparators are run through sorts with deliberate ties, so
 * both the ranking and the treatment of equal keys are fixed. JSON inputs are written as text and
 * go through J first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "zelto/codec/result_builders.hpp"
#include "shared/command_rules.hpp"

namespace zelto {
namespace {

Json J(const char* text) { return json_normalize(json_parse(text)); }

TEST(CommandRules, PropertyApplyOrder) {
    using V = std::vector<std::string>;
    // Sizes come first and positions last. Opacity precedes rotation although the text gives
    // rotation first, so keys of equal rank come out alphabetically here.
    EXPECT_EQ(cmd_props_apply_order(J(R"({"x": 10, "rotation": 45, "opacity": 0.5, "width": 100})")),
              (V{"width", "opacity", "rotation", "x"}));
    EXPECT_EQ(cmd_props_apply_order(J(R"({"y": 1, "x": 2})")), (V{"x", "y"}));
    EXPECT_EQ(cmd_props_apply_order(J(R"({"name": "a", "height": 50, "h": 40})")), (V{"h", "height", "name"}));
    // A value that is not an object yields an empty list instead of an error.
    EXPECT_EQ(cmd_props_apply_order(J("[1]")), V{});
}

// The comparator keeps keys of one rank in their given order, whatever order that is.
TEST(CommandRules, PropertyKeyOrderIsByRankOnly) {
    using V = std::vector<std::string_view>;
    const struct {
        V given, want;
    } cases[] = {
        {{"x", "width", "name", "rotation", "h"}, {"width", "h", "name", "rotation", "x"}},
        {{"y", "x"}, {"y", "x"}},
        {{"W", "Width", "rotation", "w"}, {"w", "W", "Width", "rotation"}},
    };
    // Each case is copied because the table is const and the sort works in place.
    for (auto k : cases) {
        std::stable_sort(k.given.begin(), k.given.end(), prop_key_order);
        EXPECT_EQ(k.given, k.want);
    }
}

TEST(CommandRules, CodeLinkKeysAndOrder) {
    // A language that is not a string reads as empty, the same as a missing one.
    EXPECT_EQ(code_link_keys(J(R"({"component": "Button", "language": 3})")), (std::pair<std::string, std::string>{"Button", ""}));
    EXPECT_EQ(code_link_keys(J("[1]")), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_TRUE(code_link_order(J(R"({"component": "A", "language": "compose"})"), J(R"({"component": "A", "language": "react"})")));
    // The missing component reads as empty and sorts before `A`, so the languages are not what
    // decides.
    EXPECT_TRUE(code_link_order(J(R"({"language": "zz"})"), J(R"({"component": "A"})")));
    // Equal keys must compare false both ways, or the comparator would be invalid for the standard
    // sorts.
    EXPECT_FALSE(code_link_order(J(R"({"component": "A"})"), J(R"({"component": "A"})")));
}

TEST(CommandRules, CodeConnectRecordOrder) {
    std::vector<Json> records{J(R"({"component": "button", "language": "react", "n": 1})"),
                              J(R"({"component": "Button", "language": "swiftui", "n": 2})"),
                              J(R"({"component": "Button", "language": "compose", "n": 3})"),
                              J(R"({"language": "css", "n": 4})"),
                              J(R"({"component": 5, "language": "css", "n": 5})"),
                              J(R"({"component": "Button", "language": "compose", "n": 6})")};
    // Records 4 and 5 share an empty component and `css`, and 3 and 6 share `Button` and
    // `compose`; both pairs keep their input order. Uppercase `Button` sorts before lowercase
    // `button`, which puts record 1 last.
    code_connect_sort_records(records);
    std::vector<int> order;
    for (const auto& r : records) order.push_back(r["n"].get<int>());
    EXPECT_EQ(order, (std::vector<int>{4, 5, 3, 6, 2, 1}));
}

TEST(CommandRules, DocumentColoursMostUsedFirst) {
    std::vector<ColorCount> counts{{{1, 0, 0, 1}, 3}, {{0, 1, 0, 1}, 5}, {{0, 0, 1, 1}, 3}, {{0, 0, 1, 0.5f}, 3}};
    // Green leads with 5 uses. The three colours with 3 uses fall back to hex order, so 0000FF
    // precedes FF0000.
    std::stable_sort(counts.begin(), counts.end(), document_color_order);
    std::vector<std::string> hex;
    for (const ColorCount& c : counts) hex.push_back(doc_color_hex6(c.color) + "/" + std::to_string(c.color.a));
    // Colours that differ only in alpha keep their order.
    EXPECT_EQ(hex, (std::vector<std::string>{"00FF00/1.000000", "0000FF/1.000000", "0000FF/0.500000", "FF0000/1.000000"}));
}

TEST(CommandRules, DeviceColours) {
    std::vector<std::string> colours{"Silver", "Space Gray"};
    // Matching ignores letter case but returns the spelling from the list. Empty text succeeds and
    // means no colour.
    EXPECT_EQ(proto_device_color_from_arg("space gray", colours).value(), std::optional<std::string>("Space Gray"));
    EXPECT_EQ(proto_device_color_from_arg("", colours).value(), std::optional<std::string>{});
    struct Refusal {
        std::string_view text;
        std::vector<std::string> colours;
        const char* message;
    };
    for (const auto& r : std::to_array<Refusal>({{"Gold", colours, "color: Silver|Space Gray"},
                                                  {"Silver ", colours, "color: Silver|Space Gray"},
                                                  {"Black", {}, "this device has no colours"}})) {
        auto got = proto_device_color_from_arg(r.text, r.colours);
        ASSERT_FALSE(got.has_value()) << r.text;
        EXPECT_EQ(got.error(), r.message);
    }
    EXPECT_EQ(proto_device_color_kept("Silver", colours), std::optional<std::string>("Silver"));
    // Unlike the argument check, keeping a stored colour needs an exact match, and a mismatch
    // drops it without an error.
    EXPECT_EQ(proto_device_color_kept("silver", colours), std::nullopt);
    EXPECT_EQ(proto_device_color_kept("Gold", colours), std::nullopt);
    EXPECT_EQ(proto_device_color_kept(std::nullopt, colours), std::nullopt);
}

TEST(CommandRules, LibraryImageBudget) {
    constexpr std::uint64_t kMiB = 1 << 20;
    LibraryImageBudget b;
    EXPECT_EQ(b.next_limit(), 512 * kMiB);  // a 700 MiB first member is refused by this limit
    b.spend(400 * kMiB);
    b.spend(400 * kMiB);
    // The total is 1024 MiB, so after two spends of 400 the remaining 224 replace the 512 limit
    // for one member.
    EXPECT_EQ(b.next_limit(), 224 * kMiB);
    // Spending 300 with 224 left must stop at zero; an unsigned subtraction would wrap to a huge
    // budget.
    b.spend(300 * kMiB);
    EXPECT_EQ(b.remaining, 0u);
    EXPECT_EQ(b.next_limit(), 0u);
}

}  // namespace
}  // namespace zelto
