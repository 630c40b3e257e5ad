/*
 * Checks the JSON built for links, document colours and annotation properties against literals
 * under strict equality, and the colour limit read from an optional JSON value.
 */
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/result_builders.hpp"

namespace zelto {
namespace {

using test::J;

TEST(ResultBuilders, LinksColoursAndAnnotationProperties) {
    // Each link sets only one of its two optional numbers; the unset one is left out of the entry,
    // not written as null.
    std::vector<LinkRecord> links{{0, std::nullopt, "https://a.test", "A"}, {std::nullopt, 12, "https://b.test", "B"}};
    EXPECT_TRUE(json_strict_eq(json_link_entries(links), J(R"([{"index": 0, "name": "A", "url": "https://a.test"},
                                                              {"from": 12, "name": "B", "url": "https://b.test"}])")));
    // A number is clamped to 1 through 500, so 0 gives 1 and 1000 gives 500; text, null and a null
    // pointer fall back to 21.
    Json zero = 0, big = 1000, text = "abc", nul = nullptr;
    EXPECT_EQ(json_document_colors_limit(&zero), 1u);
    EXPECT_EQ(json_document_colors_limit(&big), 500u);
    EXPECT_EQ(json_document_colors_limit(&text), 21u);
    EXPECT_EQ(json_document_colors_limit(&nul), 21u);
    EXPECT_EQ(json_document_colors_limit(nullptr), 21u);
    // A limit of 1 keeps the first colour only, and its alpha of 0.5 leaves no trace in `FF0000`.
    std::vector<ColorCount> counts{{{1, 0, 0, 0.5f}, 3}, {{0, 0, 1, 1}, 1}};
    EXPECT_TRUE(json_strict_eq(json_document_color_entries(counts, 1), J(R"({"colors": [{"color": "FF0000", "count": 3}]})")));
    EXPECT_TRUE(json_strict_eq(json_document_color_entries({}, 21), J(R"({"colors": []})")));
    // An absent value is written as null, while an absent token drops its key.
    std::vector<AnnotationPropertyValue> props{{"fills", "Fill", std::nullopt, "t", "c"}, {"width", "Width", "10", "w", std::nullopt}};
    EXPECT_TRUE(json_strict_eq(json_annotation_property_entries(props),
                               J(R"([{"property": "fills", "label": "Fill", "value": null},
                                     {"property": "width", "label": "Width", "value": "10", "token": "w"}])")));
}

}  // namespace
}  // namespace zelto
