// Orderings applied with a stable sort, and the comment filter's match test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "shared/sort_orders.hpp"

namespace zelto {
namespace {

TEST(SortOrders, CodeLinksByComponentThenLanguage) {
    std::vector<Json> links = {
        json_parse(R"({"component": "Button", "language": "swiftui", "name": "a"})"),
        json_parse(R"({"component": "Button", "language": "leptos"})"),
        json_parse(R"({"component": "Badge", "language": "react"})"),
        json_parse(R"({"language": "react"})"),
        json_parse(R"({"component": "Button", "language": "compose"})"),
        json_parse(R"({"component": "Button", "language": "react"})"),
        json_parse(R"({"component": 7, "language": "zz"})"),
    };
    std::stable_sort(links.begin(), links.end(), code_link_order);
    // Comparing the keys alone keeps the other fields, such as the name on the first record, out
    // of the check.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Json& l : links) keys.push_back(code_link_sort_key(l));
    // A missing or non-text component reads as empty and sorts first; equal keys keep their order.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"", "react"}, {"", "zz"}, {"Badge", "react"}, {"Button", "compose"},
        {"Button", "leptos"}, {"Button", "react"}, {"Button", "swiftui"}};
    EXPECT_EQ(keys, want);
    // A value that is not an object gives two empty texts, so a malformed record can still be
    // sorted.
    EXPECT_EQ(code_link_sort_key(json_parse("[1, 2]")), (std::pair<std::string, std::string>{"", ""}));
}

TEST(SortOrders, ColoursByUseThenHex) {
    // Higher counts come first, so both greens and red with 5 go ahead of blue with 3; green
    // precedes red by its hex text. An alpha of 0.2 is 51 of 255, hence the 33 at the end of the
    // second green.
    std::vector<ColorUsage> colours = {
        {{0, 0, 1, 1}, 3},
        {{1, 0, 0, 1}, 5},
        {{0, 1, 0, 1}, 5},
        {{0, 1, 0, 0.2f}, 5},  // differs only in alpha: a tie, keeps its place
    };
    std::stable_sort(colours.begin(), colours.end(), paint_color_usage_order);
    std::vector<std::string> hex;
    for (const ColorUsage& c : colours) hex.push_back(doc_color_hex(c.color));
    EXPECT_EQ(hex, (std::vector<std::string>{"#00FF00", "#00FF0033", "#FF0000", "#0000FF"}));
    // After the sort the first two are the greens. Neither may come before the other: a comparison
    // that answered true both ways would break the rules std::stable_sort depends on.
    EXPECT_FALSE(paint_color_usage_order(colours[0], colours[1]));
    EXPECT_FALSE(paint_color_usage_order(colours[1], colours[0]));
}

TEST(SortOrders, PropertyKeysBySizeOtherRotationPosition) {
    // The applier's own order of an object with keys in byte order.
    const Json props = json_parse(R"({"y": 1, "width": 10, "opacity": 0.5, "rotation": 45, "x": 2})");
    // Byte order gives opacity, rotation, width, x, y. The size moves to the front and the rest
    // keep their places, as rotation and position already stand last.
    EXPECT_EQ(cmd_props_apply_order(props), (std::vector<std::string>{"width", "opacity", "rotation", "x", "y"}));
    struct Case {
        const char* x;
        const char* y;
        bool before;
    };
    // Two keys of one group answer false both ways, as x and y do, which leaves their order to the
    // stable sort. The key `r` belongs to the middle group: after `h`, but before `rotation`.
    for (const Case& c : std::vector<Case>{{"h", "r", true},
                                           {"r", "rotation", true},
                                           {"rotation", "x", true},
                                           {"x", "y", false},
                                           {"y", "x", false},
                                           {"height", "w", false},
                                           {"name", "opacity", false},
                                           {"x", "width", false}})
        EXPECT_EQ(props_apply_order(c.x, c.y), c.before) << c.x << " " << c.y;
}

TEST(SortOrders, CommentMessageMatchesTextOrAuthor) {
    Message m;
    m.author = "Ana";
    m.text = "Move the LOGO left";
    struct Case {
        const char* query;
        bool want;
    };
    // The message is lowered before the comparison but the query is not, so "LOGO" finds nothing
    // although the text holds that very word. Callers have to pass the query in lower case. An
    // empty query matches.
    for (const Case& c : std::vector<Case>{{"an", true}, {"logo", true}, {"move the", true}, {"", true}, {"bob", false},
                                           {"LOGO", false}})
        EXPECT_EQ(comment_message_matches(c.query, m), c.want) << c.query;
}

}  // namespace
}  // namespace zelto
