/*
 * Tests the design-system template through its variables, its pages and its component sets. The
 * fixture cases build the whole document and check that the two collections match the exported row
 * tables, that nodes are bound to the right variables, and that panels and screens carry their
 * theme modes. The last case skips the full build and runs the button, input and screen builders
 * on a kit prepared by hand, counting the commands each one logs. Since those builders work with
 * styles and variables, the kit gets these first.
 */
#include <gtest/gtest.h>

#include "areas/templates/template_design_system.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::one;

struct DesignSystem : test::BuiltTemplate {
    void SetUp() override { build("design-system"); }
    // The variable bound to the field, by name.
    std::string bound(const Node& n, std::string_view field) {
        const auto it = n.bound().find(std::string(field));
        // Three results are possible: an empty string when the field has no binding, "?" when the
        // bound id matches no variable, and otherwise the variable's name. A binding that leads
        // nowhere thus fails both a check for a name and a check for no binding.
        if (it == n.bound().end()) return "";
        const Variable* v = doc_variable_find(*doc.variables, it->second);
        return v ? v->name : "?";
    }
};

TEST_F(DesignSystem, TwoCollectionsInTheirOrderWithTheirModes) {
    const Variables& vars = *doc.variables;
    ASSERT_EQ(vars.collections.size(), 2u);
    const Collection& theme = vars.collections[0];
    EXPECT_EQ(theme.name, "Theme");
    ASSERT_EQ(theme.modes.size(), 2u);
    EXPECT_EQ(theme.modes[0].name, "Light");
    EXPECT_EQ(theme.modes[1].name, "Dark");
    const Collection& sizes = vars.collections[1];
    EXPECT_EQ(sizes.name, "Sizes");
    ASSERT_EQ(sizes.modes.size(), 1u);
    EXPECT_EQ(sizes.modes[0].name, "Default");
    // Both collections share one flat list in creation order: the nine theme colours at 0 to 8,
    // then the seven sizes at 9 to 15. That is where the 9 + i below comes from.
    ASSERT_EQ(vars.variables.size(), 16u);
    for (std::size_t i = 0; i < 9; ++i) {
        const Variable& v = vars.variables[i];
        const ColorVariableRow& row = tpl_ds_theme_rows()[i];
        EXPECT_EQ(v.name, row.name);
        EXPECT_EQ(v.collection, theme.id);
        EXPECT_EQ(v.resolvedType, VariableType::color);
        // Values are keyed by mode id, not by mode name or position. The row's first colour
        // belongs to Light and its second to Dark; a missing mode makes at() throw, which fails
        // the case.
        EXPECT_EQ(std::get<Color>(v.values.at(theme.modes[0].id)), *doc_parse_color(row.first)) << row.name;
        EXPECT_EQ(std::get<Color>(v.values.at(theme.modes[1].id)), *doc_parse_color(row.second)) << row.name;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        const Variable& v = vars.variables[9 + i];
        EXPECT_EQ(v.name, tpl_ds_size_rows()[i].name);
        EXPECT_EQ(std::get<double>(v.values.at(sizes.modes[0].id)), tpl_ds_size_rows()[i].value);
    }
}

TEST_F(DesignSystem, PagesPanelsAndTheirBindings) {
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(node(doc.pages[0]).name, "Foundations");
    EXPECT_EQ(child_names(doc, node(doc.pages[0])),
              (std::vector<std::string>{"Colours · Light", "Colours · Dark", "Type", "Sizes"}));
    EXPECT_EQ(child_names(doc, node(doc.pages[1])),
              (std::vector<std::string>{"Button", "Input", "Card", "Example · Light", "Example · Dark"}));
    const Node& dark = one(doc, "Colours · Dark");
    EXPECT_EQ(dark.transform.m[4], 600);
    EXPECT_EQ(bound(dark, "fill"), "Surface");
    EXPECT_EQ(bound(dark, "stroke"), "Border");
    EXPECT_EQ(bound(dark, "cornerRadius"), "Radius/L");
    // One mode entry is what keeps this panel in its own theme. The Type panel, checked further
    // down, has none.
    EXPECT_EQ(dark.var_modes().size(), 1u);
    const Node& swatches = node(dark.children[1]);
    ASSERT_EQ(swatches.children.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        // Each swatch holds its colour chip as first child, and the chips follow the order of the
        // theme rows.
        const Node& chip = node(node(swatches.children[i]).children[0]);
        EXPECT_EQ(bound(chip, "fill"), tpl_ds_theme_rows()[i].name);
        EXPECT_EQ(bound(chip, "cornerRadius"), "Radius/M");
    }
    const Node& type = one(doc, "Type");
    ASSERT_EQ(type.children.size(), 10u);
    // The line is put together from the style's name, font style, size and line height: Body/M,
    // Regular, 15 and 22.
    EXPECT_EQ(node(node(type.children[6]).children[0]).as<TextData>()->characters, "Body/M · Regular 15 / 22");
    EXPECT_TRUE(one(doc, "Type").var_modes().empty());
    // The Space bars' widths follow their variables.
    const Node& space = node(one(doc, "Sizes").children[2]);
    EXPECT_EQ(space.name, "Space");
    ASSERT_EQ(space.children.size(), 4u);
    EXPECT_EQ(bound(node(node(space.children[3]).children[0]), "width"), "Space/XL");
    // The binding and the stored width are checked separately, since a bar could be bound to
    // Space/XL and still hold another width.
    EXPECT_EQ(node(node(space.children[3]).children[0]).width, 40);
    // The bare word is the shortest name that counts as a radius. "Radiu", one letter short,
    // covers names shorter than the prefix.
    EXPECT_TRUE(tpl_ds_is_radius("Radius"));
    EXPECT_FALSE(tpl_ds_is_radius("Radiu"));
    EXPECT_FALSE(tpl_ds_is_radius("Space/XL"));
}

