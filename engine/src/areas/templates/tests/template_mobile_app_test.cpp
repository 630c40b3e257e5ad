/*
 * Builds the mobile app template and checks its screens, its components and the prototype links
 * between them. The document is built afresh before each test and is only read afterwards. Screens
 * are reached by their position on the first page, so the order Welcome, Explore, Trail, Profile
 * checked in the first test is what the indices in the later tests rest on. Components are looked
 * up by name with a helper that leaves out texts and instances, so a component is not confused
 * with its copies.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "areas/templates/template_mobile_app.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::named;
using test::one;

struct MobileApp : test::BuiltTemplate {
    void SetUp() override { build("mobile-app"); }
    // Both accessors use at(), so a page or layer that is not there throws and fails the test
    // instead of reading past the end.
    const Node& page(std::size_t i) { return *doc_node(doc, doc.pages.at(i)); }
    const Node& child(const Node& n, std::size_t i) { return *doc_node(doc, n.children.at(i)); }
};

TEST_F(MobileApp, TwoPagesFourScreensAndTheHouseStyles) {
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(page(0).name, "Screens");
    EXPECT_EQ(page(1).name, "Components");
    EXPECT_EQ(child_names(doc, page(0)), (std::vector<std::string>{"Welcome", "Explore", "Trail", "Profile"}));
    EXPECT_EQ(child_names(doc, page(1)), (std::vector<std::string>{"Button", "Trail card", "Tab bar"}));
    for (std::size_t i = 0; i < 4; ++i) {
        const Node& s = child(page(0), i);
        // Screens are 390 wide and stand 80 apart, a step of 470, which puts them at x = 0, 470,
        // 940 and 1410.
        EXPECT_EQ(s.transform.m[4], 470.0 * static_cast<double>(i)) << s.name;
        EXPECT_EQ(s.width, 390);
        EXPECT_EQ(s.height, 844);
        EXPECT_TRUE(s.clip);
        EXPECT_EQ(fill_style(s), "Surface/Page") << s.name;
    }
    ASSERT_EQ(doc.styles->size(), 19u);
    // Two styles of one colour stay two styles.
    EXPECT_NE(tpl_standard_paint_styles()[5].name, tpl_standard_paint_styles()[7].name);
    const TextStyle* display = test::text_style(doc, "Display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->font_style, "Bold");
    EXPECT_EQ(display->font_size, 48);
    EXPECT_EQ(display->line_height, LineHeight(LineHeightPixels{56}));
    const TextStyle* m = test::text_style(doc, "Heading/M");
    EXPECT_EQ(m->font_style, "Semi Bold");
}

TEST_F(MobileApp, ComponentsCarryTheirPropertiesAndTheTabBarItsTwoVariants) {
    // The name must match exactly one layer once texts and instances are left out; zero or several
    // matches throw.
    const Node& button = one(doc, "Button");
    ASSERT_TRUE(button.is<ComponentKind>());
    EXPECT_EQ(fill_style(button), "Brand/Primary");
    const Node& card = one(doc, "Trail card");
    EXPECT_EQ(card.width, 342);
    EXPECT_EQ(child_names(doc, card), (std::vector<std::string>{"Picture", "Words", "Chevron right"}));
    ASSERT_EQ(card.effects().size(), 1u);
    const Node& set = one(doc, "Tab bar");
    ASSERT_TRUE(set.is<ComponentSetKind>());
    // Variants are named as property=value, and their order matters below: variant 0 has Explore
    // as the current tab and variant 1 has Profile.
    EXPECT_EQ(child_names(doc, set), (std::vector<std::string>{"Current=Explore", "Current=Profile"}));
    // Only the active tab takes the brand colour.
    for (std::size_t v = 0; v < 2; ++v) {
        const Node& variant = child(set, v);
        EXPECT_EQ(child_names(doc, variant), (std::vector<std::string>{"Explore", "Saved", "Activity", "Profile"}));
        for (std::size_t t = 0; t < 4; ++t) {
            // The label is the second layer of each tab, so a change in the order inside a tab
            // would make this read the wrong layer.
            const Node& label = child(child(variant, t), 1);
            // Explore is tab 0 and Profile is tab 3, so the active pairs are (0, 0) and (1, 3).
            // The other six labels must use the secondary text colour.
            const bool active = (v == 0 && t == 0) || (v == 1 && t == 3);
            EXPECT_EQ(fill_style(label), active ? "Brand/Primary" : "Text/Secondary") << variant.name << t;
        }
    }
}

TEST_F(MobileApp, ScreensHoldInstancesAndTheBackTileSitsOutsideTheLayout) {
    const Node& explore = child(page(0), 1);
    EXPECT_EQ(child_names(doc, explore), (std::vector<std::string>{"Content", "Tab bar"}));
    const Node& trails = one(doc, "Trails");
    ASSERT_EQ(trails.children.size(), 3u);
    // The cards must be instances, not loose copies, so that an edit to the component reaches
    // them.
    for (NodeId c : trails.children) EXPECT_TRUE(doc_node(doc, c)->is<InstanceKind>());
    const Node& trail = child(page(0), 2);
    EXPECT_EQ(child_names(doc, trail), (std::vector<std::string>{"Picture", "Back", "Content"}));
    const Node& back = child(trail, 1);
    // An absolute child is left out of its parent's automatic layout, so it keeps its own offset
    // of 20, 52 instead of being placed in line between Picture and Content.
    EXPECT_TRUE(back.child_layout().absolute);
    EXPECT_EQ(back.transform.m[4], 20);
    EXPECT_EQ(back.transform.m[5], 52);
    EXPECT_EQ(fill_style(back), "Surface/Card");
    const Node& filters = one(doc, "Filters");
    EXPECT_EQ(child_names(doc, filters), (std::vector<std::string>{"Nearby", "Easy", "Lakes", "Summits"}));
    // The first filter is shown as chosen and the remaining three as unchosen, told apart by their
    // fill style.
    EXPECT_EQ(fill_style(child(filters, 0)), "Brand/Primary");
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(fill_style(child(filters, i)), "Surface/Sunken");
    // The menu rows each hold their icon, label and chevron.
    for (NodeId row : one(doc, "Menu").children) EXPECT_EQ(doc_node(doc, row)->children.size(), 3u);
}

TEST_F(MobileApp, FiveInteractionsAndTheOnboardingFlow) {
    const Node& screens = page(0);
    // The ids are taken by position, so reordering the screens would change which destinations are
    // expected below.
    const NodeId welcome = screens.children[0], explore = screens.children[1], trail = screens.children[2],
                 profile = screens.children[3];
    const auto& flows = screens.as<PageKind>()->flows;
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(flows[0].name, "Onboarding");
    // Pairs the name of the layer that starts a link with the screen it leads to. Names can repeat
    // here: "Tab bar" is the source of two links.
    std::vector<std::pair<std::string, NodeId>> links;
    for (NodeId p : doc.pages)
        test::walk(doc, p, [&](const Node& n) {
            // Looks at the first action of each interaction. One that does not navigate is skipped
            // and not counted, while an interaction with no actions throws from at(0).
            for (const Interaction& i : n.interactions())
                if (const auto* nav = std::get_if<ActionNavigate>(&i.actions.at(0).v)) links.push_back({n.name, nav->dest});
        });
    ASSERT_EQ(links.size(), 5u);
    const std::pair<std::string, NodeId> want[] = {
        {"Button", explore}, {"Trail card", trail}, {"Back", explore}, {"Tab bar", profile}, {"Tab bar", explore}};
    // The search ignores the order in which the walk met the links. The five expected pairs are
    // all different and exactly five links were found, so finding each of them also proves there
    // are no others.
    for (const auto& w : want) EXPECT_NE(std::find(links.begin(), links.end(), w), links.end()) << w.first;
    (void)welcome;
}

}  // namespace
}  // namespace zelto
