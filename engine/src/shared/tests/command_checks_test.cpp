/*
 * Builds small documents and lists in memory and runs the shared command checks on them: where
 * wrap targets may sit, which section comes first, which palette colour is still free, and whether
 * cloned lists are independent. Parents must be inserted before their children, since each
 * insertion names its parent by id.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "shared/command_checks.hpp"

namespace zelto {
namespace {

NodeId add(Document& doc, NodeKind kind, NodeId parent) {
    NodeId id = *doc_alloc_node_id(doc);
    return *doc_insert_node(doc, doc_node_new(id, std::move(kind), "n", 10, 10), parent);
}

TEST(CommandChecks, WrapTargets) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId a = add(doc, RectangleKind{}, page);
    NodeId section = add(doc, SectionKind{}, page);
    NodeId in_section = add(doc, EllipseKind{}, section);
    NodeId frame = add(doc, FrameKind{}, page);
    NodeId in_frame = add(doc, RectangleKind{}, frame);
    std::vector<NodeId> on_page{a, in_section};
    EXPECT_TRUE(cmd_targets_under_page_or_section(doc, on_page));
    EXPECT_TRUE(cmd_targets_under_page_or_section(doc, {}));
    std::vector<NodeId> nested{a, in_frame};
    EXPECT_FALSE(cmd_targets_under_page_or_section(doc, nested));
    // An id without a node fails this check, while the section search below steps over the same id
    // and carries on.
    std::vector<NodeId> missing{999999, a};
    EXPECT_FALSE(cmd_targets_under_page_or_section(doc, missing));
    std::vector<NodeId> search{999999, a, section, frame};
    EXPECT_EQ(cmd_first_section_target(doc, search), section);
    EXPECT_EQ(cmd_first_section_target(doc, nested), std::nullopt);
}

TEST(CommandChecks, CategoryColourAndCopies) {
    std::vector<Color> palette{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<AnnotationCategory> cats{{"a", "A", {1, 0, 0, 0.2f}}, {"b", "B", {0, 1, 0, 1}}};
    // Category a holds red at alpha 0.2 and still uses up the opaque red, so alpha does not count;
    // b takes green and blue is left.
    EXPECT_EQ(cmd_first_unused_category_color(palette, cats), (Color{0, 0, 1, 1}));
    EXPECT_EQ(cmd_first_unused_category_color(palette, {}), palette[0]);
    cats.push_back({"c", "C", {0, 0, 1, 1}});
    EXPECT_EQ(cmd_first_unused_category_color(palette, cats), std::nullopt);
    auto copy = engine_annotation_categories_clone(cats);
    copy[0].name = "changed";
    EXPECT_EQ(cats[0].name, "A");
    std::vector<Action> actions{Action(ActionSetVariable{"v", Json(1.5), std::nullopt})};
    auto acopy = engine_actions_clone(actions);
    // Writing inside the copied variant must leave the source at 1.5.
    std::get<ActionSetVariable>(acopy[0].v).value = "x";
    EXPECT_EQ(std::get<ActionSetVariable>(actions[0].v).value, Json(1.5));
}

}  // namespace
}  // namespace zelto