TEST_F(DesignSystem, ButtonVariantsKeepTheirCreationOrderAndTheScreensTheirModes) {
    const Node& set = one(doc, "Button");
    ASSERT_TRUE(set.is<ComponentSetKind>());
    std::vector<std::string> want;
    // Type is the outer loop and state the inner one, so a variant's index is type × 3 + state.
    // Below, 6 is Ghost in Default, 7 is Ghost in Hover, and 2 is Primary in Disabled.
    for (const char* t : {"Primary", "Secondary", "Ghost"})
        for (const char* s : {"Default", "Hover", "Disabled"}) want.push_back(std::string("Type=") + t + ", State=" + s);
    EXPECT_EQ(child_names(doc, set), want);
    const Node& ghost = node(set.children[6]);
    // A ghost button at rest has neither a paint nor a binding for its fill; the Hover variant
    // next to it is bound to Surface raised.
    EXPECT_TRUE(ghost.fills().empty());
    EXPECT_EQ(bound(ghost, "fill"), "");
    EXPECT_EQ(bound(node(set.children[7]), "fill"), "Surface raised");
    EXPECT_FLOAT_EQ(node(set.children[2]).opacity, 0.4f);
    const Node& input = one(doc, "Input");
    EXPECT_EQ(child_names(doc, input), (std::vector<std::string>{"State=Default", "State=Focus", "State=Error"}));
    for (const char* name : {"Example · Light", "Example · Dark"}) {
        const Node& screen = one(doc, name);
        EXPECT_EQ(screen.var_modes().size(), 1u) << name;
        EXPECT_EQ(child_names(doc, screen), (std::vector<std::string>{"Words", "Input", "Input", "Actions"})) << name;
    }
    EXPECT_EQ(one(doc, "Example · Dark").transform.m[4], 1600);
}

TEST(DesignSystemCommands, ButtonInputAndScreensRunTheirCounts) {
    TemplateKit kit = tpl_kit_new("Counts");
    // Styles and both collections are created before the first count is taken, so their commands
    // stay out of the totals.
    ASSERT_TRUE(tpl_standard_styles(kit));
    const std::string_view theme[] = {"Light", "Dark"};
    ASSERT_TRUE(kit_variables(kit, "Theme", theme, tpl_color_variable_rows(tpl_ds_theme_rows())));
    const std::string_view sizes[] = {"Default"};
    ASSERT_TRUE(kit_variables(kit, "Sizes", sizes, tpl_number_variable_rows(tpl_ds_size_rows())));
    const NodeId page = *kit_current_page(kit);
    auto from = kit_log_size(kit);
    auto buttons = tpl_ds_button_set(kit, page);
    ASSERT_TRUE(buttons) << cmd_error_fmt(buttons.error());
    // An exact total, so one command more or less in the builder fails here even if the finished
    // nodes look the same. A deliberate change to the builder needs a new figure.
    EXPECT_EQ(kit_log_size(kit) - from, 57u);
    from = kit_log_size(kit);
    auto inputs = tpl_ds_input_set(kit, page);
    ASSERT_TRUE(inputs) << cmd_error_fmt(inputs.error());
    EXPECT_EQ(kit_log_size(kit) - from, 41u);
    for (std::string_view mode : theme) {
        from = kit_log_size(kit);
        ASSERT_TRUE(tpl_ds_example_screen(kit, page, mode, 1120, *buttons, *inputs));
        EXPECT_EQ(kit_log_size(kit) - from, 23u) << mode;
        // The mode is set by the screen's fifth command, at offset 4 from the noted size, for
        // Light as well as for Dark.
        EXPECT_EQ(kit_log_entry(kit, from + 4)["id"], "variable.setMode");
    }
}

}  // namespace
}  // namespace zelto
