/*
 * Builds the wireframe kit template and checks its pages, its components and the two sample
 * screens made from them. The document is built before each test and only read afterwards. Two
 * tests walk whole trees: one shows that the screens are put together from instances with hardly
 * any layers of their own, the other that paints come from the kit's named styles. Both depend on
 * telling an instance apart from the layers inside it.
 */
#include <gtest/gtest.h>

#include "areas/templates/template_wireframe_kit.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

using test::child_names;
using test::one;

struct WireframeKit : test::BuiltTemplate {
    void SetUp() override { build("wireframe-kit"); }
};

TEST_F(WireframeKit, PagesComponentsAndScreensStandWhereTheyShould) {
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(node(doc.pages[0]).name, "Wireframes");
    EXPECT_EQ(node(doc.pages[1]).name, "Components");
    EXPECT_EQ(child_names(doc, node(doc.pages[0])), (std::vector<std::string>{"Phone · List", "Desktop · Home"}));
    EXPECT_EQ(child_names(doc, node(doc.pages[1])),
              (std::vector<std::string>{"Button", "Input", "Image", "Paragraph", "Avatar", "List item", "Card",
                                        "Navigation bar", "Tab bar"}));
    ASSERT_EQ(doc.styles->size(), 14u);
    // The paint styles must come first in the document and in the order of their table; the nine
    // after them are not checked by name here.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ((*doc.styles)[i].name, tpl_wire_paint_styles()[i].name);
    const Node& phone = one(doc, "Phone · List");
    EXPECT_EQ(phone.transform.m[4], 0);
    EXPECT_EQ(child_names(doc, phone), (std::vector<std::string>{"Content", "Tab bar"}));
    const Node& desk = one(doc, "Desktop · Home");
    EXPECT_EQ(desk.transform.m[4], 470);
    EXPECT_EQ(desk.width, 1280);
    EXPECT_EQ(desk.height, 900);
    EXPECT_EQ(child_names(doc, desk), (std::vector<std::string>{"Navigation bar", "Content"}));
}

TEST_F(WireframeKit, ScreensHoldOnlyInstancesFramesAndTwoTexts) {
    // Each layer is checked for an instance among its ancestors and ignored if it has one. An
    // instance placed directly on a screen is therefore counted once, and the texts it contains do
    // not add to the two expected. The return leaves the callback for that layer only; the walk
    // carries on.
    std::size_t texts = 0, instances = 0;
    for (NodeId top : node(doc.pages[0]).children)
        test::walk(doc, top, [&](const Node& n) {
            // Inside an instance everything is the component's.
            for (std::optional<NodeId> p = n.parent; p; p = node(*p).parent)
                if (node(*p).is<InstanceKind>()) return;
            if (n.is<InstanceKind>()) ++instances;
            else if (n.as<TextData>()) ++texts;
            else {
                // Whatever is neither an instance nor a text has to be a plain frame, so a loose
                // shape drawn on a screen fails here.
                EXPECT_TRUE(n.is<FrameKind>()) << n.name;
            }
        });
    EXPECT_EQ(texts, 2u);
    EXPECT_EQ(instances, 7u + 9u);  // phone: avatar, input, three items, card, tab bar; desktop: the rest
}

TEST_F(WireframeKit, ButtonSetHasKindVariantsAndEveryPaintIsAWireStyle) {
    const Node& set = one(doc, "Button");
    ASSERT_TRUE(set.is<ComponentSetKind>());
    EXPECT_EQ(child_names(doc, set), (std::vector<std::string>{"Kind=Primary", "Kind=Secondary"}));
    for (NodeId p : doc.pages)
        test::walk(doc, p, [&](const Node& n) {
            // Pages and the instance layers themselves are exempt, but the walk still goes on into
            // an instance's children and checks them.
            if (n.is<PageKind>() || n.is<InstanceKind>()) return;
            if (!n.fills().empty()) {
                // A fill set as a plain colour has no style name, and an empty name does not start
                // with "Wire/", so unstyled paint fails as well as paint from another group.
                EXPECT_TRUE(style_name(n.styles().fill).starts_with("Wire/")) << n.name;
            }
            if (!n.strokes().empty()) {
                EXPECT_TRUE(style_name(n.styles().stroke).starts_with("Wire/")) << n.name;
            }
            if (n.as<TextData>()) {
                EXPECT_FALSE(style_name(n.styles().text).empty()) << n.name;
            }
        });
    // The image's diagonals run corner to corner and scale with it.
    const Node& image = one(doc, "Image");
    ASSERT_EQ(image.children.size(), 2u);
    // The diagonal's box measures 240 by 160, which is what a line from one corner of the image to
    // the opposite one spans.
    EXPECT_EQ(node(image.children[0]).width, 240);
    EXPECT_EQ(node(image.children[0]).height, 160);
}

}  // namespace
}  // namespace zelto
