/*
 * Exercises the template code at two levels. The KitContent cases call single helpers on a fresh
 * kit, then read the result twice: from the command log, for which commands ran with which
 * arguments, and from the document, for the nodes and styles those commands left. Log checks
 * mostly note kit_log_size before a call and look at what came after it, so earlier setup in the
 * same case doesn't disturb the count. The two plain cases build a whole template by its id and
 * compare the finished tree with the same tables the builders export, along with fixed positions
 * and sizes.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "areas/templates/template_components.hpp"
#include "areas/templates/template_draw.hpp"
#include "areas/templates/template_icon_set.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_social_posts.hpp"
#include "areas/templates/template_styles.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

const Document& kit_doc(const TemplateKit& kit) { return kit_document(kit); }

using test::child_names;
using test::named;
using test::one;
using test::text_style;
using test::walk;

// GoogleTest makes a new fixture object for each case, so each starts with its own kit. The
// variables case relies on this when it reads log entries 0 to 3 by absolute index.
struct KitContent : ::testing::Test {
    TemplateKit kit = tpl_kit_new("Kit");
    // Dereferenced without a check, so it depends on a new kit already having a current page.
    NodeId page() { return *kit_current_page(kit); }
    // Collects the command ids from index from to the end, in the order they ran. Comparing whole
    // vectors checks number, kind and order at once; when from equals the log size the result is
    // empty.
    std::vector<std::string> log_ids(std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < kit_log_size(kit); ++i) out.push_back(kit_log_entry(kit, i)["id"]);
        return out;
    }
};

TEST_F(KitContent, StandardTextStylesAreReadWithTheirFontsAndPixelLineHeights) {
    ASSERT_TRUE(tpl_standard_styles(kit));
    const Document& d = kit_doc(kit);
    EXPECT_EQ(d.styles->size(), 19u);
    // Display is checked against literals because the loop below compares the document with the
    // table it was built from, and so would still pass if a value in the table were changed by
    // mistake.
    const TextStyle* display = text_style(d, "Display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->font_family, "Inter");
    EXPECT_EQ(display->font_style, "Bold");
    EXPECT_EQ(display->font_size, 48);
    // Wrapping the number in LineHeightPixels makes the comparison cover the unit as well as the
    // value.
    EXPECT_EQ(display->line_height, LineHeight(LineHeightPixels{56}));
    for (const TextStyleRow& row : tpl_standard_text_styles()) {
        const TextStyle* s = text_style(d, row.name);
        ASSERT_NE(s, nullptr) << row.name;
        EXPECT_EQ(s->font_style, row.font_style) << row.name;
        EXPECT_EQ(s->font_size, row.font_size) << row.name;
        EXPECT_EQ(s->line_height, LineHeight(LineHeightPixels{row.line_height})) << row.name;
    }
    // A fill given as a style name must come back under the key fillStyle. The input has a single
    // entry, so the first key is the one to look at.
    EXPECT_EQ(kit_resolve_style_names(kit, Json{{"fill", "Text/On brand"}}).begin().key(), "fillStyle");
    // Empty tables run nothing.
    const auto before = kit_log_size(kit);
    ASSERT_TRUE(tpl_paint_style(kit, {}));
    ASSERT_TRUE(tpl_text_style(kit, {}));
    EXPECT_EQ(kit_log_size(kit), before);
}

TEST_F(KitContent, VariablesPairValuesWithModesAndBindByName) {
    const std::string_view modes[] = {"Light", "Dark"};
    // The rows have two, one and three values against two modes, to cover each way the lengths can
    // differ. Pairing goes by position and stops at the shorter list: Border gets a Light value
    // and no Dark one, and the 20 of Radius/M has no mode and is dropped.
    std::vector<VariableRow> rows = {{"Surface", "color", {"#FFFFFF", "#121816"}},
                                     {"Border", "color", {"#D8DFDC"}},
                                     {"Radius/M", "number", {12, 16, 20}}};
    ASSERT_TRUE(kit_variables(kit, "Theme", modes, std::move(rows)));
    auto args = [&](std::size_t i) { return kit_log_entry(kit, i)["args"]; };
    // One command for the collection and one for each of the three rows. The argument checks below
    // rely on that order: entry 0 is the collection, entries 1 to 3 the rows.
    ASSERT_EQ(kit_log_size(kit), 4u);
    EXPECT_EQ(args(0), (Json{{"modes", {"Light", "Dark"}}, {"name", "Theme"}}));
    EXPECT_EQ(args(1)["values"], (Json{{"Dark", "#121816"}, {"Light", "#FFFFFF"}}));
    EXPECT_EQ(args(2)["values"], (Json{{"Light", "#D8DFDC"}}));
    EXPECT_EQ(args(3)["values"], (Json{{"Dark", 16}, {"Light", 12}}));
    const NodeId frame = *tpl_sized_node(kit, "frame", page(), "Card", TplRect{0, 0, 100, 100},
                                         Json{{"fill", "#FFFFFF"}, {"stroke", "#000000"}});
    const VariableBindRow binds[] = {{"fill", "Surface"}, {"stroke", "Border"}, {"cornerRadius", "Radius/M"}};
    const auto from = kit_log_size(kit);
    // Returns the id it was given and logs one variable.bind for each row, three here.
    EXPECT_EQ(tpl_bind_variable(kit, frame, binds), frame);
    EXPECT_EQ(log_ids(from), (std::vector<std::string>{"variable.bind", "variable.bind", "variable.bind"}));
    ASSERT_TRUE(tpl_set_theme_mode(kit, frame, "Dark"));
    // The caller passes just the frame and the mode; the collection name Theme is supplied by the
    // helper. That is why the same call on a kit with no variables fails in the next check.
    EXPECT_EQ(kit_log_entry(kit, kit_log_size(kit) - 1)["args"], (Json{{"collection", "Theme"}, {"ids", {frame}}, {"mode", "Dark"}}));
    TemplateKit bare = tpl_kit_new("Bare");
    EXPECT_NE(cmd_error_fmt(tpl_set_theme_mode(bare, *kit_current_page(bare), "Dark").error()).find("no such collection"),
              std::string::npos);
}

TEST_F(KitContent, IconsDrawAt24AndScaleWithTheirBox) {
    const IconRow home = tpl_icon_table()[0];
    struct Case {
        double size;
        std::size_t commands;
        double at, glyph;
    };
    // The box of 24 is the base case: glyph at 4, 16 wide. At 48 the factor is 48 / 24 = 2, so the
    // offset becomes 4 × 2 = 8 and the size 16 × 2 = 32, and the scaled icon takes one command
    // more.
    for (const Case c : {Case{24, 3, 4, 16}, Case{48, 4, 8, 32}}) {
        const auto from = kit_log_size(kit);
        auto r = tpl_icon(kit, "frame", page(), home, 10, 20, c.size, "#6FB09B");
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        EXPECT_EQ(kit_log_size(kit) - from, c.commands);
        const Document& d = kit_doc(kit);
        // The helper returns a pair of ids, the outer box first and the glyph inside it second.
        const Node* box = doc_node(d, r->first);
        const Node* glyph = doc_node(d, r->second);
        EXPECT_EQ(box->width, c.size);
        // Elements 4 and 5 of the transform are the x and y offsets, here the 10 and 20 passed to
        // the call.
        EXPECT_EQ(box->transform.m[4], 10);
        EXPECT_EQ(box->transform.m[5], 20);
        EXPECT_TRUE(box->fills().empty());
        EXPECT_FALSE(box->clip);
        EXPECT_EQ(glyph->name, "Glyph");
        // The glyph's offset is measured from its box, not from the page: it stays 4 (or 8)
        // although the box itself sits at 10, 20. A tolerance is used since these values may come
        // out of a scaling step.
        EXPECT_NEAR(glyph->transform.m[4], c.at, 1e-9);
        EXPECT_NEAR(glyph->transform.m[5], c.at, 1e-9);
        EXPECT_NEAR(glyph->width, c.glyph, 1e-9);
        EXPECT_NEAR(glyph->height, c.glyph, 1e-9);
    }
    // A stroke naming no style and no colour is the command's own error.
    EXPECT_FALSE(tpl_icon(kit, "frame", page(), home, 0, 0, 24, "Icon/Stroke"));
}

TEST_F(KitContent, ComponentsInstancesAndLinks) {
    const NodeId a = *tpl_sized_node(kit, "component", page(), "State=Default", TplRect{0, 0, 40, 20}, Json::object());
    const NodeId b = *tpl_sized_node(kit, "component", page(), "State=Hover", TplRect{60, 0, 40, 20}, Json::object());
    // Two text nodes in the same component, so the next step can show one property driving both.
    const NodeId label = *tpl_text_font(kit, a, "Go", 14, 20, "Regular", "#000000", Json::object());
    const NodeId label2 = *tpl_text_font(kit, a, "Go", 14, 20, "Regular", "#000000", Json::object());
    const NodeId both[] = {label, label2};
    auto from = kit_log_size(kit);
    ASSERT_TRUE(tpl_component_text_props(kit, a, "Label", "Go", both));
    // The property is added once and both labels are bound by a single command, so two labels give
    // two log entries and not three.
    EXPECT_EQ(log_ids(from), (std::vector<std::string>{"component.addProperty", "component.bindProperty"}));
    from = kit_log_size(kit);
    // With no text nodes to bind, the call succeeds without logging anything, so not even the
    // property is added.
    ASSERT_TRUE(tpl_component_text_props(kit, a, "None", "x", {}));
    EXPECT_EQ(kit_log_size(kit), from);
    const NodeId ids[] = {a, b};
    auto set = tpl_combine_variants(kit, "Button", ids, Json::object());
    ASSERT_TRUE(set) << cmd_error_fmt(set.error());
    // The extra properties were an empty object, so the name is all that remains in props. The
    // check reads the last log entry, which means combining must be the final command the helper
    // runs.
    EXPECT_EQ(kit_log_entry(kit, kit_log_size(kit) - 1)["args"]["props"], (Json{{"name", "Button"}}));
    EXPECT_EQ(doc_node(kit_doc(kit), *set)->name, "Button");
    const NodeId screen = *tpl_sized_node(kit, "frame", page(), "Screen", TplRect{0, 100, 390, 844}, Json::object());
    from = kit_log_size(kit);
    // Empty variant properties and empty overrides each skip their own command, leaving the
    // creation alone. The call after this one fills both and gets one more command for each, in
    // the order properties, then node.set.
    auto inst = tpl_instance(kit, *set, screen, Json::object(), Json::object());
    ASSERT_TRUE(inst) << cmd_error_fmt(inst.error());
    EXPECT_EQ(log_ids(from), std::vector<std::string>{"instance.create"});
    from = kit_log_size(kit);
    ASSERT_TRUE(tpl_instance(kit, *set, screen, Json{{"State", "Hover"}}, Json{{"name", "Hovered"}}));
    EXPECT_EQ(log_ids(from), (std::vector<std::string>{"instance.create", "instance.setProperties", "node.set"}));
    const NodeId other = *tpl_sized_node(kit, "frame", page(), "Other", TplRect{500, 100, 390, 844}, Json::object());
    // Both helpers are called twice to show that they treat repeats differently. Starting a flow
    // again on the same screen leaves one flow in the page's list, while each navigate call adds
    // another interaction to the instance.
    ASSERT_TRUE(tpl_flow_start(kit, screen));
    ASSERT_TRUE(tpl_flow_start(kit, screen));
    ASSERT_TRUE(tpl_navigate_on_click(kit, *inst, other));
    ASSERT_TRUE(tpl_navigate_on_click(kit, *inst, other));
    const Document& d = kit_doc(kit);
    const auto& flows = doc_node(d, page())->as<PageKind>()->flows;
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(flows[0].name, "Onboarding");
    EXPECT_EQ(doc_node(d, *inst)->interactions().size(), 2u);
    // The call names just the instance and the destination, so the 200 ms duration and the
    // dissolve are the helper's own choices.
    EXPECT_EQ(kit_log_entry(kit, kit_log_size(kit) - 1)["args"],
              (Json{{"action", {{"dest", other}, {"type", "navigate"}}}, {"durationMs", 200}, {"id", *inst},
                    {"transition", {{"type", "dissolve"}}}}));
}

TEST(IconSetTemplate, BuildsTheAnatomyTheComponentsAndTheSizes) {
    auto built = tpl_build_document(*template_by_id("icon-set"), Color{1, 1, 1, 1});
    ASSERT_TRUE(built) << cmd_error_fmt(built.error());
    const Document& d = *built;
    ASSERT_EQ(d.pages.size(), 1u);
    const Node& page = *doc_node(d, d.pages[0]);
    EXPECT_EQ(page.name, "Icons");
    EXPECT_EQ(child_names(d, page), (std::vector<std::string>{"Anatomy", "Library"}));
    EXPECT_EQ(d.styles->size(), 20u);
    EXPECT_EQ(d.styles->back().name, "Icon/Stroke");
    EXPECT_EQ(child_names(d, one(d, "Grid")),
              (std::vector<std::string>{"Units", "Margin", "Circle keyline", "Square keyline", "Home"}));
    const Node& units = one(d, "Units");
    EXPECT_EQ(units.width, 480);  // each line runs the whole extent
    const Node& library = one(d, "Library");
    EXPECT_EQ(library.transform.m[4], 624);
    EXPECT_EQ(child_names(d, library), (std::vector<std::string>{"Icons", "Sizes"}));
    // 24 cells, each a component "Icon/<name>" and its bare-named label.
    const Node& set = one(d, "Set");
    ASSERT_EQ(set.children.size(), 24u);
    std::size_t i = 0;
    for (NodeId cell : set.children) {
        const Node& c = *doc_node(d, cell);
        // The index advances inside this lookup, so the name is read once per cell and kept for
        // the checks below. It also ties the order of the cells to the order of the icon table.
        const std::string name(tpl_icon_table()[i++].name);
        EXPECT_EQ(c.name, name);
        ASSERT_EQ(c.children.size(), 2u);
        const Node& comp = *doc_node(d, c.children[0]);
        EXPECT_TRUE(comp.is<ComponentKind>()) << name;
        EXPECT_EQ(comp.name, "Icon/" + name);
        EXPECT_EQ(comp.width, 24);
        EXPECT_EQ(doc_node(d, c.children[1])->name, name);
    }
    const Node& row = one(d, "Row");
    EXPECT_EQ(child_names(d, row), (std::vector<std::string>{"16 px", "24 px", "32 px", "48 px"}));
    // The first cell's first child is the component made from the first icon row. All four size
    // samples must be instances of it, whatever their width, rather than separate drawings.
    const NodeId home_component = doc_node(d, set.children[0])->children[0];
    const double sizes[] = {16, 24, 32, 48};
    for (std::size_t k = 0; k < 4; ++k) {
        const Node& cell = *doc_node(d, row.children[k]);
        const Node& inst = *doc_node(d, cell.children[0]);
        const double s = sizes[k];
        EXPECT_EQ(inst.width, s);
        ASSERT_TRUE(inst.is<InstanceKind>());
        EXPECT_EQ(inst.as<InstanceKind>()->component, home_component);
        // The cell's name carries the unit, as in "16 px", while the label is named with what
        // tpl_svg_number gives for the size.
        EXPECT_EQ(doc_node(d, cell.children[1])->name, tpl_svg_number(s));
    }
    // The anatomy's Home is a plain frame whose glyph alone was changed.
    const Node& big = *named(d, "Home").front();
    EXPECT_TRUE(big.is<FrameKind>());
    // 480 is 20 times the 24 grid, so the stroke weight of 40 checked below comes to 2 on that
    // grid.
    EXPECT_EQ(big.width, 480);
    const Node& glyph = *doc_node(d, big.children[0]);
    EXPECT_EQ(glyph.stroke().weight, 40);
    EXPECT_FLOAT_EQ(glyph.opacity, 0.9f);
}

TEST(SocialPostsTemplate, FivePostsFromOneUnitEach) {
    // Expected figures for one format: unit, position on the page, whether the layout is wide, and
    // picture width and height.
    struct Want {
        std::string_view name;
        double u, x, y;
        bool wide;
        double pw, ph;
    };
    // The units fit the shorter side divided by 18 and rounded: 1080 / 18 = 60, 630 / 18 = 35, and
    // 500 / 18 = 27.8 gives 28. Gaps are 120: the second post starts at 1080 + 120 = 1200, and the
    // banner, sharing its column with the link preview, at 630 + 120 = 750.
    const Want wants[] = {{"Square · 1080 × 1080", 60, 0, 0, false, 1080, 324},
                          {"Portrait · 1080 × 1350", 60, 1200, 0, false, 1080, 486},
                          {"Story · 1080 × 1920", 60, 2400, 0, false, 1080, 691},
                          {"Link preview · 1200 × 630", 35, 3600, 0, true, 480, 630},
                          {"Banner · 1500 × 500", 28, 3600, 750, true, 600, 500}};
    // Formats, expected rows and the page's children are matched by index, so all three must keep
    // the same order.
    const auto formats = tpl_post_formats();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tpl_post_name(formats[i]), wants[i].name);
        EXPECT_EQ(tpl_post_unit(formats[i].width, formats[i].height), wants[i].u);
        EXPECT_EQ(tpl_post_wide(formats[i].width, formats[i].height), wants[i].wide);
        EXPECT_EQ(tpl_post_picture_size(formats[i].width, formats[i].height), (std::pair{wants[i].pw, wants[i].ph}));
    }
    auto built = tpl_build_document(*template_by_id("social-posts"), Color{1, 1, 1, 1});
    ASSERT_TRUE(built) << cmd_error_fmt(built.error());
    const Document& d = *built;
    const Node& page = *doc_node(d, d.pages[0]);
    EXPECT_EQ(page.name, "Posts");
    ASSERT_EQ(page.children.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Node& post = *doc_node(d, page.children[i]);
        EXPECT_EQ(post.name, wants[i].name);
        EXPECT_EQ(post.transform.m[4], wants[i].x);
        EXPECT_EQ(post.transform.m[5], wants[i].y);
        EXPECT_EQ(post.width, formats[i].width);
        EXPECT_EQ(post.height, formats[i].height);
        EXPECT_EQ(child_names(d, post), (std::vector<std::string>{"Words", "Picture"}));
        const Node& picture = *doc_node(d, post.children[1]);
        // A wide post fixes the width of its picture and the others fix its height, so just that
        // side is compared in the built tree. For the link preview it is 480 of 1200.
        if (wants[i].wide) EXPECT_NEAR(picture.width, wants[i].pw, 1e-9) << post.name;
        else EXPECT_NEAR(picture.height, wants[i].ph, 1e-9) << post.name;
    }
    // No component or instance anywhere.
    for (NodeId p : d.pages)
        walk(d, p, [](const Node& n) { EXPECT_FALSE(n.is<ComponentKind>() || n.is<InstanceKind>()) << n.name; });
}

}  // namespace
}  // namespace zelto
