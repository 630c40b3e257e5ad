/*
 * Checks the built-in templates at two levels: first by building each one straight into a
 * document, then through `file.newFromTemplate` and `template.list` on an engine. The command
 * tests start from the fixture's own document at tab 0, so the first template opens at index 1. A
 * page's background comes from the caller in the direct build and from the engine's theme in the
 * command.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/templates_standin.hpp"

namespace zelto {
namespace {

TEST(Templates, EveryTemplateBuildsWithItsBackground) {
    // These values are exact in binary floating point, and all differ, so a swapped channel would
    // show.
    const Color bg{0.5f, 0.25f, 0.125f, 1};
    ASSERT_EQ(tpl_entries().size(), 8u);
    for (const TemplateEntry& t : tpl_entries()) {
        auto doc = tpl_build_document(t, bg);
        ASSERT_TRUE(doc) << t.id << ": " << doc.error();
        EXPECT_EQ(doc->name, t.name);
        for (NodeId page : doc->pages) {
            EXPECT_EQ(doc_node(*doc, page)->as<PageKind>()->background, bg) << t.id;
            EXPECT_FALSE(doc_node(*doc, page)->children.empty()) << t.id;
        }
    }
    EXPECT_EQ(tpl_build_document(*tpl_find("design-system"), bg)->pages.size(), 2u);
    EXPECT_EQ(tpl_find("nope"), nullptr);
}

struct TemplateCommands : test::EngineFixture {};

TEST_F(TemplateCommands, NewFromTemplateOpensAnUnsavedTab) {
    const Json r = run("file.newFromTemplate", Json{{"template", "slides"}, {"name", "Talk"}});
    EXPECT_EQ(r, (Json{{"index", 1}, {"template", "slides"}}));
    ASSERT_EQ(e.tabs.size(), 2u);
    EXPECT_EQ(e.active, 1u);
    EXPECT_EQ(doc(1).name, "Talk");
    EXPECT_FALSE(tab(1).file);
    EXPECT_EQ(doc_node(doc(1), doc(1).pages.front())->children.size(), 5u);
    // Without a name the template's; without a template the list and the effect that shows it.
    EXPECT_EQ(run("file.newFromTemplate", Json{{"template", "icon-set"}})["index"], 2);
    EXPECT_EQ(doc(2).name, "Icon set starter");
    // Called without a template, the command opens no tab; the count of three at the end is the
    // fixture's tab, slides and the icon set.
    const Json list = run("file.newFromTemplate");
    ASSERT_EQ(list["templates"].size(), 8u);
    EXPECT_EQ(list["templates"][6]["id"], "slides");
    EXPECT_EQ(list["templates"][6]["kind"], "media");
    ASSERT_FALSE(e.effects.empty());
    EXPECT_EQ(e.effects.back().name, "home.templates");
    EXPECT_EQ(run("template.list").size(), 8u);
    EXPECT_NE(fail("file.newFromTemplate", Json{{"template", "nope"}}).find("no template `nope`"), std::string::npos);
    EXPECT_EQ(e.tabs.size(), 3u);
}

TEST_F(TemplateCommands, NewFromTemplatePagesTakeTheThemesBackground) {
    // Dark only while the interface is known to be dark, as for a new empty file.
    const std::pair<std::uint8_t, float> cases[] = {{0, 245.0f / 255}, {1, 30.0f / 255}, {2, 245.0f / 255}};
    // Only theme value 1 gives the dark grey of 30/255; 0 and 2 both give the light one.
    for (const auto& [theme, v] : cases) {
        e.dark_theme = theme;
        // Each pass opens one more tab, so the index is taken from the reply. This template has
        // two pages, which shows that the background isn't set on the first page alone.
        const auto at = run("file.newFromTemplate", Json{{"template", "design-system"}})["index"].get<std::size_t>();
        ASSERT_EQ(doc(at).pages.size(), 2u);
        for (NodeId page : doc(at).pages)
            EXPECT_EQ(doc_node(doc(at), page)->as<PageKind>()->background, (Color{v, v, v, 1})) << int{theme};
    }
}

}  // namespace
}  // namespace zelto
