/*
 * Builds the landing page template and checks the finished document: its two versions, their
 * shared section order, and the measures that differ between desktop and phone. The fixture builds
 * the document before each test, and the tests then only read it. Layers are found by position,
 * through version(), or by name inside one version, through in(). The name lookup has to be
 * limited to a version because both hold sections with the same names.
 */
#include <gtest/gtest.h>

#include "areas/templates/template_landing_page.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::named;

struct LandingPage : test::BuiltTemplate {
    void SetUp() override { build("landing-page"); }
    // Index 0 is the desktop version and 1 the phone version, in the order they sit on the page.
    // An index past the end throws instead of reading outside the list.
    const Node& version(std::size_t i) { return node(node(doc.pages[0]).children.at(i)); }
    // The first layer of that name inside the version.
    const Node& in(const Node& top, std::string_view name) {
        // The walk cannot be stopped early, so the test on found keeps the first match in
        // depth-first order and ignores later ones. A missing name throws, which fails the test at
        // once instead of returning a null reference.
        const Node* found = nullptr;
        test::walk(doc, top.id, [&](const Node& n) { if (!found && n.name == name) found = &n; });
        if (!found) throw std::runtime_error(std::string(name));
        return *found;
    }
};

TEST_F(LandingPage, TwoVersionsOfSevenSectionsEach) {
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(node(doc.pages[0]).name, "Landing page");
    EXPECT_EQ(child_names(doc, node(doc.pages[0])), (std::vector<std::string>{"Desktop", "Phone"}));
    EXPECT_EQ(version(0).transform.m[4], 0);
    EXPECT_EQ(version(0).width, 1440);
    // The phone version starts 100 to the right of the desktop one: 0 + 1440 + 100 = 1540.
    EXPECT_EQ(version(1).transform.m[4], 1540);
    EXPECT_EQ(version(1).width, 390);
    const std::vector<std::string> sections = {"Navigation", "Hero", "Features", "Figures", "Quote", "Call to action", "Footer"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(child_names(doc, version(i)), sections);
        EXPECT_TRUE(version(i).clip);
        // Each section wraps its content in a single Container. The other tests rely on this when
        // they step through children[0] to reach the content.
        for (NodeId s : version(i).children) EXPECT_EQ(child_names(doc, node(s)), std::vector<std::string>{"Container"});
    }
    ASSERT_EQ(doc.styles->size(), 20u);
    EXPECT_EQ(doc.styles->back().name, "Display/XL");
    const TextStyle* xl = test::text_style(doc, "Display/XL");
    EXPECT_EQ(xl->font_size, 64);
    EXPECT_EQ(xl->line_height, LineHeight(LineHeightPixels{72}));
}

TEST_F(LandingPage, ThePhoneFlagDecidesPaddingNavigationAndDirections) {
    const Node& desk_nav = node(in(version(0), "Navigation").children[0]);
    const Node& phone_nav = node(in(version(1), "Navigation").children[0]);
    EXPECT_EQ(child_names(doc, desk_nav), (std::vector<std::string>{"Logo", "Links", "Actions"}));
    EXPECT_EQ(child_names(doc, phone_nav), (std::vector<std::string>{"Logo", "Menu"}));
    EXPECT_EQ(child_names(doc, in(version(0), "Links")).size(), 4u);
    // Halved top and bottom, narrower sides on the phone.
    const auto padding = [&](const Node& n) { return n.layout()->padding; };
    // The values at positions 1 and 3 are the sides, 40 on the desktop and 20 on the phone. This
    // section has padding at one end only, so halving gives 88 / 2 = 44 there and leaves the 0 as
    // it is.
    const Node& desk_cta = in(version(0), "Call to action");
    const Node& phone_cta = in(version(1), "Call to action");
    EXPECT_EQ(padding(desk_cta), (std::array<double, 4>{0, 40, 88, 40}));
    EXPECT_EQ(padding(phone_cta), (std::array<double, 4>{0, 20, 44, 20}));
    EXPECT_EQ(padding(in(version(1), "Navigation")), (std::array<double, 4>{10, 20, 10, 20}));
    EXPECT_EQ(padding(in(version(1), "Hero")), (std::array<double, 4>{44, 20, 44, 20}));
    EXPECT_EQ(in(version(0), "Picture").width, 520);
    EXPECT_EQ(in(version(0), "Picture").corners().radii[0], 32);
    EXPECT_EQ(in(version(1), "Picture").corners().radii[0], 24);
    EXPECT_EQ(child_names(doc, in(version(0), "Cards")),
              (std::vector<std::string>{"Routes everyone can edit", "Ready without signal", "Plans that fit the day"}));
    for (NodeId card : in(version(1), "Cards").children) EXPECT_EQ(node(card).effects().size(), 1u);
    // A frame and its label in each version.
    EXPECT_EQ(named(doc, "Watch the tour").size(), 4u);
}

TEST_F(LandingPage, TheQuoteAndFooterTextsAreKeptExactly) {
    // The quote has 109 code points in 113 bytes, so it holds characters longer than one byte.
    // Checking both counts catches a change of punctuation or encoding that one count alone could
    // miss.
    EXPECT_EQ(utf8_count(kLandingQuote), 109u);
    EXPECT_EQ(kLandingQuote.size(), 113u);
    const Node& quote = in(version(0), "Quote");
    // Goes from the section to its Container and on to the first layer inside, which must be the
    // quote's text.
    const Node& text = node(node(quote.children[0]).children[0]);
    EXPECT_EQ(text.as<TextData>()->characters, kLandingQuote);
    const Node& footer = node(in(version(0), "Footer").children[0]);
    const std::string& line = node(footer.children[1]).as<TextData>()->characters;
    EXPECT_EQ(utf8_count(line), 44u);
    EXPECT_TRUE(line.starts_with("©"));
}

}  // namespace
}  // namespace zelto
