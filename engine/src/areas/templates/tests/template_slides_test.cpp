/*
 * Builds the slide deck template and checks the slides' places, the footer component, the text
 * styles, the chart and the agenda. Each test gets its own freshly built document and only reads
 * it. Some expectations come from the same tables and geometry function that the template headers
 * declare, so the document is compared with its source data as well as with fixed numbers. The
 * chart test also works through the position of one bar by hand.
 */
#include <gtest/gtest.h>

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_slides.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::one;

struct Slides : test::BuiltTemplate {
    void SetUp() override { build("slides"); }
};

TEST_F(Slides, FiveSlidesOnTheirGridAndTheFooterPage) {
    ASSERT_EQ(doc.pages.size(), 2u);
    const Node& slides = node(doc.pages[0]);
    EXPECT_EQ(slides.name, "Slides");
    EXPECT_EQ(node(doc.pages[1]).name, "Components");
    // The build ends on "Components"; the document opens on its first page.
    EXPECT_EQ(doc.current_page, doc.pages[0]);
    EXPECT_EQ(child_names(doc, slides),
              (std::vector<std::string>{"1 Title", "2 Agenda", "3 Figure", "4 Chart", "5 Closing"}));
    // Slides are 1920 by 1080 with 160 between them, giving steps of 2080 across and 1240 down.
    // Three stand in the first row and two in the second.
    const std::pair<double, double> at[] = {{0, 0}, {2080, 0}, {4160, 0}, {0, 1240}, {2080, 1240}};
    for (std::size_t i = 0; i < 5; ++i) {
        const Node& s = node(slides.children[i]);
        EXPECT_EQ(s.transform.m[4], at[i].first) << s.name;
        EXPECT_EQ(s.transform.m[5], at[i].second) << s.name;
        EXPECT_EQ(s.width, 1920);
        EXPECT_EQ(s.height, 1080);
        EXPECT_TRUE(s.clip);
        // The first and last slides carry a single fill that is not tied to a named style, so
        // fill_style returns an empty string for them. The three between use a shared surface
        // style.
        const bool dark = i == 0 || i == 4;
        EXPECT_EQ(fill_style(s), dark ? "" : "Surface/Card") << s.name;
        if (dark) {
            EXPECT_EQ(s.fills().size(), 1u);
        }
        // Slides 2 to 4 end with a footer instance numbered after them.
        const bool footer = !dark;
        ASSERT_EQ(s.children.size(), footer ? 2u : 1u) << s.name;
        EXPECT_EQ(node(s.children[0]).name, "Content");
        if (footer) {
            EXPECT_TRUE(node(s.children[1]).is<InstanceKind>()) << s.name;
        }
    }
    // The instances on slides 2 to 4 are passed over by this lookup, so it finds the component
    // itself, whose number still reads "1".
    const Node& footer = one(doc, "Footer");
    ASSERT_TRUE(footer.is<ComponentKind>());
    EXPECT_EQ(footer.width, 1680);
    EXPECT_EQ(child_names(doc, footer), (std::vector<std::string>{"Logo", "1"}));
    EXPECT_EQ(node(footer.children[1]).as<TextData>()->characters, "1");
}

TEST_F(Slides, TextStylesReadAsTheirTable) {
    EXPECT_EQ(doc.styles->size(), 24u);
    // Walks the declared table, so a changed row needs no edit here as long as the built style
    // follows it. A missing style stops the test before its pointer is used.
    for (const TextStyleRow& row : tpl_slides_text_styles()) {
        const TextStyle* s = test::text_style(doc, row.name);
        ASSERT_NE(s, nullptr) << row.name;
        EXPECT_EQ(s->font_style, row.font_style) << row.name;
        EXPECT_EQ(s->font_size, row.font_size) << row.name;
        EXPECT_EQ(s->line_height, LineHeight(LineHeightPixels{row.line_height})) << row.name;
    }
}

TEST_F(Slides, TheChartHasOneAccentBarAndTheWorkedGeometry) {
    const BarGeometry g = tpl_bar_geometry(900, 10);
    EXPECT_EQ(g.slot, 90);
    EXPECT_EQ(g.bar, 0.56 * 90.0);
    EXPECT_EQ(g.radius, 8);
    const Node& plot = one(doc, "Plot");
    ASSERT_EQ(plot.children.size(), 11u);  // the baseline, then ten bars
    std::size_t accents = 0;
    // Starts at 1 because child 0 is the baseline, which is not a bar.
    for (std::size_t i = 1; i < plot.children.size(); ++i) {
        const Node& bar = node(plot.children[i]);
        if (fill_style(bar) == "Brand/Accent") {
            ++accents;
            EXPECT_EQ(bar.name, "W8");
        }
    }
    EXPECT_EQ(accents, 1u);
    // W8, i = 7, v = 0.95, as laid out before the plot was set to fill its card.
    const double v = tpl_slides_chart_rows()[7].value;
    // The bar's left edge is 7 * 90 = 630 plus half of the free space, (90 - 50.4) / 2 = 19.8,
    // which makes 649.8. Its height is 0.95 * 440 = 418, leaving 22 above it. These checks allow a
    // few units in the last place.
    EXPECT_DOUBLE_EQ(7 * g.slot + (g.slot - g.bar) * 0.5, 649.8);
    EXPECT_DOUBLE_EQ(440 - v * 440, 22);
    EXPECT_DOUBLE_EQ(v * 440, 418);
    // These products are compared exactly, with no tolerance. 0.68 * 640 comes out a little above
    // 435.2 in binary, so the expected value carries the trailing digits.
    const double d = 0.22 * 640;
    EXPECT_EQ(0.68 * 640, 435.20000000000005);
    EXPECT_EQ(0.14 * 720, 100.80000000000001);
    EXPECT_EQ(d, 140.8);
}

TEST_F(Slides, TheAgendaRowsAreNamedAfterTheirItemsAndNumbered) {
    const Node& list = one(doc, "List");
    EXPECT_EQ(child_names(doc, list), (std::vector<std::string>{"The season in numbers", "What walkers asked for",
                                                                "What we are building next", "Questions"}));
    const char* numbers[] = {"01", "02", "03", "04"};
    for (std::size_t i = 0; i < 4; ++i) {
        const Node& row = node(list.children[i]);
        // The number is a text layer of its own, placed first in the row, with a leading zero as
        // part of its characters.
        EXPECT_EQ(node(row.children[0]).as<TextData>()->characters, numbers[i]);
        EXPECT_EQ(fill_style(node(row.children[0])), "Brand/Primary");
    }
    // Steps from the first page to the fifth slide, then into its Content frame, whose first layer
    // must be the icon.
    const Node& closing = node(node(node(doc.pages[0]).children[4]).children[0]);
    const Node& closing_icon = node(closing.children[0]);
    EXPECT_EQ(closing_icon.name, "Mountain");
    EXPECT_EQ(closing_icon.width, 96);
}

}  // namespace
}  // namespace zelto
